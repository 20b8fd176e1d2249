#pragma once

#include "lookup/Statement.h"

#include <QString>
#include <cstdint>

namespace countwell::lookup {

// How a numeric search text is compared with a list's code.
enum class CodeCompare { None, AsText, AsNumber };

// One of the code lists of the lookup dialog. Texts are neutral SQL (dialect
// placeholders); an empty text means "none".
struct LookupList {
    int16_t type;
    const char* caption;
    const char* source;
    bool distinct;
    const char* columns;
    const char* codeColumn; // what a single match hands back
    CodeCompare codeCompare;
    const char* codeCondition; // with one "?" for the code
    const char* textCondition; // with one "?" for the "begins with" pattern
    const char* always;
    const char* order;
};

// The list of a lookup type, or nullptr when the type has none.
const LookupList* lookupList(int16_t type);

// The dialog caption of a lookup type; empty for a type without a list.
QString lookupCaption(int16_t type);

// The statement of a lookup type for a search text. A type without a list fails with
// an error that says so.
Statement lookupStatement(int16_t type, const QString& searchText);

} // namespace countwell::lookup
