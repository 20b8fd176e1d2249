/*
 * Turns a report's data statement into a list of pieces and later joins them into the text a
 * connection runs. parse reads the text once from left to right, does the checking and keeps text,
 * tables and parameters apart. statement then walks the pieces in order without checking again.
 * For each parameter piece parse adds one name to the parameter order, so the names line up one to
 * one with the "?" markers that statement writes.
 */
#include "platform/reportengine/SourceStatement.h"

#include "platform/reportengine/ReportErrors.h"

namespace platform::report {

namespace {

Error invalid(const QString& what) {
    return reportError(errors::InvalidReportFile, QStringLiteral("source: ") + what);
}

// Gives back the list's own spelling, not the one in the statement, so {Orders} and {ORDERS} count
// as one alias in aliasesUsed. An empty result means not found.
QString findIn(const QStringList& names, const QString& name) {
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return n;
    return QString();
}

} // namespace

SourceStatement SourceStatement::parse(const QString& text, const QStringList& aliases,
                                       const QStringList& parameters) {
    SourceStatement s;
    QString pending;
    // Pending text must become a piece before a table or parameter is added, or it would land
    // after it in the statement.
    auto flush = [&] {
        if (!pending.isEmpty()) s.m_pieces.append({Piece::Text, pending});
        pending.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            // A literal or a quoted name runs to its closing quote; a doubled quote is
            // part of it and needs no special case.
            const qsizetype close = text.indexOf(c, i + 1);
            if (close < 0) throw invalid(QStringLiteral("an unclosed %1 quote").arg(c));
            pending += text.mid(i, close - i + 1);
            i = close;
            continue;
        }
        // Quoted text was consumed above, so a "?" inside a literal passes. Outside one it would
        // read as a marker without a name and shift the values bound after it.
        if (c == u'?')
            throw invalid(QStringLiteral("a bare \"?\"; refer to parameters as {?Name}"));
        if (c != u'{') {
            pending += c;
            continue;
        }
        const qsizetype close = text.indexOf(u'}', i + 1);
        if (close < 0) throw invalid(QStringLiteral("an unclosed \"{\""));
        const QString name = text.mid(i + 1, close - i - 1).trimmed();
        if (name.startsWith(u'?')) {
            const QString p = findIn(parameters, name.mid(1));
            if (p.isEmpty())
                throw invalid(QStringLiteral("{%1} names no parameter of the report").arg(name));
            flush();
            s.m_pieces.append({Piece::Parameter, p});
            // Added for each occurrence: {?From}, {?To}, {?From} gives three names for three
            // markers.
            s.m_parameterOrder.append(p);
        } else if (const QString a = findIn(aliases, name); !a.isEmpty()) {
            flush();
            s.m_pieces.append({Piece::Table, a});
            if (!s.m_aliases.contains(a)) s.m_aliases.append(a);
        } else if (name.compare(u"now", Qt::CaseInsensitive) == 0 ||
                   name.compare(u"like", Qt::CaseInsensitive) == 0) {
            pending += text.mid(i, close - i + 1); // the dialect expands these
        } else {
            throw invalid(QStringLiteral("{%1} names no table alias of the report").arg(name));
        }
        i = close;
    }
    flush();
    return s;
}

QString SourceStatement::statement(const std::function<QString(const QString&)>& table) const {
    QString out;
    for (const Piece& p : m_pieces) {
        switch (p.kind) {
        case Piece::Text:
            out += p.text;
            break;
        case Piece::Table:
            out += table(p.text);
            break;
        case Piece::Parameter:
            out += u'?';
            break;
        }
    }
    return out;
}

} // namespace platform::report
