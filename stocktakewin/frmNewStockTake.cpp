/*
 * Drives the dialog that sets up a stock-take and opens it. ShowModal refills the form from the
 * user's locations and the product groups, puts the choices back to their defaults and blocks in
 * exec. Make turns the form into an OpenRequest for openStockTake, and only its success fills
 * m_made and closes the dialog. ShowModal then returns m_made, so a cancelled dialog yields none.
 */
#include "stocktakewin/frmNewStockTake.h"

#include "platform/forms/FocusRing.h"
#include "platform/forms/MessageBox.h"
#include "platform/value/Error.h"
#include "stocktakewin/StockTakeChoices.h"
#include "ui_frmNewStockTake.h"

#include <QDate>
#include <QLocale>

namespace countwell::stocktakewin {

using platform::forms::MessageBox;

frmNewStockTake::frmNewStockTake(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmNewStockTake>()) {
    ui->setupUi(this);
    ui->cmdMake->setDefault(true);
    ui->cmdCancel->setAutoDefault(false);
    platform::forms::FocusRing::install(this);
    connect(ui->optGroup, &QRadioButton::toggled, ui->cboGroup, &QWidget::setEnabled);
    connect(ui->optExpiry, &QRadioButton::toggled, ui->txtExpiryBefore, &QWidget::setEnabled);
    connect(ui->cmdMake, &QPushButton::clicked, this, [this] { Make(); });
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmNewStockTake::~frmNewStockTake() = default;

std::optional<stocktake::Document> frmNewStockTake::ShowModal(const QString& preferredLocation,
                                                              double workstationLimit) {
    // The dialog can be shown again, so an earlier result must go first; otherwise Cancel would
    // hand back the previous stock-take.
    m_made.reset();
    ui->cboLocation->clear();
    for (const Choice& c : userLocations())
        ui->cboLocation->addItem(c.name, c.code);
    if (ui->cboLocation->count() == 0) {
        MessageBox::show(tr("You are assigned to no location, so you cannot make a stock-take.\n\n"
                            "Ask the pharmacy's administrator to assign you to one."),
                         MessageBox::OK, MessageBox::Exclamation);
        return std::nullopt;
    }
    // findData gives -1 for a code that is not in the box; the first location, current since it
    // was added, then stays selected.
    if (const int at = ui->cboLocation->findData(preferredLocation.trimmed()); at >= 0)
        ui->cboLocation->setCurrentIndex(at);
    ui->cboGroup->clear();
    for (const Choice& c : productGroups())
        ui->cboGroup->addItem(c.name, c.code);
    // addMonths keeps to real dates: opened on November 30, the box proposes the last day of
    // February.
    ui->txtExpiryBefore->setDate(QDate::currentDate().addMonths(3));
    ui->optAll->setChecked(true);
    ui->chkBlind->setChecked(false);
    ui->chkApproval->setChecked(false);
    ui->txtVarianceLimit->clear();
    const QString otherwise =
        workstationLimit > 0
            ? tr("empty: this workstation's %1%").arg(QLocale::c().toString(workstationLimit))
            : tr("empty: none, as on this workstation");
    // Only %1 is a marker here and the leading % is printed: with a workstation limit of 5 the
    // label reads "%, empty: this workstation's 5%".
    ui->lblVarianceHint->setText(tr("%, %1").arg(otherwise));
    ui->txtVarianceLimit->setAccessibleDescription(tr("Percent; %1").arg(otherwise));
    ui->cboLocation->setFocus(Qt::OtherFocusReason);
    exec();
    return m_made;
}

void frmNewStockTake::Make() {
    stocktake::OpenRequest request;
    request.locationCode = ui->cboLocation->currentData().toString();
    if (ui->optGroup->isChecked()) {
        // With no product groups the box is empty and its index is -1, so there is no code to
        // filter by.
        if (ui->cboGroup->currentIndex() < 0) {
            MessageBox::show(tr("Pick the product group to count, or count all active products."),
                             MessageBox::OK, MessageBox::Exclamation);
            ui->cboGroup->setFocus(Qt::OtherFocusReason);
            return;
        }
        request.filter.groupCode = ui->cboGroup->currentData().toInt();
    }
    if (ui->optExpiry->isChecked()) request.filter.expiryBefore = ui->txtExpiryBefore->date();
    request.blind = ui->chkBlind->isChecked();
    request.approvalRequired = ui->chkApproval->isChecked();
    if (const QString limit = ui->txtVarianceLimit->text().trimmed(); !limit.isEmpty()) {
        bool number = false;
        const double percent = QLocale::c().toDouble(limit, &number);
        // 0, -3 and 1000.5 are refused, 2.5 and 1000 pass. Written as !(percent > 0), the test
        // also catches NaN, which percent <= 0 would let through.
        if (!number || !(percent > 0) || percent > 1000) {
            MessageBox::show(tr("The variance limit \"%1\" is not a percentage above 0 and up to "
                                "1000.\n\nType it as 5 or 2.5, or leave it empty for this "
                                "workstation's.")
                                 .arg(limit),
                             MessageBox::OK, MessageBox::Exclamation);
            ui->txtVarianceLimit->setFocus(Qt::OtherFocusReason);
            ui->txtVarianceLimit->selectAll();
            return;
        }
        request.varianceLimit = percent;
    }
    // When openStockTake throws, the assignment and accept are skipped: m_made stays empty and the
    // dialog stays open with its entries for another try.
    try {
        m_made = stocktake::openStockTake(request);
        accept();
    } catch (const std::exception& e) {
        MessageBox::show(platform::describe(e), MessageBox::OK, MessageBox::Exclamation);
    }
}

} // namespace countwell::stocktakewin
