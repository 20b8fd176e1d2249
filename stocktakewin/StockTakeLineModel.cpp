#include "stocktakewin/StockTakeLineModel.h"

#include <QBrush>
#include <QColor>
#include <QLocale>
#include <cmath>

namespace countwell::stocktakewin {

using stocktake::DocumentLine;

QString quantityText(double quantity) {
    return quantity == std::floor(quantity) ? QString::number(qint64(quantity))
                                            : QString::number(quantity, 'f', 4);
}

QString moneyText(double amount) {
    return QString::number(amount, 'f', 2);
}

StockTakeLineModel::StockTakeLineModel(QObject* parent) : QAbstractTableModel(parent) {}

void StockTakeLineModel::setLines(std::vector<DocumentLine> lines, bool blind) {
    beginResetModel();
    m_lines = std::move(lines);
    m_blind = blind;
    endResetModel();
}

int StockTakeLineModel::rowOf(const QString& itemID) const {
    const QString wanted = itemID.trimmed();
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].itemID.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QString StockTakeLineModel::stateText(const DocumentLine& line) {
    if (line.posted) return tr("Posted");
    if (line.heldForRecount) return tr("Recount");
    if (!line.counted) return tr("Not counted");
    if (line.recounted) return tr("Recounted");
    return tr("Counted");
}

int StockTakeLineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_lines.size());
}

int StockTakeLineModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

bool StockTakeLineModel::hidden(int column) const {
    return m_blind && (column == Snapshot || column == Difference || column == Value);
}

QVariant StockTakeLineModel::display(const DocumentLine& line, int column) const {
    switch (column) {
    case Code:
        return line.itemID.trimmed();
    case Name:
        return line.name;
    case Snapshot:
        return quantityText(line.snapshotOnHand);
    case Count:
        return line.counted ? quantityText(*line.counted) : QString();
    case Difference:
        return line.counted ? quantityText(line.difference()) : QString();
    case Value:
        return line.counted ? moneyText(line.difference() * line.averageCost.toDouble())
                            : QString();
    case CountedBy:
        return line.countedBy;
    case State:
        return stateText(line);
    default:
        return {};
    }
}

QVariant StockTakeLineModel::sortValue(const DocumentLine& line, int column) const {
    switch (column) {
    case Snapshot:
        return line.snapshotOnHand;
    case Count:
        return line.counted ? *line.counted : -1.0;
    case Difference:
        return line.counted ? line.difference() : -1e300;
    case Value:
        return line.counted ? line.difference() * line.averageCost.toDouble() : -1e300;
    default:
        return display(line, column).toString().toUpper();
    }
}

QVariant StockTakeLineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_lines.size())) return {};
    const DocumentLine& line = m_lines[size_t(index.row())];
    const int column = index.column();
    if (hidden(column)) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return display(line, column);
    case Qt::ToolTipRole:
        // Long names are cut by the column; the tool tip has them whole.
        return column == Name || column == CountedBy ? display(line, column) : QVariant();
    case SortRole:
        return sortValue(line, column);
    case Qt::TextAlignmentRole:
        return column == Snapshot || column == Count || column == Difference || column == Value
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return needsRecount(line) ? QBrush(QColor(0xFF, 0xE4, 0xB5)) : QVariant();
    default:
        return {};
    }
}

QVariant StockTakeLineModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Code:
        return tr("Code");
    case Name:
        return tr("Name");
    case Snapshot:
        return tr("Computer Count");
    case Count:
        return tr("Count");
    case Difference:
        return tr("Difference");
    case Value:
        return tr("Value");
    case CountedBy:
        return tr("Counted By");
    case State:
        return tr("Status");
    default:
        return {};
    }
}

} // namespace countwell::stocktakewin
