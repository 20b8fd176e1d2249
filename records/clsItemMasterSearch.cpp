#include "records/LookupChoice.h"
#include "records/clsItemMaster.h"

namespace countwell {

bool clsItemMaster::SearchItem(const QString& lstrItemCode) {
    // Every product, wherever it is stocked.
    const QString chosen = records::chooseProduct(lstrItemCode, QString(), QString());
    return chosen.length() > 0 && LoadItem(chosen);
}

} // namespace countwell
