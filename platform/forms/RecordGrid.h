#pragma once

#include "platform/db/RecordSet.h"

#include <QHash>
#include <QList>
#include <QTableView>

namespace platform::db {
class RecordSetModel;
}

namespace platform::forms {

// A read-only grid for lookups over a record set. Rows come from the record set as the view
// scrolls to them and all have one fixed height, so a large result costs what the visible page
// costs: never call resizeRowsToContents() or resizeColumnsToContents() on it. The headers are
// the field names; a click selects the whole row; there is always a current row while there
// are rows. Tab leaves the grid (it never moves between cells).
class RecordGrid : public QTableView {
    Q_OBJECT
public:
    explicit RecordGrid(QWidget* parent = nullptr);
    ~RecordGrid() override;

    // Shows rs (a closed record set empties the grid); the first row becomes current. Column
    // widths go back to the default: set them after binding.
    void setRecordSet(const db::RecordSet& rs);
    db::RecordSetModel* recordSetModel() const { return m_model; }

    // A column's width; with fill columns set it is the least the column gets.
    void setColumnWidthTwips(int column, int twips);

    // Columns that share the width the grid has beyond what all columns need, in proportion
    // to their widths; each keeps at least the width set for it. The last column then no
    // longer stretches.
    void setFillColumns(const QList<int>& columns);
    // The least width of a column: the width set for it, or the default.
    int leastWidth(int column) const;
    // The width a fill column would need to show its texts in full: the room left goes first
    // to what the fill columns lack of it. Cleared with the record set, like the widths.
    void setWantedWidth(int column, int pixels);
    // The width the grid needs to show every column at its set width without a horizontal
    // scroll bar, frame and vertical scroll bar included.
    int widthForColumns() const;

    // Whether Tab reaches the grid; a click always does.
    void setTabStop(bool on);
    bool tabStop() const;

    int currentRow() const; // -1 without rows
    void setCurrentRow(int row);

    // A cell's text as the grid shows it. Resting the mouse on a cell shows its whole text
    // as a tool tip, since a column may be too narrow for it.
    QString text(int row, int column) const;

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void fitColumns();

    db::RecordSetModel* m_model;
    QHash<int, int> m_leastWidths;  // pixels, by column
    QHash<int, int> m_wantedWidths; // pixels, by column
    QList<int> m_fillColumns;
};

} // namespace platform::forms
