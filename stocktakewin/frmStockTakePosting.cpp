// The counting page's import of a counted sheet, previewed before it is recorded, and the
// posting of the stock-take, with the choice for the lines nobody counted.
#include "stocktakewin/frmStockTake.h"

#include "platform/forms/Activation.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/value/Error.h"
#include "stocktake/SheetImport.h"
#include "stocktakewin/StockTakeLineModel.h"
#include "stocktakewin/frmImportPreview.h"
#include "stocktakewin/frmPostStockTake.h"
#include "ui_frmStockTake.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace countwell::stocktakewin {

using platform::forms::MessageBox;
using stocktake::DocumentStatus;

namespace {

// One responder for the whole process, built at first use and so ready whenever it is set. While
// it is empty the real dialog runs.
frmStockTake::FileDialogResponder& fileDialogResponder() {
    static frmStockTake::FileDialogResponder responder;
    return responder;
}

} // namespace

// Lets a function stand in for the user at the file dialog: it receives the dialog fully set up
// and returns a path. An empty path counts as cancelling, and an empty responder brings the real
// dialog back.
void frmStockTake::setFileDialogResponder(FileDialogResponder responder) {
    fileDialogResponder() = std::move(responder);
}

// Runs in two steps: checkImport judges the file, and recordImport stores it after the clerk has
// agreed in the preview. Cancelling the file dialog leaves the page untouched; any other ending
// reads the lines again.
void frmStockTake::ImportSheet() {
    QFileDialog dialog(this, tr("Import a Counted Sheet"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(tr("Counted sheets (*.csv *.txt);;All files (*)"));
    QString file;
    if (fileDialogResponder())
        file = fileDialogResponder()(dialog);
    else if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        file = dialog.selectedFiles().first();
    platform::forms::activateAfterDialog(this);
    if (file.isEmpty()) return;
    const QString name = QFileInfo(file).fileName();
    using platform::forms::MousePointer;
    try {
        MousePointer::setHourglass();
        stocktake::ImportRequest request;
        request.file = file;
        request.locationCode = m_document.locationCode;
        request.documentNumber = m_document.number;
        request.variancePercent = VarianceLimit();
        const stocktake::ImportCheck check = stocktake::checkImport(request);
        // The pointer is restored before a box or the preview opens, as the clerk has to work in
        // them; the handler below does it again for an exception thrown under the hourglass.
        MousePointer::setDefault();
        if (!check.refusal.isEmpty() || !check.usage.isEmpty()) {
            MessageBox::show(tr("Nothing of %1 is recorded: %2")
                                 .arg(name, check.refusal.isEmpty() ? check.usage : check.refusal),
                             MessageBox::OK, MessageBox::Exclamation);
        } else {
            // Made at the first import and kept for later ones, with this window as its parent.
            if (!m_preview) m_preview = new frmImportPreview(this);
            const bool record = m_preview->ShowModal(name, check, m_lines->blind());
            platform::forms::activateAfterDialog(this);
            const ImportTally t = tallyOf(check.lines);
            if (!record) {
                SetStatus(tr("Nothing of %1 is recorded.").arg(name));
            } else {
                // Receives the very check the preview showed, not a second reading of the file, so
                // a file edited in between does not change what is recorded.
                stocktake::recordImport(check);
                // Held counts are recorded as well and are in the first figure: 40 good, 2 held
                // and 1 refused read as 42 recorded, 2 held for a recount, 1 refused left out.
                QString done =
                    tr("Imported %1 (%2): %n count(s) recorded", nullptr, t.good + t.held)
                        .arg(name, check.content.encoding);
                if (t.held) done += tr(", %n held for a recount", nullptr, t.held);
                if (t.refused) done += tr(", %n refused line(s) left out", nullptr, t.refused);
                SetStatus(done + QLatin1Char('.'));
            }
        }
    } catch (const std::exception& e) {
        MousePointer::setDefault();
        MessageBox::show(tr("Nothing of %1 is recorded: %2").arg(name, platform::describe(e)),
                         MessageBox::OK, MessageBox::Exclamation);
    }
    RefreshLines();
    ui->txtScan->setFocus(Qt::OtherFocusReason);
}

// Refreshes the page, checks the approval, asks what to do with uncounted lines, posts, and
// reports. The posting runs on this thread with events processed between lines, so m_posting
// guards the page from its start to its end.
void frmStockTake::Post() {
    if (!MayDropTypedCount()) return;
    ClearEntry();
    // Brings in what other workstations counted or approved, so the approval test and the dialog
    // below judge the present state.
    RefreshLines();
    if (m_document.approvalRequired && m_document.status != DocumentStatus::Approved) {
        MessageBox::show(tr("Stock-take %1 requires approval before it is posted.\n\nA user who "
                            "counted none of its lines approves it (Approve); then post it.")
                             .arg(m_document.number),
                         MessageBox::OK, MessageBox::Exclamation);
        return;
    }
    if (!m_post) m_post = new frmPostStockTake(this);
    // No value means the dialog was cancelled, and then nothing is posted.
    const std::optional<stocktake::Uncounted> uncounted =
        m_post->ShowModal(m_document, m_lines->lines());
    platform::forms::activateAfterDialog(this);
    if (!uncounted) {
        SetStatus(tr("Nothing is posted."));
        ui->cmdPost->setFocus(Qt::OtherFocusReason);
        return;
    }
    stocktake::PostRequest request;
    request.uncounted = *uncounted;

    // Set before the controls are updated and before the callbacks process events; RefreshChanges
    // and UpdateCountCommands both go by it.
    m_posting = true;
    // A stop left over from an earlier run would end this one at its first check.
    m_stopRequested = false;
    UpdateCountCommands();
    ui->prgPost->setValue(0);
    ui->prgPost->setVisible(true);
    ui->cmdStop->setFocus(Qt::OtherFocusReason);
    SetStatus(tr("Posting stock-take %1...").arg(m_document.number));
    stocktake::PostRun run;
    try {
        run = stocktake::postStockTake(
            m_document.number, request,
            [this](int done, int total) {
                // At least 1, because a progress bar with both ends at 0 shows a busy animation
                // instead of progress.
                ui->prgPost->setMaximum(std::max(total, 1));
                ui->prgPost->setValue(done);
                ui->prgPost->setAccessibleDescription(tr("%1 of %2 lines").arg(done).arg(total));
                // The clerk may stop it between lines.
                QApplication::processEvents();
            },
            [this] {
                // Events are processed just before the flag is read, so a click on Stop made
                // during the last line counts now.
                QApplication::processEvents();
                return m_stopRequested;
            });
    } catch (const std::exception& e) {
        // An exception is reported as a stop with a reason, through the same text as any other
        // interrupted run.
        run.stopped = true;
        run.failure = platform::describe(e);
    }
    // Cleared before RefreshLines, whose call of UpdateCountCommands would otherwise leave the
    // page locked.
    m_posting = false;
    ui->prgPost->setVisible(false);
    RefreshLines();

    QStringList refused;
    int held = 0, left = 0;
    for (const stocktake::PostedLine& line : run.lines) {
        held += line.outcome == stocktake::PostedLine::Outcome::Held ? 1 : 0;
        // Uncounted lines that carry a reason are not in this figure.
        left += line.outcome == stocktake::PostedLine::Outcome::Uncounted && line.reason.isEmpty()
                    ? 1
                    : 0;
        if (line.outcome == stocktake::PostedLine::Outcome::Refused)
            refused << tr("%1: %2").arg(line.itemID.trimmed(), line.reason);
    }
    QString report = tr("Posted %n line(s).", nullptr, run.posted);
    if (held) report += QLatin1Char(' ') + tr("%n line(s) wait for a recount.", nullptr, held);
    if (left)
        report += QLatin1Char(' ') +
                  (request.uncounted == stocktake::Uncounted::Leave
                       ? tr("%n line(s) not counted keep their stock as it was.", nullptr, left)
                       : tr("%n line(s) not counted wait to be counted.", nullptr, left));
    // Lists the first 10 refused lines at most, which bounds the height of the box; with 3
    // refused, mid gives those 3.
    if (!refused.isEmpty())
        report += QStringLiteral("\n\n") + tr("Refused:") + QLatin1Char('\n') +
                  refused.mid(0, 10).join(u'\n');
    if (run.stopped)
        report += QStringLiteral("\n\n") +
                  (m_stopRequested || run.failure.isEmpty()
                       ? tr("The posting stopped after the line in hand.")
                       : tr("The posting stopped: %1").arg(run.failure)) +
                  QLatin1Char(' ') + tr("Post again to finish the rest; no line is posted twice.");
    if (run.status == DocumentStatus::Posted)
        report += QStringLiteral("\n\n") + tr("Stock-take %1 is posted.").arg(m_document.number);
    // The status line gets the first paragraph, the figures; refusals and the cause of a stop
    // follow a blank line and appear only in the box.
    SetStatus(report.section(QStringLiteral("\n\n"), 0, 0));
    MessageBox::show(report, MessageBox::OK,
                     run.stopped || !refused.isEmpty() ? MessageBox::Exclamation
                                                       : MessageBox::Information);
    // A stock-take no longer in progress has its scan box disabled by RefreshLines, and a disabled
    // box takes no focus, so Back gets it instead.
    ui->txtScan->isEnabled() ? ui->txtScan->setFocus(Qt::OtherFocusReason)
                             : ui->cmdBack->setFocus(Qt::OtherFocusReason);
}

} // namespace countwell::stocktakewin
