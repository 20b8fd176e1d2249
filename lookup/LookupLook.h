#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QDialog;
class QLabel;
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
    QLabel* lblNoRows;
};

// The behaviour both dialogs share: the search icon and grid, the keys that edit the
// search text from the grid, upper-cased typing, the default button following the focus,
// the search button, the button array (with a double click as "&Select", index 1), words a
// screen reader says for the headers that are field names, and the focus ring.
void wireLookupDialog(QDialog* dialog, const LookupControls& controls,
                      const std::function<void()>& search,
                      const std::function<void(int index)>& option);

} // namespace countwell::lookup

namespace countwell::lookup {

// Says that a search found nothing, beside the grid and to a screen reader (as the
// description of the dialog and of its closing button, where the focus goes then); an empty
// text says that it found rows.
void showNoRows(QDialog* dialog, const LookupControls& controls, const QString& text);

// "<nothing> for "TEXT"." with the search text trimmed, or "<nothing>." for an empty one.
QString noRowsText(const char* nothing, const QString& searchText);

} // namespace countwell::lookup
