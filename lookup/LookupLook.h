#pragma once

#include <QIcon>

namespace platform::forms {
class RecordGrid;
}

namespace countwell::lookup {

// The magnifying glass on the search buttons, drawn so that it needs no icon theme.
QIcon searchIcon();

// What both grids share beyond their design: rows one line of text high (every row the
// same height), and a failure to read further rows while scrolling shown like a search's.
void prepareGrid(platform::forms::RecordGrid* grid);

} // namespace countwell::lookup
