#pragma once

#include <QString>

namespace countwell::records {

// Today's date in the workstation's short date form. Every product check creates an
// item master, whose creation value this is, so the text is made again only when the
// day or the regional settings have changed, not on every call.
QString todayShortDate();

} // namespace countwell::records
