#pragma once

#include "lookup/Statement.h"

#include <QString>

namespace countwell::lookup {

// The Product Search statement: the whole item master when the location code is blank,
// otherwise the products with an active stock row at that location. A numeric search
// text is a product code (compared as text); anything else is a name fragment.
Statement itemSearchStatement(const QString& locationCode, const QString& searchText);

} // namespace countwell::lookup
