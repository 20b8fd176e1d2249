#include "stocktake/CountCheck.h"

#include "counting/EntryRules.h"
#include "counting/ProductScan.h"
#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"
#include "services/modMain.h"

#include <QDate>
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
bool readCount(const QString& text, double& out, QString& reason) {
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = plain.toDouble(text, &ok);
    if (text.isEmpty() || !ok || !std::isfinite(v)) {
        reason = text.isEmpty() ? QStringLiteral("no count")
                                : QStringLiteral("the count \"%1\" is not a number").arg(text);
        return false;
    }
    if (v < 0) {
        reason = QStringLiteral("the count %1 is negative").arg(text);
        return false;
    }
    out = v;
    return true;
}

// The window's order (mm/dd/yyyy) or the ISO form; nothing else, so that 03/04 is never
// read the wrong way round.
bool readExpiry(const QString& text, Value& out, QString& reason) {
    QDate d = QDate::fromString(text, QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid()) d = QDate::fromString(text, QStringLiteral("M/d/yyyy"));
    if (!d.isValid()) d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid() || d.year() < 100) {
        reason = QStringLiteral("the expiry \"%1\" is no date (mm/dd/yyyy)").arg(text);
        return false;
    }
    out = Value(DateTime::fromQDate(d));
    return true;
}

// The figures of the stock row, in one read: a stock-take checks thousands of lines.
const QString kStockRow = QStringLiteral(
    "SELECT I.OnHand, I.ExpiryDate, I.ItemStatus AS StockStatus, M.ItemStatus, M.ItemName,"
    " M.AverageCost FROM {Inventory.tbInvent} I LEFT JOIN {Inventory.tbInvMaster} M"
    " ON M.ItemID = I.ItemID WHERE I.LocationID = ? AND I.ItemID = ?");

bool knownProduct(platform::db::Connection& c, const QString& itemID) {
    return !c.query(QStringLiteral("SELECT ItemID FROM {Inventory.tbInvMaster} WHERE ItemID = ?"),
                    {itemID})
                .eof();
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

// true when the line's product was found at the location, whatever else is wrong with it.
bool checkLine(platform::db::Connection& c, const CountRun& run, const QSet<QString>& posted,
               CheckedLine& line) {
    const CountLine& in = line.source;
    bool found = false;
    auto refuse = [&](const QString& reason) {
        line.status = Status::Refused;
        line.reason = reason;
        return found;
    };
    if (!in.problem.isEmpty()) return refuse(in.problem);
    if (in.code.isEmpty()) return refuse(QStringLiteral("no product code"));

    // A handheld scanner writes a pack's GS1 code as it types it into the window.
    const counting::ProductScan scan = counting::ReadProductCode(in.code, run.countDate.date());
    if (!scan.problem.isEmpty()) return refuse(scan.problem.section(QStringLiteral("\n\n"), 0, 0));
    line.itemID = modMain::GetItemIDByBarcode(scan.code);
    platform::db::RecordSet row = c.query(kStockRow, {run.locationCode, line.itemID});
    if (row.eof()) {
        return refuse(knownProduct(c, line.itemID)
                          ? QStringLiteral("no stock row at the location")
                          : QStringLiteral("unknown product code or barcode \"%1\"").arg(in.code));
    }
    found = true;
    line.name = modMain::NullToDefault(row.field("ItemName"), QString()).toText();
    line.onHand = modMain::NullToDefault(row.field("OnHand"), 0.0).toDouble();
    line.averageCost = row.field("AverageCost").isNull() ? platform::Currency()
                                                         : row.field("AverageCost").toCurrency();
    const Value currentExpiry = row.field("ExpiryDate");
    // The count sheet lists only active products at active stock rows; the window's search
    // offers no other.
    if (modMain::NullToDefault(row.field("StockStatus"), 0).toInt32() == 1 ||
        modMain::NullToDefault(row.field("ItemStatus"), 0).toInt32() == 1)
        return refuse(QStringLiteral("the product or its stock row is inactive"));

    QString reason;
    if (!readCount(in.count, line.counted, reason)) return refuse(reason);
    line.countedText = *counting::checkedManualCount(QString::number(line.counted, 'f', 6));
    line.counted = counting::countedQuantity(line.countedText);

    // A line without an expiry takes the scanned one, else keeps the current one, as the
    // window shows them pre-filled.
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

    std::vector<CheckedLine> checked;
    checked.reserve(lines.size());
    std::map<QString, std::vector<size_t>> byItem;
    for (const CountLine& in : lines) {
        CheckedLine line;
        line.source = in;
        if (checkLine(c, run, posted, line)) byItem[line.itemID].push_back(checked.size());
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
