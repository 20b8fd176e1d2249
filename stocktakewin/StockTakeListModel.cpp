/*
 * Shows the stock-takes as a read-only table, in the order they were handed over. setDocuments
 * replaces the documents and the location names together; after that, document() is the one place
 * where a row is checked, and data() relies on it before it asks text() for the cell. The caption
 * of a status comes from a free function that other code can use too.
 */
#include "stocktakewin/StockTakeListModel.h"

namespace countwell::stocktakewin {

using stocktake::Document;
using stocktake::DocumentStatus;

// The switch has no default, so a compiler can warn when a status is added without a caption. A
// value outside the enum gives an empty string. As there is no class here, the texts are
// translated in QObject's context.
QString statusCaption(DocumentStatus status) {
    switch (status) {
    case DocumentStatus::Open:
        return QObject::tr("Open");
    case DocumentStatus::Counted:
        return QObject::tr("Counted");
    case DocumentStatus::Approved:
        return QObject::tr("Approved");
    case DocumentStatus::Posted:
        return QObject::tr("Posted");
    case DocumentStatus::Cancelled:
        return QObject::tr("Cancelled");
    }
    return {};
}

StockTakeListModel::StockTakeListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Both are replaced within one reset, so no view can pair new documents with old location names.
void StockTakeListModel::setDocuments(std::vector<Document> documents,
                                      QMap<QString, QString> locationNames) {
    beginResetModel();
    m_documents = std::move(documents);
    m_locationNames = std::move(locationNames);
    endResetModel();
}

// Gives null for any row out of range, including the -1 of an invalid index or of a failed
// rowOf(). The pointer leads into m_documents and is good only until the next setDocuments().
const Document* StockTakeListModel::document(int row) const {
    return row >= 0 && row < int(m_documents.size()) ? &m_documents[size_t(row)] : nullptr;
}

// Compares the number exactly, case and blanks included, and searches from the top.
int StockTakeListModel::rowOf(const QString& number) const {
    for (size_t i = 0; i < m_documents.size(); ++i)
        if (m_documents[i].number == number) return int(i);
    return -1;
}

int StockTakeListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_documents.size());
}

int StockTakeListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString StockTakeListModel::text(const Document& d, int column) const {
    switch (column) {
    case Number:
        return d.number;
    case Location:
        // The map is looked up by the trimmed code, so its keys must be trimmed as well. A
        // location without a name shows its code.
        return m_locationNames.value(d.locationCode.trimmed(), d.locationCode.trimmed());
    case OpenedBy:
        return d.openedBy;
    case Opened:
        // With AP in the pattern, hh counts to 12: 15:05 shows as "03:05 PM".
        return d.snapshotDate.toQDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm AP"));
    case Status:
        return statusCaption(d.status);
    case Counted:
        // With 3 of 12 lines counted this reads "3 of 12". It is text, so it would sort as text.
        return tr("%1 of %2").arg(d.counted).arg(d.lines);
    default:
        return {};
    }
}

QVariant StockTakeListModel::data(const QModelIndex& index, int role) const {
    const Document* d = document(index.row());
    if (!d) return {};
    switch (role) {
    // The tool tip repeats the cell, so that text cut by a narrow column can still be read.
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return text(*d, index.column());
    case Qt::TextAlignmentRole:
        return index.column() == Counted ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                         : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant StockTakeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the horizontal captions are defined here; row headers and other roles keep Qt's
    // defaults.
    if (orientation != Qt::Horizontal ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Number:
        return tr("Number");
    case Location:
        return tr("Location");
    case OpenedBy:
        return tr("Opened By");
    case Opened:
        return tr("Opened");
    case Status:
        return tr("Status");
    case Counted:
        return tr("Lines Counted");
    default:
        return {};
    }
}

} // namespace countwell::stocktakewin
