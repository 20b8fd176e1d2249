#pragma once

// A counted file taken back: the count sheet of a stock-take as a spreadsheet saves it, or
// the four-column file, read, bound to its stock-take and checked, then its counts
// recorded on the stock-take. Runs on the calling thread's connection context, as
// stocktake/StockTake.h says.

#include "platform/value/DateTime.h"
#include "stocktake/CountCheck.h"
#include "stocktake/CountFile.h"
#include "stocktake/StockTake.h"

#include <optional>
#include <vector>

namespace countwell::stocktake {

struct ImportRequest {
    QString file;
    QString locationCode;
    QString documentNumber; // may be left out when the file carries its sheet number
    QString justification;  // for lines without one
    // The count's date for a file posted outside a stock-take (none: the server's now); a
    // stock-take's counts are dated at its snapshot.
    std::optional<platform::DateTime> countDate;
    bool allowLarge = false;
    std::optional<double> variancePercent; // the stock-take's own limit wins over it
};

struct ImportCheck {
    CountFileContent content;
    CountRun run;                        // run.document: the stock-take it is bound to
    std::vector<CheckedLine> lines;      // in file order
    std::vector<DocumentLine> uncounted; // the stock-take's lines counted nowhere yet
    // Set instead of the above when the file cannot be taken: `refusal` for a file that
    // belongs to another location or stock-take (nothing read), `usage` for a request the
    // file leaves incomplete (no sheet number and no document number, or a date given for
    // a stock-take).
    QString refusal;
    QString usage;
};

// Reads and checks without writing. The sheet number in the file's heading binds the
// stock-take (it must be the document number when one is given, and of the location);
// without one, a document number of a stock-take binds it, any other is the TransNum of
// counts posted outside a stock-take, dated now, as before stock-takes were documents.
// platform::Error for an unreadable file, an unknown location or user, or the database.
ImportCheck checkImport(const ImportRequest& request);

// The good and held lines' counts recorded on the stock-take, by gUserID, in one
// transaction (a rerun of the same file records nothing again).
void recordImport(const ImportCheck& check);

} // namespace countwell::stocktake
