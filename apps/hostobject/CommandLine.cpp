/*
 * Reads the arguments that several commands share and spots a password in a connection string. The
 * take functions look at one argument at a time: true means it was theirs, even if *problem now
 * holds a complaint, so the caller has to look at both. takeLinkOptions runs the same reading over
 * a whole list and leaves the rest to the caller.
 */
#include "apps/hostobject/CommandLine.h"

#include <QRegularExpression>

namespace commandline {

bool takeValue(const QStringList& args, qsizetype& i, const QString& name, QString* value,
               QString* problem) {
    const QString& arg = args[i];
    // The '=' is part of the match, so a longer option that merely begins with name is not taken.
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
    static const QRegularExpression keyword(QStringLiteral("(?:^|\\s)password\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    // A colon between the user's name and the '@' is what counts; the one before a port stands
    // after the '@' and does not match.
    static const QRegularExpression uri(QStringLiteral("^postgres(?:ql)?://[^/@]*:[^/@]*@"),
                                        QRegularExpression::CaseInsensitiveOption);
    return keyword.match(conninfo).hasMatch() || uri.match(conninfo).hasMatch();
}

bool takeLinkOption(const QStringList& args, qsizetype& i, LinkOptions* link, QString* problem) {
    if (args[i] == QLatin1String("--behind-pooler")) {
        link->behindPooler = true;
        return true;
    }
    QString seconds;
    if (!takeValue(args, i, QStringLiteral("--answer-timeout"), &seconds, problem)) return false;
    bool ok = false;
    link->answerTimeoutSeconds = seconds.toInt(&ok);
    // An empty value fails toInt too; the test of *problem keeps takeValue's message from being
    // replaced.
    if (problem->isEmpty() && (!ok || link->answerTimeoutSeconds < 0))
        *problem = QStringLiteral("--answer-timeout needs a whole number of seconds, 0 or more, "
                                  "not \"%1\"")
                       .arg(seconds);
    return true;
}

QString takeLinkOptions(QStringList& args, LinkOptions* link) {
    QString problem;
    QStringList rest;
    for (qsizetype i = 0; i < args.size() && problem.isEmpty(); ++i)
        if (!takeLinkOption(args, i, link, &problem)) rest.append(args[i]);
    // After a problem this holds just the other arguments read before it, so look at the returned
    // text first.
    args = rest;
    return problem;
}

const char LinkOptionsUsage[] =
    "  --answer-timeout SECONDS\n"
    "                       PostgreSQL: a statement the server does not answer within\n"
    "                       SECONDS (30; 0: no limit) ends, with the connection (a dead\n"
    "                       link), and says so (the host member answertimeout)\n"
    "  --behind-pooler      PostgreSQL: a pooler in transaction mode (pgbouncer) stands in\n"
    "                       front of the server, where it is not seen by itself (it is,\n"
    "                       when the server answers on another port than the one\n"
    "                       connected to): nothing is kept on the server connection\n"
    "                       between transactions (the host member behindpooler)\n";

} // namespace commandline
