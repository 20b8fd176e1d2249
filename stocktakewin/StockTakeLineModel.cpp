/*
 * Feeds the counting grid from one stock-take's lines and keeps a hash from product code to row
 * beside them. setLines replaces both together, while updateLines overwrites single rows in place
 * and relies on the hash still being right. For each cell, data() withholds what a blind count
 * hides and then hands over to display(), sortValue() or toolTip(). All three take the figure to
 * post from the static toPost(), so they agree on when there is none.
 */
#include "stocktakewin/StockTakeLineModel.h"

#include <QBrush>
#include <QColor>
#include <QLocale>
#include <cmath>

namespace countwell::stocktakewin {

using stocktake::DocumentLine;

// Whole quantities go through an integer because QString::number on a double would turn 1234567
// into "1.23457e+06". So 12 gives "12", -3 gives "-3" and 2.5 gives "2.5000".
QString quantityText(double quantity) {
    return quantity == std::floor(quantity) ? QString::number(qint64(quantity))
                                            : QString::number(quantity, 'f', 4);
}

// Fixed at two decimals, with neither currency sign nor thousands separators: 1234.5 gives
// "1234.50".
QString moneyText(double amount) {
    return QString::number(amount, 'f', 2);
}

StockTakeLineModel::StockTakeLineModel(QObject* parent) : QAbstractTableModel(parent) {}

void StockTakeLineModel::setLines(std::vector<DocumentLine> lines, bool blind) {
    beginResetModel();
    m_lines = std::move(lines);
    m_blind = blind;
    // The row numbers in the hash are positions in m_lines, so it must be rebuilt whenever the
    // lines are replaced. Should two lines share a key, the later one wins and rowOf() finds only
    // that one.
    m_rows.clear();
    m_rows.reserve(qsizetype(m_lines.size()));
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_rows.insert(key(m_lines[i].itemID), int(i));
    endResetModel();
}

// Counts the lines found and replaced, even where the new values equal the old ones.
int StockTakeLineModel::updateLines(const std::vector<DocumentLine>& lines) {
    int changed = 0;
    for (const DocumentLine& line : lines) {
        const int row = rowOf(line.itemID);
        if (row < 0) continue;
        // The new line was found by its own key, so it has the same key as the one it replaces and
        // m_rows needs no change.
        m_lines[size_t(row)] = line;
        ++changed;
        // The whole row is announced, since one new count also changes the difference, value,
        // figure to post and status.
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
    return changed;
}

int StockTakeLineModel::rowOf(const QString& itemID) const {
    return m_rows.value(key(itemID), -1);
}

// The first state that applies wins, so the order matters: a line that was counted and is held
// reads "Recount", and once posted it reads "Posted" whatever else is set.
QString StockTakeLineModel::stateText(const DocumentLine& line) {
    if (line.posted) return tr("Posted");
    if (line.heldForRecount) return tr("Recount");
    if (!line.counted) return tr("Not counted");
    if (line.recounted) return tr("Recounted");
    return tr("Counted");
}

// Works out why a line can't be posted and gives the figure only if no reason is found. The tests
// run in order and the first that applies supplies the text, so a held line without a stock row is
// reported as held.
std::optional<double> StockTakeLineModel::toPost(const DocumentLine& line, QString* reason) {
    QString why;
    if (line.posted)
        why = tr("Posted already.");
    else if (line.heldForRecount)
        why = tr("Held for a recount: posted once counted again, or approved.");
    else if (!line.counted)
        why = tr("Not counted yet.");
    else if (!line.stockRow)
        why = tr("The location has no stock row of it any more: the posting refuses it.");
    else if (line.countedSinceSnapshot)
        why = tr("Counted again after the snapshot: the posting refuses it.");
    // Written on success too, so that a reason left in the caller's string from an earlier call is
    // cleared.
    if (reason) *reason = why;
    if (!why.isEmpty()) return std::nullopt;
    return line.toPost();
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
        // Tests whether there is a count, not its size: a count of zero shows "0", and only an
        // uncounted line is empty.
        return line.counted ? quantityText(*line.counted) : QString();
    case Difference:
        return line.counted ? quantityText(line.difference()) : QString();
    case Value:
        // A difference of -3 at an average cost of 2.50 shows as "-7.50".
        return line.counted ? moneyText(line.difference() * line.averageCost.toDouble())
                            : QString();
    case Moved:
        // Decided by the number of movements, not their sum: 5 in and 5 out show "0", while no
        // movement at all leaves the cell empty.
        if (line.movementsSince == 0) return QString();
        // Only gains need a sign added, as a loss brings its own minus: 5 gives "+5" and -2 gives
        // "-2".
        return (line.movedSince > 0 ? QStringLiteral("+") : QString()) +
               quantityText(line.movedSince);
    case ToPost: {
        const std::optional<double> figure = toPost(line);
        return figure ? quantityText(*figure) : QString();
    }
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
        // An uncounted line sorts just below a count of zero. The columns below can hold negative
        // figures, so there a number far beyond real stock stands for "none".
        return line.counted ? *line.counted : -1.0;
    case Difference:
        return line.counted ? line.difference() : -1e300;
    case Value:
        return line.counted ? line.difference() * line.averageCost.toDouble() : -1e300;
    case Moved:
        return line.movementsSince ? line.movedSince : -1e300;
    case ToPost:
        // Lines with nothing to post, whatever the reason, sort together ahead of those with a
        // figure.
        return toPost(line).value_or(-1e300);
    default:
        return display(line, column).toString().toUpper();
    }
}

QVariant StockTakeLineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_lines.size())) return {};
    const DocumentLine& line = m_lines[size_t(index.row())];
    const int column = index.column();
    // Checked before the role is looked at, so display(), sortValue() and toolTip() needn't know
    // about blind counts.
    if (hidden(column)) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return display(line, column);
    case Qt::ToolTipRole:
        return toolTip(line, column);
    case SortRole:
        return sortValue(line, column);
    case Qt::TextAlignmentRole:
        return column == Snapshot || column == Count || column == Difference || column == Value ||
                       column == Moved || column == ToPost
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return needsRecount(line) ? QBrush(QColor(0xFF, 0xE4, 0xB5)) : QVariant();
    default:
        return {};
    }
}

QVariant StockTakeLineModel::toolTip(const DocumentLine& line, int column) const {
    switch (column) {
    case Name:
    case CountedBy:
        // Long names are cut by the column; the tool tip has them whole.
        return display(line, column);
    case Moved:
        // tr() fills in %n, the number of movements, and arg() then fills %1 with the signed sum
        // as the cell shows it.
        return line.movementsSince == 0
                   ? QVariant()
                   : tr("%n stock movement(s) booked at the location since the snapshot, %1 in "
                        "all.",
                        nullptr, line.movementsSince)
                         .arg(display(line, Moved).toString());
    case ToPost: {
        QString reason;
        const std::optional<double> figure = toPost(line, &reason);
        // The cell is empty in this case, and the tool tip tells why.
        if (!figure) return reason;
        if (line.movementsSince == 0)
            return tr("The posting makes the stock %1, the count.").arg(quantityText(*figure));
        // A figure from toPost() means the line has a count, so reading *line.counted is valid
        // here. With a count of 10 and 2 moved in, the text names 12, 10 and +2.
        return tr("The posting makes the stock %1: the count %2 and %3 moved since the "
                  "snapshot.")
            .arg(quantityText(*figure), quantityText(*line.counted),
                 display(line, Moved).toString());
    }
    default:
        return {};
    }
}

QVariant StockTakeLineModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // For these two columns a screen reader gets the long explanation in place of the short
    // caption. The other columns fall through: their accessible text is the caption below, and
    // their tool tip is left to the base class.
    if (orientation == Qt::Horizontal &&
        (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)) {
        if (section == Moved)
            return tr("Moved since the snapshot: stock booked in (+) or out (-) at the location "
                      "after the stock-take was made");
        if (section == ToPost)
            return tr("To post: the stock the posting writes, the count carried by the "
                      "movements since the snapshot");
    }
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
    case Moved:
        return tr("Moved");
    case ToPost:
        return tr("To Post");
    case CountedBy:
        return tr("Counted By");
    case State:
        return tr("Status");
    default:
        return {};
    }
}

} // namespace countwell::stocktakewin
