/*
 * Splits a line of report text into literal and placeholder segments once, so that it can be
 * expanded many times with different values. parse rejects what it does not know, and expand then
 * asks its caller for the text of each segment that is not a literal. The values are inserted as
 * they come and not parsed again, so braces in a value stay as they are.
 */
#include "platform/reportengine/TextTemplate.h"

#include "platform/reportengine/ReportErrors.h"

namespace platform::report {

namespace {

// Ignores case. On false, kind is left unset, so the caller must not read it.
bool placeholderKind(const QString& name, TextTemplate::Kind& kind) {
    using Kind = TextTemplate::Kind;
    static const struct {
        const char16_t* name;
        Kind kind;
    } known[] = {{u"title", Kind::Title},           {u"PrintDate", Kind::PrintDate},
                 {u"PageNumber", Kind::PageNumber}, {u"TotalPages", Kind::TotalPages},
                 {u"value", Kind::Value},           {u"count", Kind::Count}};
    for (const auto& k : known) {
        if (name.compare(QStringView(k.name), Qt::CaseInsensitive) == 0) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

} // namespace

TextTemplate TextTemplate::parse(const QString& text, const QString& where) {
    TextTemplate t;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty()) t.m_segments.append({Kind::Literal, literal});
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Doubled braces are tested before single ones. "{{{title}}}" therefore gives a literal
        // "{", the title and a literal "}".
        if ((c == u'{' || c == u'}') && i + 1 < text.size() && text.at(i + 1) == c) {
            literal += c;
            ++i;
            continue;
        }
        if (c == u'}')
            throw reportError(
                errors::InvalidReportFile,
                QStringLiteral("%1: a lone \"}\" in \"%2\" (write \"}}\" for a brace)")
                    .arg(where, text));
        if (c != u'{') {
            literal += c;
            continue;
        }
        const qsizetype close = text.indexOf(u'}', i + 1);
        if (close < 0)
            throw reportError(errors::InvalidReportFile,
                              QStringLiteral("%1: an unclosed \"{\" in \"%2\"").arg(where, text));
        const QString name = text.mid(i + 1, close - i - 1).trimmed();
        flush();
        Kind kind;
        // A "?" without a name falls through to the unknown placeholder error. The name itself is
        // kept as written and not checked against the report's parameters here.
        if (name.startsWith(u'?') && name.size() > 1) {
            t.m_segments.append({Kind::Parameter, name.mid(1)});
        } else if (placeholderKind(name, kind)) {
            t.m_segments.append({kind, QString()});
        } else {
            throw reportError(
                errors::InvalidReportFile,
                QStringLiteral("%1: unknown placeholder {%2} in \"%3\"").arg(where, name, text));
        }
        i = close;
    }
    flush();
    return t;
}

bool TextTemplate::uses(Kind kind) const {
    for (const Segment& s : m_segments)
        if (s.kind == kind) return true;
    return false;
}

// In order of appearance; a parameter used twice is listed twice.
QStringList TextTemplate::parameterNames() const {
    QStringList names;
    for (const Segment& s : m_segments)
        if (s.kind == Kind::Parameter) names.append(s.text);
    return names;
}

QString TextTemplate::expand(const std::function<QString(const Segment&)>& resolve) const {
    QString out;
    for (const Segment& s : m_segments)
        out += s.kind == Kind::Literal ? s.text : resolve(s);
    return out;
}

} // namespace platform::report
