#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace countwell::stocktake {

// One line of a counted sheet as the file gives it, fields trimmed of blanks except the
// justification, which is kept as typed (the posting stores it so).
struct CountLine {
    int lineNumber = 0; // in the file, its first line being line 1
    QString code;
    QString count;
    QString expiry;
    QString justification;
    QString initials; // the count sheet's Initials column
    QString problem;  // set when the line itself cannot be read
};

// What a counted file holds: today's four columns (code,count,expiry,justification), or
// the count sheet itself as a spreadsheet saves it as CSV, its heading carrying the
// sheet number (only its lines with a count are read).
struct CountFileContent {
    enum class Layout { Plain, Sheet };
    Layout layout = Layout::Plain;
    QString sheetNumber; // from a sheet's heading; empty for the four-column file
    QString encoding;    // "UTF-8", "UTF-16" or "Windows-1252", as it was read
    std::vector<CountLine> lines;
};

// A lines of 64 KB or more is refused, not read.
inline constexpr qsizetype kLongestLine = 64 * 1024;

// At most 80 characters of a text from the file, for a message.
QString excerpt(const QString& text);

// Reads a counted file: UTF-8 (a byte order mark is allowed), UTF-16 with its mark, else
// Windows-1252; comma, semicolon or tab separated (the first line's separator holds for
// the whole file); fields optionally in double quotes with "" for a quote. Empty lines
// are skipped. A line with a NUL character or of 64 KB or more is refused on its own. A
// missing or unreadable file, a quote never closed, or a file that is neither layout
// raise platform::Error with a short description fit to print.
CountFileContent readCountContent(const QString& path);
CountFileContent parseCountBytes(const QByteArray& bytes, const QString& name);

// The lines only, as above; `name` names the file in messages.
std::vector<CountLine> readCountFile(const QString& path);
std::vector<CountLine> parseCountText(const QString& text, const QString& name);

} // namespace countwell::stocktake
