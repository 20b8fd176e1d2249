#pragma once

// The database kits: what makes an empty SQLite file or PostgreSQL database into the
// Countwell inventory database. The SQL lives in db/sqlite and db/postgres and is built
// into the program.
//
//   createSchema(c)     the tables, their indexes and the stored procedures the system
//                       calls: sp_Inv_UserLocation(UserID), sp_Inv_SaveUserLog(UserID,
//                       AppName, Activity) and sp_Inv_SearchItem_In_Invent(ItemID,
//                       LocationID). SQLite keeps the procedures' bodies in table
//                       cw_procedure; PostgreSQL has them as functions. PostgreSQL puts
//                       everything in schema inventory, which must not exist yet.
//   createStockTakeTables(c)
//                       the stock-take documents' tables and the index of corrections by
//                       document (db/*/stocktake.sql); createSchema makes them too. Safe
//                       to run on a database that has them, or on an older one.
//   loadDemoData(c)     the demo hospital pharmacy, into a database made by createSchema.
//   generate(c, o, p)   a large data set for benchmarks, into an empty database: it makes
//                       the schema itself, so that the indexes are built after the rows.
//   schemaExists(c)     whether the database already holds the kit's tables.
//   dropSchema(c)       removes all the kit made (and all rows).
//   grantWorkstation(c, role, login)
//                       PostgreSQL: gives a workstation's role exactly the rights the
//                       component and countwell-report need (db/postgres/grant.sql),
//                       making the role, without a password, when it is missing; it may
//                       log in only when `login` is set. Run by the schema's owner.
//                       Refused for a superuser, a role with the owner's rights or one
//                       that may write more through another role, and on SQLite, which
//                       has no logins.
//
// Each runs in one transaction: its own, or the caller's when one is open. Failures are
// platform::Error with the engine's own text.
//
// What the procedures give: sp_Inv_UserLocation the columns Location and LocationID, by
// name, of the user's assigned locations (every location for a user whose AccessCode in
// tbInvUser is "A"). sp_Inv_SaveUserLog writes one tbInvUserLog line dated by the
// server's clock. sp_Inv_SearchItem_In_Invent the stock row of the item at the location
// with its master data, unit of measure and last delivery (the latest "PU" movement),
// 35 columns in the order and with the names the stock record reads; no row when the
// item has no stock row at the location; "Last DDate" and "Last Qty" the zero date and 0 when
// it was never delivered there.
//
// The demo data is the same on every load (fixed seed). Dates lie between 1 July 2024 and
// 30 June 2025. Facts a test may rely on:
//   - 275 products, codes 000001 to 000275; 8 locations, codes "01" to "08":
//     01 MAIN PHARMACY, 02 OR PHARMACY, 03 ER SUPPLY ROOM, 04 WARD 3 NURSING STATION,
//     05 CENTRAL SUPPLY, 06 ICU STOCK ROOM, 07 OUTPATIENT PHARMACY, 08 DELIVERY ROOM.
//   - Users (tbInvUser): DEMO, the default user, at every location, access code empty;
//     ADMIN, access code "A", assigned to 01 only; 10023 at 02 and 03, access code empty;
//     10045 at no location; 10078 at 01 and 07.
//   - 000001 PARACETAMOL 500MG TABLET, barcode ItemBarcode: stocked at 01, delivered,
//     counted on 31 March 2025 with the justification "COUNTING ERROR LAST CYCLE", expiry
//     set; no stock row at 05 (central supply keeps no medicines).
//   - 000092 ENOXAPARIN SODIUM 40MG/0.4ML PREFILLED SYRINGE at 04: a stock row with no
//     movement at all (on hand 0, never counted, no expiry, "Last DDate" the zero date).
//   - 000216 GAUZE PAD 4X4 STERILE at 05: delivered, never counted, no expiry.
//   - 000131 RANITIDINE 150MG TABLET: inactive (ItemStatus 1), still stocked at 01.
//   - Every other stock row has a "PU" delivery as its first movement, and its OnHand is
//     the Balance of its latest stock card row. A counted row's LastInventoryCount is the
//     TransDate of its tbInvAdjustment row and of an "AD" stock card row.
//   - Stored texts with apostrophes: supplier 1003 "O'NEILL SURGICAL SUPPLY CO.",
//     product "LACTATED RINGER'S SOLUTION 1L BAG".
//   - One earlier adjustment has a null Purpose; the others carry justifications such as
//     "EXPIRED ITEMS REMOVED" and "DAMAGED IN STORAGE".

#include <QString>
#include <functional>

namespace platform::db {
class Connection;
}

namespace countwell::kit {

void createSchema(platform::db::Connection& c);
void createStockTakeTables(platform::db::Connection& c);
void loadDemoData(platform::db::Connection& c);
bool schemaExists(platform::db::Connection& c);
void dropSchema(platform::db::Connection& c);
void grantWorkstation(platform::db::Connection& c, const QString& role, bool login);

// The user the demo host works as when it is given none.
QString defaultDemoUser();

// The size of a generated data set. Items are coded 0000001 upwards, locations "01"
// upwards; each item is stocked at locationsPerItem locations, and the stock card rows
// are spread evenly over the stock rows, the first of each row a "PU" delivery.
struct GeneratorOptions {
    qint64 items = 1'000'000;
    int locations = 10;
    int locationsPerItem = 3;
    qint64 stockCardRows = 10'000'000;
};

// Reports each step as it starts, and the rows made so far on long ones.
using Progress = std::function<void(const QString&)>;

void generate(platform::db::Connection& c, const GeneratorOptions& options,
              const Progress& progress = {});

namespace demo {
inline constexpr char DefaultUser[] = "DEMO";
inline constexpr char MainPharmacy[] = "01";
inline constexpr char OrPharmacy[] = "02";
inline constexpr char ErSupplyRoom[] = "03";
inline constexpr char Ward3[] = "04";
inline constexpr char CentralSupply[] = "05";
inline constexpr char ItemWithBarcode[] = "000001";
inline constexpr char ItemBarcode[] = "4809930486801";
inline constexpr char UndeliveredItem[] = "000092";
inline constexpr char UncountedItem[] = "000216";
inline constexpr char InactiveItem[] = "000131";
inline constexpr int LocationCount = 8;
inline constexpr int ProductCount = 275;
} // namespace demo

} // namespace countwell::kit
