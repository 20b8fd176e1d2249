#pragma once

#include "host/Context.h"
#include "lookup/frmItemLookup.h"
#include "lookup/frmLookup.h"

#include <QString>
#include <optional>

namespace countwell::lookup {

// The lookup protocol, for both dialogs once their inputs are set: load the dialog hidden
// (which searches), take a single match at once, otherwise let the user choose. The choice,
// or nothing when the user closed the dialog without one. gLookupResult holds it too, as
// the last lookup's choice, for whoever reads the context.
template <class Dialog> std::optional<QString> takeChoice(Dialog& dialog) {
    dialog.Load();
    if (!dialog.blnExactMatch) return dialog.ShowModal();
    const QString single = dialog.SearchString();
    gLookupResult = single;
    dialog.Unload();
    return single;
}

// The Product Search over the products stocked at one location (every product when the
// location is blank), as SearchItem's chooser. An empty choice counts as none.
inline std::optional<QString> chooseProduct(const QString& searchText, const QString& locationName,
                                            const QString& locationCode) {
    frmItemLookup& dialog = frmItemLookup::instance();
    dialog.setLocationName(locationName);
    dialog.setLocationCode(locationCode);
    dialog.setSearchString(searchText);
    std::optional<QString> chosen = takeChoice(dialog);
    if (chosen && chosen->isEmpty()) chosen.reset();
    return chosen;
}

} // namespace countwell::lookup
