#pragma once

#include "platform/db/RecordSet.h"
#include "platform/value/Conversions.h"
#include "platform/value/Value.h"
#include "services/modMain.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

namespace countwell::records {

// One column of a loaded row and the field that takes it. The field's type picks the
// conversion. A column with a null default goes through NullToDefault first; one without
// hands its null to the conversion, which fails with invalid use of null.
template <class Fields> struct Column {
    using Target =
        std::variant<QString Fields::*, double Fields::*, int16_t Fields::*, bool Fields::*,
                     platform::Currency Fields::*, platform::DateTime Fields::*>;
    QString name;
    Target field;
    std::optional<platform::Value> whenNull;
    // When set, the value is formatted with this pattern and read back (decimal rounding);
    // only for number fields.
    QString roundingPattern = {};
};

inline void storeValue(QString& f, const platform::Value& v) {
    f = v.toText();
}
inline void storeValue(double& f, const platform::Value& v) {
    f = v.toDouble();
}
inline void storeValue(int16_t& f, const platform::Value& v) {
    f = v.toInt16();
}
inline void storeValue(bool& f, const platform::Value& v) {
    f = v.toBool();
}
inline void storeValue(platform::Currency& f, const platform::Value& v) {
    f = v.toCurrency();
}
inline void storeValue(platform::DateTime& f, const platform::Value& v) {
    f = v.toDate();
}

// Stores the current row's columns one after the other. When a column fails, the ones
// before it keep their new values and the error goes on to the caller.
template <class Fields, std::size_t N>
void storeColumns(const platform::db::RecordSet& row, const Column<Fields> (&columns)[N],
                  Fields& fields) {
    for (const Column<Fields>& c : columns) {
        platform::Value v = row.field(c.name);
        if (c.whenNull) v = modMain::NullToDefault(v, *c.whenNull);
        if (!c.roundingPattern.isEmpty())
            v = platform::Value(platform::formatAsNumber(v, c.roundingPattern));
        std::visit([&](auto member) { storeValue(fields.*member, v); }, c.field);
    }
}

} // namespace countwell::records
