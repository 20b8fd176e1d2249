// A scanner's text: whatever parses holds a GTIN with a right check digit, and its forms.
#include "fuzz/FuzzInput.h"
#include "platform/gs1/ElementString.h"

#include <QDate>

namespace gs1 = platform::gs1;
using countwell::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = countwell::fuzz::textOf(data, size);
    // The result is dropped: the call is there to show that no text makes it crash.
    gs1::marking(text);
    QString problem;
    // A fixed day in place of today's keeps an input's outcome the same whenever it is replayed.
    const std::optional<gs1::ElementString> es = gs1::parse(text, QDate(2027, 1, 2), &problem);
    if (!es) {
        require(!problem.isEmpty());
        return 0;
    }
    if (!es->gtin.isEmpty()) {
        require(es->gtin.size() == 14 && gs1::hasValidCheckDigit(es->gtin));
        const QString short13 = gs1::gtin13(es->gtin);
        // An empty short form is allowed; otherwise it must be the tail of the 14 digits.
        require(short13.isEmpty() || es->gtin.endsWith(short13));
        gs1::gtinForms(es->gtin);
    }
    if (es->expiry) require(es->expiry->isValid());
    return 0;
}
