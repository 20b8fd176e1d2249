/*
 * Keeps stock-takes as documents: opening one copies the location's balances into lines, counts
 * are recorded on those lines, and posting turns them into adjustments. A document goes from open
 * to counted, through approved where required, to posted, or is cancelled; recording counts sets
 * it back to open or counted. Opening, counting, approving and cancelling each run in one
 * write-locked transaction. Posting does not: its lines commit as it goes, and whether a line is
 * posted is read from tbInvAdjustment by document number, so a stopped run can be repeated.
 * linesMark and linesChangedSince let a caller follow the lines without rereading them all.
 */
#include "stocktake/StockTake.h"

#include "counting/CountRules.h"
#include "counting/EntryRules.h"
#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "platform/value/Conversions.h"
#include "platform/value/Error.h"
#include "services/Clock.h"
#include "services/modMain.h"
#include "stocktake/CountPosting.h"
#include "stocktake/CountSheet.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <cmath>

namespace countwell::stocktake {

namespace {

using platform::DateTime;
using platform::Error;
using platform::Value;
using platform::db::Connection;
using platform::db::RecordSet;

// A limit beyond this would hold nothing: it is a typing mistake.
constexpr double kMostVarianceLimit = 1000;

// Returned, not thrown, so that callers write the throw themselves. A missing location or
// stock-take is raised as ItemNotFound instead, which bindDocument in SheetImport.cpp tells apart.
Error refusal(const QString& description) {
    return Error(Error::InvalidProcedureCall, QStringLiteral("Stock-take"), description);
}

Connection& db() {
    return HostConnection::SQLConnection();
}

// The document's own columns; the tallies below count its lines.
const QString kDocumentFields = QStringLiteral(
    "D.StockTakeID, D.DocumentNumber, D.LocationID, D.Status, D.OpenedBy, D.SnapshotDate,"
    " D.GroupCode, D.ExpiryBefore, D.Blind, D.ApprovalRequired, D.ApprovedBy, D.ApprovedDate,"
    " D.ClosedBy, D.ClosedDate, D.VarianceLimit");
// COUNT(L.Counted) skips nulls, so it gives the counted lines, a count of 0 included. PostedCount
// is no column of the stock-take: it is the number of products with an adjustment at the location
// under the document's number, so a product adjusted twice counts once. kDocumentFields must stay
// defined above, to be initialized first.
const QString kDocumentColumns =
    kDocumentFields +
    QStringLiteral(
        ", (SELECT COUNT(*) FROM {Inventory.tbInvStockTakeLine} L WHERE L.StockTakeID = "
        "D.StockTakeID)"
        " AS LineCount,"
        " (SELECT COUNT(L.Counted) FROM {Inventory.tbInvStockTakeLine} L"
        " WHERE L.StockTakeID = D.StockTakeID) AS CountedCount,"
        " (SELECT COUNT(*) FROM {Inventory.tbInvStockTakeLine} L WHERE L.StockTakeID = "
        "D.StockTakeID"
        " AND L.HeldForRecount = 1) AS HeldCount,"
        " (SELECT COUNT(DISTINCT A.ItemID) FROM {Inventory.tbInvAdjustment} A"
        " WHERE A.LocationID = D.LocationID AND A.TransNum = D.DocumentNumber) AS PostedCount");

QString text(const RecordSet& rs, const char* field) {
    return platform::nullTo(rs.field(field), Value(QString())).toText();
}

// Fills a document from the current row. A status text that statusFromText does not know is taken
// as Open. The approval and closing dates are passed on as read, null while there is none.
Document readDocument(const RecordSet& rs) {
    Document d;
    d.number = text(rs, "DocumentNumber");
    d.locationCode = text(rs, "LocationID");
    d.status = statusFromText(text(rs, "Status")).value_or(DocumentStatus::Open);
    d.openedBy = text(rs, "OpenedBy");
    d.snapshotDate = rs.field("SnapshotDate").toDate();
    if (!rs.field("GroupCode").isNull()) d.filter.groupCode = rs.field("GroupCode").toInt32();
    if (!rs.field("ExpiryBefore").isNull())
        d.filter.expiryBefore = rs.field("ExpiryBefore").toDate().toQDateTime().date();
    d.blind = platform::nullTo(rs.field("Blind"), Value(0)).toInt32() != 0;
    d.approvalRequired = platform::nullTo(rs.field("ApprovalRequired"), Value(0)).toInt32() != 0;
    d.approvedBy = text(rs, "ApprovedBy");
    d.approvedDate = rs.field("ApprovedDate");
    d.closedBy = text(rs, "ClosedBy");
    d.closedDate = rs.field("ClosedDate");
    if (!rs.field("VarianceLimit").isNull()) d.varianceLimit = rs.field("VarianceLimit").toDouble();
    // linesChangedSince selects kDocumentFields alone; lines, counted, held and posted then keep
    // their initial values and say nothing about the document.
    if (rs.fieldIndex(QStringLiteral("LineCount")) < 0) return d; // the tallies were not read
    d.lines = rs.field("LineCount").toInt32();
    d.counted = rs.field("CountedCount").toInt32();
    d.held = rs.field("HeldCount").toInt32();
    d.posted = rs.field("PostedCount").toInt32();
    return d;
}

struct Header {
    Value id;
    Document document;
};

// The document, locked for the transaction when `lock` is set, so that a count, an
// approval and a posting of one stock-take never interleave their status changes.
Header header(Connection& c, const QString& number, bool lock = false) {
    // The lock is taken before the document is read: read first, the status and tallies could be
    // out of date by the time the lock came.
    if (lock)
        c.query(QStringLiteral("SELECT StockTakeID FROM {Inventory.tbInvStockTake}"
                               " WHERE DocumentNumber = ? {forupdate}"),
                {number});
    RecordSet rs = c.query(QStringLiteral("SELECT ") + kDocumentColumns +
                               QStringLiteral(" FROM {Inventory.tbInvStockTake} D"
                                              " WHERE D.DocumentNumber = ?"),
                           {number});
    if (rs.eof())
        throw Error(Error::ItemNotFound, QStringLiteral("Stock-take"),
                    QStringLiteral("There is no stock-take numbered \"%1\".").arg(number));
    return {rs.field("StockTakeID"), readDocument(rs)};
}

// Lets open, counted and approved pass. Callers that change the document ask after header has
// locked it, so the status holds until their update; postStockTake asks without a lock and repeats
// the condition in its closing update.
void requireInProgress(const Document& d) {
    if (d.status == DocumentStatus::Posted || d.status == DocumentStatus::Cancelled)
        throw refusal(QStringLiteral("Stock-take %1 is %2: nothing can change it any more.")
                          .arg(d.number, statusText(d.status)));
}

void requireLocationAccess(const QString& locationCode) {
    if (!modMain::UserMayUseLocation(locationCode))
        throw refusal(
            QStringLiteral("User %1 is not assigned to location %2.").arg(gUserID, locationCode));
}

// Open or Counted, from the lines: counting never leaves a stock-take approved.
void settleCountedStatus(Connection& c, const Value& id) {
    // One line without a count is enough: with two of three lines counted the document stays open,
    // and the third makes it counted. A count of 0 is not null, so it counts. Run this after the
    // line updates, in their transaction.
    const bool uncounted = c.query(QStringLiteral("SELECT 1 FROM {Inventory.tbInvStockTakeLine}"
                                                  " WHERE StockTakeID = ? AND Counted IS NULL"),
                                   {id})
                               .hasAtLeast(1);
    c.execute(QStringLiteral("UPDATE {Inventory.tbInvStockTake} SET Status = ?, ApprovedBy = NULL,"
                             " ApprovedDate = NULL WHERE StockTakeID = ?"),
              {statusText(uncounted ? DocumentStatus::Open : DocumentStatus::Counted), id});
}

// Compares calendar days only: 5 March 00:00 equals 5 March 14:30. Two nulls are equal, a null and
// a date are not.
bool sameDate(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.toDate().toQDateTime().date() == b.toDate().toQDateTime().date();
}

// One movement's effect, as the posting carries it: the adding codes, the taking codes.
const QString kMovedSince = QStringLiteral(
    "SELECT S.ItemID, COUNT(*) AS Movements, SUM(CASE"
    " WHEN S.SummaryCode IN ('PU', 'RT', 'PC', 'CC') THEN S.Quantity"
    " WHEN S.SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN -S.Quantity ELSE 0 END) AS Moved"
    " FROM {Inventory.tbInvStockCard} S JOIN {Inventory.tbInvStockTakeLine} L"
    " ON L.ItemID = S.ItemID AND L.StockTakeID = ?"
    " WHERE S.LocationID = ? AND S.TransDate > ?");

// The markers take location, document number, location and stock-take id, in that order, then the
// products readLines may append. The outer joins keep a line whose stock row or product is gone;
// StockItem is null then, which is how readLines tells a missing stock row from a balance of 0.
const QString kLines = QStringLiteral(
    "SELECT L.ItemID, M.ItemName, M.Barcode, M.AverageCost, L.SnapshotOnHand, L.SnapshotExpiry,"
    " L.Counted, L.CountedExpiry, L.Justification, L.CountedBy, L.CountedDate, L.Recounted,"
    " L.HeldForRecount, I.ItemID AS StockItem, I.OnHand, I.ExpiryDate, I.LastInventoryCount,"
    " CASE WHEN EXISTS (SELECT 1 FROM {Inventory.tbInvAdjustment} A WHERE A.LocationID = ?"
    " AND A.TransNum = ? AND A.ItemID = L.ItemID) THEN 1 ELSE 0 END AS Posted"
    " FROM {Inventory.tbInvStockTakeLine} L"
    " LEFT JOIN {Inventory.tbInvent} I ON I.LocationID = ? AND I.ItemID = L.ItemID"
    " LEFT JOIN {Inventory.tbInvMaster} M ON M.ItemID = L.ItemID"
    " WHERE L.StockTakeID = ?");

// The products of the lines changed since a mark: a higher change number, or a stock card
// row at the location numbered above the mark's. Stock card rows are compared by the
// location as an expression, here and in the tick's count of them, so that no planner walks
// the location's whole card by its index: the few rows above the mark are found by number.
const QString kChangedItems =
    QStringLiteral("SELECT L.ItemID FROM {Inventory.tbInvStockTakeLine} L"
                   " WHERE L.StockTakeID = ? AND L.ChangeNumber > ?"
                   " UNION SELECT C.ItemID FROM {Inventory.tbInvStockCard} C"
                   " WHERE C.StockCardID > ? AND COALESCE(C.LocationID, '') = ?");

// More changed lines than this are read as every line is (an imported sheet).
constexpr qsizetype kMostChangedItems = 500;

// The highest line change number of a stock-take, and the highest stock card row (the
// descending read walks the index; MAX with a condition need not).
const QString kMarks = QStringLiteral(
    "(SELECT L.ChangeNumber FROM {Inventory.tbInvStockTakeLine} L"
    " WHERE L.StockTakeID = D.StockTakeID ORDER BY L.ChangeNumber DESC LIMIT 1) AS LastChange,"
    " (SELECT MAX(C.StockCardID) FROM {Inventory.tbInvStockCard} C) AS LastMovement");

// Null reads as 0. The number passes through a double, which is exact for whole numbers up to
// 2^53.
qint64 wholeField(const RecordSet& rs, const char* field) {
    return qint64(platform::nullTo(rs.field(field), Value(0)).toDouble());
}

Value whole(qint64 n) {
    return Value(int64_t(n));
}

// The next change number of a stock-take's lines; under its lock, so numbers are handed
// out (and committed) in order.
Value nextChange(Connection& c, const Value& id) {
    // With 7 as the highest number the result is 8. A caller gives that one number to every line
    // it changes in the transaction, which is enough, since linesChangedSince asks for lines above
    // a mark. openStockTake refuses a stock-take without lines, so there is a row to read.
    return whole(wholeField(c.query(QStringLiteral("SELECT ChangeNumber AS LastChange FROM"
                                                   " {Inventory.tbInvStockTakeLine}"
                                                   " WHERE StockTakeID = ?"
                                                   " ORDER BY ChangeNumber DESC LIMIT 1"),
                                    {id}),
                            "LastChange") +
                 1);
}

// The lines of the document: every line, or those of the given products only.
std::vector<DocumentLine> readLines(Connection& c, const Header& h,
                                    const std::optional<QStringList>& items = std::nullopt) {
    // A given but empty list would build IN (), which standard SQL does not allow;
    // linesChangedSince tests for that before it calls.
    const Document& d = h.document;
    QString movedOf, linesOf;
    platform::db::Parameters itemParams;
    if (items) {
        QStringList markers;
        for (const QString& item : *items) {
            markers << QStringLiteral("?");
            itemParams << item;
        }
        movedOf = QStringLiteral(" AND S.ItemID IN (%1)").arg(markers.join(u','));
        linesOf = QStringLiteral(" AND L.ItemID IN (%1)").arg(markers.join(u','));
    }
    // Net movement per product after the snapshot: a PU of 10 and a WD of 3 give 2 movements and 7
    // moved. A row with a code in neither list counts as a movement and moves 0. Products without
    // movements have no entry, and their lines keep the initial values.
    QHash<QString, std::pair<int, double>> moved;
    for (RecordSet rs =
             c.query(kMovedSince + movedOf + QStringLiteral(" GROUP BY S.ItemID"),
                     platform::db::Parameters{h.id, d.locationCode, d.snapshotDate} + itemParams);
         !rs.eof(); rs.moveNext())
        moved.insert(rs.field("ItemID").toText(),
                     {rs.field("Movements").toInt32(),
                      platform::nullTo(rs.field("Moved"), Value(0.0)).toDouble()});

    std::vector<DocumentLine> lines;
    lines.reserve(items ? size_t(items->size()) : size_t(d.lines));
    for (RecordSet rs = c.queryForward(
             kLines + linesOf + QStringLiteral(" ORDER BY L.ItemID"),
             platform::db::Parameters{d.locationCode, d.number, d.locationCode, h.id} + itemParams);
         !rs.eof(); rs.moveNext()) {
        DocumentLine l;
        l.itemID = rs.field("ItemID").toText();
        l.name = text(rs, "ItemName");
        l.barcode = text(rs, "Barcode");
        if (!rs.field("AverageCost").isNull()) l.averageCost = rs.field("AverageCost").toCurrency();
        l.snapshotOnHand = platform::nullTo(rs.field("SnapshotOnHand"), Value(0.0)).toDouble();
        l.snapshotExpiry = rs.field("SnapshotExpiry");
        if (!rs.field("Counted").isNull()) l.counted = rs.field("Counted").toDouble();
        l.countedExpiry = rs.field("CountedExpiry");
        l.justification = text(rs, "Justification");
        l.countedBy = text(rs, "CountedBy");
        l.countedDate = rs.field("CountedDate");
        l.recounted = platform::nullTo(rs.field("Recounted"), Value(0)).toInt32() != 0;
        l.heldForRecount = platform::nullTo(rs.field("HeldForRecount"), Value(0)).toInt32() != 0;
        l.posted = rs.field("Posted").toInt32() != 0;
        l.stockRow = !rs.field("StockItem").isNull();
        l.onHand = platform::nullTo(rs.field("OnHand"), Value(0.0)).toDouble();
        l.expiry = rs.field("ExpiryDate");
        l.lastCount = rs.field("LastInventoryCount");
        // Strictly later than the snapshot, as the movements are. postStockTake refuses such a
        // line, because a newer count already stands on the stock row.
        l.countedSinceSnapshot = !l.lastCount.isNull() && l.lastCount.toDate() > d.snapshotDate;
        const auto m = moved.constFind(l.itemID);
        if (m != moved.constEnd()) {
            l.movementsSince = m->first;
            l.movedSince = m->second;
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

} // namespace

// These texts are also what the Status column holds, and the queries here spell them out
// themselves, so a changed word must change there too. The switch has no default, so that a
// compiler can warn of a status not handled.
QString statusText(DocumentStatus status) {
    switch (status) {
    case DocumentStatus::Open:
        return QStringLiteral("open");
    case DocumentStatus::Counted:
        return QStringLiteral("counted");
    case DocumentStatus::Approved:
        return QStringLiteral("approved");
    case DocumentStatus::Posted:
        return QStringLiteral("posted");
    case DocumentStatus::Cancelled:
        break;
    }
    return QStringLiteral("cancelled");
}

// The inverse of statusText, found by trying each status; a new status has to join the list.
// Blanks around the text and case are ignored, so " Posted " gives Posted. Unknown text gives
// nothing.
std::optional<DocumentStatus> statusFromText(const QString& text) {
    for (DocumentStatus s :
         {DocumentStatus::Open, DocumentStatus::Counted, DocumentStatus::Approved,
          DocumentStatus::Posted, DocumentStatus::Cancelled})
        if (statusText(s) == text.trimmed().toLower()) return s;
    return std::nullopt;
}

// Tests the request first, then in one transaction makes sure that no other stock-take runs at the
// location, inserts the document and copies the matching stock rows into its lines. A refusal on
// the way comes before the commit, so no document without lines is kept.
Document openStockTake(const OpenRequest& request) {
    Connection& c = db();
    const QString location = request.locationCode.trimmed();
    if (c.query(QStringLiteral("SELECT 1 FROM {Inventory.tbInvLocation} WHERE LocationID = ?"),
                {location})
            .eof())
        throw Error(Error::ItemNotFound, QStringLiteral("Stock-take"),
                    QStringLiteral("There is no location with the code \"%1\".").arg(location));
    // The count sheet command opens one without a user, as it always printed sheets.
    if (!gUserID.isEmpty()) requireLocationAccess(location);
    // No limit at all is accepted. A given one must lie above 0 and not above 1000: 1000 passes, 0
    // and 1000.5 do not, and isfinite turns away NaN and infinity.
    if (const std::optional<double> limit = request.varianceLimit;
        limit && !(std::isfinite(*limit) && *limit > 0 && *limit <= kMostVarianceLimit))
        throw refusal(QStringLiteral("The variance limit %1 is not a percentage above 0 and up "
                                     "to %2.")
                          .arg(*limit)
                          .arg(kMostVarianceLimit));

    // The search for a running stock-take and the insert must share this transaction: with the
    // search outside it, two users opening at the same moment could both find none.
    platform::db::Transaction tx(c, /*writeLock=*/true);
    if (const auto running = stockTakeInProgress(location))
        throw refusal(QStringLiteral("Location %1 already has stock-take %2 in progress (%3): "
                                     "finish or cancel it first.")
                          .arg(location, running->number, statusText(running->status)));
    // Movements and other counts are later compared with this moment, so it is read once, from the
    // server's clock, and used for both the number and SnapshotDate.
    const DateTime snapshot = Clock::serverNow();
    // Within one second a cancelled stock-take's number is taken: the next gets a suffix.
    QString number = sheetNumber(location, snapshot);
    // The suffix starts at 2: with CS-MAIN-20240305-140709 taken, CS-MAIN-20240305-140709-2 is
    // tried, then -3. The number must be unique, since documents are found by it and adjustments
    // carry it as TransNum.
    for (int n = 2; c.query(QStringLiteral("SELECT 1 FROM {Inventory.tbInvStockTake}"
                                           " WHERE DocumentNumber = ?"),
                            {number})
                        .hasAtLeast(1);
         ++n)
        number = sheetNumber(location, snapshot) + QStringLiteral("-%1").arg(n);
    const Value groupCode =
        request.filter.groupCode ? Value(*request.filter.groupCode) : Value::null();
    const Value expiryBefore = request.filter.expiryBefore
                                   ? Value(DateTime::fromQDate(*request.filter.expiryBefore))
                                   : Value::null();
    c.execute(QStringLiteral("INSERT INTO {Inventory.tbInvStockTake} (DocumentNumber, LocationID,"
                             " Status, OpenedBy, SnapshotDate, GroupCode, ExpiryBefore, Blind,"
                             " ApprovalRequired, VarianceLimit)"
                             " VALUES (?, ?, 'open', ?, ?, ?, ?, ?, ?, ?)"),
              {number, location, gUserID, snapshot, groupCode, expiryBefore,
               Value(request.blind ? 1 : 0), Value(request.approvalRequired ? 1 : 0),
               request.varianceLimit ? Value(*request.varianceLimit) : Value::null()});
    const Value id = c.query(QStringLiteral("SELECT StockTakeID FROM {Inventory.tbInvStockTake}"
                                            " WHERE DocumentNumber = ?"),
                             {number})
                         .field("StockTakeID");

    // The products the count sheet lists: active products at active stock rows.
    QString snapshotRows = QStringLiteral(
        "INSERT INTO {Inventory.tbInvStockTakeLine} (StockTakeID, ItemID, SnapshotOnHand,"
        " SnapshotExpiry) SELECT ?, I.ItemID, COALESCE(I.OnHand, 0), I.ExpiryDate"
        " FROM {Inventory.tbInvent} I JOIN {Inventory.tbInvMaster} M ON M.ItemID = I.ItemID"
        " WHERE I.LocationID = ? AND COALESCE(I.ItemStatus, 0) = 0"
        " AND COALESCE(M.ItemStatus, 0) = 0");
    // Each condition appended below adds its parameter at the same time, so markers and values
    // stay in step. The expiry filter is strict: with 1 June given, stock expiring on 31 May is
    // listed and on 1 June is not. A stock row without an expiry date fails the comparison and is
    // left out as well.
    platform::db::Parameters params = {id, location};
    if (request.filter.groupCode) {
        snapshotRows += QStringLiteral(" AND M.GroupCode = ?");
        params << groupCode;
    }
    if (request.filter.expiryBefore) {
        snapshotRows += QStringLiteral(" AND I.ExpiryDate < ?");
        params << expiryBefore;
    }
    // With no row inserted the exception passes over the commit, so the document row inserted
    // above is not kept.
    if (c.execute(snapshotRows, params) == 0)
        throw refusal(QStringLiteral("No active product of location %1 matches the stock-take's "
                                     "filter: nothing to count.")
                          .arg(location));
    Header opened = header(c, number);
    tx.commit();
    return opened.document;
}

// With neither limit present the result is empty, and recordCounts then holds no line.
std::optional<double> varianceLimit(const Document& document, std::optional<double> otherwise) {
    return document.varianceLimit ? document.varianceLimit : otherwise;
}

// Looks for the three statuses that requireInProgress lets through; the two must agree.
// openStockTake allows one such document per location, so the first row is the answer.
std::optional<Document> stockTakeInProgress(const QString& locationCode) {
    RecordSet rs = db().query(QStringLiteral("SELECT ") + kDocumentColumns +
                                  QStringLiteral(" FROM {Inventory.tbInvStockTake} D"
                                                 " WHERE D.LocationID = ? AND D.Status IN"
                                                 " ('open', 'counted', 'approved')"),
                              {locationCode.trimmed()});
    if (rs.eof()) return std::nullopt;
    return readDocument(rs);
}

// Reads without a lock, so the status can change right after. Throws ItemNotFound for an unknown
// number.
Document findStockTake(const QString& number) {
    return header(db(), number.trimmed()).document;
}

// An empty list of locations means every location, not none. The newest snapshot comes first; the
// higher StockTakeID decides between equal ones.
std::vector<Document> listStockTakes(const QStringList& locationCodes) {
    QString statement = QStringLiteral("SELECT ") + kDocumentColumns +
                        QStringLiteral(" FROM {Inventory.tbInvStockTake} D");
    platform::db::Parameters params;
    if (!locationCodes.isEmpty()) {
        QStringList markers;
        for (const QString& code : locationCodes) {
            markers << QStringLiteral("?");
            params << code.trimmed();
        }
        statement += QStringLiteral(" WHERE D.LocationID IN (%1)").arg(markers.join(u','));
    }
    statement += QStringLiteral(" ORDER BY D.SnapshotDate DESC, D.StockTakeID DESC");
    std::vector<Document> list;
    for (RecordSet rs = db().query(statement, params); !rs.eof(); rs.moveNext())
        list.push_back(readDocument(rs));
    return list;
}

std::vector<DocumentLine> stockTakeLines(const QString& number) {
    Connection& c = db();
    return readLines(c, header(c, number.trimmed()));
}

// Take the mark before reading the lines with stockTakeLines. A change that falls between the two
// is then reported again by linesChangedSince; with the mark taken last it would be missed. Both
// movement fields start at the same row, as there is no earlier call to overlap with.
LinesMark linesMark(const QString& number) {
    RecordSet rs = db().query(QStringLiteral("SELECT ") + kMarks +
                                  QStringLiteral(" FROM {Inventory.tbInvStockTake} D"
                                                 " WHERE D.DocumentNumber = ?"),
                              {number.trimmed()});
    if (rs.eof())
        throw Error(Error::ItemNotFound, QStringLiteral("Stock-take"),
                    QStringLiteral("There is no stock-take numbered \"%1\".").arg(number));
    const qint64 last = wholeField(rs, "LastMovement");
    return {wholeField(rs, "LastChange"), last, last};
}

// Works in a chain, each call taking the mark of the previous answer. One statement reads the
// document, both marks and the count of new movements at the location, so a call that finds
// nothing new costs one query. The document is filled each time, so a change of status arrives
// even without changed lines.
ChangedLines linesChangedSince(const QString& number, const LinesMark& since) {
    Connection& c = db();
    RecordSet rs = c.query(
        QStringLiteral("SELECT ") + kDocumentFields + QStringLiteral(", ") + kMarks +
            QStringLiteral(
                ", (SELECT COUNT(*) FROM {Inventory.tbInvStockCard} C WHERE"
                " C.StockCardID > ? AND COALESCE(C.LocationID, '') = D.LocationID) AS NewMovements"
                " FROM {Inventory.tbInvStockTake} D WHERE D.DocumentNumber = ?"),
        {whole(since.movementFrom), number.trimmed()});
    if (rs.eof())
        throw Error(Error::ItemNotFound, QStringLiteral("Stock-take"),
                    QStringLiteral("There is no stock-take numbered \"%1\".").arg(number));
    ChangedLines changed;
    changed.document = readDocument(rs);
    // movementFrom trails one call behind lastMovement. From 5, 100, 100 with card row 130 as the
    // highest, the new mark is 5, 100, 130: the next call looks above 100 again, and the one after
    // it above 130. A row numbered 120 that is committed only after row 130 was seen is thus still
    // found, at the price of reading some lines twice. The maximum keeps a mark from going
    // backwards.
    changed.mark = {std::max(since.change, wholeField(rs, "LastChange")), since.lastMovement,
                    std::max(since.lastMovement, wholeField(rs, "LastMovement"))};
    if (changed.mark.change == since.change && wholeField(rs, "NewMovements") == 0) return changed;
    const Header h{rs.field("StockTakeID"), changed.document};
    QStringList items;
    // Stops at 501 products, one more than kMostChangedItems, which is enough to know that the
    // list is too long; with exactly 500 the lines are still read by product.
    for (RecordSet it =
             c.query(kChangedItems, {h.id, whole(since.change), whole(since.movementFrom),
                                     h.document.locationCode});
         !it.eof() && items.size() <= kMostChangedItems; it.moveNext())
        items << it.field("ItemID").toText();
    // Stock card rows of products the stock-take does not cover bring nothing.
    if (items.size() > kMostChangedItems)
        changed.lines = readLines(c, h);
    else if (!items.isEmpty())
        changed.lines = readLines(c, h, items);
    return changed;
}

CountOutcome recordCount(const QString& number, const CountEntry& entry) {
    return recordCounts(number, {entry}).front();
}

// All entries are recorded or none: the first refusal throws before the commit. The outcomes come
// back in the order of the entries, one for each.
std::vector<CountOutcome> recordCounts(const QString& number,
                                       const std::vector<CountEntry>& entries) {
    Connection& c = db();
    platform::db::Transaction tx(c, /*writeLock=*/true);
    const Header h = header(c, number.trimmed(), /*lock=*/true);
    requireInProgress(h.document);
    requireLocationAccess(h.document.locationCode);

    struct Known {
        bool counted;
        bool held;
        double snapshot;
        bool posted;
        double count;
        Value expiry;
        QString counter;
    };
    // The lines as they stood before this call, read in one query instead of one for each entry.
    // Posted comes from the adjustments, as in kLines, because postStockTake sets no mark on the
    // line.
    QHash<QString, Known> known;
    for (RecordSet rs = c.queryForward(
             QStringLiteral(
                 "SELECT L.ItemID, L.Counted, L.HeldForRecount, L.SnapshotOnHand, L.CountedExpiry,"
                 " L.CountedBy,"
                 " CASE WHEN EXISTS (SELECT 1 FROM {Inventory.tbInvAdjustment} A"
                 " WHERE A.LocationID = ? AND A.TransNum = ? AND A.ItemID = L.ItemID)"
                 " THEN 1 ELSE 0 END AS Posted"
                 " FROM {Inventory.tbInvStockTakeLine} L WHERE L.StockTakeID = ?"),
             {h.document.locationCode, h.document.number, h.id});
         !rs.eof(); rs.moveNext())
        known.insert(rs.field("ItemID").toText(),
                     {!rs.field("Counted").isNull(), rs.field("HeldForRecount").toInt32() != 0,
                      platform::nullTo(rs.field("SnapshotOnHand"), Value(0.0)).toDouble(),
                      rs.field("Posted").toInt32() != 0,
                      platform::nullTo(rs.field("Counted"), Value(0.0)).toDouble(),
                      rs.field("CountedExpiry"), text(rs, "CountedBy")});

    const Value change = nextChange(c, h.id);
    std::vector<CountOutcome> outcomes;
    outcomes.reserve(entries.size());
    QSet<QString> seen;
    for (const CountEntry& e : entries) {
        const QString item = e.itemID.trimmed();
        const auto k = known.constFind(item);
        if (k == known.constEnd())
            throw refusal(QStringLiteral("Product %1 is not on stock-take %2.").arg(item, number));
        if (k->posted)
            throw refusal(QStringLiteral("Product %1 is already posted under stock-take %2.")
                              .arg(item, number));
        // Two entries for one product would both be judged against the same earlier state, and the
        // later would overwrite the earlier unnoticed.
        if (seen.contains(item))
            throw refusal(QStringLiteral("Product %1 is counted twice in one go.").arg(item));
        seen.insert(item);
        // 12.5, -1 and NaN are refused; 0 is a valid count.
        if (!std::isfinite(e.counted) || e.counted < 0 || e.counted != std::floor(e.counted))
            throw refusal(QStringLiteral("The count %1 of product %2 is not a whole number of "
                                         "units, 0 or more.")
                              .arg(e.counted)
                              .arg(item));
        const Value expiry = e.expiry.isEmpty() ? Value::null() : e.expiry;
        // The same count, expiry day and user again change nothing unless the caller says that a
        // repeat is a recount. This is what lets a file be imported twice: the line keeps its
        // time, its hold and its change number. The same count by another user goes on as a
        // recount.
        if (k->counted && !e.repeatIsRecount && k->count == e.counted && k->counter == gUserID &&
            sameDate(k->expiry, expiry)) {
            outcomes.push_back(CountOutcome::Unchanged);
            continue;
        }
        // Only a first count can be held, measured against the snapshot's balance. If a first
        // count of 5 is held, the next one recorded is a recount whatever its value: Recounted
        // becomes 1, the hold is lifted and the new count replaces the 5.
        const bool recount = k->counted;
        const std::optional<double> limit = varianceLimit(h.document, e.variancePercent);
        const bool held =
            !recount && limit && counting::needsSecondLook(e.counted, k->snapshot, *limit);
        c.executeLater(
            QStringLiteral(
                "UPDATE {Inventory.tbInvStockTakeLine} SET Counted = ?, CountedExpiry = ?,"
                " Justification = ?, CountedBy = ?, CountedDate = {now}, Recounted = ?,"
                " HeldForRecount = ?, ChangeNumber = ? WHERE StockTakeID = ? AND ItemID = ?"),
            {e.counted, expiry, e.justification.isEmpty() ? Value::null() : Value(e.justification),
             gUserID, Value(recount ? 1 : 0), Value(held ? 1 : 0), change, h.id, item});
        outcomes.push_back(held      ? CountOutcome::Held
                           : recount ? CountOutcome::Recounted
                                     : CountOutcome::Recorded);
    }
    // Comes after the updates, since it looks for lines still without a count.
    settleCountedStatus(c, h.id);
    tx.commit();
    return outcomes;
}

// Approves what has been counted so far: one counted line suffices, and the others are left to the
// choice for uncounted lines made at posting. A user who stands as CountedBy on a line cannot
// approve. Recording counts later takes the approval away again.
void approveStockTake(const QString& number) {
    Connection& c = db();
    platform::db::Transaction tx(c, /*writeLock=*/true);
    const Header h = header(c, number.trimmed(), /*lock=*/true);
    const Document& d = h.document;
    requireInProgress(d);
    requireLocationAccess(d.locationCode);
    if (!d.approvalRequired)
        throw refusal(QStringLiteral("Stock-take %1 does not require approval.").arg(d.number));
    if (d.status == DocumentStatus::Approved)
        throw refusal(
            QStringLiteral("Stock-take %1 is already approved by %2.").arg(d.number, d.approvedBy));
    if (d.counted == 0)
        throw refusal(QStringLiteral("Stock-take %1 has no count to approve yet.").arg(d.number));
    if (c.query(QStringLiteral("SELECT 1 FROM {Inventory.tbInvStockTakeLine} WHERE StockTakeID = ?"
                               " AND CountedBy = ?"),
                {h.id, gUserID})
            .hasAtLeast(1))
        throw refusal(QStringLiteral("User %1 counted lines of stock-take %2 and cannot approve "
                                     "it: another user must.")
                          .arg(gUserID, d.number));
    // Approval accepts held counts as they are, so that the posting takes them. The new change
    // number makes linesChangedSince report the released lines; without it a caller following them
    // would go on showing them as held.
    c.execute(QStringLiteral("UPDATE {Inventory.tbInvStockTakeLine} SET HeldForRecount = 0,"
                             " ChangeNumber = ? WHERE StockTakeID = ? AND HeldForRecount = 1"),
              {nextChange(c, h.id), h.id});
    // Set directly and not through settleCountedStatus, which would wipe the approval.
    c.execute(QStringLiteral("UPDATE {Inventory.tbInvStockTake} SET Status = 'approved',"
                             " ApprovedBy = ?, ApprovedDate = {now} WHERE StockTakeID = ?"),
              {gUserID, h.id});
    tx.commit();
}

// Changes the document row only; the lines stay and the number stays taken. Adjustments are not
// taken back here, so a single posted line is enough to refuse.
void cancelStockTake(const QString& number) {
    Connection& c = db();
    platform::db::Transaction tx(c, /*writeLock=*/true);
    const Header h = header(c, number.trimmed(), /*lock=*/true);
    requireInProgress(h.document);
    requireLocationAccess(h.document.locationCode);
    if (h.document.posted > 0)
        throw refusal(QStringLiteral("Stock-take %1 has %2 posted lines: it cannot be cancelled; "
                                     "post the rest instead.")
                          .arg(h.document.number)
                          .arg(h.document.posted));
    c.execute(QStringLiteral("UPDATE {Inventory.tbInvStockTake} SET Status = 'cancelled',"
                             " ClosedBy = ?, ClosedDate = {now} WHERE StockTakeID = ?"),
              {gUserID, h.id});
    tx.commit();
}

// Sorts each line into an outcome, gives those fit to post to postCounts, carries their results
// back and closes the document when nothing is left waiting. It opens no transaction around the
// run, so lines posted before a stop stay posted. A repeated run finds their adjustments, reports
// them as AlreadyPosted and goes on with the rest.
PostRun postStockTake(const QString& number, const PostRequest& request,
                      const std::function<void(int, int)>& progress,
                      const std::function<bool()>& stopRequested) {
    const Document d = findStockTake(number);
    requireInProgress(d);
    requireLocationAccess(d.locationCode);
    if (d.approvalRequired && d.status != DocumentStatus::Approved)
        throw refusal(QStringLiteral("Stock-take %1 requires approval by a user who did not count "
                                     "it: nothing was posted.")
                          .arg(d.number));

    CountRun run;
    run.locationCode = d.locationCode;
    run.userID = gUserID;
    run.documentNumber = d.number;
    run.defaultJustification = request.justification.isEmpty()
                                   ? QStringLiteral("STOCK-TAKE %1").arg(d.number)
                                   : request.justification;
    run.countDate = d.snapshotDate;

    PostRun result;
    std::vector<CheckedLine> toPost;
    std::vector<size_t> postedAt; // which result line each checked line is
    // Set by lines that still need work, a held one or, under Wait, an uncounted one, and keeps
    // the document from being closed. Refused lines do not set it.
    bool waiting = false;
    for (const DocumentLine& l : stockTakeLines(d.number)) {
        PostedLine out{l.itemID, PostedLine::Outcome::Posted, {}};
        const bool zero = !l.counted && request.uncounted == Uncounted::Zero;
        // The order matters. An adjustment settles the line before anything else is asked, and a
        // hold is asked before the stock row, so that a held line keeps the document waiting. The
        // last two tests are for lines that would otherwise be posted.
        if (l.posted) {
            out.outcome = PostedLine::Outcome::AlreadyPosted;
        } else if (l.heldForRecount) {
            out.outcome = PostedLine::Outcome::Held;
            waiting = true;
        } else if (!l.counted && !zero) {
            out.outcome = PostedLine::Outcome::Uncounted;
            waiting = waiting || request.uncounted == Uncounted::Wait;
        } else if (!l.stockRow) {
            out.outcome = PostedLine::Outcome::Refused;
            out.reason = QStringLiteral("no stock row at the location any more");
        } else if (l.countedSinceSnapshot) {
            out.outcome = PostedLine::Outcome::Refused;
            out.reason = QStringLiteral("counted again on %1, after the stock-take's snapshot")
                             .arg(platform::format(l.lastCount,
                                                   QStringLiteral("mm/dd/yyyy hh:Nn:ss AM/PM")));
        } else {
            // Good is the only status postCounts takes up. onHand is the balance as read now, not
            // the snapshot's; postOne reads it again if it has changed by then. An uncounted line
            // gets here only under Zero and is posted as 0.
            CheckedLine c;
            c.status = CheckedLine::Status::Good;
            c.itemID = l.itemID;
            c.name = l.name;
            c.onHand = l.onHand;
            c.counted = l.counted.value_or(0);
            c.countedText = counting::onHandText(c.counted);
            c.averageCost = l.averageCost;
            // The expiry found by the counter wins; without one the stock row keeps its own.
            c.expiry = !l.countedExpiry.isNull() ? Value(l.countedExpiry.toDate())
                       : l.expiry.isNull()       ? Value::null()
                                                 : Value(l.expiry.toDate());
            c.justification =
                l.justification.isEmpty() ? run.defaultJustification : l.justification;
            toPost.push_back(std::move(c));
            // Must come before the push_back on result.lines, whose size is still this line's
            // index. With A already posted, B good, C uncounted and D good, postedAt holds 1 and
            // 3.
            postedAt.push_back(result.lines.size());
        }
        result.lines.push_back(std::move(out));
    }

    // The outcomes come back as statuses in toPost. With nothing to post it returns without a
    // stop, so a document whose lines are all posted already is closed below.
    const PostingProgress posting = postCounts(toPost, run, progress, stopRequested);
    result.posted = posting.posted;
    for (size_t i = 0; i < toPost.size(); ++i) {
        PostedLine& out = result.lines[postedAt[i]];
        switch (toPost[i].status) {
        case CheckedLine::Status::Posted:
            break;
        case CheckedLine::Status::AlreadyPosted:
            out.outcome = PostedLine::Outcome::AlreadyPosted;
            break;
        case CheckedLine::Status::Refused:
            out.outcome = PostedLine::Outcome::Refused;
            out.reason = toPost[i].reason;
            break;
        case CheckedLine::Status::Held: // not given to the posting
        case CheckedLine::Status::Good: // the run stopped before it
            // The outcome is shared with lines nobody counted; the reason tells them apart.
            out.outcome = PostedLine::Outcome::Uncounted;
            out.reason = QStringLiteral("not posted: the run stopped");
            break;
        }
    }
    if (posting.stoppedAt) {
        result.stopped = true;
        result.failure = posting.failure;
    }
    result.status = d.status;
    if (!result.stopped && !waiting) {
        Connection& c = db();
        // The status is asked again because the document was not locked during the run: one that
        // was cancelled or posted meanwhile is not overwritten.
        c.execute(QStringLiteral("UPDATE {Inventory.tbInvStockTake} SET Status = 'posted',"
                                 " ClosedBy = ?, ClosedDate = {now} WHERE DocumentNumber = ?"
                                 " AND Status IN ('open', 'counted', 'approved')"),
                  {gUserID, d.number});
        result.status = DocumentStatus::Posted;
    }
    return result;
}

} // namespace countwell::stocktake
