#pragma once

#include <QString>
#include <QStringList>

namespace platform::db {

// A statement with ":name" markers rewritten with a "?" for each of them, and the name
// of each "?" in order. Literals, quoted names, comments and "::" casts are kept; a
// statement that also has "?" markers is refused (platform::Error).
struct PositionalStatement {
    QString text;
    QStringList names;
};
PositionalStatement positionalMarkers(const QString& statement);

} // namespace platform::db
