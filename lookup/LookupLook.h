#pragma once

#include <QIcon>

class QTableView;

namespace countwell::lookup {

// The magnifying glass on the search buttons, drawn so that it needs no icon theme.
QIcon searchIcon();

// Rows one line of text high, as a list reads best; every row keeps that one height.
void compactRows(QTableView* grid);

} // namespace countwell::lookup
