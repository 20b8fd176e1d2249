// The counting page: one stock-take scanned and counted, reviewed and approved (its import
// and its posting: frmStockTakePosting.cpp).
#include "stocktakewin/frmStockTake.h"

#include "adjust/CorrectionReport.h"
#include "counting/EntryRules.h"
#include "counting/ProductScan.h"
#include "host/Context.h"
#include "platform/forms/Accessibility.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/value/Error.h"
#include "reports/modReport.h"
#include "services/modMain.h"
#include "stocktake/CountCheck.h"
#include "stocktakewin/StockTakeLineModel.h"
#include "stocktakewin/StockTakeListModel.h"
#include "ui_frmStockTake.h"

#include <QLocale>
#include <QSortFilterProxyModel>
#include <QTime>

namespace countwell::stocktakewin {

using platform::forms::MessageBox;
using stocktake::DocumentLine;
using stocktake::DocumentStatus;

namespace {

// The code is trimmed for display only; m_lineItem and the look-ups use it as the line holds it.
QString lineCaption(const DocumentLine& line) {
    return QStringLiteral("%1  %2").arg(line.itemID.trimmed(), line.name);
}

// A count as a clerk types it: a whole number of at most 6 digits. A longer one is a code
// scanned into the wrong box.
std::optional<double> typedCount(const QString& text, QString* problem) {
    // An empty text starts as false, so an empty box is refused instead of being taken as a count
    // of 0. Just the characters 0 to 9 pass: "12.5", "-3" and "1 2" are refused, and a blank at
    // either end would be too, which is why CountEntered trims first.
    bool digits = !text.isEmpty();
    for (QChar c : text)
        digits = digits && c >= u'0' && c <= u'9';
    if (!digits) {
        *problem = QObject::tr("The count \"%1\" is not a whole number of 0 or more.\n\nType the "
                               "number of units on the shelf, such as 12.")
                       .arg(text.left(20));
        return std::nullopt;
    }
    // Tested after the digits, because a scanned code can be all digits and would otherwise go
    // through as a huge count.
    if (counting::hasCodeLength(text)) {
        *problem = QObject::tr("The count %1 has 7 digits or more, which looks like a scanned "
                               "code.\n\nScan into the Scan or Code box; type the count here.")
                       .arg(text.left(20));
        return std::nullopt;
    }
    // Nothing but digits is left here, so the conversion cannot fail; "007" gives 7.
    return text.toDouble();
}

} // namespace

// Turns a row of m_lines into the row the sorted grid shows. A row the proxy leaves out gives -1,
// and an index made from that is invalid rather than some other line's.
int frmStockTake::ProxyRowOf(int modelRow) const {
    return m_sortedLines->mapFromSource(m_lines->index(modelRow, 0)).row();
}

// The number is all RefreshLines needs, since it reads the rest of the document by it. Emptying
// m_document first keeps the header details of the stock-take shown before from standing under the
// new number if that read fails.
void frmStockTake::ShowDocument(const QString& number) {
    m_document = {};
    m_document.number = number;
    ClearEntry();
    ui->chkRecountOnly->setChecked(false);
    ui->stkPages->setCurrentWidget(ui->pgCount);
    RefreshLines();
    // Comes after RefreshLines, which enables the box through UpdateCountCommands: a disabled box
    // takes no focus.
    ui->txtScan->setFocus(Qt::OtherFocusReason);
}

// The full read: document, lines and mark, then each part of the page drawn from them.
// RefreshChanges is the lighter way, used by the tick and after a recorded count. A failure here
// is told in a message box, because this read follows something the clerk did.
void frmStockTake::RefreshLines() {
    try {
        // Taken first: what changes during the read comes again with the next tick.
        const stocktake::LinesMark mark = stocktake::linesMark(m_document.number);
        m_document = stocktake::findStockTake(m_document.number);
        // The host's blind count hides the computer count in every stock-take, as in Adjust.
        m_lines->setLines(stocktake::stockTakeLines(m_document.number),
                          m_document.blind || m_counting.blindCount);
        // Moves on only when both reads have succeeded. After a failure the next tick still asks
        // for changes from the older mark.
        m_mark = mark;
        SetLinkProblem({});
    } catch (const std::exception& e) {
        MessageBox::show(platform::describe(e), MessageBox::OK, MessageBox::Exclamation);
    }
    // Each of these columns would let a clerk work back to the computer count: a difference of -2
    // beside a count of 10 points to 12.
    for (int column :
         {StockTakeLineModel::Snapshot, StockTakeLineModel::Difference, StockTakeLineModel::Value})
        ui->grdLines->setColumnHidden(column, m_lines->blind());
    ShowHeader();
    // The line in hand is found again by its code, as the read may have put it at another row.
    if (const int row = m_lines->rowOf(m_lineItem); row >= 0 && !m_lineItem.isEmpty())
        ui->grdLines->setCurrentIndex(m_sortedLines->index(ProxyRowOf(row), 0));
    ShowSummary();
    UpdateCountCommands();
}

// Fetches just what changed since m_mark and alters the grid in place, without touching what the
// clerk is typing. It does nothing while a posting runs: Post processes events between lines, so a
// tick can fire in the middle of it.
void frmStockTake::RefreshChanges() {
    if (ui->stkPages->currentWidget() != ui->pgCount || m_document.number.isEmpty() || m_posting ||
        !isVisible())
        return;
    // A question of the window's own is up: the clerk reads it; the next tick is soon.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) return;
    stocktake::ChangedLines changed;
    try {
        changed = stocktake::linesChangedSince(m_document.number, m_mark);
    } catch (const std::exception& e) {
        // Never a message box over the clerk's scanning: a word beside the grid, and the
        // next tick tries again.
        SetLinkProblem(tr("Not up to date since %1: %2")
                           .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")),
                                platform::describe(e)));
        return;
    }
    // One good read takes back the warning an earlier failed one left beside the grid.
    SetLinkProblem({});
    m_mark = changed.mark;
    // Worked out before m_document is replaced below; afterwards the two sides would be equal and
    // the header would not follow a new status or approval.
    const bool documentChanged = changed.document.status != m_document.status ||
                                 changed.document.approvedBy != m_document.approvedBy;
    // The tallies are not read by a tick: none of this page shows them.
    m_document = changed.document;
    // The mark and the document are already taken over at this point, so leaving early skips the
    // drawing and nothing else.
    if (m_lines->updateLines(changed.lines) == 0 && !documentChanged) return;
    if (documentChanged) ShowHeader();
    // Renews the spoken description of the count box, not its text, so a half-typed count survives
    // the tick.
    ShowLineFigures();
    ShowSummary();
    UpdateCountCommands();
}

void frmStockTake::SetLinkProblem(const QString& problem) {
    // The accessible description holds the whole problem and so serves as the memory of what is
    // shown. Tick after tick without trouble passes an empty text and returns here, leaving the
    // label alone.
    if (ui->lblLink->accessibleDescription() == problem) return;
    // The whole reason in the tool tip; the caption stays short beside the grid.
    ui->lblLink->setText(problem.isEmpty() ? QString() : problem.section(QLatin1Char(':'), 0, 0));
    ui->lblLink->setToolTip(problem);
    ui->lblLink->setAccessibleDescription(problem);
}

void frmStockTake::ShowHeader() {
    QString location = m_document.locationCode.trimmed();
    try {
        location = QStringLiteral("%1 (%2)").arg(stocktake::locationName(location), location);
    } catch (const std::exception&) {
        // A location gone from the list still has its code.
    }
    // All eight parts go in with one arg call, which fills the markers in a single pass. Filled
    // one after another, a percent sign inside a name or the limit text could be taken for a
    // marker.
    const QString shown = tr("%1 at %2, opened by %3 on %4; %5%6%7%8")
                              .arg(m_document.number, location, m_document.openedBy,
                                   m_document.snapshotDate.toQDateTime().toString(
                                       QStringLiteral("MM/dd/yyyy hh:mm AP")),
                                   statusCaption(m_document.status),
                                   m_lines->blind() ? tr(", blind count") : QString(),
                                   !m_document.approvalRequired ? QString()
                                   : m_document.approvedBy.isEmpty()
                                       ? tr(", approval required")
                                       : tr(", approved by %1").arg(m_document.approvedBy),
                                   VarianceLimitText());
    ui->txtDocument->setText(shown);
    ui->txtDocument->setToolTip(shown);
    // A text longer than the box then shows its beginning, the number and the location; the tool
    // tip has it whole.
    ui->txtDocument->setCursorPosition(0);
}

// The limit in percent beyond which a count is held, or none. A workstation setting of 0 or less
// is passed on as no limit, not as a limit of 0%. CountEntered and ImportSheet both use this, so
// typed and imported counts are judged alike.
std::optional<double> frmStockTake::VarianceLimit() const {
    return stocktake::varianceLimit(m_document, m_counting.varianceConfirm > 0
                                                    ? std::optional(m_counting.varianceConfirm)
                                                    : std::nullopt);
}

QString frmStockTake::VarianceLimitText() const {
    const std::optional<double> limit = VarianceLimit();
    if (!limit) return {};
    const QString percent = QLocale::c().toString(*limit);
    return m_document.varianceLimit ? tr(", recount beyond %1%").arg(percent)
                                    : tr(", recount beyond %1% (this workstation's)").arg(percent);
}

void frmStockTake::ShowSummary() {
    int counted = 0, held = 0, over = 0, under = 0, posted = 0;
    double value = 0;
    for (const DocumentLine& line : m_lines->lines()) {
        posted += line.posted ? 1 : 0;
        held += line.heldForRecount ? 1 : 0;
        // A line nobody counted has no difference to judge; it shows up as total minus counted.
        if (!line.counted) continue;
        ++counted;
        over += line.difference() > 0 ? 1 : 0;
        under += line.difference() < 0 ? 1 : 0;
        value += line.difference() * line.averageCost.toDouble();
    }
    const int total = int(m_lines->lines().size());
    QString text = tr("Counted %1 of %2 lines, %3 not counted, %4 to recount, %5 posted.")
                       .arg(counted)
                       .arg(total)
                       .arg(total - counted)
                       .arg(held)
                       .arg(posted);
    // A blind count shows no figure that gives the computer count away.
    if (!m_lines->blind())
        text +=
            tr(" Over: %1, under: %2, net value %3.").arg(over).arg(under).arg(moneyText(value));
    ui->lblSummary->setText(text);
    ui->lblSummary->setAccessibleDescription(text);
    ui->grdLines->setAccessibleDescription(text);
}

// Derives what can be used from the document's status and m_posting, so it has to be called after
// either changes. During a posting, Stop alone of these controls works: Post keeps events running,
// and a click could otherwise start an import or a second posting, or leave the page.
void frmStockTake::UpdateCountCommands() {
    const bool open = inProgress(m_document.status);
    for (QWidget* w : {static_cast<QWidget*>(ui->txtScan), static_cast<QWidget*>(ui->txtCount),
                       static_cast<QWidget*>(ui->txtExpiry), static_cast<QWidget*>(ui->cmdImport)})
        w->setEnabled(open && !m_posting);
    ui->cmdApprove->setVisible(m_document.approvalRequired);
    // Stays visible but disabled once someone has approved.
    ui->cmdApprove->setEnabled(!m_posting && m_document.approvalRequired &&
                               m_document.approvedBy.isEmpty() &&
                               (m_document.status == DocumentStatus::Open ||
                                m_document.status == DocumentStatus::Counted));
    // Enabled even while a required approval is missing; Post then tells the clerk what has to
    // come first.
    ui->cmdPost->setEnabled(!m_posting && open);
    ui->cmdStop->setEnabled(m_posting);
    for (QWidget* w :
         {static_cast<QWidget*>(ui->cmdBack), static_cast<QWidget*>(ui->cmdRefreshLines),
          static_cast<QWidget*>(ui->cmdPrintSheet), static_cast<QWidget*>(ui->cmdExit),
          static_cast<QWidget*>(ui->chkRecountOnly)})
        w->setEnabled(!m_posting);
}

// An empty m_lineItem means that no line is in hand, which CountEntered, MayDropTypedCount and
// ShowLineFigures test. It is cleared together with the boxes, or the next count typed would be
// recorded for the product before.
void frmStockTake::ClearEntry() {
    m_lineItem.clear();
    ui->txtScan->clear();
    ui->txtLineName->clear();
    ui->txtLineName->setToolTip({});
    ui->txtCount->clear();
    // Without this a screen reader would go on reading the last line's figures at the empty count
    // box.
    platform::forms::setDescriptionPart(ui->txtCount, platform::forms::DescriptionPart::Figures,
                                        {});
    ui->txtExpiry->setText(counting::kEmptyDateMask);
}

// True when there is nothing to lose or the clerk agrees to lose it. No is the default button, so
// Enter pressed out of habit keeps the typed count.
bool frmStockTake::MayDropTypedCount() {
    if (m_lineItem.isEmpty() || ui->txtCount->text().trimmed().isEmpty()) return true;
    return MessageBox::show(tr("The count typed for %1 is not recorded.\n\nLeave it without "
                               "recording it?")
                                .arg(ui->txtLineName->text()),
                            MessageBox::YesNo, MessageBox::Question, {},
                            MessageBox::Button2) == MessageBox::Result::Yes;
}

// Takes a code from scan to line: ReadProductCode splits it into product code and perhaps an
// expiry, the product code is looked up among this stock-take's lines, and TakeLine fills the
// entry boxes. An empty box is passed over in silence.
void frmStockTake::ScanEntered() {
    const QString code = counting::trimBlanks(ui->txtScan->text());
    if (code.isEmpty()) return;
    const auto refuse = [this](const QString& message) {
        MessageBox::show(message, MessageBox::OK, MessageBox::Exclamation);
        ui->txtScan->setFocus(Qt::OtherFocusReason);
        ui->txtScan->selectAll(); // the next scan replaces it
    };
    try {
        const counting::ProductScan scan = counting::ReadProductCode(code, QDate::currentDate());
        if (!scan.problem.isEmpty()) return refuse(scan.problem);
        // Tried as a barcode first, then as the item code itself, so a clerk can scan the pack or
        // type the item's code.
        int row = m_lines->rowOf(modMain::GetItemIDByBarcode(scan.code));
        if (row < 0) row = m_lines->rowOf(scan.code);
        if (row < 0)
            return refuse(tr("The product \"%1\" is no line of stock-take %2: it is unknown, or "
                             "not an active product of this location when the stock-take was "
                             "made.\n\nScan another product, or count it in Adjust Physical "
                             "Count.")
                              .arg(scan.code.left(40), m_document.number));
        TakeLine(row);
        if (m_lineItem.isEmpty()) return;
        // After TakeLine, which writes the line's recorded expiry into the box; set earlier, the
        // scanned one would be overwritten.
        if (scan.expiry) ui->txtExpiry->setText(counting::expiryText(*scan.expiry));
    } catch (const std::exception& e) {
        refuse(platform::describe(e));
    }
}

// Puts a line in hand: fills the entry boxes and goes to the count. The row is one of m_lines, not
// of the sorted grid. A row out of range, or a stock-take no longer in progress, is ignored
// without a message.
void frmStockTake::TakeLine(int row) {
    if (row < 0 || row >= int(m_lines->lines().size()) || !inProgress(m_document.status)) return;
    const DocumentLine& line = m_lines->lines()[size_t(row)];
    if (line.posted) {
        MessageBox::show(tr("%1 is posted already: its count cannot change.\n\nScan the next "
                            "product.")
                             .arg(lineCaption(line)),
                         MessageBox::OK, MessageBox::Exclamation);
        ui->txtScan->setFocus(Qt::OtherFocusReason);
        ui->txtScan->selectAll();
        return;
    }
    // The code is kept rather than the row, which a refresh may shift.
    m_lineItem = line.itemID;
    ui->grdLines->setCurrentIndex(m_sortedLines->index(ProxyRowOf(row), 0));
    ui->grdLines->scrollTo(ui->grdLines->currentIndex());
    ui->txtLineName->setText(lineCaption(line));
    ui->txtLineName->setToolTip(lineCaption(line));
    ui->txtLineName->setCursorPosition(0);
    // An uncounted line leaves the box empty and not at 0, because 0 is a real count.
    ui->txtCount->setText(line.counted ? quantityText(*line.counted) : QString());
    ui->txtExpiry->setText(line.countedExpiry.isNull() || line.countedExpiry.isEmpty()
                               ? counting::kEmptyDateMask
                               : counting::expiryText(line.countedExpiry.toDate()));
    ShowLineFigures();
    ui->txtCount->setFocus(Qt::OtherFocusReason);
    // Selected, so that typing replaces an earlier count instead of adding digits to it.
    ui->txtCount->selectAll();
}

// Builds a text such as "Computer count 12, counted 10 by CLERK1, moved +3 since the snapshot"; a
// blind count leaves out the first part. With no line in hand it changes nothing, as ClearEntry
// has emptied the description already.
void frmStockTake::ShowLineFigures() {
    const int row = m_lineItem.isEmpty() ? -1 : m_lines->rowOf(m_lineItem);
    if (row < 0) return;
    const DocumentLine& line = m_lines->lines()[size_t(row)];
    // What a sighted clerk reads off the grid, for a screen reader at the count box.
    QStringList figures;
    if (!m_lines->blind())
        figures << tr("Computer count %1").arg(quantityText(line.snapshotOnHand));
    if (line.counted)
        figures << tr("counted %1 by %2").arg(quantityText(*line.counted), line.countedBy);
    if (line.heldForRecount) figures << tr("to be counted again");
    // The number of movements is tested, not their sum: 5 received and 5 issued add up to 0 and
    // are still told. The plus sign is added by hand, while a negative quantity brings its own
    // sign.
    if (line.movementsSince)
        figures << tr("moved %1 since the snapshot")
                       .arg(line.movedSince > 0
                                ? QStringLiteral("+") + quantityText(line.movedSince)
                                : quantityText(line.movedSince));
    platform::forms::setDescriptionPart(ui->txtCount, platform::forms::DescriptionPart::Figures,
                                        figures.join(QStringLiteral(", ")));
}

// Checks the line, the count and the expiry in that order, and records only when all three pass.
// Each refusal leaves the entry as typed and puts the focus where it has to be put right.
void frmStockTake::CountEntered() {
    if (m_lineItem.isEmpty()) {
        MessageBox::show(tr("Scan or type the product first, then its count."), MessageBox::OK,
                         MessageBox::Exclamation);
        ui->txtScan->setFocus(Qt::OtherFocusReason);
        return;
    }
    QString problem;
    const std::optional<double> count = typedCount(ui->txtCount->text().trimmed(), &problem);
    if (!count) {
        MessageBox::show(problem, MessageBox::OK, MessageBox::Exclamation);
        ui->txtCount->setFocus(Qt::OtherFocusReason);
        ui->txtCount->selectAll();
        return;
    }
    // Refused before anything is recorded, so a mistyped date cannot leave a count stored without
    // its expiry.
    if (!counting::isAcceptedExpiry(ui->txtExpiry->Text())) {
        MessageBox::show(tr("The expiry found \"%1\" is no date.\n\nType it as mm/dd/yyyy, or "
                            "leave it empty to keep the expiry on record.")
                             .arg(ui->txtExpiry->Text()),
                         MessageBox::OK, MessageBox::Exclamation);
        ui->txtExpiry->setFocus(Qt::OtherFocusReason);
        ui->txtExpiry->selectAll();
        return;
    }
    stocktake::CountEntry entry;
    entry.itemID = m_lineItem;
    entry.counted = *count;
    entry.expiry = counting::expiryValue(ui->txtExpiry->Text());
    // Goes along with the entry because recordCount, not this page, decides whether the count is
    // held for a recount.
    entry.variancePercent = VarianceLimit();
    const QString caption = ui->txtLineName->text();
    stocktake::CountOutcome outcome;
    try {
        outcome = stocktake::recordCount(m_document.number, entry);
    } catch (const std::exception& e) {
        MessageBox::show(platform::describe(e), MessageBox::OK, MessageBox::Exclamation);
        // The entry is not cleared after a failure, so the clerk can send the same count again.
        ui->txtCount->setFocus(Qt::OtherFocusReason);
        return;
    }
    switch (outcome) {
    case stocktake::CountOutcome::Recorded:
        SetStatus(tr("Recorded: %1, counted %2.").arg(caption, quantityText(*count)));
        break;
    case stocktake::CountOutcome::Recounted:
        SetStatus(tr("Recounted: %1, counted %2.").arg(caption, quantityText(*count)));
        break;
    case stocktake::CountOutcome::Unchanged:
        SetStatus(tr("Unchanged: %1 was counted %2 already.").arg(caption, quantityText(*count)));
        break;
    case stocktake::CountOutcome::Held:
        SetStatus(tr("Count again: %1 is far from what the system expected, so it is marked "
                     "for a recount. Scan it again and type its count.")
                      .arg(caption));
        break;
    }
    // Before the refresh, so that ShowLineFigures finds no line in hand and leaves the count box
    // alone.
    ClearEntry();
    // In place, as another workstation's counts come: the grid stays where it is.
    RefreshChanges();
    ui->txtScan->setFocus(Qt::OtherFocusReason);
}

void frmStockTake::PrintSheet() {
    using platform::forms::MousePointer;
    MousePointer::setHourglass();
    try {
        QString locationName;
        // A name that cannot be read must not stop the sheet: it prints with the location's code
        // and an empty name. Exceptions other than platform::Error go to the outer handler.
        try {
            locationName = stocktake::locationName(m_document.locationCode);
        } catch (const platform::Error&) {
        }
        // The report takes its parameters by position, so their order has to match the report's
        // own. The blind flag comes from the model, which joins the document's setting with the
        // host's, so the paper follows the same rule as the grid.
        modReport::ShowReport(
            modReport::PrepareReport(adjust::libraryFolder() + QStringLiteral("/rptCountSheet.rpt"),
                                     {m_document.locationCode.trimmed(), locationName,
                                      m_document.number, platform::Value(m_lines->blind()),
                                      QStringLiteral("name")}),
            false, tr("Count Sheet %1").arg(m_document.number));
    } catch (const std::exception& e) {
        MessageBox::show(platform::describe(e));
    }
    // Reached after success and after a caught error alike, so the hourglass does not stay behind.
    MousePointer::setDefault();
}

// The page states the rule about who may approve but does not test it; whatever approveStockTake
// throws is shown to the user. No is the default button.
void frmStockTake::Approve() {
    if (MessageBox::show(tr("Approve the counts of stock-take %1 as %2?\n\nOnly a user who "
                            "counted none of its lines may approve them.")
                             .arg(m_document.number, gUserID),
                         MessageBox::YesNo, MessageBox::Question, {},
                         MessageBox::Button2) != MessageBox::Result::Yes)
        return;
    try {
        stocktake::approveStockTake(m_document.number);
        SetStatus(tr("Stock-take %1 is approved by %2.").arg(m_document.number, gUserID));
    } catch (const std::exception& e) {
        MessageBox::show(platform::describe(e), MessageBox::OK, MessageBox::Exclamation);
    }
    // Read again after a failure too, since another user may have approved or changed the
    // stock-take meanwhile.
    RefreshLines();
}

} // namespace countwell::stocktakewin
