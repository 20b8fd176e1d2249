/*
 * Fills the reference tables over one connection: code lists first, then generics, terms,
 * suppliers, locations, users and last the pairs of user and location. Rows that carry another
 * table's ID come after the rows of that table, so suppliers follow terms and the pairs follow
 * both users and locations. Each table has its own RowWriter, which sends nothing on destruction,
 * so every block has to end with flush() or its last rows are lost. No transaction is opened here;
 * that is up to the caller.
 */
#include "db/ReferenceData.h"

#include "db/DemoCatalog.h"
#include "db/Kit.h"
#include "db/RowWriter.h"

namespace countwell::kit::detail {

using platform::Value;
using platform::db::Connection;

namespace {

// An empty status is stored as null, as the code lists have it.
Value status(const QString& s) {
    return s.isEmpty() ? Value::null() : Value(s);
}

// Serves the lists whose rows are just id, text and status. The columns must be named in that
// order, because RowWriter matches values to columns by position alone.
void insertCodes(Connection& c, const QString& table, const QStringList& columns,
                 const std::vector<catalog::Code>& codes) {
    RowWriter w(c, table, columns);
    for (const catalog::Code& code : codes)
        w.add({int32_t(code.id), code.text, status(code.status)});
    w.flush();
}

// Who works where, besides the default user who is everywhere.
struct Assignment {
    const char* user;
    const char* location;
};
const Assignment Assignments[] = {
    {"ADMIN", "01"}, {"10023", "02"}, {"10023", "03"}, {"10078", "01"}, {"10078", "07"},
};

} // namespace

void insertReferenceData(Connection& c, int locationCount) {
    insertCodes(c, "{Inventory.tbInvUnitOfMeasure}", {"UnitOfMeasureID", "UnitOfMeasure", "Status"},
                catalog::unitsOfMeasure());
    insertCodes(c, "{Inventory.tbInvClassification}",
                {"ItemClassificationID", "ItemClassificationName", "Status"},
                catalog::classifications());
    insertCodes(c, "{Inventory.tbInvGroupType}", {"GroupCode", "GroupDescription", "Status"},
                catalog::groupTypes());
    insertCodes(c, "{Inventory.tbPharmaCardType}", {"CardTypeID", "CardTypeName", "Status"},
                catalog::cardTypes());

    RowWriter generics(c, "{Inventory.tbForGeneric}", {"GenericID", "GenericName", "Status"});
    // The status is passed as it stands, without status() turning an empty one into null. The
    // Generic lookup list selects Status = '0', so a generic with another status is not offered
    // there.
    for (const catalog::Code& g : catalog::generics())
        generics.add({int32_t(g.id), g.text, g.status});
    generics.flush();

    RowWriter terms(c, "{Inventory.tbInvTerms}", {"TermsID", "Terms", "Days", "Status"});
    for (const catalog::Terms& t : catalog::terms())
        terms.add({int32_t(t.id), t.text, int32_t(t.days), status(t.status)});
    terms.flush();

    RowWriter suppliers(
        c, "{Inventory.tbInvSupplier}",
        {"SupplierID", "SupplierName", "Address", "ContactPerson", "TermsID", "Status"});
    for (const catalog::Supplier& s : catalog::suppliers())
        suppliers.add({s.id, s.name, s.address, s.contact, int32_t(s.termsId), status(s.status)});
    suppliers.flush();

    RowWriter locations(c, "{Inventory.tbInvLocation}",
                        {"LocationID", "Location", "LocationType", "Status"});
    QStringList codes;
    // A count of 0 leaves codes empty, and then no user is given a location.
    for (int i = 0; i < locationCount; ++i) {
        const catalog::Location l = catalog::locationAt(i);
        locations.add({l.code, l.name, l.type, Value::null()});
        codes.append(l.code);
    }
    locations.flush();

    RowWriter users(c, "{Inventory.tbInvUser}", {"UserID", "UserName", "AccessCode", "Status"});
    for (const catalog::User& u : catalog::users())
        users.add({u.id, u.name, u.accessCode, Value::null()});
    users.flush();

    RowWriter assigned(c, "{Inventory.tbInvUserLocation}", {"UserID", "LocationID"});
    for (const QString& code : codes)
        assigned.add({defaultDemoUser(), code});
    // Assignments to locations that were not made are skipped. With codes 01 and 02, ADMIN keeps
    // 01, 10023 keeps 02 but not 03, and 10078 keeps 01 but not 07.
    for (const Assignment& a : Assignments)
        if (codes.contains(QLatin1String(a.location)))
            assigned.add({QString::fromLatin1(a.user), QString::fromLatin1(a.location)});
    assigned.flush();
}

} // namespace countwell::kit::detail
