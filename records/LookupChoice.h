#pragma once

#include "host/Context.h"
#include "lookup/frmItemLookup.h"

#include <QString>

namespace countwell::records {

// The Product Search protocol: load the dialog hidden (which empties gLookupResult and
// searches), take a single match at once, otherwise let the user choose. Returns the
// code left in gLookupResult, empty when nothing was chosen.
inline QString chooseProduct(const QString& searchText, const QString& locationName,
                             const QString& locationCode) {
    {
        frmItemLookup& dialog = frmItemLookup::instance();
        dialog.setLocationName(locationName);
        dialog.setLocationCode(locationCode);
        dialog.setSearchString(searchText);
        dialog.Load();
        if (dialog.blnExactMatch) {
            gLookupResult = dialog.SearchString();
            dialog.Unload();
        } else {
            dialog.ShowModal();
        }
    }
    // A null left by the dialog counts as no choice, like an empty one.
    return gLookupResult.isNull() ? QString() : gLookupResult.toText();
}

} // namespace countwell::records
