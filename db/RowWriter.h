#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

namespace countwell::kit {

// Inserts rows into one table, many rows per statement, every value bound: a few
// hundred statements load the demo data instead of thousands of round trips.
class RowWriter {
public:
    // `table` as a statement names it, e.g. "{Inventory.tbInvMaster}".
    RowWriter(platform::db::Connection& c, QString table, QStringList columns,
              int rowsPerStatement = 100);

    void add(const platform::db::Parameters& row); // one value per column, in order
    void flush();                                  // sends what is waiting; call at the end
    qint64 rowsWritten() const { return m_written; }

private:
    QString statementFor(int rows) const;

    platform::db::Connection& m_connection;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    platform::db::Parameters m_pending;
    int m_pendingRows = 0;
    qint64 m_written = 0;
};

} // namespace countwell::kit
