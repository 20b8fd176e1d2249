#pragma once

#include "platform/db/Backend.h"
#include "platform/value/Error.h"

#include <QVarLengthArray>

#include <optional>

namespace platform::db {

// The shared state behind copies of one RecordSet: the rows read so far, the cursor
// that reads the rest, and the current row.
class RecordSetData {
public:
    RecordSetData(std::shared_ptr<const Columns> columns, std::unique_ptr<Cursor> cursor);

    int fieldCount() const { return int(m_columns->names.size()); }
    const Columns& columns() const { return *m_columns; }

    // Reads until at least `rows` rows are held or the result ends; whether it has them.
    // A failed read is raised again by every later read past the rows held.
    bool fetchUpTo(int rows);
    void fetchAll();
    bool canFetchMore() const { return m_cursor != nullptr; }
    int fetched() const { return m_rows; } // every row read, released ones included
    // The row, which must be held: at or after firstHeld(). A lazy cursor's newest row is
    // converted a column at a time, as it is read.
    const Value& cell(int row, int column) {
        Value& v = m_cells[size_t(row - m_first) * size_t(fieldCount()) + size_t(column)];
        if (m_lazyRow && row == m_rows - 1 && !m_taken[column]) {
            v = m_cursor->read(column);
            m_taken[column] = 1;
        }
        return v;
    }

    // Forward only: rows behind `position` are released as it moves on.
    void setForwardOnly();
    bool isForwardOnly() const { return m_forwardOnly; }
    int firstHeld() const { return m_first; }
    void releaseBehind();

    // Ends reading; the engine's statement is free again and the rows are dropped.
    void close();
    bool isOpen() const { return m_open; }

    int position = 0;

private:
    void takeNewestRow(); // before the cursor moves on

    std::shared_ptr<const Columns> m_columns;
    std::unique_ptr<Cursor> m_cursor; // null once every row is read
    std::optional<Error> m_failure;
    std::vector<Value> m_cells; // row after row, from row m_first on
    int m_rows = 0;
    int m_first = 0;
    QVarLengthArray<char, 32> m_taken; // of the newest row, while it is still in the cursor
    bool m_lazyRow = false;
    bool m_forwardOnly = false;
    bool m_open = true;
};

} // namespace platform::db
