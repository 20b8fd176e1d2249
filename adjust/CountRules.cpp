/*
 * Applies the counting options to a save: hiding the computer count, asking about a large
 * difference and wording the success message. The figures come from the text of the boxes through
 * countedQuantity, so a text that is no number counts as 0.
 */
#include "adjust/CountRules.h"

#include "adjust/EntryRules.h"
#include "platform/forms/MessageBox.h"
#include "platform/value/Value.h"

#include <QLineEdit>
#include <cmath>

namespace countwell::adjust {

namespace {

using platform::forms::MessageBox;

// 3 gives "+3", while -2 keeps its own sign and 0 has none.
QString signedText(double difference) {
    const QString text = platform::Value(difference).toText();
    return difference > 0 ? QStringLiteral("+") + text : text;
}

} // namespace

void showComputerCount(QLineEdit* onHand, QLineEdit* lastCount, bool shown) {
    for (QLineEdit* box : {onHand, lastCount})
        box->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::NoEcho);
}

bool needsSecondLook(double counted, double computer, double percent) {
    // Written as a negation so that a NaN percentage also never asks.
    if (!(percent > 0)) return false;
    const double difference = std::abs(counted - computer);
    // At 10 percent of a computer count of 100, a count of 110 passes and 111 asks. With a
    // computer count of 0 the percentage limit is 0, so the one-unit limit decides: 1 passes, 2
    // asks.
    return difference > 1 && difference > std::abs(computer) * percent / 100;
}

bool ConfirmCount(const CountingOptions& options, const QString& manualCount,
                  const QString& onHand) {
    const double counted = countedQuantity(manualCount);
    const double computer = countedQuantity(onHand);
    if (!needsSecondLook(counted, computer, options.varianceConfirm)) return true;
    const QString question =
        options.blindCount
            ? QStringLiteral("This count differs much from the computer count. It should be "
                             "counted again.\n\nSave it anyway?")
            : QStringLiteral("The count of %1 differs from the computer count of %2 by %3.\n\n"
                             "Save this count?")
                  .arg(manualCount, onHand, signedText(counted - computer));
    // Any answer other than Yes stops the save.
    return MessageBox::show(question, MessageBox::YesNo, MessageBox::Question, {},
                            MessageBox::Button2) == MessageBox::Result::Yes;
}

QString savedMessage(const CountingOptions& options, const QString& manualCount,
                     const QString& onHand) {
    const QString saved = QStringLiteral("Update successful.");
    if (!options.blindCount) return saved;
    return saved + QStringLiteral("\n\nCount: %1\nComputer count it replaced: %2\nDifference: %3")
                       .arg(manualCount, onHand,
                            signedText(countedQuantity(manualCount) - countedQuantity(onHand)));
}

} // namespace countwell::adjust
