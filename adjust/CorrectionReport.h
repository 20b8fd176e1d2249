#pragma once

#include <QString>

namespace countwell::adjust {

// The folder of the shared library this code runs in (the component), or the application's
// folder when the code is linked into a program of its own.
QString libraryFolder();

// The correction report for a location and a document number, both trimmed, in a new viewer
// window; the busy pointer meanwhile, the default pointer afterwards in every case. The
// report runner shows its own errors; any other error reaches the caller.
void PrintCorrectionReport(const QString& locationCode, const QString& documentNumber);

} // namespace countwell::adjust
