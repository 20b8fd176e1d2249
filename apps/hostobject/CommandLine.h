#pragma once

#include "platform/db/ConnectionInfo.h"

#include <QString>
#include <QStringList>

// What the host-side commands share in reading their arguments.
namespace commandline {

// "--name value" or "--name=value" at args[i]: stores the value (moving i past it) and
// returns true; a missing or empty value is a problem. false when args[i] is another
// argument.
bool takeValue(const QStringList& args, qsizetype& i, const QString& name, QString* value,
               QString* problem);

// Whether a PostgreSQL connection string carries a password. A command line is visible
// to every user of the machine, so the password must come from PGPASSWORD instead.
bool carriesPassword(const QString& conninfo);

// How a command's server connection waits and where it goes, the same in every command:
// --answer-timeout SECONDS and --behind-pooler (see platform::db::ConnectionInfo).
struct LinkOptions {
    int answerTimeoutSeconds = platform::db::ConnectionInfo::DefaultAnswerTimeoutSeconds;
    bool behindPooler = false;

    platform::db::ConnectionInfo applyTo(platform::db::ConnectionInfo info) const {
        info.answerTimeoutSeconds = answerTimeoutSeconds;
        info.behindPooler = behindPooler;
        return info;
    }
};

// One of them at args[i], as takeValue takes a value; a bad number is a problem.
bool takeLinkOption(const QStringList& args, qsizetype& i, LinkOptions* link, QString* problem);

// Takes them out of args wherever they stand, for a command whose sub-commands read the
// rest themselves. Returns the problem, empty when there is none.
QString takeLinkOptions(QStringList& args, LinkOptions* link);

// Their lines in a command's --help.
extern const char LinkOptionsUsage[];

} // namespace commandline
