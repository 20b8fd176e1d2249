#pragma once

#include "platform/db/RecordSet.h"
#include "platform/value/Conversions.h"
#include "platform/value/Value.h"
#include "services/modMain.h"

#include <QString>
#include <QStringList>
#include <array>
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
    // A statement's rows share one list of names: the positions are found by name once per
    // list. Holding the list keeps its data alive, so the same data means the same names.
    struct Positions {
        const void* table = nullptr;
        QStringList names;
        std::array<int, N> at{};
    };
    thread_local Positions known;
    const QStringList names = row.fieldNames();
    const bool cached = !names.isEmpty();
    if (cached && (known.table != &columns || known.names.constData() != names.constData() ||
                   known.names.size() != names.size())) {
        for (std::size_t i = 0; i < N; ++i)
            known.at[i] = row.fieldIndex(columns[i].name);
        known.names = names;
        known.table = &columns;
    }
    for (std::size_t i = 0; i < N; ++i) {
        const Column<Fields>& c = columns[i];
        // A missing name (or a closed set) raises as a read by name does.
        platform::Value v = cached && known.at[i] >= 0 ? row.field(known.at[i]) : row.field(c.name);
        if (c.whenNull) v = modMain::NullToDefault(v, *c.whenNull);
        if (!c.roundingPattern.isEmpty())
            v = platform::Value(platform::formatAsNumber(v, c.roundingPattern));
        std::visit([&](auto member) { storeValue(fields.*member, v); }, c.field);
    }
}

} // namespace countwell::records
