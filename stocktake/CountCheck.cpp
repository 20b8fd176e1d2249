#include "stocktake/CountCheck.h"

#include "counting/AdjustmentPosting.h"
#include "counting/CountRules.h"
#include "counting/EntryRules.h"
#include "counting/ProductScan.h"
#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "platform/value/Conversions.h"
#include "platform/value/Error.h"
#include "services/modMain.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <cmath>
#include <map>

namespace countwell::stocktake {

namespace {

using platform::DateTime;
using platform::Error;
using platform::Value;
using Status = CheckedLine::Status;

// The window's justification box takes no more; a longer one could never come from it.
constexpr qsizetype kJustificationMaxLength = 255;

// A count is a plain number with a period for decimals, whatever the workstation's rules:
// the files travel between machines. No thousands separator either: "1,000" from a
// spreadsheet that writes decimal commas means one, and is refused rather than read as 1000.
// It must be whole: the window would round 12.5 to 13 and 0.0001 to 0, and a file posting
// what the clerk did not count is worse than one refused. Seven digits or more is what a
// code scanned into the count looks like, as the window judges it.
bool readCount(const QString& text, bool allowLarge, double& out, QString& reason) {
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = plain.toDouble(text, &ok);
    if (text.isEmpty() || !ok || !std::isfinite(v)) {
        reason = text.isEmpty()
                     ? QStringLiteral("no count")
                     : QStringLiteral("the count \"%1\" is not a number").arg(excerpt(text));
        return false;
    }
    if (v < 0) {
        reason = QStringLiteral("the count %1 is negative").arg(excerpt(text));
        return false;
    }
    constexpr double kNoCount = 1e15; // past it a double holds no whole number exactly
    if (v >= kNoCount) {
        reason = QStringLiteral("the count %1 is too large to be a count").arg(excerpt(text));
        return false;
    }
    if (v != std::floor(v)) {
        reason = QStringLiteral("the count %1 is not a whole number: counts are whole units")
                     .arg(excerpt(text));
        return false;
    }
    if (v >= 1e6 && !allowLarge) {
        reason = QStringLiteral("the count %1 has 7 digits or more, as a scanned code has: "
                                "large counts must be allowed to post it (--allow-large)")
                     .arg(excerpt(text));
        return false;
    }
    out = v;
    return true;
}

// The window's order (mm/dd/yyyy) or the ISO form; nothing else, so that 03/04 is never
// read the wrong way round. A spreadsheet shows a typed date with a two-digit year
// (12/31/27) unless told otherwise: that is this century's.
bool readExpiry(const QString& text, Value& out, QString& reason) {
    QDate d = QDate::fromString(text, QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid()) d = QDate::fromString(text, QStringLiteral("M/d/yyyy"));
    if (!d.isValid()) d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        d = QDate::fromString(text, QStringLiteral("M/d/yy"));
        if (d.isValid()) d = d.addYears(100);
    }
    if (!d.isValid() || d.year() < 100) {
        reason = QStringLiteral("the expiry \"%1\" is no date (mm/dd/yyyy)").arg(excerpt(text));
        return false;
    }
    out = Value(DateTime::fromQDate(d));
    return true;
}

// The figures of the stock row, in one read: a stock-take checks thousands of lines.
const QString kStockRow = QStringLiteral(
    "SELECT I.OnHand, I.ExpiryDate, I.LastInventoryCount, I.ItemStatus AS StockStatus,"
    " M.ItemStatus, M.ItemName,"
    " M.AverageCost FROM {Inventory.tbInvent} I LEFT JOIN {Inventory.tbInvMaster} M"
    " ON M.ItemID = I.ItemID WHERE I.LocationID = ? AND I.ItemID = ?");

bool knownProduct(platform::db::Connection& c, const QString& itemID) {
    return !c.query(QStringLiteral("SELECT ItemID FROM {Inventory.tbInvMaster} WHERE ItemID = ?"),
                    {itemID})
                .eof();
}

bool allDigits(const QString& code) {
    if (code.isEmpty()) return false;
    for (QChar ch : code)
        if (ch < u'0' || ch > u'9') return false;
    return true;
}

// A code as a number: what a spreadsheet makes of 000218.
QString numberKey(const QString& code) {
    qsizetype i = 0;
    while (i + 1 < code.size() && code[i] == u'0')
        ++i;
    return code.mid(i);
}

// The one product code of that number, when a spreadsheet dropped the code's leading
// zeros; empty when there is none or more than one.
QString codeOfNumber(platform::db::Connection& c, const QString& code) {
    if (!allDigits(code)) return {};
    QStringList found;
    for (platform::db::RecordSet rs = c.query(QStringLiteral("SELECT ItemID FROM"
                                                             " {Inventory.tbInvMaster} WHERE"
                                                             " LTRIM(ItemID, '0') = ?"),
                                              {numberKey(code)});
         !rs.eof(); rs.moveNext())
        if (const QString id = rs.field("ItemID").toText(); allDigits(id)) found << id;
    return found.size() == 1 ? found.front() : QString();
}

QSet<QString> alreadyPosted(platform::db::Connection& c, const CountRun& run) {
    QSet<QString> items;
    platform::db::RecordSet rs =
        c.query(QStringLiteral(
                    "SELECT DISTINCT ItemID FROM {Inventory.tbInvAdjustment} WHERE LocationID = ?"
                    " AND TransNum = ?"),
                {run.locationCode, run.documentNumber});
    for (; !rs.eof(); rs.moveNext())
        items.insert(rs.field("ItemID").toText());
    return items;
}

// A stock-take's lines, found as the window finds a product: by barcode, then by code,
// then by the number of a code that lost its leading zeros.
class DocumentLines {
public:
    explicit DocumentLines(const Document& d) : m_lines(stockTakeLines(d.number)) {
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const DocumentLine& l = m_lines[i];
            m_byCode.insert(l.itemID, i);
            if (!l.barcode.trimmed().isEmpty())
                m_byBarcode.insert(l.barcode.trimmed().toUpper(), i);
            if (allDigits(l.itemID)) m_byNumber.insert(numberKey(l.itemID), i);
        }
    }
    const DocumentLine* find(const QString& code) const {
        if (const auto at = m_byBarcode.constFind(code.trimmed().toUpper());
            at != m_byBarcode.constEnd())
            return &m_lines[*at];
        if (const auto at = m_byCode.constFind(code); at != m_byCode.constEnd())
            return &m_lines[*at];
        if (allDigits(code) && m_byNumber.count(numberKey(code)) == 1)
            return &m_lines[m_byNumber.value(numberKey(code))];
        return nullptr;
    }
    const std::vector<DocumentLine>& all() const { return m_lines; }

private:
    std::vector<DocumentLine> m_lines;
    QHash<QString, size_t> m_byCode;
    QHash<QString, size_t> m_byBarcode;
    QMultiHash<QString, size_t> m_byNumber;
};

QString dateText(const Value& v) {
    return platform::format(v, QStringLiteral("mm/dd/yyyy hh:Nn:ss AM/PM"));
}

enum class Found { No, Refused, Yes };

// Finds the line's product and its figures: at the stock row now, or on the document.
// Refused: found, but the line cannot be posted (its reason set); No: nothing to count.
Found findProduct(platform::db::Connection& c, const CountRun& run, const DocumentLines* document,
                  const QString& code, CheckedLine& line, Value& currentExpiry) {
    auto refuse = [&](const QString& reason, Found found = Found::Refused) {
        line.status = Status::Refused;
        line.reason = reason;
        return found;
    };
    if (document) {
        const DocumentLine* l = document->find(code);
        if (!l) {
            const QString id = modMain::GetItemIDByBarcode(code);
            return refuse(
                knownProduct(c, id) || !codeOfNumber(c, code).isEmpty()
                    ? QStringLiteral("product %1 is not on stock-take %2")
                          .arg(excerpt(code), run.document->number)
                    : QStringLiteral("unknown product code or barcode \"%1\"").arg(excerpt(code)),
                Found::No);
        }
        line.itemID = l->itemID;
        line.name = l->name;
        line.onHand = l->snapshotOnHand;
        line.averageCost = l->averageCost;
        line.movedSince = l->movedSince;
        line.movementsSince = l->movementsSince;
        currentExpiry = l->expiry;
        if (!l->stockRow)
            return refuse(QStringLiteral("no stock row at the location any more"), Found::No);
        if (l->countedSinceSnapshot)
            return refuse(QStringLiteral("counted again on %1, after the stock-take's snapshot")
                              .arg(dateText(l->lastCount)));
        return Found::Yes;
    }
    line.itemID = modMain::GetItemIDByBarcode(code);
    platform::db::RecordSet row = c.query(kStockRow, {run.locationCode, line.itemID});
    if (row.eof() && !knownProduct(c, line.itemID)) {
        if (const QString byNumber = codeOfNumber(c, code); !byNumber.isEmpty()) {
            line.itemID = byNumber;
            row = c.query(kStockRow, {run.locationCode, line.itemID});
        }
    }
    if (row.eof()) {
        return refuse(knownProduct(c, line.itemID) ? QStringLiteral("no stock row at the location")
                                                   : QStringLiteral("unknown product code or "
                                                                    "barcode \"%1\"")
                                                         .arg(excerpt(code)),
                      Found::No);
    }
    line.name = modMain::NullToDefault(row.field("ItemName"), QString()).toText();
    line.onHand = modMain::NullToDefault(row.field("OnHand"), 0.0).toDouble();
    line.averageCost = row.field("AverageCost").isNull() ? platform::Currency()
                                                         : row.field("AverageCost").toCurrency();
    currentExpiry = row.field("ExpiryDate");
    // The count sheet lists only active products at active stock rows; the window's search
    // offers no other.
    if (modMain::NullToDefault(row.field("StockStatus"), 0).toInt32() == 1 ||
        modMain::NullToDefault(row.field("ItemStatus"), 0).toInt32() == 1)
        return refuse(QStringLiteral("the product or its stock row is inactive"));
    // The posting would refuse it: said before anything is posted.
    const Value last = row.field("LastInventoryCount");
    if (!last.isNull() && last.toDate() > run.countDate) {
        counting::PostingDetails later;
        later.countDate = run.countDate;
        later.laterCount = last.toDate();
        later.laterCountUser =
            counting::userOfCount(run.locationCode, line.itemID, later.laterCount);
        return refuse(counting::olderCountReason(later));
    }
    return Found::Yes;
}

// true when the line's product was found at the location, whatever else is wrong with it.
bool checkLine(platform::db::Connection& c, const CountRun& run, const DocumentLines* document,
               const QSet<QString>& posted, CheckedLine& line) {
    const CountLine& in = line.source;
    auto refuse = [&](const QString& reason) {
        line.status = Status::Refused;
        line.reason = reason;
        return true;
    };
    line.status = Status::Refused;
    if (!in.problem.isEmpty()) {
        line.reason = in.problem;
        return false;
    }
    if (in.code.isEmpty()) {
        line.reason = QStringLiteral("no product code");
        return false;
    }

    // A handheld scanner writes a pack's GS1 code as it types it into the window.
    const counting::ProductScan scan = counting::ReadProductCode(in.code, run.countDate.date());
    if (!scan.problem.isEmpty()) {
        line.reason = scan.problem.section(QStringLiteral("\n\n"), 0, 0);
        return false;
    }
    Value currentExpiry;
    if (const Found found = findProduct(c, run, document, scan.code, line, currentExpiry);
        found != Found::Yes)
        return found == Found::Refused;

    QString reason;
    if (!readCount(in.count, run.allowLarge, line.counted, reason)) return refuse(reason);
    line.countedText = counting::onHandText(line.counted);

    // A line without an expiry takes the scanned one, else keeps the current one, as the
    // window shows them pre-filled.
    line.expiryFound = !in.expiry.isEmpty() || scan.expiry;
    if (in.expiry.isEmpty() && scan.expiry) {
        line.expiry = Value(*scan.expiry);
    } else if (in.expiry.isEmpty()) {
        line.expiry = currentExpiry.isNull() ? Value::null() : Value(currentExpiry.toDate());
    } else if (!readExpiry(in.expiry, line.expiry, reason)) {
        return refuse(reason);
    }

    line.justification = counting::isBlankJustification(in.justification) ? run.defaultJustification
                                                                          : in.justification;
    if (counting::isBlankJustification(line.justification))
        return refuse(QStringLiteral("no justification"));
    if (line.justification.size() > kJustificationMaxLength)
        return refuse(QStringLiteral("the justification is longer than %1 characters")
                          .arg(kJustificationMaxLength));

    line.status = posted.contains(line.itemID) ? Status::AlreadyPosted : Status::Good;
    if (line.status != Status::Good) return true;
    if (document) {
        const DocumentLine* l = document->find(scan.code);
        // Counted before with another figure: this one is a recount, never held. The same
        // figure again (a rerun) stays as it was recorded.
        line.recount = l->counted.has_value() && *l->counted != line.counted;
        if (l->heldForRecount && !line.recount) {
            line.status = Status::Held;
            line.reason = QStringLiteral("held for a recount: it differs much from the "
                                         "computer count");
            return true;
        }
        if (l->counted.has_value()) return true;
    }
    if (run.variancePercent &&
        counting::needsSecondLook(line.counted, line.onHand, *run.variancePercent)) {
        line.status = Status::Held;
        line.reason = QStringLiteral("differs from the computer count by more than %1%: count "
                                     "it again")
                          .arg(*run.variancePercent);
    }
    return true;
}

} // namespace

QString locationName(const QString& locationCode) {
    platform::db::RecordSet rs = HostConnection::SQLConnection().query(
        QStringLiteral("SELECT Location FROM {Inventory.tbInvLocation} WHERE LocationID = ?"),
        {locationCode});
    if (rs.eof())
        throw Error(Error::ItemNotFound, QStringLiteral("Stock-take"),
                    QStringLiteral("There is no location with the code \"%1\".").arg(locationCode));
    return modMain::NullToDefault(rs.field("Location"), QString()).toText();
}

QString checkLocation(const QString& locationCode) {
    const QString name = locationName(locationCode);
    if (!modMain::UserMayUseLocation(locationCode))
        throw Error(Error::ItemNotFound, QStringLiteral("Stock-take"),
                    QStringLiteral("User %1 is not assigned to location %2 (%3).")
                        .arg(gUserID, locationCode, name));
    return name;
}

std::vector<CheckedLine> checkCounts(const std::vector<CountLine>& lines, const CountRun& run) {
    platform::db::Connection& c = HostConnection::SQLConnection();
    const QSet<QString> posted = alreadyPosted(c, run);
    std::optional<DocumentLines> document;
    if (run.document) document.emplace(*run.document);

    std::vector<CheckedLine> checked;
    checked.reserve(lines.size());
    std::map<QString, std::vector<size_t>> byItem;
    for (const CountLine& in : lines) {
        CheckedLine line;
        line.source = in;
        if (checkLine(c, run, document ? &*document : nullptr, posted, line))
            byItem[line.itemID].push_back(checked.size());
        checked.push_back(std::move(line));
    }

    // Two counts of one product cannot both be right, and neither can be chosen for the
    // counter: every line of such a product is refused.
    for (const auto& [itemID, at] : byItem) {
        if (at.size() < 2) continue;
        QStringList numbers;
        for (size_t i : at)
            numbers << QString::number(checked[i].source.lineNumber);
        for (size_t i : at) {
            if (checked[i].status == Status::AlreadyPosted) continue;
            checked[i].status = Status::Refused;
            checked[i].reason = QStringLiteral("product %1 is counted more than once (lines %2)")
                                    .arg(itemID, numbers.join(QStringLiteral(", ")));
        }
    }
    return checked;
}

} // namespace countwell::stocktake
