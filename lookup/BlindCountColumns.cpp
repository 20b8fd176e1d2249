#include "lookup/BlindCountColumns.h"

#include "host/CountingOptions.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace countwell::lookup {

void hideComputerCountInBlindCount(QTableView& grid) {
    const QAbstractItemModel* model = grid.model();
    if (!model) return;
    bool blind = true; // a host whose wish cannot be read is not shown the figure
    try {
        blind = CountingOptions::fromHost().blindCount;
    } catch (const std::exception&) {
    }
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String("OnHand"))
            grid.setColumnHidden(c, blind);
}

} // namespace countwell::lookup
