#include "lookup/BlindCountColumns.h"

#include "host/CountingOptions.h"
#include "platform/db/RecordSetModel.h"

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
    const QString onHand = QStringLiteral("OnHand");
    // Hidden, a column is still read out by a screen reader's table commands: its values go.
    if (auto* records = qobject_cast<platform::db::RecordSetModel*>(grid.model()))
        records->setWithheldFields(blind ? QStringList{onHand} : QStringList{});
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == onHand)
            grid.setColumnHidden(c, blind);
}

} // namespace countwell::lookup
