/*
 * Takes a counted file back in two steps, a check that writes nothing and a recording. checkImport
 * reads the file, has bindDocument find the stock-take it belongs to, fills the CountRun from that
 * and the request, and checks the lines under it. A refusal or usage text set by bindDocument ends
 * the check there, with run and lines unfilled, so callers look at both texts first. recordImport
 * then hands the good and held lines to recordCounts, with the default justification and limit the
 * check settled on.
 */
#include "stocktake/SheetImport.h"

#include "host/Context.h"
#include "platform/value/Error.h"
#include "services/Clock.h"

#include <QSet>

namespace countwell::stocktake {

namespace {

using Status = CheckedLine::Status;

// The stock-take the file belongs to, or a refusal; none for a file outside any.
std::optional<Document> bindDocument(const ImportRequest& r, const CountFileContent& content,
                                     ImportCheck& check) {
    const QString sheet = content.sheetNumber;
    const QString given = r.documentNumber.trimmed();
    if (!sheet.isEmpty() && !given.isEmpty() && sheet != given) {
        check.refusal = QStringLiteral("The file is count sheet %1, not stock-take %2: nothing "
                                       "was read from it.")
                            .arg(excerpt(sheet), given);
        return std::nullopt;
    }
    const QString number = sheet.isEmpty() ? given : sheet;
    if (number.isEmpty()) {
        check.usage = QStringLiteral("--document is missing: the file carries no sheet number, "
                                     "so name the stock-take's document number, which keeps a "
                                     "second run from posting twice");
        return std::nullopt;
    }
    // A number that finds nothing is refused only when it came from the sheet's heading; a typed
    // one then stands for a count outside any stock-take. Errors other than ItemNotFound go on to
    // the caller.
    std::optional<Document> d;
    try {
        d = findStockTake(number);
    } catch (const platform::Error& e) {
        if (e.number() != platform::Error::ItemNotFound) throw;
    }
    if (!d && !sheet.isEmpty()) {
        check.refusal = QStringLiteral("The file is count sheet %1, but there is no stock-take "
                                       "with that number: nothing was read from it.")
                            .arg(excerpt(sheet));
        return std::nullopt;
    }
    if (!d) return std::nullopt; // a document number of a count outside any stock-take
    if (d->locationCode != r.locationCode.trimmed()) {
        check.refusal = QStringLiteral("Stock-take %1 belongs to location %2, not %3: nothing "
                                       "was read from the file.")
                            .arg(d->number, d->locationCode, r.locationCode.trimmed());
        return std::nullopt;
    }
    if (d->status == DocumentStatus::Posted || d->status == DocumentStatus::Cancelled) {
        check.refusal = QStringLiteral("Stock-take %1 is %2: nothing more can be counted on it.")
                            .arg(d->number, statusText(d->status));
        return std::nullopt;
    }
    if (r.countDate) {
        check.usage = QStringLiteral("--date does not apply to stock-take %1: its counts are "
                                     "dated at its snapshot")
                          .arg(d->number);
        return std::nullopt;
    }
    return d;
}

} // namespace

ImportCheck checkImport(const ImportRequest& r) {
    ImportCheck check;
    check.content = readCountContent(r.file);
    // No document has two meanings: with a text set the file cannot be taken, without one its
    // counts are posted outside a stock-take.
    const std::optional<Document> d = bindDocument(r, check.content, check);
    if (!check.refusal.isEmpty() || !check.usage.isEmpty()) return check;

    CountRun& run = check.run;
    run.locationCode = r.locationCode.trimmed();
    run.userID = gUserID;
    run.defaultJustification = r.justification;
    run.allowLarge = r.allowLarge;
    run.variancePercent = d ? varianceLimit(*d, r.variancePercent) : r.variancePercent;
    run.document = d;
    if (d) {
        run.documentNumber = d->number;
        run.countDate = d->snapshotDate;
        if (run.defaultJustification.isEmpty())
            run.defaultJustification = QStringLiteral("STOCK-TAKE %1").arg(d->number);
    } else {
        run.documentNumber = r.documentNumber.trimmed();
        // Each line dated when it is posted, unless the date is given.
        run.countDate = r.countDate ? *r.countDate : Clock::serverNow();
        run.datedWhenPosted = !r.countDate;
    }
    check.lines = checkCounts(check.content.lines, run);

    if (d) {
        // Refused lines are left out, so a product whose only line in the file was refused is
        // still listed as uncounted.
        QSet<QString> inFile;
        for (const CheckedLine& l : check.lines)
            if (l.status != Status::Refused) inFile.insert(l.itemID);
        for (DocumentLine& l : stockTakeLines(d->number))
            if (!l.counted && !l.posted && !inFile.contains(l.itemID))
                check.uncounted.push_back(std::move(l));
    }
    return check;
}

void recordImport(const ImportCheck& check) {
    if (!check.run.document) return;
    std::vector<CountEntry> entries;
    for (const CheckedLine& l : check.lines) {
        if (l.status != Status::Good && l.status != Status::Held) continue;
        CountEntry e;
        e.itemID = l.itemID;
        e.counted = l.counted;
        // An empty Expiry Found keeps the stock row's expiry, as the window's pre-filled box.
        e.expiry = l.expiryFound ? l.expiry : platform::Value::null();
        // The default is stored as empty, so that postStockTake can fill in the one that holds
        // when the line is posted.
        e.justification =
            l.justification == check.run.defaultJustification ? QString() : l.justification;
        e.variancePercent = check.run.variancePercent;
        // The same file sent twice by one user must leave its lines unchanged: taken as a recount,
        // the repeat would release a held line.
        e.repeatIsRecount = false;
        entries.push_back(std::move(e));
    }
    // One call for all lines: recordCounts keeps all of them or none.
    if (!entries.empty()) recordCounts(check.run.document->number, entries);
}

} // namespace countwell::stocktake
