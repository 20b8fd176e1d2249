/*
 * Hides or shows the computer's figures and decides whether a count needs the clerk's consent.
 * ConfirmCount turns both texts into numbers, has counting::needsSecondLook judge them against the
 * host's percentage, and asks when that says so.
 */
#include "adjust/CountQuestions.h"

#include "counting/CountRules.h"
#include "counting/EntryRules.h"
#include "platform/forms/MessageBox.h"

#include <QLineEdit>

namespace countwell::adjust {

using counting::countedQuantity;
using platform::forms::MessageBox;

void showComputerCount(QLineEdit* onHand, QLineEdit* lastCount, bool shown) {
    for (QLineEdit* box : {onHand, lastCount})
        box->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::NoEcho);
}

bool ConfirmCount(const CountingOptions& options, const QString& manualCount,
                  const QString& onHand) {
    const double counted = countedQuantity(manualCount);
    const double computer = countedQuantity(onHand);
    if (!counting::needsSecondLook(counted, computer, options.varianceConfirm)) return true;
    // The difference is the count less the computer count: 8 counted against 12 passes -4 to
    // signedText. The blind text has no placeholders, so it cannot give a figure away.
    const QString question =
        options.blindCount
            ? QStringLiteral("This count differs much from the computer count. It should be "
                             "counted again.\n\nSave it anyway?")
            : QStringLiteral("The count of %1 differs from the computer count of %2 by %3.\n\n"
                             "Save this count?")
                  .arg(manualCount, onHand, counting::signedText(counted - computer));
    // Any result other than Yes is a refusal.
    return MessageBox::show(question, MessageBox::YesNo, MessageBox::Question, {},
                            MessageBox::Button2) == MessageBox::Result::Yes;
}

} // namespace countwell::adjust
