/*
 * Shows a record set in a read-only table with single-row selection and shares the width among its
 * columns. Changes to the records, the least or wanted widths, the fill columns or the viewport
 * size all end in fitColumns(). That does its work only when fill columns are named; otherwise Qt
 * stretches the last column. setRecordSet() forgets the widths, so they have to be set after it.
 */
#include "platform/forms/RecordGrid.h"

#include "platform/db/RecordSetModel.h"
#include "platform/forms/Twips.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>

namespace platform::forms {

RecordGrid::RecordGrid(QWidget* parent)
    : QTableView(parent), m_model(new db::RecordSetModel(this)) {
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
}

RecordGrid::~RecordGrid() = default;

void RecordGrid::setRecordSet(const db::RecordSet& rs) {
    // The widths are kept by column number and would land on unrelated columns of the new records.
    // The fill columns stay as set.
    m_leastWidths.clear();
    m_wantedWidths.clear();
    m_model->setRecordSet(rs);
    if (m_model->rowCount() > 0) setCurrentRow(0);
    fitColumns();
}

void RecordGrid::setColumnWidthTwips(int column, int twips) {
    const int pixels = twipsToPixels(twips, Qt::Horizontal, this);
    m_leastWidths.insert(column, pixels);
    setColumnWidth(column, pixels);
    fitColumns();
}

void RecordGrid::setFillColumns(const QList<int>& columns) {
    m_fillColumns = columns;
    // Qt's stretching of the last column would fight the widths computed by fitColumns(), so only
    // one of the two is on.
    horizontalHeader()->setStretchLastSection(columns.isEmpty());
    fitColumns();
}

int RecordGrid::leastWidth(int column) const {
    return m_leastWidths.value(column, horizontalHeader()->defaultSectionSize());
}

int RecordGrid::widthForColumns() const {
    // Room for the vertical scroll bar is counted whether or not it is showing.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_model->columnCount(); ++c)
        width += leastWidth(c);
    return width;
}

void RecordGrid::setWantedWidth(int column, int pixels) {
    m_wantedWidths.insert(column, pixels);
    fitColumns();
}

// Example: a viewport of 500, a fixed column of 100 and fill columns A (least 100, wants 150) and
// B (least 200) leave 100 spare. A's want takes 50; the other 50 is split 16 to A and 33 to B. The
// pixel lost in rounding goes to B, giving 100, 166 and 234.
void RecordGrid::fitColumns() {
    if (m_fillColumns.isEmpty()) return;
    const int columns = m_model->columnCount();
    int fixed = 0;
    int fill = 0;
    int wanting = 0; // what the fill columns lack of the width they want
    for (int c = 0; c < columns; ++c) {
        if (!m_fillColumns.contains(c)) {
            fixed += leastWidth(c);
            continue;
        }
        fill += leastWidth(c);
        wanting += std::max(0, m_wantedWidths.value(c, 0) - leastWidth(c));
    }
    // In a viewport that is too narrow nothing is spare, and the columns keep their least widths.
    int spare = std::max(0, viewport()->width() - fixed - fill);
    // First what each fill column lacks of its texts (in proportion when the room is short),
    // then the rest in proportion to their widths.
    const int forWants = std::min(spare, wanting);
    const int rest = spare - forWants;
    int given = 0;
    int lastFill = -1;
    for (int c = 0; c < columns; ++c) {
        if (!m_fillColumns.contains(c)) {
            setColumnWidth(c, leastWidth(c));
            continue;
        }
        const int lacks = std::max(0, m_wantedWidths.value(c, 0) - leastWidth(c));
        int extra = wanting > 0 ? int(qint64(forWants) * lacks / wanting) : 0;
        extra += fill > 0 ? int(qint64(rest) * leastWidth(c) / fill) : 0;
        setColumnWidth(c, leastWidth(c) + extra);
        given += extra;
        lastFill = c;
    }
    // What the division left over goes to the last fill column, so no strip stays empty.
    if (lastFill >= 0 && spare > given)
        setColumnWidth(lastFill, columnWidth(lastFill) + spare - given);
}

bool RecordGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString whole = index.isValid() ? text(index.row(), index.column()) : QString();
        if (whole.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), whole, viewport(), visualRect(index));
        // Tooltip events end here even when there is no text to show, so the base class adds no
        // tip of its own.
        return true;
    }
    // The base class handles the event first; the columns are then fitted to the new size.
    const bool handled = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize) fitColumns();
    return handled;
}

void RecordGrid::setTabStop(bool on) {
    setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

bool RecordGrid::tabStop() const {
    // StrongFocus contains the TabFocus bit and ClickFocus does not.
    return focusPolicy() & Qt::TabFocus;
}

int RecordGrid::currentRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void RecordGrid::setCurrentRow(int row) {
    // Keeps the current column; with no current cell column() is -1, and the first column is used.
    const int column = qMax(0, currentIndex().column());
    setCurrentIndex(m_model->index(row, column));
}

QString RecordGrid::text(int row, int column) const {
    return m_model->text(row, column);
}

} // namespace platform::forms
