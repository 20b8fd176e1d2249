#pragma once

#include <QString>
#include <memory>

namespace platform::report {

class Report;

// The engine's entry point: opens report files.
class Application {
public:
    enum OpenMethod {
        OpenInPlace = 0,       // read the file itself
        OpenTemporaryCopy = 1, // copy it to a temporary file and work on the copy
    };

    // Opens a report file. With OpenTemporaryCopy the original is read once, to copy
    // it, and never kept open or changed. A missing file or one that is no valid report
    // raises platform::Error naming the file and the fault.
    std::shared_ptr<Report> OpenReport(const QString& path, int openMethod = OpenInPlace);
};

} // namespace platform::report
