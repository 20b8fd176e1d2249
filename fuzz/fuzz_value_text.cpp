// Number and date texts as the clerk types them: the count and expiry boxes' rules agree
// with each other and never fail.
#include "counting/EntryRules.h"
#include "fuzz/FuzzInput.h"
#include "platform/value/Conversions.h"

#include <QLocale>
#include <cmath>

using countwell::fuzz::require;
namespace counting = countwell::counting;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = countwell::fuzz::textOf(data, size);
    platform::isNumeric(text);
    // Past the range of a double ("1e309") the leading number is infinite, never no number.
    require(!std::isnan(platform::leadingNumber(text)));
    platform::DateTime date;
    platform::parseDate(text, date);

    if (const std::optional<QString> count = counting::checkedManualCount(text)) {
        require(platform::isNumeric(*count));
        require(counting::countedQuantity(*count) >= 0);
    }
    counting::hasCodeLength(text);
    const bool accepted = counting::isAcceptedExpiry(text);
    const platform::Value expiry = counting::expiryValue(text);
    // Accepted without a date: only the empty mask, however the blanks around it stand.
    if (accepted && expiry.isNull())
        require(counting::trimBlanks(text) == counting::trimBlanks(counting::kEmptyDateMask));
    counting::isBlankJustification(text);
    counting::trimBlanks(text);
    return 0;
}
