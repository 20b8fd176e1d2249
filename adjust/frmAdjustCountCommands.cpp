// The window's commands: the cmdOption buttons and the reason lookup.
#include "adjust/CorrectionReport.h"
#include "adjust/CountQuestions.h"
#include "adjust/frmAdjustCount.h"
#include "counting/AdjustmentPosting.h"
#include "counting/CountRules.h"
#include "counting/EntryRules.h"
#include "host/Context.h"
#include "lookup/LookupChoice.h"
#include "platform/forms/MessageBox.h"
#include "platform/value/Error.h"
#include "services/Clock.h"
#include "ui_frmAdjustCount.h"

#include <QApplication>

namespace countwell {

using platform::forms::MessageBox;

namespace {
constexpr int kJustificationLookup = 8;
}

// Errors from every command end here. One thrown by Save comes before ClearEntry, so the entry is
// still on screen for another try.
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

// Runs in three stages: checks that return with the entry untouched, questions about the count,
// and a posting loop that repeats while the clerk answers yes. The entry is cleared only once the
// posting is known to have gone through.
void frmAdjustCount::Save() {
    // The figures on screen must be those of the location posted into: read them there and
    // let the clerk see them before a save can run.
    if (FiguresBelongElsewhere()) {
        // A successful read sets m_figuresAt to the current tag, so the next press of Save gets
        // past this point. After a failed one it stays unset and the next press reads again.
        RecheckProduct();
        return;
    }
    // Untouched, the box only shows the clock: the posting dates the count when it runs.
    std::optional<platform::DateTime> countDate;
    if (m_dateSetByClerk) {
        const QDateTime picked = ui->txtTransDate->dateTime();
        countDate =
            platform::DateTime::fromDateAndTime(picked.date(), picked.time()).roundedToSecond();
        // An invalid date is caught first, so isAfterToday is not asked about one.
        if (!picked.isValid() || counting::isAfterToday(*countDate, Clock::workstationToday())) {
            MessageBox::show(QStringLiteral("Invalid Transaction Date..."), MessageBox::OK,
                             MessageBox::Critical);
            ui->txtTransDate->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (ui->txtProdCode->text().isEmpty()) {
        MessageBox::show(QStringLiteral("Invalid Product code..."), MessageBox::OK,
                         MessageBox::Critical);
        ui->txtProdCode->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (counting::isBlankJustification(ui->txtRemarks->toPlainText())) {
        MessageBox::show(QStringLiteral("Please include justification or reason for adjustment"),
                         MessageBox::OK, MessageBox::Information);
        return;
    }
    // An impossible date would be stored as no expiry, over the one already stored.
    if (!counting::isAcceptedExpiry(ui->txtExpiration->Text())) {
        MessageBox::show(QStringLiteral("Invalid expiration date..."));
        ui->txtExpiration->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The key is location and product together, both trimmed: the same product at another location
    // is a first count there.
    const Counted product{counting::trimBlanks(ui->cboLocation->Tag()),
                          counting::trimBlanks(ui->txtProdCode->text())};
    bool recount = false;
    if (m_counting.blindCount) {
        // The clerk learns of neither figure; a count far from the computer's is counted
        // again, and that second figure is the count, whatever it is.
        recount = m_countedThisSession.count(product) || m_recountAsked.count(product);
        if (!recount &&
            counting::needsSecondLook(counting::countedQuantity(ui->txtManualCount->text()),
                                      counting::countedQuantity(ui->txtOnHand->text()),
                                      m_counting.varianceConfirm)) {
            // Noted before the return, so that the next save finds it. If 40 against a computer
            // count of 100 needs a second look, 40 is not posted; whatever is typed next, 40 again
            // or 95, goes through as a recount.
            m_recountAsked.insert(product);
            MessageBox::show(QStringLiteral("Please count this product again and type the "
                                            "second count. It will be saved as the count."),
                             MessageBox::OK, MessageBox::Information);
            // Emptied so that the second count has to be typed and the first cannot be saved by
            // pressing Save again.
            ui->txtManualCount->clear();
            ui->txtManualCount->setFocus(Qt::OtherFocusReason);
            return;
        }
    } else if (!adjust::ConfirmCount(m_counting, ui->txtManualCount->text(),
                                     ui->txtOnHand->text())) {
        ui->txtManualCount->setFocus(Qt::OtherFocusReason);
        return;
    }

    counting::Adjustment a;
    // The tag holds the code; the combo's text is only the name, used in messages.
    a.locationCode = counting::trimBlanks(ui->cboLocation->Tag());
    a.itemCode = counting::trimBlanks(ui->txtProdCode->text());
    a.documentNumber = counting::trimBlanks(ui->txtDocNum->text());
    a.countDate = countDate;
    a.expiry = counting::expiryValue(ui->txtExpiration->Text());
    a.countedQuantity = counting::countedQuantity(ui->txtManualCount->text());
    a.userID = gUserID;
    a.justification = ui->txtRemarks->toPlainText();
    a.recount = recount;
    const QString count = ui->txtManualCount->text();
    // Left empty for 0 and for a count the clerk has confirmed. Otherwise it carries the text as
    // typed, not the checked form, and the posting may answer CountLooksLikeCode.
    if (count != QLatin1String("0") && count != m_confirmedCount) a.codeLikeCount = m_typedCount;

    bool readBack = false;
    // Goes round again only after a yes to one of two questions: the count that looks like a code,
    // or the changed balance. Every other answer leaves the loop.
    for (;;) {
        // Taken from the box on each pass, because AskSaveDespiteNewBalance may have put a newer
        // figure there; the log line below is rebuilt for the same reason.
        a.shownOnHand = ui->txtOnHand->text();
        a.logLine = counting::postingLogLine(ui->txtOnHand->text(), ui->txtManualCount->text(),
                                             ui->txtProdCode->text()) +
                    (recount ? QStringLiteral(" (recount)") : QString());
        // Each posting gets its own attempt, and ReadBackLostSave is handed the one whose answer
        // was lost.
        a.attempt = counting::newAttempt();
        counting::PostingDetails details;
        counting::PostingResult result;
        try {
            result = counting::PostAdjustment(a, &details);
        } catch (const platform::Error&) {
            // An error that leaves no doubt about the outcome goes on to cmdOption_Click, which
            // shows it.
            if (!counting::postingAnswerLost()) throw;
            if (!ReadBackLostSave(a)) return; // what was typed stays for another save
            // ReadBackLostSave has told the clerk the outcome, so the usual success message is
            // skipped below.
            readBack = true;
            break;
        }
        if (result == counting::PostingResult::Posted) break;
        if (result == counting::PostingResult::OlderThanLastCount) {
            MessageBox::show(
                counting::olderCountMessage(a.itemCode, ui->cboLocation->Text(), details),
                MessageBox::OK, MessageBox::Exclamation);
            return;
        }
        if (result == counting::PostingResult::UserNotAllowed) {
            MessageBox::show(QStringLiteral("User %1 may not correct counts at location %2: the "
                                            "user is unknown, inactive or not assigned there. "
                                            "Nothing was saved.")
                                 .arg(a.userID, ui->cboLocation->Text()),
                             MessageBox::OK, MessageBox::Exclamation);
            return;
        }
        if (result == counting::PostingResult::CountLooksLikeCode) {
            if (!AskCodeLikeCount(a.codeLikeCount)) {
                ui->txtManualCount->setFocus(Qt::OtherFocusReason);
                ui->txtManualCount->selectAll();
                return;
            }
            // Remembered in the window as well, so that a save stopped by a later answer does not
            // ask about this count again.
            m_confirmedCount = count;
            // Without this the next pass would send the same text and could get the same answer.
            a.codeLikeCount.clear();
            continue;
        }
        if (result == counting::PostingResult::NoStockRow) {
            MessageBox::show(QStringLiteral("Product %1 has no stock record at location %2, so its "
                                            "count cannot be corrected there. Nothing was saved.")
                                 .arg(a.itemCode, ui->cboLocation->Text()),
                             MessageBox::OK, MessageBox::Exclamation);
            return;
        }
        // The results above have all returned, left the loop or gone round, so what remains is
        // taken as a balance that changed since it was shown.
        if (!AskSaveDespiteNewBalance(a.shownOnHand)) return;
    }
    // From now on a count of this product here is a recount, which is posted without the
    // second-look test.
    if (m_counting.blindCount) m_countedThisSession.insert(product);
    // Even in a blind count: the figure it replaced would give the count away.
    if (!readBack)
        MessageBox::show(QStringLiteral("Update successful."), MessageBox::OK,
                         MessageBox::Information);
    ClearEntry();
    // The product is gone from the window: so are its expiry and last count.
    ui->txtExpiration->setText(counting::kEmptyDateMask);
    ui->txtLastInventoryCount->clear();
}

// Finds out whether a posting whose answer was lost went through, and tells the clerk. True only
// for Outcome::Saved, on which Save clears the entry; anything else keeps it.
bool frmAdjustCount::ReadBackLostSave(const counting::Adjustment& a) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const counting::ReadBack back = counting::readBackPosting(a);
    QApplication::restoreOverrideCursor();
    const bool saved = back.outcome == counting::ReadBack::Outcome::Saved;
    MessageBox::show(counting::readBackMessage(a, ui->cboLocation->Text(), back), MessageBox::OK,
                     saved ? MessageBox::Information : MessageBox::Exclamation);
    return saved;
}

// Reads the figures again before asking, so the clerk decides with the new one on screen. With 40
// shown before and 37 now, the question says "from 40 to 37", and a yes posts again with 37 as the
// figure shown.
bool frmAdjustCount::AskSaveDespiteNewBalance(const QString& shownBefore) {
    // Without a stock row now, the next posting says so.
    if (!RecheckProduct()) return true;
    // A blind count keeps both figures from the counter here too.
    const QString question =
        m_counting.blindCount
            ? QStringLiteral("The computer count of %1 at %2 changed since the product was "
                             "checked (another workstation posted in between). Save the count "
                             "of %3 anyway?")
                  .arg(ui->txtProdCode->text(), ui->cboLocation->Text(), ui->txtManualCount->text())
            : QStringLiteral("The computer count of %1 at %2 changed from %3 to %4 since it was "
                             "shown (another workstation posted in between). Save the count of "
                             "%5 anyway?")
                  .arg(ui->txtProdCode->text(), ui->cboLocation->Text(), shownBefore,
                       ui->txtOnHand->text(), ui->txtManualCount->text());
    // No is the default, so a stray Enter does not save over the other workstation's posting.
    return MessageBox::show(question, MessageBox::YesNo, MessageBox::Question, {},
                            MessageBox::Button2) == MessageBox::Result::Yes;
}

// Asks only while a product code stands in the box; otherwise the window closes at once.
void frmAdjustCount::ExitWindow() {
    if (!ui->txtProdCode->text().isEmpty() &&
        MessageBox::show(QStringLiteral("Are you sure you want to exit w/o saving?"),
                         MessageBox::YesNo, MessageBox::NoIcon, {},
                         // A scanner's Enter must not throw the entry away.
                         MessageBox::Button2) == MessageBox::Result::No)
        return;
    close();
}

// Clears the entry but keeps the window open; without a product code it does nothing.
void frmAdjustCount::IgnoreEntry() {
    if (ui->txtProdCode->text().isEmpty()) return;
    if (MessageBox::show(QStringLiteral("Are you sure you want to ignore changes?"),
                         MessageBox::YesNo) == MessageBox::Result::Yes)
        ClearEntry();
}

// Not reached through cmdOption_Click, so it needs its own handler for errors.
void frmAdjustCount::cmdReason_Click() {
    try {
        // The dialog is one shared instance, so the search text and the lookup type are set on
        // every use, before the choice is taken.
        frmLookup& dialog = frmLookup::instance();
        dialog.setSearchString(counting::trimLeadingBlanks(ui->txtRemarks->toPlainText()));
        dialog.setLookupType(kJustificationLookup);
        // A lookup closed without a choice keeps what the clerk typed.
        const std::optional<QString> chosen = lookup::takeChoice(dialog);
        // The choice replaces the whole justification rather than being added to it.
        if (chosen && !chosen->isEmpty()) ui->txtRemarks->setPlainText(*chosen);
    } catch (const std::exception& e) {
        MessageBox::show(platform::describe(e));
    }
}

// Passes the location's code from the tag, not the name shown. Errors are left to cmdOption_Click.
void frmAdjustCount::PrintCorrectionReport() {
    adjust::PrintCorrectionReport(ui->cboLocation->Tag(), ui->txtDocNum->text());
}

} // namespace countwell
