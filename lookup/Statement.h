#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace countwell::lookup {

// A neutral statement (dialect placeholders, "?" markers) with its bound values.
struct Statement {
    QString text;
    platform::db::Parameters params;
};

} // namespace countwell::lookup
