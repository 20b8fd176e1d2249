/*
 * Collects rows as one flat list of values and sends them as a single INSERT when enough are
 * waiting or flush() is called. The connection is only referenced, so it must outlive the writer.
 */
#include "db/RowWriter.h"

#include "platform/value/Error.h"

namespace countwell::kit {

RowWriter::RowWriter(platform::db::Connection& c, QString table, QStringList columns,
                     int rowsPerStatement)
    : m_connection(c), m_table(std::move(table)), m_columns(std::move(columns)),
      m_rowsPerStatement(rowsPerStatement) {}

void RowWriter::add(const platform::db::Parameters& row) {
    // A short or long row would shift the values of all rows after it, so it is refused before
    // anything is stored.
    if (row.size() != m_columns.size())
        throw platform::Error(platform::Error::InvalidProcedureCall, QStringLiteral("RowWriter"),
                              QStringLiteral("%1 values for the %2 columns of %3.")
                                  .arg(row.size())
                                  .arg(m_columns.size())
                                  .arg(m_table));
    m_pending.append(row);
    if (++m_pendingRows == m_rowsPerStatement) flush();
}

void RowWriter::flush() {
    if (m_pendingRows == 0) return;
    m_connection.execute(statementFor(m_pendingRows), m_pending);
    // Reached only when execute() has returned, so rows of a statement that threw are not counted
    // as written.
    m_written += m_pendingRows;
    m_pending.clear();
    m_pendingRows = 0;
}

QString RowWriter::statementFor(int rows) const {
    // Two rows of three columns give (?, ?, ?), (?, ?, ?), which takes six values.
    QString markers = QStringLiteral("(?");
    for (int i = 1; i < m_columns.size(); ++i)
        markers += QStringLiteral(", ?");
    markers += u')';
    QString sql = QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") +
                  m_columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ") + markers;
    for (int i = 1; i < rows; ++i)
        sql += QStringLiteral(", ") + markers;
    return sql;
}

} // namespace countwell::kit
