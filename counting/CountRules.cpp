/*
 * Compares two counts by plain arithmetic and holds no state.
 */
#include "counting/CountRules.h"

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
    // At 50 percent of 4, a count of 6 passes and 7 asks.
    return difference > 1 && difference > std::abs(computer) * percent / 100;
}

} // namespace countwell::counting
