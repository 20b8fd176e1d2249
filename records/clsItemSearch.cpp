#include "records/clsItem.h"

namespace countwell {

bool clsItem::SearchItem(const QString& lstrItemCode, const QString& lstrLocationName,
                         const QString& lstrLocationID, const records::ProductChooser& choose) {
    const std::optional<QString> chosen = choose(lstrItemCode, lstrLocationName, lstrLocationID);
    // The location's code, not its name, is what the stock row is loaded for.
    return chosen && chosen->length() > 0 && LoadItem(*chosen, lstrLocationID);
}

} // namespace countwell
