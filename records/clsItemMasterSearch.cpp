#include "records/clsItemMaster.h"

namespace countwell {

bool clsItemMaster::SearchItem(const QString& lstrItemCode, const records::ProductChooser& choose) {
    // Every product, wherever it is stocked.
    const std::optional<QString> chosen = choose(lstrItemCode, QString(), QString());
    return chosen && chosen->length() > 0 && LoadItem(*chosen);
}

} // namespace countwell
