#pragma once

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

} // namespace commandline
