// The field checks of the window: each runs when the focus is about to leave its field.
#include "adjust/frmAdjustCount.h"
#include "counting/EntryRules.h"
#include "counting/ProductCheck.h"
#include "counting/ProductScan.h"
#include "lookup/LookupChoice.h"
#include "platform/forms/Accessibility.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Validation.h"
#include "platform/gs1/ElementString.h"
#include "platform/value/Error.h"
#include "services/modMain.h"
#include "ui_frmAdjustCount.h"

#include <QRegularExpression>
#include <QTextCursor>

namespace countwell {

using platform::forms::MessageBox;

namespace {

// Why a name typed or scanned into the location combo is none the clerk can count at.
QString locationProblem(const QString& name) {
    // Blank goes first, so that an empty box asks for a choice instead of being looked up and
    // reported as unknown.
    if (counting::trimBlanks(name).isEmpty()) return QStringLiteral("Choose a location");
    if (platform::gs1::marking(counting::trimBlanks(name)) != platform::gs1::Marking::None)
        return QStringLiteral("A product scan, not a location: scan it into Product Code");
    try {
        // Reached only for a name ValidateLocation has turned down, so a code found here means the
        // location exists but is not this user's.
        if (modMain::LocationCodeByName(name)) return QStringLiteral("Not assigned to you");
    } catch (const std::exception&) {
        // The check has shown the error already.
        return QStringLiteral("Location not checked");
    }
    return QStringLiteral("Unknown location");
}

// The first word of a justification that marks itself as a scanned element string: a pack
// scanned into the wrong box. Digits that merely look like one are left alone.
QString scannedWord(const QString& text) {
    // Split at runs of white space, so that a scan is found in the middle of a sentence too.
    const QStringList words =
        text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        const platform::gs1::Marking m = platform::gs1::marking(word);
        if (m != platform::gs1::Marking::None && m != platform::gs1::Marking::Digits) return word;
    }
    return {};
}

} // namespace

// An empty justification passes here; it is Save that refuses a blank one.
bool frmAdjustCount::ValidateRemarks() {
    const QString text = ui->txtRemarks->toPlainText();
    const QString scanned = scannedWord(text);
    if (scanned.isEmpty()) return true;
    MessageBox::show(QStringLiteral("The justification holds a scanned pack code (%1), not a "
                                    "reason.\n\nScan packs into Product Code, and type or choose "
                                    "the reason for the correction here.")
                         .arg(scanned),
                     MessageBox::OK, MessageBox::Exclamation);
    // Selected, so that typing replaces it.
    QTextCursor cursor = ui->txtRemarks->textCursor();
    // The word was cut from this same text, so indexOf finds it and the position is not -1.
    const int at = int(text.indexOf(scanned));
    cursor.setPosition(at);
    // KeepAnchor leaves the anchor at the start: a word of 16 characters found at 8 is selected
    // from 8 to 24.
    cursor.setPosition(at + int(scanned.size()), QTextCursor::KeepAnchor);
    ui->txtRemarks->setTextCursor(cursor);
    return false;
}

// The combo shows a name, but the code kept in its tag is what the figures, the posting and the
// report go by. Once the name is known, the product's figures are read again if they were read for
// another location.
bool frmAdjustCount::ValidateLocationField() {
    QString code;
    const QString name = ui->cboLocation->Text();
    const bool known = modMain::ValidateLocation(name, code, true);
    // Written even when the name fails, so that the former location's code does not stay behind a
    // name that is not its own.
    ui->cboLocation->setTag(code);
    ShowLocationProblem(known ? QString() : locationProblem(name));
    if (!known || !FiguresBelongElsewhere()) return known;
    RecheckProduct();
    // A save started by the change itself stops once the new figures are on screen, so that
    // the clerk sees them before saving.
    return platform::forms::Validation::leavingFor() != ui->cmdOption_0;
}

// When the product is not found or the lookup throws, m_figuresAt is left unset.
// FiguresBelongElsewhere then holds while a code stands in the box, and Save reads the figures
// again instead of posting.
bool frmAdjustCount::ValidateProductCode() {
    const QString code = counting::trimBlanks(ui->txtProdCode->text());
    if (code.isEmpty()) {
        ui->txtProdName->clear();
        m_figuresAt.reset();
        return true;
    }
    // Declared outside the try, so that the handler can still show the fills gathered before an
    // error.
    counting::ProductFills fills;
    try {
        const counting::ProductScan scan = counting::ReadProductCode(code, QDate::currentDate());
        if (!scan.problem.isEmpty()) {
            MessageBox::show(scan.problem, MessageBox::OK, MessageBox::Exclamation);
            ui->txtProdCode->selectAll(); // the next scan replaces it
            return false;
        }
        const bool found =
            counting::CheckProduct(scan.code, ui->cboLocation->Text(), ui->cboLocation->Tag(),
                                   lookup::chooseProduct, fills);
        ShowProductFills(fills, /*keepTypedExpiry=*/false);
        if (!found) {
            // A code found nowhere must not leave the last product's figures beside it.
            EmptyProductFigures();
            ui->txtBatch->clear();
            m_figuresAt.reset();
            return false;
        }
        // Compared after the fills are shown, because a ProdCode fill may have replaced what was
        // typed. Checking the loaded product again keeps the count entered; another product drops
        // it.
        if (ui->txtProdCode->text() != m_loadedItem) ForgetEntryOfLastProduct();
        m_loadedItem = ui->txtProdCode->text();
        // ShowProductFills has described the figures already, but with the former m_loadedItem; if
        // that was empty, so was the description.
        DescribeFigures();
        // ForgetEntryOfLastProduct clears the batch and a fill may write the expiry, so the pack's
        // own values go in after both.
        ui->txtBatch->setText(scan.batch);
        if (scan.expiry) ui->txtExpiration->setText(counting::expiryText(*scan.expiry));
        m_figuresAt = ui->cboLocation->Tag();
        m_confirmedCount.clear();
        return true;
    } catch (const std::exception& e) {
        ShowProductFills(fills, /*keepTypedExpiry=*/false);
        m_figuresAt.reset();
        MessageBox::show(platform::describe(e));
        return false;
    }
}

bool frmAdjustCount::ValidateManualCount() {
    const QString typed = ui->txtManualCount->text();
    const std::optional<QString> count = counting::checkedManualCount(typed);
    if (!count) {
        MessageBox::show(QStringLiteral("Invalid entry..."));
        return false;
    }
    // Setting the text below resets a line edit's modified flag, so a second pass over the checked
    // count does not replace what the clerk really typed.
    if (ui->txtManualCount->isModified()) m_typedCount = counting::trimBlanks(typed);
    if (!ConfirmCodeLikeCount(typed, *count)) {
        ui->txtManualCount->selectAll();
        return false;
    }
    ui->txtManualCount->setText(*count);
    return true;
}

// Only a count as long as a code is asked about here, with no statement; one that is a
// product code or barcode of the item master is found by the save's own round trip.
bool frmAdjustCount::ConfirmCodeLikeCount(const QString& typed, const QString& count) {
    // 0 is what ForgetEntryOfLastProduct puts in the box, and a confirmed count has had its
    // answer.
    if (count == QLatin1String("0") || count == m_confirmedCount) return true;
    if (!counting::hasCodeLength(typed)) return true;
    if (!AskCodeLikeCount(counting::trimBlanks(typed))) return false;
    // Kept in the checked form, which ValidateManualCount puts in the box and Save compares with.
    m_confirmedCount = count;
    return true;
}

bool frmAdjustCount::AskCodeLikeCount(const QString& typed) {
    const QString question =
        QStringLiteral("The count %1 looks like a scanned code (a barcode or product code), not "
                       "a quantity. Save %1 as the count?")
            .arg(typed);
    // Button2 makes No the default, so that a scanner's Enter does not accept the code as a count.
    return MessageBox::show(question, MessageBox::YesNo, MessageBox::Exclamation, {},
                            MessageBox::Button2) == MessageBox::Result::Yes;
}

bool frmAdjustCount::ValidateExpiration() {
    if (counting::isAcceptedExpiry(ui->txtExpiration->Text())) return true;
    MessageBox::show(QStringLiteral("Invalid expiration date..."));
    return false;
}

// Only the boxes named in the fills are written; the others keep their text. With keepTypedExpiry
// an expiry the clerk has edited stays, as when the same product is read at another location.
void frmAdjustCount::ShowProductFills(const counting::ProductFills& fills, bool keepTypedExpiry) {
    for (const counting::ProductFill& f : fills) {
        switch (f.box) {
        case counting::ProductBox::ProdCode:
            ui->txtProdCode->setText(f.text);
            break;
        case counting::ProductBox::ProdName:
            // The start of a long name tells it from its look-alikes.
            ui->txtProdName->setText(f.text);
            ui->txtProdName->setCursorPosition(0);
            break;
        case counting::ProductBox::ProdDesc:
            ui->txtProdDesc->setText(f.text);
            ui->txtProdDesc->setCursorPosition(0);
            break;
        case counting::ProductBox::OnHand:
            ui->txtOnHand->setText(f.text);
            break;
        case counting::ProductBox::LastInventoryCount:
            ui->txtLastInventoryCount->setText(f.text);
            break;
        case counting::ProductBox::Expiration:
            if (!keepTypedExpiry || !ui->txtExpiration->isModified())
                ui->txtExpiration->setText(f.text);
            break;
        }
    }
    // Last, because the description is built from the on-hand and last-count boxes just filled.
    DescribeFigures();
}

// The product code, the count and an edited expiry stay. With m_loadedItem empty, the next product
// found counts as a new one and ValidateProductCode drops the old entry.
void frmAdjustCount::EmptyProductFigures() {
    ui->txtProdName->clear();
    ui->txtProdDesc->clear();
    ui->txtOnHand->clear();
    ui->txtLastInventoryCount->clear();
    if (!ui->txtExpiration->isModified()) ui->txtExpiration->setText(counting::kEmptyDateMask);
    m_loadedItem.clear();
    DescribeFigures();
}

void frmAdjustCount::ForgetEntryOfLastProduct() {
    ui->txtManualCount->setText(QStringLiteral("0"));
    ui->txtBatch->clear();
    m_confirmedCount.clear();
    m_typedCount.clear();
}

// An on-hand of 12 with no last count reads "Computer count 12, never counted"; otherwise the last
// count is cut at its first blank. In a blind count the text is empty, so the description does not
// tell the clerk the figure.
void frmAdjustCount::DescribeFigures() {
    QString figures;
    if (!m_counting.blindCount && !m_loadedItem.isEmpty()) {
        const QString last = ui->txtLastInventoryCount->text();
        figures = QStringLiteral("Computer count %1, %2")
                      .arg(ui->txtOnHand->text(), last.isEmpty() ? QStringLiteral("never counted")
                                                                 : QStringLiteral("last counted ") +
                                                                       last.section(u' ', 0, 0));
    }
    platform::forms::setDescriptionPart(ui->txtManualCount,
                                        platform::forms::DescriptionPart::Figures, figures);
}

// An empty problem clears both the label and the combo's description.
void frmAdjustCount::ShowLocationProblem(const QString& problem) {
    ui->lblLocationProblem->setText(problem);
    platform::forms::setDescriptionPart(ui->cboLocation, platform::forms::DescriptionPart::Problem,
                                        problem);
}

// An unset m_figuresAt differs from every tag, even an empty one, so figures that failed to load
// count as belonging elsewhere. Without a product code there are no figures to misplace.
bool frmAdjustCount::FiguresBelongElsewhere() const {
    if (counting::trimBlanks(ui->txtProdCode->text()).isEmpty()) return false;
    return m_figuresAt != ui->cboLocation->Tag();
}

// False means either no stock row or a failed read; m_figuresAt tells them apart, as only the
// failure unsets it.
bool frmAdjustCount::RecheckProduct() {
    const QString location = ui->cboLocation->Tag();
    counting::ProductFills fills;
    try {
        const bool stocked =
            counting::ReadFiguresAt(counting::trimBlanks(ui->txtProdCode->text()), location, fills);
        // Set even when nothing is stocked there: the location has been asked, so the next save
        // goes on to the posting instead of reading again.
        m_figuresAt = location;
        if (!stocked) {
            EmptyProductFigures();
            return false;
        }
        ShowProductFills(fills, /*keepTypedExpiry=*/true);
        return true;
    } catch (const std::exception& e) {
        EmptyProductFigures();
        m_figuresAt.reset();
        MessageBox::show(platform::describe(e));
        return false;
    }
}

} // namespace countwell
