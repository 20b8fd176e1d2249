/*
 * Fills a database with a year of stock history under a single commit. Reference data goes in
 * first, then the product master rows, then, location by location, each stock row with the
 * deliveries, issues and counts that lead to its on-hand figure; vouchers and log lines come last.
 * One random generator with a fixed seed serves all these steps, so adding, removing or reordering
 * a draw changes what is drawn after it. A few anchored products bypass chance so that certain
 * facts hold. Document counters are shared across locations too, so numbers follow the order of
 * the loops, not the calendar.
 */
#include "db/DemoCatalog.h"
#include "db/Kit.h"
#include "db/Random.h"
#include "db/ReferenceData.h"
#include "db/RowWriter.h"
#include "db/Work.h"
#include "platform/value/Currency.h"
#include "platform/value/DateTime.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace countwell::kit {

using catalog::Kind;
using catalog::Product;
using platform::Currency;
using platform::DateTime;
using platform::Value;
using platform::db::Connection;

namespace {

// The demo's year of stock movements, and its quarterly counts.
const QDateTime HistoryStart(QDate(2024, 7, 1), QTime(0, 0));
// Day offsets run from 0 to 364, so the last day of the history is 30 June 2025.
constexpr int HistoryDays = 365;
// Counted from HistoryStart these are days 91, 183 and 273, the same offsets writeLog() uses for
// its sessions. All of them lie well after the first delivery, which falls within the first 20
// days, so a count always has stock to work on.
const QDate CountDays[] = {QDate(2024, 9, 30), QDate(2024, 12, 31), QDate(2025, 3, 31)};

Value at(const QDateTime& t) {
    return Value(DateTime::fromQDateTime(t));
}
Value money(double v) {
    return Value(Currency::fromDouble(v));
}
// Null and empty strings both end up as a database null, so optional texts such as a barcode are
// not stored as empty text.
Value orNull(const QString& s) {
    return s.isEmpty() ? Value::null() : Value(s);
}
// A default-constructed QDateTime is invalid and stands for "no date" throughout the builder; it
// must pass through here, since at() does not check.
Value orNull(const QDateTime& t) {
    return t.isValid() ? at(t) : Value::null();
}
Value flag(bool b) {
    return Value(int16_t(b ? 1 : 0));
}

// Demo location indexes (catalog order).
enum Site { Main, OperatingRoom, Emergency, Ward3, CentralSupply, Icu, Outpatient, DeliveryRoom };

// Rests on the order of the enum: the kinds from Oral to Topical come before Supply, the others
// from Supply on. A new kind has to be inserted on the right side, also for the comparison in
// writeStock().
bool isMedicine(const Product& p) {
    return p.kind < Kind::Supply;
}

// Whether a location keeps a product: the pharmacies the medicines, central supply the
// supplies, the wards and units a part of what they use.
bool stocks(int site, const Product& p, Random& rng) {
    // The conditions below short-circuit, so how many random numbers a product uses up depends on
    // its kind and flags. Reordering the terms of an expression therefore alters the later demo
    // data even where the logic stays equal.
    const Kind k = p.kind;
    const bool supply = k == Kind::Supply, surgical = k == Kind::Surgical;
    // Withdrawn products stay on the books of the two main stores, whatever their kind, and chance
    // never places them elsewhere.
    if (p.inactive) return site == Main || site == CentralSupply;
    switch (site) {
    case Main:
        return isMedicine(p) || p.classificationId == 7;
    case OperatingRoom:
        return p.groupCode == 8 || p.dangerous || surgical ||
               (k == Kind::Injectable && rng.chance(0.6)) ||
               (k == Kind::Fluid && rng.chance(0.8)) || (supply && rng.chance(0.5));
    case Emergency:
        return (p.emergency && isMedicine(p)) || k == Kind::Fluid ||
               (k == Kind::Injectable && rng.chance(0.4)) ||
               (k == Kind::Oral && !p.dangerous && rng.chance(0.15)) ||
               (supply && rng.chance(0.6)) || (surgical && rng.chance(0.3));
    case Ward3:
        // Tested before any draw, so a regulated drug reaches the ward only if forcedAt() puts it
        // there.
        if (p.dangerous) return false;
        return (k == Kind::Oral && rng.chance(0.15)) ||
               (k == Kind::Injectable && rng.chance(0.15)) ||
               (k == Kind::Fluid && rng.chance(0.5)) || (k == Kind::Topical && rng.chance(0.2)) ||
               (supply && rng.chance(0.4));
    case CentralSupply:
        return !isMedicine(p);
    case Icu:
        return (p.emergency && isMedicine(p)) || k == Kind::Fluid ||
               (k == Kind::Injectable && rng.chance(0.5)) ||
               (k == Kind::Inhaled && rng.chance(0.6)) || (supply && rng.chance(0.5));
    case Outpatient:
        if (p.dangerous) return false;
        return (k == Kind::Oral && rng.chance(0.7)) ||
               ((k == Kind::Topical || k == Kind::Inhaled) && rng.chance(0.6));
    case DeliveryRoom:
        if (p.dangerous) return false;
        return p.obstetric || (k == Kind::Fluid && rng.chance(0.6)) ||
               (k == Kind::Injectable && rng.chance(0.15)) ||
               ((supply || surgical) && rng.chance(0.3));
    }
    return false;
}

// What one delivery brings to the main stores; other locations hold a fraction.
int deliveryQuantity(const Product& p, int site, Random& rng) {
    double base = 50;
    switch (p.kind) {
    case Kind::Oral:
        // Packs of 100 or more are counted in single units, hence the large figure; smaller packs
        // bring less. An oral product with packing 100 has a base of 2000, one with packing 30 a
        // base of 250, one with packing 1 a base of 80.
        base = p.packing >= 100 ? 2000 : p.packing > 1 ? 250 : 80;
        break;
    case Kind::Injectable:
        base = p.packing >= 10 ? 200 : 60;
        break;
    case Kind::Fluid:
        base = 150;
        break;
    case Kind::Inhaled:
        base = 120;
        break;
    case Kind::Topical:
        base = 40;
        break;
    default:
        base = p.packing >= 50 ? 1000 : p.packing >= 10 ? 200 : 50;
        break;
    }
    // Indexed by Site, so the entries must keep that order and a further demo location needs its
    // own share here.
    static const double Share[] = {1.0, 0.3, 0.25, 0.1, 1.0, 0.3, 0.5, 0.15};
    // The random factor spreads the amount from 60 % to 140 %. For a base of 2000 at ward 3 that
    // is 200 times the factor, or 120 to 280. A base of 40 there could fall to 2, so the floor of
    // 5 applies; writeStock() counts on a first delivery that is never zero.
    return std::max(5, int(std::lround(base * Share[site] * (0.6 + 0.8 * rng.unit()))));
}

// Who books the movements of a location.
QString clerkAt(int site) {
    switch (site) {
    case Main:
    case Outpatient:
        return QStringLiteral("10078");
    case OperatingRoom:
    case Emergency:
        return QStringLiteral("10023");
    default:
        return defaultDemoUser();
    }
}

// Document numbers per kind of movement: RR-2024-00001, RIV-2025-00012, ...
class References {
public:
    // The counter belongs to the code alone: it does not restart with a new year or location, and
    // only the year part follows the date. That keeps references of one code distinct across the
    // whole run. A code without a prefix entry is used as its own prefix.
    QString next(const QString& code, const QDateTime& when) {
        static const QHash<QString, QString> Prefix = {{"PU", "RR"}, {"WD", "RIV"}, {"CS", "CS"},
                                                       {"PH", "PH"}, {"RT", "RT"},  {"RS", "RS"},
                                                       {"CC", "CC"}, {"PC", "PC"},  {"PO", "PO"}};
        // QHash creates a missing counter as 0, so the first number given out is 1.
        const int n = ++m_counters[code];
        return QStringLiteral("%1-%2-%3")
            .arg(Prefix.value(code, code))
            .arg(when.date().year())
            .arg(n, 5, 10, QChar(u'0'));
    }

private:
    QHash<QString, int> m_counters;
};

// One line of the stock card. The quantity carries no sign, the code tells the direction, and the
// balance is the one after the movement. For a count (AD) the quantity is the counted stock
// itself.
struct Movement {
    QDateTime when;
    QString code;
    QString reference;
    double quantity;
    double balance;
};

// The forced facts the header documents; everything else is left to the dice.
struct Anchors {
    QString counted;      // counted at the main pharmacy, expiry known
    QString notDelivered; // stocked at ward 3, never delivered
    QString neverCounted; // at central supply: no count, no expiry
};

Anchors anchors() {
    return {QString::fromLatin1(demo::ItemWithBarcode), QString::fromLatin1(demo::UndeliveredItem),
            QString::fromLatin1(demo::UncountedItem)};
}

class DemoBuilder {
public:
    // The column lists here and the value lists passed to add() are matched by position alone; a
    // column added, dropped or moved in one must be changed in the other at the same place.
    explicit DemoBuilder(Connection& c)
        : m_rng(19990301), m_master(c, "{Inventory.tbInvMaster}",
                                    {"ItemID",          "ItemName",     "ItemDesc",
                                     "BrandName",       "GenericID",    "ItemClassificationID",
                                     "ItemCategory",    "GroupCode",    "SupplierID",
                                     "UnitOfMeasureID", "Barcode",      "Packing",
                                     "ItemStatus",      "MarkupIn",     "MarkupOut",
                                     "DownTime",        "ListCost",     "AverageCost",
                                     "Freight",         "SalesTax",     "VAT",
                                     "WithVAT",         "OralInject",   "IsSeniorDiscounted",
                                     "WithLotNumber",   "MedicareType", "MedicareCategory",
                                     "GLCode",          "NewGLCode"},
                                    50),
          m_stock(c, "{Inventory.tbInvent}",
                  {"LocationID",
                   "ItemID",
                   "OnHand",
                   "OnOrder",
                   "ManualCount",
                   "LastInventoryCount",
                   "ExpiryDate",
                   "Markup_In",
                   "Markup_Out",
                   "NetAmount",
                   "SellingPriceIn",
                   "SellingPriceOut",
                   "ItemStatus",
                   "MinStockLevel",
                   "MaxStocklevel",
                   "AveConsumption",
                   "POMonthsToDeliver",
                   "MinimumOrAverage",
                   "StartDate",
                   "EndDate",
                   "IsFloor",
                   "IsCeiling",
                   "Floor",
                   "Ceiling",
                   "IsADSStock",
                   "ADSStock",
                   "TransCode"},
                  30),
          m_cards(c, "{Inventory.tbInvStockCard}",
                  {"LocationID", "ItemID", "TransDate", "RefNum", "SummaryCode", "ItemType",
                   "Quantity", "Balance", "UserID", "Consumption_Date"}),
          m_adjustments(c, "{Inventory.tbInvAdjustment}",
                        {"LocationID", "ItemID", "TransNum", "TransDate", "OldBalance",
                         "NewBalance", "AverageCost", "CorrectionDate", "UserID", "ExpiryDate",
                         "Purpose"}),
          m_lots(c, "{Inventory.tbInvRRDetails}",
                 {"RRNum", "ItemID", "LotNumber", "ExpiryDate", "Quantity", "UnitCost"}),
          m_requisitions(c, "{Inventory.tbInvRivHeader}",
                         {"RIVNum", "LocationID", "TransDate", "Purpose", "UserID", "Status"}),
          m_log(c, "{Inventory.tbInvUserLog}", {"UserID", "AppName", "Activity", "LogDate"}) {}

    // Writes the products before the stock that refers to them, and flushes all writers before
    // returning, so that loadDemoData() can commit right after. A new writer has to join the flush
    // list.
    void run() {
        for (const Product& p : catalog::products())
            writeMaster(p);
        const int sites = catalog::demoLocationCount();
        for (int site = 0; site < sites; ++site)
            for (const Product& p : catalog::products())
                if (forcedAt(site, p) || stocks(site, p, m_rng)) writeStock(site, p);
        writeRequisitions();
        writeLog();
        for (RowWriter* w :
             {&m_master, &m_stock, &m_cards, &m_adjustments, &m_lots, &m_requisitions, &m_log})
            w->flush();
    }

private:
    // Puts two anchored products where chance might leave them out. The third needs no entry as
    // long as it is not a medicine, because stocks() gives central supply all of those. A forced
    // product skips stocks() and its draws.
    bool forcedAt(int site, const Product& p) const {
        return (site == Ward3 && p.code == m_anchors.notDelivered) ||
               (site == Main && p.code == m_anchors.counted);
    }

    void writeMaster(const Product& p) {
        // Optional values become null: a generic id of 0, and an empty barcode, route or new GL
        // code. Other texts are written as they are, even when empty.
        m_master.add({p.code,
                      p.name,
                      p.description,
                      p.brand,
                      p.genericId ? Value(int32_t(p.genericId)) : Value::null(),
                      int32_t(p.classificationId),
                      p.category,
                      int32_t(p.groupCode),
                      p.supplierId,
                      int32_t(p.unitOfMeasureId),
                      orNull(p.barcode),
                      int32_t(p.packing),
                      flag(p.inactive),
                      p.markupIn,
                      p.markupOut,
                      0.0,
                      money(p.listCost),
                      money(p.averageCost),
                      0.0,
                      0.0,
                      int16_t(p.vat),
                      flag(p.vat > 0),
                      orNull(p.route),
                      flag(p.seniorDiscounted),
                      flag(p.lotTracked),
                      p.medicareType,
                      p.medicareCategory,
                      p.glCode,
                      orNull(p.newGlCode)});
    }

    // Gives a time from 08:00 to just before 17:00. Counts start at 17:00, so movements on a count
    // day always precede the count.
    QDateTime workingTime(int day) {
        return HistoryStart.addDays(day).addSecs(8 * 3600 + m_rng.below(9 * 3600));
    }

    QDateTime expiryFor(const Product& p) {
        // Supplies never expire, and one medicine in ten has no known date. The anchored counted
        // product is exempt from that chance, since its expiry must be known.
        if (!isMedicine(p) || (p.code != m_anchors.counted && m_rng.below(10) == 0)) return {};
        // The earliest date is two months after the history ends, so no stock expires within it.
        return QDateTime(QDate(2025, 9, 1).addDays(m_rng.below(1200)), QTime(0, 0));
    }

    // A letter, the year and month of delivery, and three digits: draws of 2 and 45 in November
    // 2024 give C2411045.
    QString lotNumber(const QDateTime& when) {
        return QStringLiteral("%1%2%3")
            .arg(QChar(u'A' + m_rng.below(26)))
            .arg(when.toString(QStringLiteral("yyMM")))
            .arg(m_rng.below(1000), 3, 10, QChar(u'0'));
    }

    // One stock row and the year of movements that led to it.
    void writeStock(int site, const Product& p) {
        const catalog::Location location = catalog::locationAt(site);
        const QString clerk = clerkAt(site);
        // The undelivered product has no expiry at any location, not just at ward 3. The date is
        // drawn once per stock row and reused for its lots, its count and the row itself.
        const QDateTime expiry = p.code == m_anchors.notDelivered ? QDateTime() : expiryFor(p);
        const bool undelivered = site == Ward3 && p.code == m_anchors.notDelivered;
        const bool neverCounted = site == CentralSupply && p.code == m_anchors.neverCounted;
        const bool forceCount = site == Main && p.code == m_anchors.counted;

        std::vector<Movement> moves;
        // The running state of this row: stock on hand, quantity used up, and quantity on order.
        // The lambda below updates all three, while count() changes the balance directly.
        double balance = 0, consumed = 0, onOrder = 0;
        QDateTime countedAt;
        double counted = 0;
        // An undelivered row keeps zero stock, no card lines and no count, but still gets its
        // stock row further down.
        if (!undelivered) {
            const int first = deliveryQuantity(p, site, m_rng);
            int day = m_rng.below(20);
            const auto book = [&](const QDateTime& when, const QString& code, double qty) {
                // Deliveries, returns from wards, cancelled charges and PC add to the stock, an
                // order leaves it alone, and the remaining codes take from it. This comes before
                // the push so that the movement records the resulting balance.
                balance += code == u"PU" || code == u"RT" || code == u"CC" || code == u"PC" ? qty
                           : code == u"PO"                                                  ? 0
                                                                                            : -qty;
                // Only issues, charges and dispensing count as use. Returns to the supplier do
                // not, and goods coming back are not deducted.
                if (code == u"WD" || code == u"CS" || code == u"PH") consumed += qty;
                // A new order replaces the open quantity and any delivery clears it entirely,
                // whatever amount arrived. An order with no delivery after it stays open in the
                // stock row.
                onOrder = code == u"PO" ? qty : code == u"PU" ? 0 : onOrder;
                moves.push_back({when, code, m_refs.next(code, when), qty, balance});
                if (code == u"PU" && p.lotTracked)
                    m_lots.add({moves.back().reference, p.code, lotNumber(when), orNull(expiry),
                                qty, money(p.averageCost)});
            };
            // The first booking must be a delivery: the sizes of all later movements are derived
            // from it or from the balance it creates.
            book(workingTime(day), QStringLiteral("PU"), first);

            // A quarterly count for some rows; forced for the documented one.
            const int countIndex = forceCount ? 2 : m_rng.below(3);
            const bool counts = !neverCounted && (forceCount || m_rng.chance(0.3));
            // Drawn even for rows that will not be counted. The forced row uses index 2, the count
            // of 31 March 2025.
            QDateTime countTime =
                QDateTime(CountDays[countIndex], QTime(17, 0)).addSecs(m_rng.below(3600));
            // A row without a count starts as done, which switches off both places that could book
            // one.
            bool countDone = !counts;

            const int steps = m_rng.between(3, 12);
            for (int i = 0; i < steps; ++i) {
                day += m_rng.between(5, 35);
                if (day >= HistoryDays) break;
                const QDateTime when = workingTime(day);
                // The count is slipped in before the first movement later than it, keeping the
                // card in date order. It must precede the choice of the next movement, which
                // depends on the corrected balance.
                if (!countDone && when > countTime) {
                    countDone = true;
                    count(site, p, clerk, countTime, expiry, balance, moves);
                    countedAt = countTime;
                    // Keeps the counted figure, since the balance goes on changing with later
                    // movements.
                    counted = balance;
                }
                const int roll = m_rng.below(100);
                QString code;
                double qty = 0;
                // Low stock overrides the roll: after a first delivery of 100, a balance of 24
                // always leads to a new delivery, of 60 to 100. Otherwise rolls 65 to 74 deliver,
                // so the later branch for rolls below 85 only sees 75 to 84.
                if (balance < first * 0.25 || (roll >= 65 && roll < 75)) {
                    code = QStringLiteral("PU");
                    qty = std::max(1.0, std::round(first * (0.6 + 0.4 * m_rng.unit())));
                } else if (roll < 65) { // issues to wards, charges to patients, dispensing
                    code = roll < 45   ? QStringLiteral("WD")
                           : roll < 60 ? QStringLiteral("CS")
                                       : QStringLiteral("PH");
                    // At most 30 % of the stock, but at least 1: a balance of 90 allows 1 to 27.
                    // As the branch above catches balances under a quarter of the first delivery,
                    // there is always enough left and the stock cannot go negative.
                    qty = 1 + m_rng.below(std::max(1, int(balance * 0.3)));
                } else if (roll < 85) { // returns from wards, cancelled charges
                    code = roll < 80 ? QStringLiteral("RT") : QStringLiteral("CC");
                    qty = 1 + m_rng.below(std::max(1, int(first * 0.05)));
                } else if (roll < 92) { // returns to the supplier
                    code = QStringLiteral("RS");
                    qty = 1 + m_rng.below(std::max(1, int(balance * 0.1)));
                } else if (roll < 96) { // ordered, not yet received: moves nothing
                    code = QStringLiteral("PO");
                    qty = first;
                } else {
                    code = QStringLiteral("PC");
                    qty = 1 + m_rng.below(3);
                }
                book(when, code, qty);
            }
            // Reached when the movements ended before the count time. With this, a row chosen for
            // counting gets exactly one count, here as its last card line.
            if (!countDone) {
                count(site, p, clerk, countTime, expiry, balance, moves);
                countedAt = countTime;
                counted = balance;
            }
        }

        // Written only now, because count() may still add a line after the loop. The expiry
        // appears on count lines alone.
        for (const Movement& m : moves)
            m_cards.add({location.code, p.code, at(m.when), m.reference, m.code,
                         QStringLiteral("P"), m.quantity, m.balance, clerk,
                         m.code == u"AD" ? orNull(expiry) : Value::null()});

        // Average use per month to two decimals. A use of 100 gives 8.33, hence a minimum of 5 and
        // a maximum of 25, about half a month and three months of stock, both rounded up.
        const double monthly = std::round(consumed / 12.0 * 100.0) / 100.0;
        const bool floorStock = site == Ward3 || site == DeliveryRoom;
        const bool cart = (site == Emergency || site == Icu) && p.emergency;
        const double minimum = std::ceil(monthly * 0.5), maximum = std::ceil(monthly * 3.0);
        // On-hand equals the balance of the last card line, and the last code is that line's code,
        // AD if a count closed the year. Selling prices are cost plus markup, rounded to cents:
        // 1.99 with 30 % becomes 2.59. An uncounted row has null for both count and count date.
        m_stock.add({location.code,
                     p.code,
                     balance,
                     onOrder,
                     countedAt.isValid() ? Value(counted) : Value::null(),
                     orNull(countedAt),
                     orNull(expiry),
                     p.markupIn,
                     p.markupOut,
                     money(balance * p.averageCost),
                     money(std::round(p.averageCost * (1 + p.markupIn / 100) * 100) / 100),
                     money(std::round(p.averageCost * (1 + p.markupOut / 100) * 100) / 100),
                     flag(p.inactive),
                     minimum,
                     maximum,
                     monthly,
                     double(p.kind >= Kind::Supply ? 2 : 1),
                     flag(m_rng.below(2) == 1),
                     at(HistoryStart),
                     at(HistoryStart.addDays(HistoryDays - 1)),
                     flag(floorStock),
                     flag(floorStock),
                     floorStock ? minimum : 0.0,
                     floorStock ? maximum : 0.0,
                     flag(cart),
                     cart ? double(m_rng.between(2, 10)) : 0.0,
                     moves.empty() ? Value::null() : Value(moves.back().code)});
    }

    // A physical count: the history row, and the count on the stock card.
    void count(int site, const Product& p, const QString& clerk, const QDateTime& when,
               const QDateTime& expiry, double& balance, std::vector<Movement>& moves) {
        // About six counts in ten find a loss, the others a small surplus.
        int variance = m_rng.chance(0.6) ? -m_rng.between(1, 5) : m_rng.between(1, 3);
        // Limits a loss to what is there: a stock of 3 with a variance of -4 is corrected by -3
        // and ends at 0.
        if (balance + variance < 0) variance = int(-balance);
        const double before = balance;
        // The balance is a reference to the caller's variable, so later movements continue from
        // the counted stock.
        balance += variance;
        const auto& purposes = variance < 0 ? catalog::lossPurposes() : catalog::gainPurposes();
        // The sign of the variance selects the list, so the reason fits the correction. The draw
        // takes place even when the text is replaced below.
        QString purpose = purposes[size_t(m_rng.below(int(purposes.size())))];
        if (p.code == m_anchors.counted && site == Main)
            purpose = QStringLiteral("COUNTING ERROR LAST CYCLE");
        // One old correction predates the justification check.
        const bool unjustified = !m_unjustifiedWritten && p.code != m_anchors.counted;
        // Set by the first count of the run that is not of the anchored product; every later one
        // gets a purpose.
        m_unjustifiedWritten = m_unjustifiedWritten || unjustified;
        const Value justification = unjustified ? Value::null() : Value(purpose);
        m_adjustments.add({catalog::locationAt(site).code, p.code, QString(), at(when), before,
                           balance, money(p.averageCost), at(when.addSecs(900 + m_rng.below(5400))),
                           clerk, orNull(expiry), justification});
        // The card shows the counted stock as quantity, not the difference: going from 40 to 37 is
        // written as quantity 37, balance 37, while the adjustment row holds 40 and 37. A count
        // has no document number.
        moves.push_back({when, QStringLiteral("AD"), QString(), balance, balance});
    }

    void writeRequisitions() {
        const auto& purposes = catalog::requisitionPurposes();
        for (int i = 0; i < 24; ++i) {
            // Starts at 1, so the main pharmacy never files a requisition. At least two demo
            // locations are needed.
            const int site = 1 + m_rng.below(catalog::demoLocationCount() - 1);
            const QDateTime when = workingTime(m_rng.below(HistoryDays));
            // Two old vouchers were filed without a purpose.
            const Value purpose = i == 5 ? Value::null()
                                  : i == 11
                                      ? Value(QString())
                                      : Value(purposes[size_t(m_rng.below(int(purposes.size())))]);
            // Numbers 90001 to 90024 keep these vouchers clear of the RIV references that the
            // stock movements count up from 00001.
            m_requisitions.add({QStringLiteral("RIV-%1-%2").arg(when.date().year()).arg(90001 + i),
                                catalog::locationAt(site).code, at(when), purpose, clerkAt(site),
                                QStringLiteral("POSTED")});
        }
    }

    void writeLog() {
        const struct {
            const char* user;
            const char* activity;
            int day;
        } lines[] = {
            {"10023", "Open Adjust Physical Count", 91},
            {"10023", "Close Adjust Physical Count", 91},
            {"10078", "Open Adjust Physical Count", 183},
            {"10078", "Close Adjust Physical Count", 183},
            {"DEMO", "Open Adjust Physical Count", 273},
            {"DEMO", "Close Adjust Physical Count", 273},
        };
        // A session closes after it opened: each Close line follows its Open line.
        QDateTime opened;
        // The opening time is carried from one line to the next, so the table must keep strict
        // Open and Close pairs. A session lasts from 2 minutes to just under 32.
        for (const auto& l : lines) {
            const bool closes = QLatin1String(l.activity).startsWith(QLatin1String("Close"));
            const QDateTime when =
                closes ? opened.addSecs(120 + m_rng.below(1800)) : (opened = workingTime(l.day));
            m_log.add({QString::fromLatin1(l.user), QStringLiteral("Inventory"),
                       QString::fromLatin1(l.activity), at(when)});
        }
    }

    // Must stay a single instance: a second generator for some tables would change the sequence
    // the others see.
    Random m_rng;
    Anchors m_anchors = anchors();
    References m_refs;
    bool m_unjustifiedWritten = false;
    RowWriter m_master, m_stock, m_cards, m_adjustments, m_lots, m_requisitions, m_log;
};

} // namespace

// The reference data receives the same location count that the builder loops over, so the
// locations match. The commit comes last, after all writers have been flushed.
void loadDemoData(Connection& c) {
    Work work(c);
    detail::insertReferenceData(c, catalog::demoLocationCount());
    DemoBuilder(c).run();
    work.commit();
}

} // namespace countwell::kit
