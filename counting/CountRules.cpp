#include "counting/CountRules.h"

#include "counting/EntryRules.h"
#include "platform/value/Value.h"

#include <cmath>

namespace countwell::counting {

QString signedText(double difference) {
    const QString text = platform::Value(difference).toText();
    return difference > 0 ? QStringLiteral("+") + text : text;
}

bool needsSecondLook(double counted, double computer, double percent) {
    if (!(percent > 0)) return false;
    const double difference = std::abs(counted - computer);
    return difference > 1 && difference > std::abs(computer) * percent / 100;
}

QString savedMessage(const CountingOptions& options, const QString& manualCount,
                     const QString& onHand) {
    const QString saved = QStringLiteral("Update successful.");
    if (!options.blindCount) return saved;
    return saved + QStringLiteral("\n\nCount: %1\nComputer count it replaced: %2\nDifference: %3")
                       .arg(manualCount, onHand,
                            signedText(countedQuantity(manualCount) - countedQuantity(onHand)));
}

} // namespace countwell::counting
