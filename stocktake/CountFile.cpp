/*
 * Turns the bytes of a counted sheet into count lines, without judging whether a code or count is
 * valid. Bytes are decoded to text, a separator is chosen from the first line, and records are
 * then read one at a time, with a shared position and line number moving forward through the text.
 * The first records decide the layout: a plain file with a fixed header, or a count sheet whose
 * caption row gives the columns. A fault within one record below the heading becomes a line
 * carrying a problem, while a fault that makes the whole file unreadable is thrown as an Error.
 */
#include "stocktake/CountFile.h"

#include "platform/value/Error.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace countwell::stocktake {

namespace {

using platform::Error;
using Layout = CountFileContent::Layout;

// Compared with folded fields, so the captions must stay in lower case. Their order matters too,
// because readPlain takes the fields by position.
const QStringList kHeader = {QStringLiteral("code"), QStringLiteral("count"),
                             QStringLiteral("expiry"), QStringLiteral("justification")};

// A count sheet's heading lies within its first rows; a file that shows no caption row by
// then is not one.
constexpr int kHeadingRows = 20;

Error failure(int number, const QString& description) {
    return Error(number, QStringLiteral("Stock-take"), description);
}

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F; five of those are unassigned
// and read as themselves.
const char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Cannot fail, since every byte maps to one character, which makes it fit as the last resort of
// decode. Byte 0x80 takes entry 0 of the table and becomes U+20AC, while 0xE9 lies outside the
// table's range and stays U+00E9.
QString fromWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Where char is signed, a byte from 0x80 up would be negative and miss the range test,
        // hence the cast.
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[i] = (b >= 0x80 && b < 0xA0) ? QChar(kWindows1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

// A spreadsheet saves "Unicode text" as UTF-16 with its mark, and CSV in the workstation's
// code page unless told otherwise: both are read, and the preview says which it was.
QString decode(const QByteArray& bytes, QString& encoding) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        encoding = QStringLiteral("UTF-16");
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE);
        return QString(utf16(bytes.mid(2)));
    }
    // UTF-8 is tried before Windows-1252 because it can be refused: accented text in a code page
    // is rarely valid UTF-8, whereas the fallback accepts anything. hasError has a meaning only
    // after the conversion, which the assignment to a QString carries out.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        encoding = QStringLiteral("UTF-8");
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    encoding = QStringLiteral("Windows-1252");
    return fromWindows1252(bytes);
}

// One record as split, with the line it starts on. A record marked tooLong holds only its opening
// characters as a single field, so its fields must not be read as columns.
struct Record {
    QStringList fields;
    int firstLine = 0;
    bool hasNul = false;
    bool tooLong = false;
};

// Splits one record; a quoted field may hold the separator, quotes and line breaks, so
// the reader hands records, not lines. `pos` moves past the record's line break.
Record nextRecord(const QString& text, qsizetype& pos, QChar separator, int& lineNumber,
                  const QString& name) {
    Record r;
    r.firstLine = lineNumber;
    const qsizetype start = pos;
    int quoteLine = 0;
    QString field;
    bool quoted = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        // The limit covers the whole record, line breaks inside quotes included. An open quote is
        // abandoned here and reading resumes after the next line feed, so a stray quote costs a
        // stretch of the file instead of letting one record grow without bound.
        if (pos - start >= kLongestLine) {
            // Skip to the end of the line; nothing of it is kept but its start.
            r.tooLong = true;
            r.fields = QStringList{text.mid(start, 80)};
            const qsizetype end = text.indexOf(u'\n', pos);
            pos = end < 0 ? text.size() : end + 1;
            ++lineNumber;
            return r;
        }
        if (c.isNull()) r.hasNul = true;
        if (quoted) {
            // A doubled quote inside quotes stands for one quote, and the second is skipped so
            // that it does not close the field: "5"" pipe" reads as 5" pipe.
            if (c == u'"' && pos + 1 < text.size() && text[pos + 1] == u'"') {
                field += u'"';
                ++pos;
            } else if (c == u'"') {
                quoted = false;
            } else {
                if (c == u'\n') ++lineNumber;
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
            quoteLine = lineNumber;
        } else if (c == separator) {
            r.fields << field;
            field.clear();
        } else if (c == u'\n' || c == u'\r') {
            // CR LF is one break. Without this step the LF would be read as an extra empty record
            // and every later line number would be off.
            if (c == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n') ++pos;
            ++pos;
            ++lineNumber;
            r.fields << field;
            return r;
        } else {
            field += c;
        }
    }
    // The text ended inside quotes, so the records after the opening quote have been swallowed
    // into one field and the file is refused as a whole. The message gives the line of the quote,
    // which may lie below the record's first line.
    if (quoted)
        throw failure(Error::InvalidProcedureCall,
                      QStringLiteral("%1: the quote opened on line %2 is never closed (\"%3\").")
                          .arg(name)
                          .arg(quoteLine)
                          .arg(excerpt(text.mid(start, 81).section(u'\n', 0, 0))));
    // The last record has no line break. Callers stop once pos reaches the end, so a text that
    // does end in a break yields no additional empty record.
    ++lineNumber;
    r.fields << field;
    return r;
}

bool isEmptyRecord(const QStringList& fields) {
    for (const QString& f : fields)
        if (!f.trimmed().isEmpty()) return false;
    return true;
}

// Counts candidates in the first line only, without regard to quotes. The comma wins a tie and a
// line with none of them; "code;count;expiry;justification" has three semicolons against no
// commas, so the semicolon is taken.
QChar separatorOf(const QString& text) {
    const qsizetype end = text.indexOf(u'\n');
    const QString first = text.left(end < 0 ? text.size() : end);
    QChar best = u',';
    for (QChar c : {QChar(u';'), QChar(u'\t')})
        if (first.count(c) > first.count(best)) best = c;
    return best;
}

// Trims and lowers the fields so that captions match whatever their case or surrounding spaces.
QStringList folded(const QStringList& fields) {
    QStringList out;
    for (const QString& f : fields)
        out << f.trimmed().toLower();
    return out;
}

// A line that cannot be read stays a line, so that the preview names it.
CountLine problemLine(const Record& r) {
    CountLine line;
    line.lineNumber = r.firstLine;
    // The excerpt makes a NUL visible and keeps the code short enough to show. When a record has
    // both faults, its length is the one reported.
    line.code = excerpt(r.fields.value(0).trimmed());
    line.problem = r.tooLong ? QStringLiteral("the line is 64 KB long or longer")
                             : QStringLiteral("the line holds a NUL character");
    return line;
}

// The columns of a count sheet, found by their captions.
struct SheetColumns {
    // Positions within a record, where -1 means the caption is absent.
    qsizetype code = -1, counted = -1, expiryFound = -1, initials = -1;
};

// Doubles as the test for a caption row: Code and Counted must both be present as whole fields, in
// any order, while the other two are optional.
std::optional<SheetColumns> sheetColumns(const QStringList& fields) {
    const QStringList f = folded(fields);
    SheetColumns c{f.indexOf(QStringLiteral("code")), f.indexOf(QStringLiteral("counted")),
                   f.indexOf(QStringLiteral("expiry found")),
                   f.indexOf(QStringLiteral("initials"))};
    if (c.code < 0 || c.counted < 0) return std::nullopt;
    return c;
}

// "Sheet No.: CS-01-20250101-120000", as the sheet's title block writes it.
QString sheetNumberIn(const QStringList& fields) {
    const QString first = fields.value(0).trimmed();
    const QString label = QStringLiteral("Sheet No.:");
    return first.startsWith(label, Qt::CaseInsensitive) ? first.mid(label.size()).trimmed()
                                                        : QString();
}

void readPlain(CountFileContent& content, const QString& text, qsizetype pos, QChar separator,
               int lineNumber, const QString& name) {
    while (pos < text.size()) {
        const Record r = nextRecord(text, pos, separator, lineNumber, name);
        if (r.hasNul || r.tooLong) {
            content.lines.push_back(problemLine(r));
            continue;
        }
        if (isEmptyRecord(r.fields)) continue;
        CountLine line;
        line.lineNumber = r.firstLine;
        const QStringList& fields = r.fields;
        // The count must match exactly, because a separator left unquoted in a justification would
        // shift or cut the text. Such a row has 5 fields and is kept as a problem line instead of
        // being guessed at.
        if (fields.size() != kHeader.size()) {
            line.code = excerpt(fields.value(0).trimmed());
            line.problem =
                QStringLiteral("%1 %2 where the header has 4")
                    .arg(fields.size())
                    .arg(fields.size() == 1 ? QStringLiteral("field") : QStringLiteral("fields"));
        } else {
            line.code = fields[0].trimmed();
            line.count = fields[1].trimmed();
            line.expiry = fields[2].trimmed();
            // Kept as written, unlike the other three fields, which are trimmed.
            line.justification = fields[3];
        }
        content.lines.push_back(std::move(line));
    }
}

void readSheetRows(CountFileContent& content, const QString& text, qsizetype pos, QChar separator,
                   int lineNumber, const SheetColumns& columns, const QString& name) {
    while (pos < text.size()) {
        const Record r = nextRecord(text, pos, separator, lineNumber, name);
        if (r.hasNul || r.tooLong) {
            content.lines.push_back(problemLine(r));
            continue;
        }
        // A row left empty is a product not counted; a caption row repeated is no count.
        const QString count = r.fields.value(columns.counted).trimmed();
        // A repeated caption row has "Counted" in the count column, so the empty test alone would
        // let it through as a count. A row too short to reach that column gives an empty count and
        // is skipped, but a count without a code is kept.
        if (count.isEmpty() || sheetColumns(r.fields)) continue;
        CountLine line;
        line.lineNumber = r.firstLine;
        line.code = r.fields.value(columns.code).trimmed();
        line.count = count;
        if (columns.expiryFound >= 0) line.expiry = r.fields.value(columns.expiryFound).trimmed();
        if (columns.initials >= 0) line.initials = r.fields.value(columns.initials).trimmed();
        content.lines.push_back(std::move(line));
    }
}

// Looks for the heading and hands the rest to the reader of that layout, which continues from the
// position and line number reached here. An empty text has no heading and ends in the error below.
CountFileContent parseDecoded(const QString& text, const QString& name) {
    CountFileContent content;
    const QChar separator = separatorOf(text);
    qsizetype pos = 0;
    int lineNumber = 1;
    QString firstLine;
    // Counts records, not lines, so a quoted title that spans several lines uses up one row.
    for (int row = 0; row < kHeadingRows && pos < text.size(); ++row) {
        const Record r = nextRecord(text, pos, separator, lineNumber, name);
        if (row == 0) firstLine = r.fields.join(separator);
        // The plain header is accepted only as the very first record, whereas a sheet may have
        // title rows above its captions.
        if (row == 0 && folded(r.fields) == kHeader) {
            readPlain(content, text, pos, separator, lineNumber, name);
            return content;
        }
        // Only rows above the captions are searched; if several carry a number, the last one
        // stays.
        if (const QString number = sheetNumberIn(r.fields); !number.isEmpty())
            content.sheetNumber = number;
        if (const auto columns = sheetColumns(r.fields)) {
            content.layout = Layout::Sheet;
            readSheetRows(content, text, pos, separator, lineNumber, *columns, name);
            return content;
        }
    }
    throw failure(Error::InvalidProcedureCall,
                  QStringLiteral("%1 does not start with the header "
                                 "\"code,count,expiry,justification\" (it reads \"%2\"), nor is "
                                 "it a count sheet saved as CSV (a caption row with Code and "
                                 "Counted).")
                      .arg(name, excerpt(firstLine.trimmed())));
}

} // namespace

// Cuts to 80 characters and adds dots only if something was cut, so a caller passing a piece of a
// longer text must pass at least 81 for the dots to appear.
QString excerpt(const QString& text) {
    constexpr qsizetype kShown = 80;
    QString shown = text.left(kShown);
    shown.replace(QChar(0), QChar(0xFFFD));
    return text.size() > kShown ? shown + QStringLiteral("...") : shown;
}

CountFileContent parseCountBytes(const QByteArray& bytes, const QString& name) {
    QString encoding;
    const QString text = decode(bytes, encoding);
    CountFileContent content = parseDecoded(text, name);
    content.encoding = encoding;
    return content;
}

std::vector<CountLine> parseCountText(const QString& input, const QString& name) {
    QString text = input;
    // A mark left in place would become part of the first caption, since trimming does not remove
    // it, and the header would not match.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return parseDecoded(text, name).lines;
}

CountFileContent readCountContent(const QString& path) {
    QFile file(path);
    if (!file.exists())
        throw failure(Error::FileNotFound,
                      QStringLiteral("The counted sheet \"%1\" does not exist.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw failure(Error::PathNotFound, QStringLiteral("The counted sheet \"%1\" cannot be "
                                                          "read: %2.")
                                               .arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // A read can fail after a successful open, and readAll then returns only what it got. Without
    // this test a partial sheet could pass as a complete one.
    if (file.error() != QFileDevice::NoError)
        throw failure(Error::PathNotFound, QStringLiteral("The counted sheet \"%1\" cannot be "
                                                          "read: %2.")
                                               .arg(path, file.errorString()));
    // The name is a phrase that opens the parser's messages, so it must read well at the start of
    // a sentence.
    return parseCountBytes(bytes, QStringLiteral("The counted sheet \"%1\"").arg(path));
}

std::vector<CountLine> readCountFile(const QString& path) {
    return readCountContent(path).lines;
}

} // namespace countwell::stocktake
