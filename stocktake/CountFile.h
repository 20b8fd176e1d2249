#pragma once

#include <QString>
#include <vector>

namespace countwell::stocktake {

// One line of a counted sheet as the file gives it, fields trimmed of blanks except the
// justification, which is kept as typed (the posting stores it so).
struct CountLine {
    int lineNumber = 0; // in the file, the header being line 1
    QString code;
    QString count;
    QString expiry;
    QString justification;
    QString problem; // set when the line itself cannot be read (a wrong number of fields)
};

// Reads a counted sheet: UTF-8 text (a byte order mark is allowed), comma or semicolon
// separated (the header's separator holds for the whole file), fields optionally in double
// quotes with "" for a quote, the header code,count,expiry,justification. Empty lines are
// skipped. A missing or unreadable file, text that is not UTF-8 or a wrong header raise
// platform::Error with a description fit to print.
std::vector<CountLine> readCountFile(const QString& path);

// The same from text already in memory; `name` names the file in messages.
std::vector<CountLine> parseCountText(const QString& text, const QString& name);

} // namespace countwell::stocktake
