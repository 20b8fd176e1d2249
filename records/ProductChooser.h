#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace countwell::records {

// Who turns a search text into one product's code for SearchItem, given the location's name
// and code (both blank: every product): the window lets the clerk choose in the Product
// Search, a command takes only an exact code. Nothing: no product was chosen.
using ProductChooser = std::function<std::optional<QString>(
    const QString& searchText, const QString& locationName, const QString& locationCode)>;

} // namespace countwell::records
