#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace platform::report {

// A line of report text with placeholders in braces: {title}, {PrintDate},
// {PageNumber}, {TotalPages}, {value}, {count} and {?Name} for a parameter's value.
// "{{" and "}}" stand for literal braces.
class TextTemplate {
public:
    enum class Kind { Literal, Title, PrintDate, PageNumber, TotalPages, Parameter, Value, Count };
    struct Segment {
        Kind kind = Kind::Literal;
        QString text; // the literal, or the parameter's name
    };

    TextTemplate() = default;
    // Throws platform::Error (naming `where`) for an unknown or unclosed placeholder.
    static TextTemplate parse(const QString& text, const QString& where);

    bool isEmpty() const { return m_segments.isEmpty(); }
    bool uses(Kind kind) const;
    QStringList parameterNames() const;
    const QList<Segment>& segments() const { return m_segments; }

    // The text with each placeholder replaced by what `resolve` gives for it.
    QString expand(const std::function<QString(const Segment&)>& resolve) const;

private:
    QList<Segment> m_segments;
};

} // namespace platform::report
