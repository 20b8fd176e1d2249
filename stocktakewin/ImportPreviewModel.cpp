/*
 * Turns the checked lines of an imported sheet into table cells. setLines swaps in a whole new
 * set, and data() then answers the view cell by cell: it first drops rows out of range and columns
 * a blind count withholds, then takes words from text() and figures from number(). text() itself
 * goes through number() for its figures, so a cell without a figure is empty on screen as well as
 * in the sort value.
 */
#include "stocktakewin/ImportPreviewModel.h"

#include "stocktakewin/StockTakeLineModel.h"

#include <QBrush>
#include <QColor>

namespace countwell::stocktakewin {

using stocktake::CheckedLine;
using Status = CheckedLine::Status;

ImportPreviewModel::ImportPreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

// The blind flag changes inside the same reset as the lines, so no view can read new lines under
// the old flag. A reset also drops the view's selection and current row; a caller that wants a
// current row sets it afterwards.
void ImportPreviewModel::setLines(std::vector<CheckedLine> lines, bool blind) {
    beginResetModel();
    m_lines = std::move(lines);
    m_blind = blind;
    endResetModel();
}

// The import dialog filters on this text, matching the translated "Refused" as a whole. A change
// of that wording has to be made in both places, or the filter finds nothing.
QString ImportPreviewModel::resultText(const CheckedLine& line) {
    switch (line.status) {
    case Status::Refused:
        return tr("Refused");
    case Status::Held:
        return tr("Recount");
    case Status::AlreadyPosted:
    case Status::Posted:
        return tr("Already posted");
    case Status::Good:
        break;
    }
    // Only Good gets here. A good line flagged for recount still counts as good, and only its
    // wording tells it apart.
    return line.recount ? tr("Good, recount") : tr("Good");
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows: Qt asks with a valid parent for the children of a cell, and the
    // answer must be 0.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// The figures of a line the check resolved; none for a refused one, whose figures may
// not be what the sheet meant.
QVariant ImportPreviewModel::number(const CheckedLine& line, int column) const {
    // Answered before the refused test, since a refused line still has its place in the sheet and
    // must show and sort by it.
    if (column == Line) return line.source.lineNumber;
    if (line.status == Status::Refused) return {};
    switch (column) {
    case Computer:
        return line.onHand;
    case Counted:
        return line.counted;
    case Since:
        return line.movedSince;
    case ToPost:
        return line.toPost();
    case Difference:
        return line.difference();
    case Value:
        return line.differenceValue();
    default:
        return {};
    }
}

QVariant ImportPreviewModel::text(const CheckedLine& line, int column) const {
    switch (column) {
    case Code:
        // What the sheet says when it resolved to nothing.
        return line.itemID.isEmpty() ? line.source.code.left(80) : line.itemID.trimmed();
    case Name:
        return line.name;
    case Result:
        return resultText(line);
    case Reason:
        // Refused and held lines show the reason the check gave. Others show a note only if stock
        // moved since the snapshot; tr() puts the number of movements in place of %n.
        return line.status == Status::Refused || line.status == Status::Held ? line.reason
               : line.movementsSince > 0 ? tr("moved since the snapshot: %n stock card line(s)",
                                              nullptr, line.movementsSince)
                                         : QString();
    case Line:
        return QString::number(line.source.lineNumber);
    case Value:
        // number() serves as the test here: it gives nothing for a refused line, which then shows
        // an empty cell and not 0.00.
        return number(line, column).isValid() ? moneyText(line.differenceValue()) : QString();
    // The remaining columns are quantities: 12 shows as "12" and 2.5 as "2.5000". A column
    // number() doesn't know comes out empty.
    default: {
        const QVariant n = number(line, column);
        return n.isValid() ? quantityText(n.toDouble()) : QString();
    }
    }
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_lines.size())) return {};
    const int column = index.column();
    // Stands ahead of the role switch so that sort values and tool tips are withheld along with
    // the text, as is any role added later.
    if (m_blind && isHiddenInBlind(column)) return {};
    const CheckedLine& line = m_lines[size_t(index.row())];
    // Columns count as numeric unless named here, so a new text column must be added to this list
    // or it sorts and aligns as a figure.
    const bool numeric = column != Code && column != Name && column != Result && column != Reason;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(line, column);
    case Qt::ToolTipRole:
        // A long name or reason is cut by its column; the tool tip has it whole.
        return column == Name || column == Reason || column == Code ? text(line, column)
                                                                    : QVariant();
    case SortRole:
        // Figures stay numbers so that 9 sorts before 10; as text, "10" would come first. Words
        // are put in upper case so that case doesn't affect the order.
        return numeric ? number(line, column) : text(line, column).toString().toUpper();
    case Qt::TextAlignmentRole:
        return numeric ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Every column of the row gets the same colour. An invalid value leaves the view's own
        // background in place.
        return line.status == Status::Refused ? QBrush(QColor(0xFF, 0xD6, 0xD6))
               : line.status == Status::Held  ? QBrush(QColor(0xFF, 0xE4, 0xB5))
                                              : QVariant();
    default:
        return {};
    }
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only columns whose caption doesn't explain the figure have a tool tip; the others return
    // nothing here and never reach the captions below.
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole) {
        switch (section) {
        case Computer:
            return tr("The computer count at the stock-take's snapshot");
        case Since:
            return tr("The stock card movements booked since the snapshot, which the posting "
                      "keeps");
        case ToPost:
            return tr("What the stock becomes when the count is posted: the count and the "
                      "movements since the snapshot");
        default:
            return {};
        }
    }
    if (orientation != Qt::Horizontal ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Line:
        return tr("Line");
    case Code:
        return tr("Code");
    case Name:
        return tr("Name");
    case Computer:
        return tr("Computer");
    case Counted:
        return tr("Counted");
    case Since:
        return tr("Since");
    case ToPost:
        return tr("To Post");
    case Difference:
        return tr("Difference");
    case Value:
        return tr("Value");
    case Result:
        return tr("Result");
    case Reason:
        return tr("Reason");
    default:
        return {};
    }
}

} // namespace countwell::stocktakewin
