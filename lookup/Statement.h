#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace countwell::lookup {

// A neutral statement (dialect placeholders, "?" markers) with its bound values.
struct Statement {
    QString text;
    platform::db::Parameters params;
    // Its result may be large (a name fragment, say): read it in pages.
    bool broad = false;
};

} // namespace countwell::lookup
