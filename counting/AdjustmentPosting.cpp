/*
 * Posts physical count corrections and words their outcome for the clerk. PostAdjustment picks the
 * path by engine: on SQLite the checks and writes run here in one transaction, on other engines a
 * stored procedure does the work and its text answer is mapped to the same PostingResult values.
 * Both paths fill PostingDetails, from which the messages about older counts are built. When the
 * connection breaks before a server's answer arrives, readBackPosting asks for the outcome by the
 * save's attempt identifier, and readBackMessage turns that into text.
 */
#include "counting/AdjustmentPosting.h"

#include "counting/EntryRules.h"
#include "counting/ProductCheck.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "platform/value/Conversions.h"
#include "platform/value/Error.h"
#include "services/Clock.h"
#include "services/modMain.h"

#include <QElapsedTimer>
#include <QThread>
#include <QUuid>

namespace countwell::counting {

namespace {

using platform::Value;
using platform::db::Connection;

// The rule the server's posting keeps: an active user, assigned to the location or granted
// every one. The host's own access code is not believed here.
const QString kUserMayPost = QStringLiteral(
    "SELECT 1 FROM {Inventory.tbInvUser} U WHERE U.UserID = ?"
    " AND (U.Status IS NULL OR U.Status <> 'I')"
    " AND (U.AccessCode = 'A' OR EXISTS (SELECT 1 FROM {Inventory.tbInvUserLocation} L"
    " WHERE L.UserID = U.UserID AND L.LocationID = ?))");

// Reading the row under its lock also tells whether there is one to correct.
const QString kLockStockRow =
    QStringLiteral("SELECT OnHand, LastInventoryCount FROM {Inventory.tbInvent}"
                   " WHERE LocationID = ? AND ItemID = ? {forupdate}");

// Several history rows can share one TransDate; the highest AdjustmentID comes first, and
// userOfCount reads that row only.
const QString kLaterCountUser = QStringLiteral(
    "SELECT UserID FROM {Inventory.tbInvAdjustment} WHERE LocationID = ? AND ItemID = ?"
    " AND TransDate = ? ORDER BY AdjustmentID DESC");

// The history row takes the old balance from the stock row before the update changes it.
const QString kInsertHistory = QStringLiteral(
    "INSERT INTO {Inventory.tbInvAdjustment} (LocationID, ItemID, TransNum, TransDate,"
    " OldBalance, NewBalance, AverageCost, CorrectionDate, UserID, ExpiryDate, Purpose)"
    " SELECT :location, :item, :document, :when, A.OnHand, :counted, B.AverageCost, {now},"
    " :user, :expiry, :purpose"
    " FROM {Inventory.tbInvent} A LEFT OUTER JOIN {Inventory.tbInvMaster} B ON A.ItemID = B.ItemID"
    " WHERE A.ItemID = :item AND A.LocationID = :location");

// An older count was refused under the lock: the stock becomes the count carried forward by
// the stock card movements booked after it.
const QString kUpdateStock = QStringLiteral(
    "UPDATE {Inventory.tbInvent} SET"
    " OnHand = :counted + COALESCE((SELECT SUM(CASE"
    " WHEN S.SummaryCode IN ('PU', 'RT', 'PC', 'CC') THEN S.Quantity"
    " WHEN S.SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN -S.Quantity"
    " ELSE 0 END)"
    " FROM {Inventory.tbInvStockCard} S"
    " WHERE S.LocationID = :location AND S.ItemID = :item AND S.TransDate > :when), 0),"
    " ManualCount = :counted, LastInventoryCount = :when, ExpiryDate = :expiry"
    " WHERE LocationID = :location AND ItemID = :item");

const QString kPostedUnderDocument =
    QStringLiteral("SELECT 1 FROM {Inventory.tbInvAdjustment} WHERE LocationID = ? AND ItemID = ?"
                   " AND TransNum = ?");

// The placeholders are positional: postInProcess has to list its ten values in this column order.
const QString kInsertStockCard = QStringLiteral(
    "INSERT INTO {Inventory.tbInvStockCard} (LocationID, ItemID, TransDate, RefNum, SummaryCode,"
    " ItemType, Quantity, Balance, UserID, Consumption_Date)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Nn is the minutes, since mm already stands for the month.
const QString kDateTimePattern = QStringLiteral("mm/dd/yyyy Hh:Nn:ss AM/PM");

// Compared as the window shows a balance, so that 12 and 12.0 are one figure.
bool balanceChanged(const Value& locked, const QString& shownOnHand) {
    if (shownOnHand.isEmpty()) return false;
    // A null balance compares as 0. The comparison is between texts, so shownOnHand must be in the
    // form onHandText gives, or an unchanged balance would be refused.
    return onHandText(platform::nullTo(locked, Value(0.0)).toDouble()) != shownOnHand;
}

// Null and empty both become a default DateTime, which postInProcess tests with isZero to see that
// no count is on record yet.
platform::DateTime dateOrZero(const Value& v) {
    return v.isNull() || v.isEmpty() ? platform::DateTime() : v.toDate();
}

// Runs the checks in a fixed order, and the first that fails decides the result. Each refusal
// returns before any of the writes is issued and without a commit. Only Posted means that the
// history row, the stock row and the stock card row were all written.
PostingResult postInProcess(Connection& c, const Adjustment& a, PostingDetails& d) {
    const Value location(a.locationCode);
    const Value item(a.itemCode);
    const Value counted(a.countedQuantity);

    // The write lock is taken at the start, so that what the checks read cannot be changed by
    // another writer before the updates rest on it.
    platform::db::Transaction tx(c, /*writeLock=*/true);
    if (c.query(kUserMayPost, {a.userID, location}).eof()) return PostingResult::UserNotAllowed;
    if (!a.codeLikeCount.isEmpty() && IsItemCodeOrBarcode(a.codeLikeCount))
        return PostingResult::CountLooksLikeCode;
    // Declared outside the block because the balance is still needed after the record set has
    // gone.
    Value lockedOnHand;
    {
        const platform::db::RecordSet row = c.query(kLockStockRow, {location, item});
        if (row.eof()) return PostingResult::NoStockRow; // rolled back: nothing was written
        lockedOnHand = row.field("OnHand");
        // Filled whether or not that count turns out to be later, so the details of a Posted
        // result can carry the previous count's date too.
        d.laterCount = dateOrZero(row.field("LastInventoryCount"));
    }
    // Once the lock is held: the moment the count is applied.
    d.countDate = a.countDate ? *a.countDate : Clock::serverNow();
    // Only a strictly later count refuses this one: with a last count at 17:00:01 a count dated
    // 17:00:00 is refused, with one at 17:00:00 it passes.
    if (!d.laterCount.isZero() && d.laterCount > d.countDate) {
        // userOfCount queries HostConnection's connection, the one PostAdjustment passed in as c,
        // so it reads within this transaction.
        d.laterCountUser = userOfCount(a.locationCode, a.itemCode, d.laterCount);
        return PostingResult::OlderThanLastCount;
    }
    // Comes after the date check, so that when a later count has also moved the balance, the clerk
    // hears of that count and who made it.
    if (balanceChanged(lockedOnHand, a.shownOnHand)) return PostingResult::BalanceChanged;
    if (a.oncePerDocument &&
        !c.query(kPostedUnderDocument, {location, item, a.documentNumber}).eof())
        return PostingResult::AlreadyPosted;

    // One value dates the history row, the stock row and the stock card row. userOfCount finds a
    // history row by exact equality with LastInventoryCount, so the two must not drift apart even
    // by a second.
    const Value when(d.countDate);
    c.executeLaterNamed(kInsertHistory, {{"location", location},
                                         {"item", item},
                                         {"document", a.documentNumber},
                                         {"when", when},
                                         {"counted", counted},
                                         {"user", a.userID},
                                         {"expiry", a.expiry},
                                         {"purpose", historyPurpose(a)}});
    // A count of 120 followed by later movements of PU 30 and WD 10 sets OnHand to 120 + 30 - 10 =
    // 140, while ManualCount stays 120. A movement dated exactly at the count is not added.
    c.executeLaterNamed(kUpdateStock, {{"when", when},
                                       {"counted", counted},
                                       {"location", location},
                                       {"item", item},
                                       {"expiry", a.expiry}});
    // Quantity and Balance both take the count itself, not the difference: correcting 118 to 120
    // writes 120 twice. The code AD is in neither list of kUpdateStock, so a correction adds
    // nothing when another count is carried forward.
    c.executeLater(kInsertStockCard, {location, item, when, a.documentNumber, "AD", "P", counted,
                                      counted, a.userID, a.expiry});
    modMain::SaveUserLogLater(a.logLine);
    tx.commit();
    return PostingResult::Posted;
}

// An empty codeLikeCount or attempt means that the field is not in use, and the server is told so
// with a null.
Value textOrNull(const QString& text) {
    return text.isEmpty() ? Value::null() : Value(text);
}

// Matches the procedure's wording exactly, letter case and blanks included. A text that is not in
// the table throws instead of passing for a refusal, so a new result needs its entry here as well
// as in the enum.
PostingResult resultOf(const QString& text) {
    static const std::pair<const char*, PostingResult> results[] = {
        {"posted", PostingResult::Posted},
        {"no stock row", PostingResult::NoStockRow},
        {"balance changed", PostingResult::BalanceChanged},
        {"already posted", PostingResult::AlreadyPosted},
        {"older than the last count", PostingResult::OlderThanLastCount},
        {"user not allowed", PostingResult::UserNotAllowed},
        {"count looks like a code", PostingResult::CountLooksLikeCode}};
    for (const auto& [name, result] : results)
        if (text == QLatin1String(name)) return result;
    // Kept apart from unknown answers because here it is certain that nothing was saved, and the
    // message can say so.
    if (text == QLatin1String("given up"))
        throw platform::Error(platform::Error::DatabaseError, QStringLiteral("Countwell"),
                              QStringLiteral("This save was given up after the connection to "
                                             "the database server broke, so it was not saved."));
    throw platform::Error(platform::Error::DatabaseError, QStringLiteral("Countwell"),
                          QStringLiteral("The database's posting answered \"%1\", which this "
                                         "version does not know. Nothing is known to be saved.")
                              .arg(text));
}

// What the server's function is given for a posting.
platform::db::Parameters serverArguments(const Adjustment& a) {
    // The window's text becomes a number for the server, unlike in balanceChanged, which compares
    // texts. Null asks for no comparison.
    const Value shown =
        a.shownOnHand.isEmpty() ? Value::null() : Value(countedQuantity(a.shownOnHand));
    // The values carry no names, so their order alone tells the procedure which is which. Single
    // and batched postings both use this list.
    return {a.locationCode,
            a.itemCode,
            a.documentNumber,
            a.countDate ? Value(*a.countDate) : Value::null(),
            a.countedQuantity,
            a.userID,
            a.expiry,
            historyPurpose(a),
            a.logLine,
            shown,
            textOrNull(a.codeLikeCount),
            a.oncePerDocument,
            textOrNull(a.attempt)};
}

// Reads the procedure's single row for both the single and the batched posting. No row at all is
// an error and not a refusal, since it says nothing about what was saved. The details are filled
// first because resultOf can throw.
PostingResult serverAnswer(const platform::db::RecordSet& rs, PostingDetails& d) {
    if (rs.eof())
        throw platform::Error(platform::Error::DatabaseError, QStringLiteral("Countwell"),
                              QStringLiteral("The database's posting gave no answer."));
    d.countDate = dateOrZero(rs.field("CountDate"));
    d.laterCount = dateOrZero(rs.field("LaterCount"));
    d.laterCountUser = platform::nullTo(rs.field("LaterCountUser"), QString()).toText();
    return resultOf(rs.field("Result").toText());
}

// One round trip: the server's function does the whole posting in its own transaction.
PostingResult postOnServer(Connection& c, const Adjustment& a, PostingDetails& d) {
    return serverAnswer(c.callProcedure(QStringLiteral("Inventory"),
                                        QStringLiteral("sp_Inv_PostAdjustment"),
                                        serverArguments(a)),
                        d);
}

// Changes the description only; number and source stay, so a caller that tests for LockTimeout
// still recognises the error.
platform::Error lockTimeout(const platform::Error& e, const Adjustment& a) {
    // An SQLite file is locked whole, and the engine's words name the file and who holds it.
    if (HostConnection::SQLConnection().dialect().engine() == platform::db::Engine::SQLite)
        return e;
    return platform::Error(
        e.number(), e.source(),
        QStringLiteral("Another workstation is saving product %1 at location %2 right now. "
                       "Nothing was saved; save again in a moment.")
            .arg(a.itemCode, a.locationCode));
}

// A failover takes longer; the clerk is told then what to look at.
constexpr int ReadBackSeconds = 5;
// When each try fails at once, about ten of these pauses fit into the 5000 ms before
// readBackPosting gives up. The time spent in the tries counts towards the limit too.
constexpr int ReadBackPauseMs = 500;

// Takes the save as posted only when the row agrees with it in location, product, user and count.
// Any other answer but "not posted" ends with a failure text, even one that says "posted".
ReadBack answerOf(const platform::db::RecordSet& rs, const Adjustment& a) {
    ReadBack back;
    // No row gives an empty result, so the conditions below stop at their first test and no field
    // of a missing row is read.
    const QString result = rs.eof() ? QString() : rs.field("Result").toText();
    if (result == QLatin1String("not posted")) {
        back.outcome = ReadBack::Outcome::NotSaved;
        return back;
    }
    // Blanks are trimmed from the stored side only; the caller has to pass a trimmed text, as
    // Adjustment requires of its codes and as the call for the user does itself.
    const auto same = [&](const char* column, const QString& sent) {
        return trimBlanks(platform::nullTo(rs.field(column), QString()).toText()) == sent;
    };
    if (result == QLatin1String("posted") && same("LocationID", a.locationCode) &&
        same("ItemID", a.itemCode) && same("UserID", trimBlanks(a.userID)) &&
        platform::nullTo(rs.field("NewBalance"), Value(0.0)).toDouble() == a.countedQuantity) {
        back.outcome = ReadBack::Outcome::Saved;
        back.countDate = dateOrZero(rs.field("TransDate"));
        return back;
    }
    back.failure = QStringLiteral("the database's answer about the save does not match it");
    return back;
}

} // namespace

// Gives the UUID as 36 characters, with its hyphens but without braces.
QString newAttempt() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool postingAnswerLost() {
    return HostConnection::SQLConnection().answerLost();
}

// Turns an error of the query into a ReadBack with its failure text instead of throwing, so that
// the clerk still gets a message. It blocks the calling thread while it waits between tries.
ReadBack readBackPosting(const Adjustment& a) {
    Connection& c = HostConnection::SQLConnection();
    // On SQLite the posting runs in this process and postInProcess does not store the attempt, so
    // there is nothing to look up.
    if (a.attempt.isEmpty() || c.dialect().engine() == platform::db::Engine::SQLite) {
        ReadBack none;
        none.failure = QStringLiteral("the save carries nothing to read it back by");
        return none;
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            // Asking again is safe: an answer given once stays the answer.
            return answerOf(c.callProcedure(QStringLiteral("Inventory"),
                                            QStringLiteral("sp_Inv_PostingOutcome"), {a.attempt}),
                            a);
        } catch (const std::exception& e) {
            // Only a broken connection is worth another try; any other error ends the wait at
            // once. The limit is looked at after a failed try, so the first try is made in any
            // case.
            if (!c.isBroken() || waited.elapsed() >= ReadBackSeconds * 1000) {
                ReadBack none;
                none.failure = platform::describe(e);
                return none;
            }
            QThread::msleep(ReadBackPauseMs);
        }
    }
}

// Each text opens with the same account of the break and then differs by outcome. When the outcome
// is not known, the clerk is sent to the stock card before saving again, because the first save
// may have gone in.
QString readBackMessage(const Adjustment& a, const QString& locationName, const ReadBack& back) {
    const QString broke = QStringLiteral("The connection to the database server broke while the "
                                         "count of %1 at %2 was being saved, before its answer "
                                         "came. ")
                              .arg(a.itemCode, locationName);
    switch (back.outcome) {
    case ReadBack::Outcome::Saved:
        return broke + QStringLiteral("It was read back from the database: the count was saved, "
                                      "dated %1.")
                           .arg(platform::format(Value(back.countDate), kDateTimePattern));
    case ReadBack::Outcome::NotSaved:
        return broke + QStringLiteral("It was read back from the database: the count was not "
                                      "saved. What you typed is still here: save it again.");
    // Without a default, a compiler that warns about unhandled enumerators points out an outcome
    // added later that has no text.
    case ReadBack::Outcome::NotKnown:
        break;
    }
    QString why = back.failure.trimmed();
    // The reason is set in brackets in mid-sentence, so "timed out." goes in as "timed out".
    if (why.endsWith(u'.')) why.chop(1);
    return broke + QStringLiteral("The server could not be asked again (%1), so whether the "
                                  "count was saved is still not known. What you typed is still "
                                  "here. Before you save it again, look at the product's stock "
                                  "card, or check the product again once the server is back: a "
                                  "saved count shows as its last count.")
                       .arg(why);
}

// 118, 120 and 0000042 give "Update Physical Count From 118 to 120 Product Code:0000042".
QString postingLogLine(const QString& onHand, const QString& manualCount,
                       const QString& productCode) {
    return QStringLiteral("Update Physical Count From ") + onHand + QStringLiteral(" to ") +
           manualCount + QStringLiteral(" Product Code:") + productCode;
}

// Needs the exact date of the count as stored. Empty when no history row carries that date or its
// user is null, and the messages then leave the user out.
QString userOfCount(const QString& locationCode, const QString& itemCode, platform::DateTime when) {
    const platform::db::RecordSet by =
        HostConnection::SQLConnection().query(kLaterCountUser, {locationCode, itemCode, when});
    return by.eof() ? QString() : platform::nullTo(by.field("UserID"), QString()).toText();
}

// Both posting paths take the purpose from here, so a recount reads the same on each engine:
// "CYCLE COUNT" becomes "CYCLE COUNT (RECOUNT)".
QString historyPurpose(const Adjustment& a) {
    return a.recount ? a.justification + QStringLiteral(" (RECOUNT)") : a.justification;
}

// A refusal is a return value; an exception means that the posting itself failed. details may be
// null, and it is written only once a result is there, so after an exception it holds what it held
// before.
PostingResult PostAdjustment(const Adjustment& a, PostingDetails* details) {
    Connection& connection = HostConnection::SQLConnection();
    PostingDetails d;
    try {
        const PostingResult result = connection.dialect().engine() == platform::db::Engine::SQLite
                                         ? postInProcess(connection, a, d)
                                         : postOnServer(connection, a, d);
        if (details) *details = d;
        return result;
    } catch (const platform::Error& e) {
        if (e.number() != platform::Error::LockTimeout) throw;
        throw lockTimeout(e, a);
    }
}

// Gives one result for each adjustment, in the order of the batch. In the one-by-one branch a
// refusal does not stop the rest, and on SQLite each posting commits by itself, so an error thrown
// at the third leaves the first two posted.
std::vector<PostingResult> PostAdjustments(const std::vector<Adjustment>& batch,
                                           std::vector<PostingDetails>* details) {
    Connection& connection = HostConnection::SQLConnection();
    std::vector<PostingResult> results;
    // Sized in advance, so that the addresses handed to PostAdjustment stay valid and each entry
    // keeps the index of its adjustment.
    std::vector<PostingDetails> found(batch.size());
    // An empty batch also goes this way and returns no results, which is why batch.front() further
    // down can rely on an element.
    if (connection.dialect().engine() == platform::db::Engine::SQLite || batch.size() < 2) {
        for (size_t i = 0; i < batch.size(); ++i)
            results.push_back(PostAdjustment(batch[i], &found[i]));
    } else {
        std::vector<platform::db::Parameters> calls;
        for (const Adjustment& a : batch)
            calls.push_back(serverArguments(a));
        try {
            // The answers carry nothing that is matched to an adjustment: the loop below pairs
            // them by position, in the order of calls.
            const std::vector<platform::db::RecordSet> answers = connection.callProcedureBatch(
                QStringLiteral("Inventory"), QStringLiteral("sp_Inv_PostAdjustment"), calls);
            for (size_t i = 0; i < answers.size(); ++i)
                results.push_back(serverAnswer(answers[i], found[i]));
        } catch (const platform::Error& e) {
            if (e.number() != platform::Error::LockTimeout) throw;
            throw lockTimeout(e, batch.front());
        }
    }
    if (details) *details = std::move(found);
    return results;
}

// Meant for the details of an OlderThanLastCount result; with other results laterCount may be the
// zero date.
QString olderCountReason(const PostingDetails& d) {
    const QString when = platform::format(Value(d.laterCount), kDateTimePattern);
    const QString by =
        d.laterCountUser.isEmpty() ? when : when + QStringLiteral(" by ") + d.laterCountUser;
    return QStringLiteral("a later count is recorded (%1); this count would not change the stock")
        .arg(by);
}

QString olderCountMessage(const QString& itemCode, const QString& locationName,
                          const PostingDetails& d) {
    const QString when = platform::format(Value(d.laterCount), kDateTimePattern);
    // Brings its own leading blank, since %3%4 stand together below; without a user no stray blank
    // is left before the comma.
    const QString by = d.laterCountUser.isEmpty()
                           ? QString()
                           : QStringLiteral(" by user %1").arg(d.laterCountUser);
    // All five texts go in through one arg call, so a product code or location name that itself
    // contains %1 is not filled in again.
    return QStringLiteral("Product %1 at %2 was counted later, on %3%4, than this count of %5. "
                          "Saved, it would not change the stock. Nothing was saved.")
        .arg(itemCode, locationName, when, by,
             platform::format(Value(d.countDate), kDateTimePattern));
}

} // namespace countwell::counting
