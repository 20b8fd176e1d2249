#pragma once

#include "stocktake/StockTake.h"

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui {
class frmNewStockTake;
}

namespace countwell::stocktakewin {

// "New Stock-Take": which of the user's locations, which products, blind or not, approval
// or not, and its own variance limit or the workstation's. Making it takes the snapshot at
// once.
class frmNewStockTake : public QDialog {
    Q_OBJECT
public:
    explicit frmNewStockTake(QWidget* parent = nullptr);
    ~frmNewStockTake() override;

    // Shows the dialog modally; the stock-take made, or none when the clerk cancelled.
    // preferredLocation is preselected when it is one of the user's; workstationLimit is
    // the host's variance limit in percent (0: none), which an empty limit box keeps.
    std::optional<stocktake::Document> ShowModal(const QString& preferredLocation,
                                                 double workstationLimit);

private:
    void Make();

    std::unique_ptr<Ui::frmNewStockTake> ui;
    std::optional<stocktake::Document> m_made;
};

} // namespace countwell::stocktakewin
