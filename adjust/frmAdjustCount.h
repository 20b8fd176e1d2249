#pragma once

#include "host/CountingOptions.h"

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
    // The window, created on first use and reused while the application object lives.
    static frmAdjustCount& instance();

    // Runs the opening sequence (its errors reach the caller and the window does not
    // appear), shows the window modally and returns when it has closed.
    void ShowModal();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit frmAdjustCount(QWidget* parent = nullptr);
    ~frmAdjustCount() override;

    void Load();   // the opening sequence
    void Unload(); // the closing log line
    void ClearEntry();

    // Field checks; false keeps the focus in the field.
    bool ValidateLocationField();
    bool ValidateProductCode();
    bool ValidateManualCount();

    // Commands.
    void cmdOption_Click(int index);
    void Save();
    void ExitWindow();
    void IgnoreEntry();
    void cmdReason_Click();
    void PrintCorrectionReport();

    std::unique_ptr<Ui::frmAdjustCount> ui;
    CountingOptions m_counting; // the host's, read at each opening
};

} // namespace countwell
