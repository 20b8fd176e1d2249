/*
 * Turns a counted sheet into CountLine records. The file's bytes are decoded as UTF-8 and passed
 * to parseCountText, which picks the separator, checks the header and reads the rest record by
 * record. Faults of the file as a whole throw; a record with the wrong number of fields stays in
 * the result with its problem set, so the other lines can still be used.
 */
#include "stocktake/CountFile.h"

#include "platform/value/Error.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace countwell::stocktake {

namespace {

using platform::Error;

const QStringList kHeader = {QStringLiteral("code"), QStringLiteral("count"),
                             QStringLiteral("expiry"), QStringLiteral("justification")};

Error failure(int number, const QString& description) {
    return Error(number, QStringLiteral("Stock-take"), description);
}

// Splits one record; a quoted field may hold the separator, quotes and line breaks, so
// the reader hands records, not lines. `pos` moves past the record's line break.
QStringList nextRecord(const QString& text, qsizetype& pos, QChar separator, int& lineNumber) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (quoted) {
            // A doubled quote inside quotes is one literal quote: "5"" TUBE" reads as 5" TUBE.
            if (c == u'"' && pos + 1 < text.size() && text[pos + 1] == u'"') {
                field += u'"';
                ++pos;
            } else if (c == u'"') {
                quoted = false;
            } else {
                // Breaks inside quotes are counted here; the one that ends the record is left to
                // the caller.
                if (c == u'\n') ++lineNumber;
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            fields << field;
            field.clear();
        } else if (c == u'\n' || c == u'\r') {
            // CR LF is taken as one break, otherwise the LF would read as an extra empty record
            // and shift the line numbers.
            if (c == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n') ++pos;
            ++pos;
            break;
        } else {
            field += c;
        }
    }
    // The last field has no separator after it, so even an empty record yields one empty field.
    fields << field;
    return fields;
}

bool isEmptyRecord(const QStringList& fields) {
    for (const QString& f : fields)
        if (!f.trimmed().isEmpty()) return false;
    return true;
}

} // namespace

std::vector<CountLine> parseCountText(const QString& input, const QString& name) {
    QString text = input;
    // Left in place, the mark would become part of the first header name and the header would not
    // match.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);

    const qsizetype headerEnd = text.indexOf(u'\n');
    const QString headerLine = text.left(headerEnd < 0 ? text.size() : headerEnd);
    // On a tie the comma wins.
    const QChar separator =
        headerLine.count(u';') > headerLine.count(u',') ? QChar(u';') : QChar(u',');

    qsizetype pos = 0;
    int lineNumber = 1;
    QStringList header = nextRecord(text, pos, separator, lineNumber);
    for (QString& h : header)
        h = h.trimmed().toLower();
    // Names, number and order must match; only case and surrounding blanks are forgiven.
    if (header != kHeader)
        throw failure(Error::InvalidProcedureCall,
                      QStringLiteral("%1 does not start with the header "
                                     "\"code,count,expiry,justification\" (it reads \"%2\").")
                          .arg(name, headerLine.trimmed()));

    std::vector<CountLine> lines;
    while (pos < text.size()) {
        const int first = ++lineNumber;
        const QStringList fields = nextRecord(text, pos, separator, lineNumber);
        // Skipped only after it was numbered, so later lines keep their place in the file. A
        // record of bare separators counts as empty too.
        if (isEmptyRecord(fields)) continue;
        CountLine line;
        line.lineNumber = first;
        if (fields.size() != kHeader.size()) {
            // The code is kept so that the refused line can still be recognised.
            line.code = fields.value(0).trimmed();
            line.problem =
                QStringLiteral("%1 %2 where the header has 4")
                    .arg(fields.size())
                    .arg(fields.size() == 1 ? QStringLiteral("field") : QStringLiteral("fields"));
        } else {
            line.code = fields[0].trimmed();
            line.count = fields[1].trimmed();
            line.expiry = fields[2].trimmed();
            line.justification = fields[3];
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<CountLine> readCountFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        throw failure(Error::FileNotFound,
                      QStringLiteral("The counted sheet \"%1\" does not exist.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw failure(Error::PathNotFound, QStringLiteral("The counted sheet \"%1\" cannot be "
                                                          "read: %2.")
                                               .arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own; without this check a partly read file would pass
    // as a shorter sheet.
    if (file.error() != QFileDevice::NoError)
        throw failure(Error::PathNotFound, QStringLiteral("The counted sheet \"%1\" cannot be "
                                                          "read: %2.")
                                               .arg(path, file.errorString()));
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    // The decoding happens when its result becomes a QString, so the error state can only be asked
    // after that.
    if (decode.hasError())
        throw failure(Error::TypeMismatch,
                      QStringLiteral("The counted sheet \"%1\" is not UTF-8 text.").arg(path));
    return parseCountText(text, QStringLiteral("The counted sheet \"%1\"").arg(path));
}

} // namespace countwell::stocktake
