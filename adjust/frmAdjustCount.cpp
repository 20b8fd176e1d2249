/*
 * Runs the modal count window: the constructor wires the boxes once, and each ShowModal goes
 * through Load, the dialog's event loop and Unload. A one-second timer keeps the date box at the
 * server's time until the clerk changes it, and m_followingClock tells the timer's own changes
 * from the clerk's. ClearEntry resets what belongs to one product, while the sets of counted
 * products are emptied when the window opens.
 */
#include "adjust/frmAdjustCount.h"

#include "adjust/CountQuestions.h"
#include "adjust/FieldBehaviour.h"
#include "adjust/GroupSeparatorKey.h"
#include "counting/CountRules.h"
#include "counting/EntryRules.h"
#include "counting/ProductScan.h"
#include "host/Context.h"
#include "platform/forms/Accessibility.h"
#include "platform/forms/ApplicationScope.h"
#include "platform/forms/DefaultButton.h"
#include "platform/forms/FocusRing.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Twips.h"
#include "platform/forms/Validation.h"
#include "platform/value/Error.h"
#include "services/Clock.h"
#include "services/modMain.h"
#include "ui_frmAdjustCount.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPointer>

namespace countwell {

using platform::forms::MessageBox;
using platform::forms::Validation;

namespace {
constexpr int kRemarksMaxLength = 255;
constexpr int kClockTickMs = 1000;
const QString kBackDatedLook =
    QStringLiteral("QDateTimeEdit { background-color: rgb(255, 236, 179); font-weight: bold; }");
} // namespace

frmAdjustCount& frmAdjustCount::instance() {
    // The QPointer turns null when the window is deleted, so it cannot be left pointing at a dead
    // object.
    static QPointer<frmAdjustCount> window;
    return platform::forms::applicationWide(window, [] { return new frmAdjustCount(); });
}

// Runs once for a window that is shown many times, so state that must start fresh at each opening
// belongs in Load.
frmAdjustCount::frmAdjustCount(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmAdjustCount>()) {
    ui->setupUi(this);

    adjust::showReadOnly(ui->txtProdName, QPalette::Window, QPalette::WindowText);
    adjust::showReadOnly(ui->txtProdDesc, QPalette::Window, QPalette::WindowText);
    adjust::showReadOnly(ui->txtOnHand, QPalette::Window, QPalette::WindowText);
    adjust::showReadOnly(ui->txtLastInventoryCount, QPalette::ToolTipBase, QPalette::ToolTipText);
    adjust::showReadOnly(ui->txtBatch, QPalette::Window, QPalette::WindowText);
    adjust::acceptGroupSeparator(ui->txtProdCode);
    adjust::leaveOnTab(ui->txtTransDate);
    adjust::typeAmPm(ui->txtTransDate);
    adjust::selectOnEntry(ui->txtManualCount);
    adjust::selectOnEntry(ui->txtExpiration);
    adjust::limitLength(ui->txtRemarks, kRemarksMaxLength);
    adjust::installEntryKeys(this);
    platform::forms::DefaultButton::manage(this);
    for (QLabel* caption : {ui->Label1_0, ui->Label1_1, ui->Label1_2, ui->Label1_3, ui->Label1_7})
        platform::forms::markRequired(caption);
    ui->lblLocationProblem->setPalette(ui->Label1_0->palette());
    platform::forms::nameComboEditors(this);
    platform::forms::FocusRing::install(this);

    Validation::attach(ui->cboLocation, [this] { return ValidateLocationField(); });
    Validation::attach(ui->txtProdCode, [this] { return ValidateProductCode(); });
    Validation::attach(ui->txtManualCount, [this] { return ValidateManualCount(); });
    Validation::attach(ui->txtExpiration, [this] { return ValidateExpiration(); });
    Validation::attach(ui->txtRemarks, [this] { return ValidateRemarks(); });
    // A field that keeps failing its check must not keep the clerk in the window.
    Validation::setCausesValidation(ui->cmdOption_1, false);

    // The position in this array is the index cmdOption_Click receives, so reordering it changes
    // what the buttons do.
    QPushButton* const options[] = {ui->cmdOption_0, ui->cmdOption_1, ui->cmdOption_2,
                                    ui->cmdOption_3};
    for (int index = 0; index < 4; ++index)
        connect(options[index], &QPushButton::clicked, this,
                [this, index] { cmdOption_Click(index); });
    connect(ui->cmdReason, &QPushButton::clicked, this, [this] { cmdReason_Click(); });

    m_clock.setInterval(kClockTickMs);
    connect(&m_clock, &QTimer::timeout, this, [this] { FollowClock(); });
    // The signal also fires when FollowClock writes to the box; the flag keeps those changes from
    // counting as the clerk's.
    connect(ui->txtTransDate, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_followingClock) TransDateSetByClerk();
    });
}

frmAdjustCount::~frmAdjustCount() = default;

void frmAdjustCount::ShowModal() {
    Load();
    exec();
    Unload();
}

void frmAdjustCount::Load() {
    m_counting = CountingOptions::fromHost();
    // The window is reused, so the echo mode is set at each opening, also back to visible when the
    // host no longer asks for blind counts.
    adjust::showComputerCount(ui->txtOnHand, ui->txtLastInventoryCount, !m_counting.blindCount);
    modMain::SaveWindowLog(QStringLiteral("Open Adjust Physical Count"), true);
    move(platform::forms::twipsToPixels(120, Qt::Horizontal, this),
         platform::forms::twipsToPixels(120, Qt::Vertical, this));

    modMain::GetServerDate();
    const platform::DateTime server = platform::Value(gServerDate).toDate().roundedToSecond();
    // A difference in days: a server at 08:10 against a workstation at 08:00 gives 10/1440, about
    // 0.0069. FollowClock adds it to the workstation's time, so the server need not be asked at
    // each tick.
    m_serverAhead = server.days() - Clock::workstationNow().days();
    // Must be cleared before FollowClock runs below, which would otherwise leave the date of the
    // last showing in the box.
    m_dateSetByClerk = false;
    ui->txtTransDate->setStyleSheet(QString());
    platform::forms::setDescriptionPart(ui->txtTransDate, platform::forms::DescriptionPart::Problem,
                                        QString());
    ui->lblBackDated->setVisible(false);
    FollowClock();
    m_clock.start();

    modMain::LoadLocation(*ui->cboLocation);
    ShowLocationProblem({});
    m_countedThisSession.clear();
    m_recountAsked.clear();
    adjust::fitDateTime(ui->txtLastInventoryCount, counting::kWindowDateTime);
    ClearEntry();
    // The clerk picks the location first.
    ui->cboLocation->setFocus(Qt::OtherFocusReason);
}

// Does two things at each tick: it raises the upper limit when the server's day has changed, and
// it writes the current time while the date is still the clock's.
void frmAdjustCount::FollowClock() {
    const platform::DateTime now =
        platform::DateTime(Clock::workstationNow().days() + m_serverAhead).roundedToSecond();
    // The limit is the end of the server's day and not the present moment, so a later time today
    // can be entered but tomorrow cannot.
    const QDateTime endOfDay =
        platform::DateTime::fromDateAndTime(now.date(), QTime(23, 59, 59)).toQDateTime();
    // Set before the first write, because changing the limit or the value can raise
    // dateTimeChanged.
    m_followingClock = true;
    // A window left open past midnight may take a count of the new day; a date set earlier
    // lies before the new latest moment, so it is not clamped.
    if (ui->txtTransDate->maximumDateTime() < endOfDay)
        ui->txtTransDate->setMaximumDateTime(endOfDay);
    // A clerk in the box is about to set it.
    if (!m_dateSetByClerk && !ui->txtTransDate->hasFocus()) {
        // The latest moment of the last showing must not clamp a later server day.
        ui->txtTransDate->clearMaximumDateTime();
        ui->txtTransDate->setDateTime(now.toQDateTime());
        ui->txtTransDate->setMaximumDateTime(endOfDay);
    }
    // Must be lowered again before returning, or the clerk's next change would be taken for the
    // clock's.
    m_followingClock = false;
}

// The first change by the clerk does the work and later ones return at once. From then on
// FollowClock leaves the value alone, though it still raises the limit at midnight.
void frmAdjustCount::TransDateSetByClerk() {
    if (m_dateSetByClerk) return;
    m_dateSetByClerk = true;
    ui->txtTransDate->setStyleSheet(kBackDatedLook);
    // The description repeats the label's text, so the warning does not depend on seeing the
    // colour.
    platform::forms::setDescriptionPart(ui->txtTransDate, platform::forms::DescriptionPart::Problem,
                                        ui->lblBackDated->text());
    ui->lblBackDated->setVisible(true);
}

// The timer stops first, so it does not go on changing a closed window. A failure to write the log
// line is shown here and not passed on, since the clerk's work in the window is already over.
void frmAdjustCount::Unload() {
    m_clock.stop();
    try {
        modMain::SaveWindowLog(QStringLiteral("Close Adjust Physical Count"), false);
    } catch (const std::exception& e) {
        MessageBox::show(platform::describe(e));
    }
}

void frmAdjustCount::ClearEntry() {
    ui->txtProdCode->clear();
    ui->txtProdName->clear();
    ui->txtProdDesc->clear();
    ui->txtOnHand->setText(QStringLiteral("0"));
    ui->txtManualCount->setText(QStringLiteral("0"));
    ui->txtRemarks->clear();
    ui->txtBatch->clear();
    // An empty optional means no figures are shown, which is not the same as a location code that
    // is empty.
    m_figuresAt.reset();
    m_confirmedCount.clear();
    m_loadedItem.clear();
    // Comes after the boxes and the state above are reset, so the description does not speak of
    // the last product.
    DescribeFigures();
    m_typedCount.clear();
    // While Load runs the dialog is not yet visible, so the focus moves here on later calls and
    // not at the opening.
    if (ui->txtProdCode->isEnabled() && ui->txtProdCode->isVisible())
        ui->txtProdCode->setFocus(Qt::OtherFocusReason);
}

void frmAdjustCount::keyPressEvent(QKeyEvent* event) {
    // The window closes through "E&xit" or its close control only, never by Escape, which
    // would drop the entry without the question.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's handler would reject the dialog on Escape, so the event ends here. Escape with
        // a modifier held still goes on to it.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace countwell
