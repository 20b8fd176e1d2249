/*
 * Builds a large benchmark data set by letting the engine's own SQL multiply a short product list
 * into items, stock rows and stock card rows. The options are checked before the database is
 * touched; then tables, code lists and product lines go in, the chunked scripts make the bulk, and
 * indexes, procedures, version and statistics follow. The C++ side and the scripts share the table
 * cw_generator, which holds the sizes and, in lo and hi, the range the next run has to make. On
 * SQLite faster connection settings are put around the whole load.
 */
#include "db/DemoCatalog.h"
#include "db/Kit.h"
#include "db/ReferenceData.h"
#include "db/RowWriter.h"
#include "db/SchemaVersion.h"
#include "db/Scripts.h"
#include "db/Work.h"
#include "platform/db/Connection.h"
#include "platform/value/Currency.h"
#include "platform/value/Error.h"

#include <QStringList>
#include <algorithm>

namespace countwell::kit {

using platform::Value;
using platform::db::Connection;
using platform::db::Engine;

namespace {

void check(bool ok, const QString& what) {
    if (!ok)
        throw platform::Error(platform::Error::InvalidProcedureCall, QStringLiteral("countwell-db"),
                              what);
}

// The lower limits of 1 also protect generate(), which divides by items times locationsPerItem.
// The upper ones are the largest numbers that fit a seven-digit item code and a two-digit location
// code. Zero stock card rows are allowed.
void validate(const GeneratorOptions& o) {
    check(o.items >= 1 && o.items <= 9'999'999,
          QStringLiteral("The number of items must lie between 1 and 9999999."));
    check(o.locations >= 1 && o.locations <= 99,
          QStringLiteral("The number of locations must lie between 1 and 99."));
    check(o.locationsPerItem >= 1 && o.locationsPerItem <= o.locations,
          QStringLiteral("Each item is stocked at 1 to %1 locations.").arg(o.locations));
    check(o.stockCardRows >= 0,
          QStringLiteral("The number of stock card rows cannot be negative."));
}

// A large load on SQLite: no journal to speak of (the file is new), no waits for the
// disk, a large page cache. The connection's own settings come back afterwards.
class SqliteLoadSettings {
public:
    explicit SqliteLoadSettings(Connection& c) : m_connection(c) {
        // SQLite does not let these settings change inside a transaction, so when the caller has
        // one open the object stays inactive and the destructor has nothing to restore.
        m_active = c.dialect().engine() == Engine::SQLite && !c.inTransaction();
        if (!m_active) return;
        m_journal = read(QStringLiteral("PRAGMA journal_mode")).toLower();
        m_synchronous = read(QStringLiteral("PRAGMA synchronous"));
        m_cache = read(QStringLiteral("PRAGMA cache_size"));
        // A negative cache_size counts KiB, so -262144 is 256 MiB. The old values must have been
        // read before this script overwrites them.
        c.executeScript(QStringLiteral("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; "
                                       "PRAGMA cache_size = -262144;"));
    }
    ~SqliteLoadSettings() {
        if (!m_active) return;
        static const QStringList Journals = {"delete", "truncate", "persist",
                                             "memory", "wal",      "off"};
        bool numbers = false, cacheIsNumber = false;
        m_synchronous.toInt(&numbers);
        m_cache.toInt(&cacheIsNumber);
        if (!Journals.contains(m_journal) || !numbers || !cacheIsNumber) return;
        // An exception leaving a destructor would end the program, above all while another error
        // is already unwinding.
        try {
            m_connection.executeScript(
                QStringLiteral("PRAGMA journal_mode = %1; PRAGMA synchronous = %2; "
                               "PRAGMA cache_size = %3;")
                    .arg(m_journal, m_synchronous, m_cache));
        } catch (...) {
            // The settings last only as long as the connection.
        }
    }
    SqliteLoadSettings(const SqliteLoadSettings&) = delete;
    SqliteLoadSettings& operator=(const SqliteLoadSettings&) = delete;

private:
    QString read(const QString& pragma) {
        auto rs = m_connection.query(pragma);
        return rs.eof() ? QString() : rs.field(0).toText();
    }

    Connection& m_connection;
    bool m_active = false;
    QString m_journal, m_synchronous, m_cache;
};

void insertProductLines(Connection& c) {
    RowWriter w(c, QStringLiteral("cw_generator_product"),
                {"n",
                 "ItemName",
                 "ItemDesc",
                 "BrandName",
                 "GenericID",
                 "ItemClassificationID",
                 "ItemCategory",
                 "GroupCode",
                 "SupplierID",
                 "UnitOfMeasureID",
                 "Packing",
                 "MarkupIn",
                 "MarkupOut",
                 "ListCost",
                 "AverageCost",
                 "VAT",
                 "OralInject",
                 "IsSeniorDiscounted",
                 "WithLotNumber",
                 "MedicareType",
                 "MedicareCategory",
                 "GLCode",
                 "NewGLCode"},
                50);
    // Inactive products are skipped before n is raised, so the numbers run from 0 to one less than
    // the row count without a gap: if the third product is inactive, the fourth gets n = 2. The
    // count goes into cw_generator as products.
    int64_t n = 0;
    for (const catalog::Product& p : catalog::products()) {
        if (p.inactive) continue;
        // The values must stand in the order of the column names above. The catalog's markers for
        // "none" (generic 0, empty route, empty new GL code) become SQL nulls here.
        w.add({n++,
               p.name,
               p.description,
               p.brand,
               p.genericId ? Value(int32_t(p.genericId)) : Value::null(),
               int32_t(p.classificationId),
               p.category,
               int32_t(p.groupCode),
               p.supplierId,
               int32_t(p.unitOfMeasureId),
               int32_t(p.packing),
               p.markupIn,
               p.markupOut,
               Value(platform::Currency::fromDouble(p.listCost)),
               Value(platform::Currency::fromDouble(p.averageCost)),
               int16_t(p.vat),
               p.route.isEmpty() ? Value::null() : Value(p.route),
               int16_t(p.seniorDiscounted ? 1 : 0),
               int16_t(p.lotTracked ? 1 : 0),
               p.medicareType,
               p.medicareCategory,
               p.glCode,
               p.newGlCode.isEmpty() ? Value::null() : Value(p.newGlCode)});
    }
    // Sends the last batch, which may hold fewer than 50 rows and would otherwise stay in the
    // writer.
    w.flush();
}

} // namespace

void generate(Connection& c, const GeneratorOptions& o, const Progress& progress) {
    validate(o);
    // The progress callback may be left out, and calling an empty std::function throws.
    const auto say = [&](const QString& s) {
        if (progress) progress(s);
    };
    const QString dir = scripts::folderOf(c.dialect().engine()) + QStringLiteral("/generate/");
    const int64_t stockRows = o.items * o.locationsPerItem;
    // Stock card rows per stock row, rounded up. The default sizes give 3,000,000 stock rows and
    // 10,000,000 cards: 12,999,999 / 3,000,000 is 4 rounds. With no cards the division gives 0,
    // which is raised to 1.
    const int64_t rounds = std::max<int64_t>(1, (o.stockCardRows + stockRows - 1) / stockRows);

    // Must stand before the Work: the settings can only change outside a transaction, and since
    // locals are destroyed in reverse order they are restored after the Work has ended.
    SqliteLoadSettings settings(c);
    Work work(c);
    say(QStringLiteral("Creating the tables, the code lists, %1 locations and the users")
            .arg(o.locations));
    detail::createTables(c);
    detail::insertReferenceData(c, o.locations);
    c.executeScript(scripts::text(dir + QStringLiteral("setup.sql")));
    insertProductLines(c);
    // An aggregate without GROUP BY gives exactly one row, so this adds a single control row; lo
    // and hi are placeholders until the first chunk sets them.
    c.execute(
        QStringLiteral("INSERT INTO cw_generator (items, locations, per_item, stock_rows, cards, "
                       "rounds, products, lo, hi) "
                       "SELECT ?, ?, ?, ?, ?, ?, count(*), 0, 0 FROM cw_generator_product"),
        {int64_t(o.items), int64_t(o.locations), int64_t(o.locationsPerItem), stockRows,
         int64_t(o.stockCardRows), rounds});

    // Runs one script repeatedly over ranges that include both ends. With first 0 and size 500,000
    // the ranges are 0 to 499,999, then 500,000 to 999,999; the last one is cut to what remains. A
    // count of 0 runs nothing.
    const auto chunks = [&](const QString& label, const QString& file, int64_t first, int64_t count,
                            int64_t size) {
        const QString sql = scripts::statement(dir + file);
        for (int64_t done = 0; done < count;) {
            const int64_t n = std::min(size, count - done);
            c.execute(QStringLiteral("UPDATE cw_generator SET lo = ?, hi = ?"),
                      {first + done, first + done + n - 1});
            c.execute(sql);
            done += n;
            say(QStringLiteral("%1: %2 of %3").arg(label).arg(done).arg(count));
        }
    };
    // Items count from 1 because their codes start at 0000001; stock rows and cards count from 0.
    chunks(QStringLiteral("Items"), QStringLiteral("items.sql"), 1, o.items, 500'000);
    chunks(QStringLiteral("Stock rows"), QStringLiteral("stock.sql"), 0, stockRows, 500'000);
    chunks(QStringLiteral("Stock card rows"), QStringLiteral("cards.sql"), 0, o.stockCardRows,
           1'000'000);

    say(QStringLiteral("Building the indexes"));
    detail::createStockTakeTables(c); // before the indexes, which cover them too
    detail::createIndexes(c);
    detail::createProcedures(c);
    detail::recordSchemaVersion(c);
    say(QStringLiteral("Gathering statistics"));
    c.executeScript(scripts::text(dir + QStringLiteral("finish.sql")));
    work.commit();
}

} // namespace countwell::kit
