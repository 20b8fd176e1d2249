#pragma once

#include "platform/db/RecordSet.h"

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

    void setColumnWidthTwips(int column, int twips);

    // Whether Tab reaches the grid; a click always does.
    void setTabStop(bool on);
    bool tabStop() const;

    int currentRow() const; // -1 without rows
    void setCurrentRow(int row);

    // A cell's text as the grid shows it.
    QString text(int row, int column) const;

private:
    db::RecordSetModel* m_model;
};

} // namespace platform::forms
