#pragma once

#include "stocktake/StockTake.h"

#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class frmPostStockTake;
}

namespace countwell::stocktakewin {

// "Post Stock-Take": what the posting will do, said before it runs (the lines it posts,
// those waiting for a recount, those already posted), and the choice for the lines nobody
// counted: leave their stock as it is (the default), keep the stock-take open for them, or
// post them as counted 0. Enter alone cancels: a scanner's Enter never posts.
class frmPostStockTake : public QDialog {
    Q_OBJECT
public:
    explicit frmPostStockTake(QWidget* parent = nullptr);
    ~frmPostStockTake() override;

    // The choice for the uncounted lines, or none when the clerk cancelled.
    std::optional<stocktake::Uncounted>
    ShowModal(const stocktake::Document& document,
              const std::vector<stocktake::DocumentLine>& lines);

private:
    void ShowOutcome();

    std::unique_ptr<Ui::frmPostStockTake> ui;
    int m_uncounted = 0;
    int m_held = 0;
};

} // namespace countwell::stocktakewin
