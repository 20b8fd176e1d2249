#pragma once

#include "counting/Adjustment.h"

#include <vector>

namespace countwell::counting {

// Every result but Posted leaves nothing written.
enum class PostingResult {
    Posted,
    // The product has no stock row at the location (the location changed after the product
    // was checked).
    NoStockRow,
    // The locked balance is not the computer count shown (another workstation posted since it
    // was read).
    BalanceChanged,
    // Asked for once per document, and the document already corrected the product at the
    // location (another run of the same sheet).
    AlreadyPosted,
    // The stock row's last count is later than this count's date: applied, it would leave
    // the stock as it is while the history said otherwise (see PostingDetails).
    OlderThanLastCount,
    // The user code is unknown, inactive (Status "I"), or neither assigned to the location
    // nor granted every location (AccessCode "A").
    UserNotAllowed,
    // codeLikeCount is a product code or barcode: the clerk has to confirm it as a count.
    CountLooksLikeCode,
};

// What the posting found, beside its result.
struct PostingDetails {
    platform::DateTime countDate;  // the count date posted, or the one refused
    platform::DateTime laterCount; // OlderThanLastCount: the stock row's last count
    QString laterCountUser;        // and the user of its history row; empty when none
};

// Posts a correction on the host connection: the history row, the stock row, the stock card
// row and the activity log line, in one transaction that holds the stock row's lock from
// before it is read, and checks the rules above under that lock. On PostgreSQL it is one
// call of the kit's sp_Inv_PostAdjustment, which also keeps the login; on SQLite the same
// rules run here. Any error rolls everything back and reaches the caller.
PostingResult PostAdjustment(const Adjustment& adjustment, PostingDetails* details = nullptr);

// Several corrections, each checked and written as PostAdjustment does, in one round trip
// on PostgreSQL, where they commit together: the first error undoes the whole batch and
// reaches the caller (each correction is then posted, or not, whole). On SQLite each is
// posted in turn, in its own transaction, and an error leaves the earlier ones posted.
// One result (and one details entry) per correction, in order.
std::vector<PostingResult> PostAdjustments(const std::vector<Adjustment>& batch,
                                           std::vector<PostingDetails>* details = nullptr);

// What a save whose answer was lost came to, as read back from the database.
struct ReadBack {
    enum class Outcome {
        Saved,    // posted: the history row of the save was found
        NotSaved, // not posted, and given up so that it never is
        NotKnown, // the database could not be asked (failure says why)
    };
    Outcome outcome = Outcome::NotKnown;
    platform::DateTime countDate; // Saved: the count date it was posted with
    QString failure;              // NotKnown: why the database could not be asked
};

// Whether the last posting on the host connection reached the server and lost its answer
// on the way back (the connection broke, or the server did not answer in time): whether it
// was saved is then not known, until readBackPosting says.
bool postingAnswerLost();

// Opens the host connection again, trying for a few seconds while the server is not back,
// and asks the database whether the save with the adjustment's attempt was posted (its
// location, product, user and count must match). A save found not posted is given up on the
// server at the same time, so that a posting still on its way there is refused.
ReadBack readBackPosting(const Adjustment& adjustment);
// What the window tells the clerk about it, naming the product and location.
QString readBackMessage(const Adjustment& adjustment, const QString& locationName,
                        const ReadBack& back);

// The history's purpose for a correction: the justification as typed, and " (RECOUNT)" after
// it for a recount.
QString historyPurpose(const Adjustment& adjustment);

// The user of the history row of the product's count at `when` at the location (the latest,
// when several), as the posting names a later count; empty when the history holds none.
QString userOfCount(const QString& locationCode, const QString& itemCode, platform::DateTime when);

// Why a count older than the last one was refused, for a list of refused lines:
// "a later count is recorded (04/02/2025 10:00:00 AM by 10023); this count would not change
// the stock".
QString olderCountReason(const PostingDetails& details);
// The same as the window says it, naming the product and location and that nothing was saved.
QString olderCountMessage(const QString& itemCode, const QString& locationName,
                          const PostingDetails& details);

} // namespace countwell::counting
