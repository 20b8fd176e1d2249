#pragma once

#include <QIcon>

#include <functional>

class QDialog;
class QLineEdit;
class QPushButton;

namespace platform::forms {
class RecordGrid;
}

namespace countwell::lookup {

// The magnifying glass on the search buttons, drawn so that it needs no icon theme.
QIcon searchIcon();

// What both grids share beyond their design: rows one line of text high (every row the
// same height), and a failure to read further rows while scrolling shown like a search's.
void prepareGrid(platform::forms::RecordGrid* grid);

// The controls both dialogs have, under the same names.
struct LookupControls {
    QLineEdit* txtSearch;
    QPushButton* cmdSearch;
    platform::forms::RecordGrid* grdLookup;
    QPushButton* cmdOptions_0;
    QPushButton* cmdOptions_1;
};

// The behaviour both dialogs share: the search icon and grid, the keys that edit the
// search text from the grid, upper-cased typing, the default button following the focus,
// the search button, and the button array (with a double click as "&Select", index 1).
void wireLookupDialog(QDialog* dialog, const LookupControls& controls,
                      const std::function<void()>& search,
                      const std::function<void(int index)>& option);

} // namespace countwell::lookup
