/*
 * Presents a shared-position record set to Qt views as a flat table, keeping its own count of the
 * rows announced to them. That count trails what the record set has fetched, because copies
 * elsewhere may read further ahead; it grows only between the begin and end calls Qt requires.
 * Cell reads stay within the rows already fetched, so painting does not trigger a read. Errors
 * raised while a page is fetched leave as a signal.
 */
#include "platform/db/RecordSetModel.h"

#include "platform/value/Error.h"

#include <algorithm>

namespace platform::db {

namespace {

// Rows read per step as a view scrolls.
constexpr int PageSize = 256;

} // namespace

RecordSetModel::RecordSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordSetModel::setRecordSet(const RecordSet& rs) {
    // Emptying an empty model is common (every search starts so) and would still make
    // every attached view lay itself out again.
    if (!rs.isOpen() && !m_rs.isOpen() && m_columns == 0) return;
    beginResetModel();
    m_rs = rs;
    m_columns = m_rs.fieldCount();
    m_rows = 0;
    findWithheldColumns();
    // Held until the reset has ended, so that a slot reacting to the signal finds the model
    // consistent.
    QString failure;
    if (m_rs.isOpen()) {
        try {
            m_rs.hasAtLeast(PageSize);
        } catch (const Error& e) {
            failure = e.description(); // a view cannot take an exception
        }
        // Rows read before a failure still count. If another copy has already fetched 1000 rows,
        // only 256 are announced here and the rest follow through fetchMore().
        m_rows = std::min(m_rs.fetchedRowCount(), PageSize);
    }
    endResetModel();
    if (!failure.isEmpty()) emit fetchFailed(failure);
}

int RecordSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int RecordSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QString RecordSetModel::text(int row, int column) const {
    if (!m_rs.isOpen() || row < 0 || row >= m_rs.fetchedRowCount() || column < 0 ||
        column >= m_columns || m_withheldColumns.contains(column))
        return {};
    const Value v = m_rs.value(row, column);
    return v.isNull() ? QString() : v.toText();
}

QVariant RecordSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // The edit role too, as Qt's own models answer it: an editable combo reads its entries so.
    if (role == Qt::DisplayRole || role == Qt::EditRole) return text(index.row(), index.column());
    // A withheld column gets no alignment either, since right alignment would reveal that the cell
    // holds a number.
    if (role == Qt::TextAlignmentRole && m_rs.isOpen() && index.row() < m_rs.fetchedRowCount() &&
        !m_withheldColumns.contains(index.column())) {
        if (m_rs.value(index.row(), index.column()).isNumber())
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    if (o == Qt::Horizontal) {
        const QStringList names = m_rs.fieldNames();
        if (section < 0 || section >= names.size()) return {};
        if (role == Qt::AccessibleTextRole)
            return m_spokenHeaders.value(names.at(section).toLower(), names.at(section));
        return names.at(section);
    }
    // Row headers count from 1, and only for display.
    return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
}

void RecordSetModel::setWithheldFields(const QStringList& names) {
    m_withheldFields.clear();
    for (const QString& name : names)
        m_withheldFields << name.toLower();
    // Column positions are worked out again here and for each new record set, because the same
    // field may stand elsewhere in another result.
    findWithheldColumns();
    if (m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

void RecordSetModel::findWithheldColumns() {
    m_withheldColumns.clear();
    if (m_withheldFields.isEmpty() || !m_rs.isOpen()) return;
    const QStringList names = m_rs.fieldNames();
    for (int c = 0; c < names.size(); ++c)
        if (m_withheldFields.contains(names.at(c).toLower())) m_withheldColumns.insert(c);
}

void RecordSetModel::setSpokenHeaders(const QHash<QString, QString>& byFieldName) {
    m_spokenHeaders.clear();
    for (auto it = byFieldName.begin(); it != byFieldName.end(); ++it)
        m_spokenHeaders.insert(it.key().toLower(), it.value());
}

bool RecordSetModel::canFetchMore(const QModelIndex& parent) const {
    if (parent.isValid() || !m_rs.isOpen()) return false;
    // The first test covers rows a copy has fetched but this model has not announced, even when
    // the cursor is finished.
    return m_rows < m_rs.fetchedRowCount() || m_rs.canFetchMore();
}

void RecordSetModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !m_rs.isOpen()) return;
    try {
        m_rs.hasAtLeast(m_rows + PageSize);
    } catch (const Error& e) {
        emit fetchFailed(e.description()); // the rows read so far stay
    }
    // With 256 rows shown and 300 in the result, this gives min(300, 512) = 300, so rows 256 to
    // 299 are inserted.
    const int available = std::min(m_rs.fetchedRowCount(), m_rows + PageSize);
    // Qt's insert range is inclusive and must not be empty.
    if (available <= m_rows) return;
    beginInsertRows({}, m_rows, available - 1);
    m_rows = available;
    endInsertRows();
}

} // namespace platform::db
