#pragma once

#include <QByteArray>
#include <QString>

namespace platform::report {

// The "\005SummaryInformation" property set stream of a compound file: title,
// author, comments and the creating program, in code page 1252 (characters outside
// it read as "?").
QByteArray summaryInformationStream(const QString& title, const QString& author,
                                    const QString& comments, const QString& application);

} // namespace platform::report
