// The window's commands: the cmdOption buttons and the reason lookup.
#include "adjust/AdjustmentPosting.h"
#include "adjust/CorrectionReport.h"
#include "adjust/CountRules.h"
#include "adjust/EntryRules.h"
#include "adjust/frmAdjustCount.h"
#include "host/Context.h"
#include "lookup/frmLookup.h"
#include "platform/forms/MessageBox.h"
#include "platform/value/Error.h"
#include "ui_frmAdjustCount.h"

namespace countwell {

using platform::forms::MessageBox;

namespace {
constexpr int kJustificationLookup = 8;
}

void frmAdjustCount::cmdOption_Click(int index) {
    try {
        switch (index) {
        case 0:
            Save();
            break;
        case 1:
            ExitWindow();
            break;
        case 2:
            IgnoreEntry();
            break;
        case 3:
            PrintCorrectionReport();
            break;
        }
    } catch (const std::exception& e) {
        MessageBox::show(platform::describe(e));
    }
}

void frmAdjustCount::Save() {
    const QDateTime picked = ui->txtTransDate->dateTime();
    const platform::DateTime countDate =
        platform::DateTime::fromDateAndTime(picked.date(), picked.time()).roundedToSecond();
    if (!picked.isValid() || adjust::isAfterToday(countDate, platform::DateTime::today())) {
        MessageBox::show(QStringLiteral("Invalid Transaction Date..."), MessageBox::OK,
                         MessageBox::Critical);
        ui->txtTransDate->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (ui->txtProdCode->text().isEmpty()) {
        MessageBox::show(QStringLiteral("Invalid Product code..."), MessageBox::OK,
                         MessageBox::Critical);
        ui->txtProdCode->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (adjust::isBlankJustification(ui->txtRemarks->toPlainText())) {
        MessageBox::show(QStringLiteral("Please include justification or reason for adjustment"),
                         MessageBox::OK, MessageBox::Information);
        return;
    }
    if (!adjust::ConfirmCount(m_counting, ui->txtManualCount->text(), ui->txtOnHand->text())) {
        ui->txtManualCount->setFocus(Qt::OtherFocusReason);
        return;
    }

    adjust::Adjustment a;
    a.locationCode = adjust::trimBlanks(ui->cboLocation->Tag());
    a.itemCode = adjust::trimBlanks(ui->txtProdCode->text());
    a.documentNumber = adjust::trimBlanks(ui->txtDocNum->text());
    a.countDate = countDate;
    a.expiry = adjust::expiryValue(ui->txtExpiration->Text());
    a.countedQuantity = adjust::countedQuantity(ui->txtManualCount->text());
    a.userID = gUserID;
    a.justification = ui->txtRemarks->toPlainText();
    a.logLine = adjust::postingLogLine(ui->txtOnHand->text(), ui->txtManualCount->text(),
                                       ui->txtProdCode->text());

    if (adjust::PostAdjustment(a) == adjust::PostingResult::NoStockRow) {
        MessageBox::show(QStringLiteral("Product %1 has no stock record at location %2, so its "
                                        "count cannot be corrected there. Nothing was saved.")
                             .arg(a.itemCode, ui->cboLocation->Text()),
                         MessageBox::OK, MessageBox::Exclamation);
        return;
    }
    MessageBox::show(
        adjust::savedMessage(m_counting, ui->txtManualCount->text(), ui->txtOnHand->text()),
        MessageBox::OK, MessageBox::Information);
    ClearEntry();
}

void frmAdjustCount::ExitWindow() {
    if (!ui->txtProdCode->text().isEmpty() &&
        MessageBox::show(QStringLiteral("Are you sure you want to exit w/o saving?"),
                         MessageBox::YesNo) == MessageBox::Result::No)
        return;
    close();
}

void frmAdjustCount::IgnoreEntry() {
    if (ui->txtProdCode->text().isEmpty()) return;
    if (MessageBox::show(QStringLiteral("Are you sure you want to ignore changes?"),
                         MessageBox::YesNo) == MessageBox::Result::Yes)
        ClearEntry();
}

void frmAdjustCount::cmdReason_Click() {
    try {
        frmLookup& dialog = frmLookup::instance();
        dialog.setSearchString(adjust::trimLeadingBlanks(ui->txtRemarks->toPlainText()));
        dialog.setLookupType(kJustificationLookup);
        dialog.Load();
        if (dialog.blnExactMatch) {
            gLookupResult = dialog.SearchString();
            dialog.Unload();
        } else {
            dialog.ShowModal();
        }
        ui->txtRemarks->setPlainText(gLookupResult.isNull() ? QString() : gLookupResult.toText());
    } catch (const std::exception& e) {
        MessageBox::show(platform::describe(e));
    }
}

void frmAdjustCount::PrintCorrectionReport() {
    adjust::PrintCorrectionReport(ui->cboLocation->Tag(), ui->txtDocNum->text());
}

} // namespace countwell
