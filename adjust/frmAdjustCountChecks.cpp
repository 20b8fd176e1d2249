// The field checks of the window: each runs when the focus is about to leave its field.
#include "adjust/EntryRules.h"
#include "adjust/ProductCheck.h"
#include "adjust/ProductScan.h"
#include "adjust/frmAdjustCount.h"
#include "platform/forms/MessageBox.h"
#include "platform/value/Error.h"
#include "services/modMain.h"
#include "ui_frmAdjustCount.h"

namespace countwell {

using platform::forms::MessageBox;

bool frmAdjustCount::ValidateLocationField() {
    QString code;
    const bool known = modMain::ValidateLocation(ui->cboLocation->Text(), code, true);
    ui->cboLocation->setTag(code);
    return known;
}

bool frmAdjustCount::ValidateProductCode() {
    const QString code = adjust::trimBlanks(ui->txtProdCode->text());
    if (code.isEmpty()) {
        ui->txtProdName->clear();
        return true;
    }
    adjust::ProductFills fills;
    auto show = [&] {
        for (const adjust::ProductFill& f : fills) {
            switch (f.box) {
            case adjust::ProductBox::ProdCode:
                ui->txtProdCode->setText(f.text);
                break;
            case adjust::ProductBox::ProdName:
                ui->txtProdName->setText(f.text);
                break;
            case adjust::ProductBox::ProdDesc:
                ui->txtProdDesc->setText(f.text);
                break;
            case adjust::ProductBox::OnHand:
                ui->txtOnHand->setText(f.text);
                break;
            case adjust::ProductBox::LastInventoryCount:
                ui->txtLastInventoryCount->setText(f.text);
                break;
            case adjust::ProductBox::Expiration:
                ui->txtExpiration->setText(f.text);
                break;
            }
        }
    };
    try {
        const adjust::ProductScan scan = adjust::ReadProductCode(code, QDate::currentDate());
        if (!scan.problem.isEmpty()) {
            MessageBox::show(scan.problem, MessageBox::OK, MessageBox::Exclamation);
            ui->txtProdCode->selectAll(); // the next scan replaces it
            return false;
        }
        const bool found =
            adjust::CheckProduct(scan.code, ui->cboLocation->Text(), ui->cboLocation->Tag(), fills);
        show();
        ui->txtBatch->setText(found ? scan.batch : QString());
        if (found && scan.expiry) ui->txtExpiration->setText(adjust::expiryText(*scan.expiry));
        return found;
    } catch (const std::exception& e) {
        show();
        MessageBox::show(platform::describe(e));
        return false;
    }
}

bool frmAdjustCount::ValidateManualCount() {
    const std::optional<QString> count = adjust::checkedManualCount(ui->txtManualCount->text());
    if (!count) {
        MessageBox::show(QStringLiteral("Invalid entry..."));
        return false;
    }
    ui->txtManualCount->setText(*count);
    return true;
}

} // namespace countwell
