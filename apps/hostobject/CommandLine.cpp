/*
 * Reads one option with its value from an argument list and detects a password inside a connection
 * string, for commands that share these rules.
 */
#include "apps/hostobject/CommandLine.h"

#include <QRegularExpression>

namespace commandline {

bool takeValue(const QStringList& args, qsizetype& i, const QString& name, QString* value,
               QString* problem) {
    const QString& arg = args[i];
    // The equals sign is part of the comparison, so "--user" does not claim "--username=x".
    if (arg.startsWith(name + QLatin1Char('='))) {
        *value = arg.mid(name.size() + 1);
    } else if (arg == name) {
        if (i + 1 < args.size()) *value = args[++i];
    } else {
        return false;
    }
    if (value->isEmpty()) *problem = QStringLiteral("%1 needs a value").arg(name);
    return true;
}

bool carriesPassword(const QString& conninfo) {
    // The word must start the string or follow a blank, so "sslpassword=" does not match.
    static const QRegularExpression keyword(QStringLiteral("(?:^|\\s)password\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uri(QStringLiteral("^postgres(?:ql)?://[^/@]*:[^/@]*@"),
                                        QRegularExpression::CaseInsensitiveOption);
    return keyword.match(conninfo).hasMatch() || uri.match(conninfo).hasMatch();
}

} // namespace commandline
