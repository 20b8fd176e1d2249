/*
 * Asks for the last word before a stock-take is posted and returns the choice for its uncounted
 * lines; the posting itself is left to the caller. ShowModal sorts the lines into posted,
 * uncounted, held and ready, and words the summary from those figures. It keeps the uncounted and
 * held counts in members, because ShowOutcome needs them again whenever the clerk changes the
 * choice.
 */
#include "stocktakewin/frmPostStockTake.h"

#include "platform/forms/FocusRing.h"
#include "ui_frmPostStockTake.h"

namespace countwell::stocktakewin {

using stocktake::DocumentLine;
using stocktake::Uncounted;

frmPostStockTake::frmPostStockTake(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmPostStockTake>()) {
    ui->setupUi(this);
    // Enter on a choice cancels; only Post's own key or a press on it posts.
    ui->cmdCancel->setDefault(true);
    // A button with auto-default becomes the dialog's default while it has the focus. Without this
    // line, Enter on a focused Post would post instead of cancelling.
    ui->cmdPost->setAutoDefault(false);
    ui->lblSummary->setAccessibleName(tr("Summary"));
    ui->lblOutcome->setAccessibleName(tr("What the posting does"));
    platform::forms::FocusRing::install(this);
    for (QRadioButton* option : {ui->optLeave, ui->optWait, ui->optZero})
        connect(option, &QRadioButton::toggled, this, [this] { ShowOutcome(); });
    connect(ui->cmdPost, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmPostStockTake::~frmPostStockTake() = default;

std::optional<Uncounted> frmPostStockTake::ShowModal(const stocktake::Document& document,
                                                     const std::vector<DocumentLine>& lines) {
    int toPost = 0, posted = 0;
    m_uncounted = m_held = 0;
    for (const DocumentLine& line : lines) {
        // The order of the tests puts each line in exactly one group: a posted line counts as
        // posted whatever its other flags say, and an uncounted one is never held. Of 10 lines
        // with 3 posted, 2 uncounted and 1 held, 4 are left to post.
        if (line.posted) {
            ++posted;
        } else if (!line.counted) {
            ++m_uncounted;
        } else if (line.heldForRecount) {
            ++m_held;
        } else {
            ++toPost;
        }
    }
    QString summary = tr("Stock-take %1: %n counted line(s) to post, as corrections dated at its "
                         "snapshot (%2), so that movements since are kept.",
                         nullptr, toPost)
                          .arg(document.number, document.snapshotDate.toQDateTime().toString(
                                                    QStringLiteral("MM/dd/yyyy hh:mm AP")));
    // Held and posted lines are mentioned only when there are some; the sentence on uncounted
    // lines is there either way.
    if (m_held)
        summary += QLatin1Char(' ') +
                   tr("%n line(s) wait for a recount and are not posted.", nullptr, m_held);
    if (posted) summary += QLatin1Char(' ') + tr("%n line(s) are posted already.", nullptr, posted);
    summary +=
        QLatin1Char(' ') + (m_uncounted ? tr("%n line(s) are not counted.", nullptr, m_uncounted)
                                        : tr("Every line is counted."));
    ui->lblSummary->setText(summary);
    ui->lblSummary->setAccessibleDescription(summary);
    ui->fraUncounted->setTitle(tr("Lines not counted (%1)").arg(m_uncounted));
    ui->fraUncounted->setVisible(m_uncounted > 0);
    // Leave is chosen afresh at each showing, so an earlier choice of Zero does not carry over to
    // the next stock-take.
    ui->optLeave->setChecked(true);
    // Called directly because setChecked emits no toggled signal when the option was checked
    // already, while the counts behind the text may have changed.
    ShowOutcome();
    adjustSize();
    (m_uncounted ? static_cast<QWidget*>(ui->optLeave) : static_cast<QWidget*>(ui->cmdCancel))
        ->setFocus(Qt::OtherFocusReason);
    if (exec() != QDialog::Accepted) return std::nullopt;
    // With every line counted the choices are hidden and Leave is still checked, so Leave is what
    // the caller gets.
    return ui->optZero->isChecked()   ? Uncounted::Zero
           : ui->optWait->isChecked() ? Uncounted::Wait
                                      : Uncounted::Leave;
}

void frmPostStockTake::ShowOutcome() {
    QString outcome;
    // Without uncounted lines the options have no bearing, so this case comes before them and only
    // the held lines decide the wording.
    if (m_uncounted == 0)
        outcome = m_held ? tr("The stock-take stays open until the lines to recount are counted "
                              "again or approved.")
                         : tr("The stock-take is closed once every line is posted.");
    else if (ui->optZero->isChecked())
        outcome = tr("The %n line(s) not counted are posted as counted 0: their stock is "
                     "emptied.",
                     nullptr, m_uncounted);
    else if (ui->optWait->isChecked())
        outcome = tr("The %n line(s) not counted keep their stock; the stock-take stays open to "
                     "count them, and Post again posts them.",
                     nullptr, m_uncounted);
    else
        outcome = tr("The %n line(s) not counted keep their stock as it is and are not posted.",
                     nullptr, m_uncounted) +
                  QLatin1Char(' ') +
                  (m_held ? tr("The stock-take stays open until the lines to recount are "
                               "counted again or approved.")
                          : tr("The stock-take is closed once the counted lines are posted."));
    ui->lblOutcome->setText(outcome);
    ui->lblOutcome->setAccessibleDescription(outcome);
    // Post carries the outcome as its description too, so a screen reader can tell what the button
    // will do when the focus reaches it.
    ui->cmdPost->setAccessibleDescription(outcome);
}

} // namespace countwell::stocktakewin
