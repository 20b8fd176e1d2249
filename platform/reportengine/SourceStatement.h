#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform::report {

// The report's data statement in its neutral form: tables as {alias}, parameters as
// {?Name}, and the dialect's own {now} and {like}. Parameters become "?" markers with
// their values bound in order; nothing a user typed is ever pasted into the text.
class SourceStatement {
public:
    // Throws platform::Error for an unknown alias or parameter, a bare "?", or an
    // unclosed literal.
    static SourceStatement parse(const QString& text, const QStringList& aliases,
                                 const QStringList& parameters);

    // The statement for the connection: each alias replaced by what `table` gives for
    // it, each parameter by "?".
    QString statement(const std::function<QString(const QString& alias)>& table) const;
    // The parameter names in the order of their markers (a name may repeat).
    const QStringList& parameterOrder() const { return m_parameterOrder; }
    // The aliases the statement reads, each once, in order of first use.
    const QStringList& aliasesUsed() const { return m_aliases; }

private:
    struct Piece {
        enum Kind { Text, Table, Parameter } kind;
        QString text;
    };
    QList<Piece> m_pieces;
    QStringList m_parameterOrder;
    QStringList m_aliases;
};

} // namespace platform::report
