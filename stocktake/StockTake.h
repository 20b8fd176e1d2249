#pragma once

// The stock-take as a document: a location's products and their computer counts taken at
// one moment (the snapshot), counted line by line, perhaps approved, then posted as
// corrections dated at the snapshot, so that movements booked since are kept.
//
// Every function works on the calling thread's connection context (gConnection, gUserID,
// gAccessCode, as setConnection or a command sets them) and keeps no state between calls:
// the structures are copies of what the database held. Several workstations may count one
// stock-take at once; each recorded count is one short transaction. Failures, and
// requests the document's state does not allow, raise platform::Error (source
// "Stock-take") with a description fit to show.

#include "platform/value/Currency.h"
#include "platform/value/DateTime.h"
#include "platform/value/Value.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace countwell::stocktake {

// Stored as the lower-case words "open", "counted", "approved", "posted", "cancelled".
// Open: lines left to count. Counted: every line has a count. Approved: a user other than
// the counters accepted the counts (counting again takes the approval back). Posted and
// Cancelled are final.
enum class DocumentStatus { Open, Counted, Approved, Posted, Cancelled };
QString statusText(DocumentStatus status);
std::optional<DocumentStatus> statusFromText(const QString& text);

// Which active products of the location a stock-take covers: all of them, or those of one
// product group (tbInvMaster.GroupCode), or those whose stock expires before a day.
struct DocumentFilter {
    std::optional<int> groupCode;
    std::optional<QDate> expiryBefore;
};

struct OpenRequest {
    QString locationCode;
    DocumentFilter filter;
    bool blind = false;            // the sheet and the window leave the computer count out
    bool approvalRequired = false; // post refuses until approved
    // A percentage kept with the stock-take: a first count further than this from the
    // snapshot (and by more than one unit) is held for a recount, whatever limit the
    // counting workstation has. None: the workstation's.
    std::optional<double> varianceLimit = std::nullopt;
};

struct Document {
    QString number; // also the count sheet's number and the TransNum of its corrections
    QString locationCode;
    DocumentStatus status = DocumentStatus::Open;
    QString openedBy;
    platform::DateTime snapshotDate; // when it was opened; its counts are dated at it
    DocumentFilter filter;
    bool blind = false;
    bool approvalRequired = false;
    std::optional<double> varianceLimit; // its own, in percent; none: the workstation's
    QString approvedBy;                  // empty until approved
    platform::Value approvedDate;
    QString closedBy; // who posted or cancelled it
    platform::Value closedDate;
    int lines = 0;
    int counted = 0; // lines with a count
    int held = 0;    // lines held for a recount
    int posted = 0;  // lines whose correction is posted
};

// One product of a stock-take, with what the preview of its posting shows.
struct DocumentLine {
    QString itemID;
    QString name;
    QString barcode;
    platform::Currency averageCost;
    double snapshotOnHand = 0;
    platform::Value snapshotExpiry; // a date or null
    std::optional<double> counted;  // none until counted
    platform::Value countedExpiry;  // the expiry found, or null: the stock row's stays
    QString justification;          // empty: the posting's default
    QString countedBy;
    platform::Value countedDate;
    bool recounted = false;      // counted more than once
    bool heldForRecount = false; // beyond the variance limit: not posted until recounted
    bool posted = false;         // its correction is in the history under the number

    // The stock row now. stockRow false: it is gone (the line cannot be posted).
    bool stockRow = true;
    double onHand = 0;
    platform::Value expiry;
    platform::Value lastCount;         // the stock row's LastInventoryCount
    double movedSince = 0;             // net stock card movements dated after the snapshot
    int movementsSince = 0;            // how many stock card rows are dated after it
    bool countedSinceSnapshot = false; // counted elsewhere after the snapshot: refused

    // What posting the count makes the stock: the count carried by the movements since.
    double toPost() const { return counted.value_or(0) + movedSince; }
    double difference() const { return counted.value_or(0) - snapshotOnHand; }
};

// Opens a stock-take of the request's location, numbered "CS-<location>-<yyyyMMdd-HHmmss>"
// from the snapshot, by gUserID, who must be allowed at the location (no user: no check,
// for the count sheet command). The snapshot (each
// covered product's on hand and expiry) and the document are written in one transaction.
// Refused when the location already has one in progress (open, counted or approved), when
// the filter covers no product, or for a variance limit that is not a percentage above 0.
Document openStockTake(const OpenRequest& request);

// The variance limit counts of the stock-take are held by: its own, else `otherwise` (the
// workstation's setting or a command's option; none: no limit).
std::optional<double> varianceLimit(const Document& document, std::optional<double> otherwise);

// The location's stock-take in progress, if any.
std::optional<Document> stockTakeInProgress(const QString& locationCode);

// A stock-take by number; platform::Error when there is none.
Document findStockTake(const QString& number);

// The stock-takes of the given locations (every location when empty), newest first.
std::vector<Document> listStockTakes(const QStringList& locationCodes = {});

// The lines of a stock-take, in product code order, with the stock rows as they are now.
std::vector<DocumentLine> stockTakeLines(const QString& number);

// Where a reader of a stock-take's lines stands, so that its next read brings only what
// changed since: the lines' change number, and the stock card rows seen.
struct LinesMark {
    qint64 change = 0;       // every line changed after this one is read
    qint64 movementFrom = 0; // stock card rows numbered above this are read
    qint64 lastMovement = 0; // the highest stock card row when the mark was taken
};

struct ChangedLines {
    // The document as it is now, without the tallies (lines, counted, held and posted are
    // not read, 0): the header of every read should not count the lines.
    Document document;
    std::vector<DocumentLine> lines; // the lines changed since the mark, in product code order
    LinesMark mark;                  // for the next read
};

// The mark of a stock-take's lines as they are now. Taken before stockTakeLines, a change
// made in between comes again with the next read, and none is missed.
LinesMark linesMark(const QString& number);

// The lines changed since the mark was taken: counted or recounted, released by an
// approval, posted, or moved by a stock card row booked at the location (a delivery, a
// dispensing, another count's correction). When nothing changed it is one small query.
// Stock card rows are read from the mark before the last, so that a row whose transaction
// was still open at the last read (PostgreSQL numbers them before they are committed) is
// not missed.
ChangedLines linesChangedSince(const QString& number, const LinesMark& since);

struct CountEntry {
    QString itemID;
    double counted = 0;
    platform::Value expiry; // a date, or null: the stock row keeps its expiry
    QString justification;  // empty: the posting's default
    // A percentage: a first count that differs from the snapshot by more than this share
    // of it and by more than one unit is held for a recount. None: no limit. The
    // stock-take's own limit, when it has one, is taken instead.
    std::optional<double> variancePercent;
    // false for a sheet read again (a rerun): a count equal to the one recorded, by the
    // same counter, changes nothing instead of being a recount.
    bool repeatIsRecount = true;
};

enum class CountOutcome { Recorded, Recounted, Held, Unchanged };

// Records one count by gUserID (the counter) now. A line already counted becomes a
// recount (recounted, and released when it was held). Refused when the product is not a
// line of the stock-take, when the line is posted, or when the stock-take is posted or
// cancelled. Counting after an approval takes the approval back. The status moves to
// Counted when the last line gets its count.
CountOutcome recordCount(const QString& number, const CountEntry& entry);

// The same for many lines in one transaction (an imported sheet): all are recorded or
// none. One outcome per entry, in order. An item given twice is refused.
std::vector<CountOutcome> recordCounts(const QString& number,
                                       const std::vector<CountEntry>& entries);

// gUserID approves the counts: refused unless the stock-take requires approval and is
// open or counted, and refused for a user who counted any of its lines. Held lines are
// released: the approver accepts their counts.
void approveStockTake(const QString& number);

// gUserID cancels it: refused once a line is posted or when it is posted or cancelled.
void cancelStockTake(const QString& number);

// What a posting does with lines never counted.
enum class Uncounted {
    Wait,  // listed; the stock-take stays in progress until they are counted
    Zero,  // posted as counted 0
    Leave, // their stock rows stay as they are, and the stock-take is closed all the same
};

struct PostRequest {
    QString justification; // for lines that carry none; empty: "STOCK-TAKE <number>"
    Uncounted uncounted = Uncounted::Wait;
};

struct PostedLine {
    QString itemID;
    enum class Outcome { Posted, AlreadyPosted, Held, Uncounted, Refused } outcome;
    QString reason; // why it was refused
};

struct PostRun {
    std::vector<PostedLine> lines; // every line of the stock-take, in code order
    int posted = 0;                // posted by this run
    bool stopped = false;          // stopped on request or by a failure; rerun to finish
    QString failure;               // the failure's description
    DocumentStatus status = DocumentStatus::Open; // the document's status afterwards
};

// Posts every counted line not yet posted through the posting the Adjust window uses, one
// transaction per line, dated at the snapshot, by gUserID, under the document's number
// (never twice: a rerun posts what is left). Held lines wait; a line whose product was
// counted after the snapshot is refused with that reason. Refused as a whole (Error)
// while approval is required and missing, or when the stock-take is posted or cancelled.
// When nothing is left to post (no held line; uncounted lines as the request says) the
// status becomes Posted. `progress(done, total)` after
// each line; `stopRequested` is asked before each line.
PostRun postStockTake(const QString& number, const PostRequest& request,
                      const std::function<void(int done, int total)>& progress = {},
                      const std::function<bool()>& stopRequested = {});

} // namespace countwell::stocktake
