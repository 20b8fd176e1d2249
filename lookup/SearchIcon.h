#pragma once

#include <QIcon>

namespace countwell::lookup {

// The magnifying glass on the search buttons, drawn so that it needs no icon theme.
QIcon searchIcon();

} // namespace countwell::lookup
