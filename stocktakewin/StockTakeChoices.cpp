/*
 * Reads the locations of the current user and the product groups from the database as pairs of
 * code and name. Each function runs its query, walks the record set once to its end and sorts the
 * result by name before handing it over; no rows give an empty list.
 */
#include "stocktakewin/StockTakeChoices.h"

#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "services/modMain.h"

#include <algorithm>

namespace countwell::stocktakewin {

namespace {

// A null field is read with an empty string as its default, so callers can trim the result without
// testing it.
QString textOf(const platform::db::RecordSet& rs, const char* field) {
    return modMain::NullToDefault(rs.field(QString::fromLatin1(field)), QString()).toText();
}

// The sort ignores case and is stable: "Bar" and "bar" compare equal and keep the order the
// database gave them.
void byName(std::vector<Choice>& choices) {
    std::stable_sort(choices.begin(), choices.end(), [](const Choice& a, const Choice& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

std::vector<Choice> userLocations() {
    std::vector<Choice> out;
    platform::db::RecordSet rs = HostConnection::SQLConnection().callProcedure(
        QStringLiteral("Inventory"), QStringLiteral("sp_Inv_UserLocation"), {gUserID});
    for (; !rs.eof(); rs.moveNext())
        out.push_back({textOf(rs, "LocationID").trimmed(), textOf(rs, "Location").trimmed()});
    byName(out);
    return out;
}

std::vector<Choice> productGroups() {
    std::vector<Choice> out;
    platform::db::RecordSet rs = HostConnection::SQLConnection().query(
        QStringLiteral("SELECT GroupCode, GroupDescription FROM {Inventory.tbInvGroupType}"));
    // The code is kept just as read, blanks included; only the description is trimmed.
    for (; !rs.eof(); rs.moveNext())
        out.push_back({textOf(rs, "GroupCode"), textOf(rs, "GroupDescription").trimmed()});
    byName(out);
    return out;
}

} // namespace countwell::stocktakewin
