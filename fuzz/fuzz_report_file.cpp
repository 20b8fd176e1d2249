// A report file: read, or refused with a message naming the file.
#include "fuzz/FuzzInput.h"
#include "platform/reportengine/ReportFileReader.h"
#include "platform/value/Error.h"

using countwell::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        platform::report::parseReportDefinition(countwell::fuzz::bytesOf(data, size),
                                                QStringLiteral("fuzz.rpt"));
    } catch (const platform::Error& e) {
        require(e.description().contains(QStringLiteral("fuzz.rpt")));
    }
    return 0;
}
