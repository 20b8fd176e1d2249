#pragma once

#include <QStringView>

// The application identifiers the element string reader knows: enough to read what
// medicine packs and their cartons carry and to step over the rest of a typical label.
namespace platform::gs1 {

enum class Content {
    Numeric,
    Alphanumeric, // GS1's character set 82
    Date,         // YYMMDD, day 00 for the last day of the month
};

struct Identifier {
    const char* ai; // its digits; a trailing 'n' stands for any digit (a decimal point's place)
    int minLength;
    int maxLength; // the same as minLength for a fixed-length field
    Content content;
    bool checkDigit;
};

// The identifier the text begins with, or nullptr. Identifiers are prefix-free, so at most
// one matches.
const Identifier* identifierAt(QStringView text);

// The identifier of that AI, or nullptr.
const Identifier* identifierOf(QStringView ai);

} // namespace platform::gs1
