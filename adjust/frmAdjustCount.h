#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class frmAdjustCount;
}

namespace countwell {

// "Adjust Physical Count": pick a location, check a product, type the counted
// quantity and a justification, save the correction.
class frmAdjustCount : public QDialog {
    Q_OBJECT
public:
    // The window of this thread, created on first use and reused.
    static frmAdjustCount& instance();

    // Runs the opening sequence (its errors reach the caller and the window does not
    // appear), shows the window modally and returns when it has closed.
    void ShowModal();

private:
    explicit frmAdjustCount(QWidget* parent = nullptr);
    ~frmAdjustCount() override;
    struct Impl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<Ui::frmAdjustCount> ui;
};

} // namespace countwell
