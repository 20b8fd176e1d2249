#include "platform/forms/RecordGrid.h"

#include "platform/db/RecordSetModel.h"
#include "platform/forms/Twips.h"

#include <QHeaderView>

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
    m_model->setRecordSet(rs);
    if (m_model->rowCount() > 0) setCurrentRow(0);
}

void RecordGrid::setColumnWidthTwips(int column, int twips) {
    setColumnWidth(column, twipsToPixels(twips, Qt::Horizontal, this));
}

void RecordGrid::setTabStop(bool on) {
    setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

bool RecordGrid::tabStop() const {
    return focusPolicy() & Qt::TabFocus;
}

int RecordGrid::currentRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void RecordGrid::setCurrentRow(int row) {
    const int column = qMax(0, currentIndex().column());
    setCurrentIndex(m_model->index(row, column));
}

QString RecordGrid::text(int row, int column) const {
    return m_model->text(row, column);
}

} // namespace platform::forms
