#pragma once

#include "platform/value/Value.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace platform::db {

class RecordSetData;

// A client-side record set: the rows of one statement with a current row. Rows are
// fetched from the engine as they are needed, so showing the first page of a large
// result does not read all of it; recordCount() reads the rest and is exact.
// Copies share the same rows and the same current position.
class RecordSet {
public:
    RecordSet(); // closed, no rows
    explicit RecordSet(std::shared_ptr<RecordSetData> data);

    bool isOpen() const;
    void close();

    bool eof() const; // before the first row or after the last, and always when empty
    bool bof() const;
    int recordCount() const; // exact; fetches every row

    // Whether the result has at least n rows, fetching no more than n.
    bool hasAtLeast(int n) const;

    void moveFirst();
    void moveNext();
    void move(int row); // absolute, 0-based; eof() when past the end
    int currentRow() const;

    // For reading a long result once in little memory: from now on the rows behind the
    // current one are released as it moves on, and moving back to them is refused
    // (Error::InvalidProcedureCall). recordCount() stays exact.
    void setForwardOnly();
    bool isForwardOnly() const;

    int fieldCount() const;
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const; // case-insensitive; -1 when missing

    // The current row's value of a column found by name without regard to case.
    // Error::ItemNotFound when there is no such column; Error::InvalidProcedureCall
    // (no current row) at EOF or BOF.
    Value field(const QString& name) const;
    Value field(const char* name) const; // a literal name, looked up without a QString
    Value field(int column) const;
    Value operator[](const QString& name) const { return field(name); }
    Value operator[](const char* name) const { return field(name); }

    // Random access for grids: row r (0-based), fetching up to it.
    Value value(int row, int column) const;
    int fetchedRowCount() const;
    bool canFetchMore() const;
    void fetchMore(int rows);

private:
    std::shared_ptr<RecordSetData> m_data;
};

} // namespace platform::db
