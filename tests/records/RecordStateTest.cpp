// The records without a database: creation values, what a reset keeps, the item master
// the stock record holds, the connection's type check and Update.
#include "platform/forms/MessageBox.h"
#include "platform/value/Conversions.h"
#include "platform/value/Error.h"
#include "tests/records/ItemMembers.h"

#include <QObject>
#include <gtest/gtest.h>

namespace countwell::test {
namespace {

using platform::Error;

TEST(ItemRecord, StartsEmptyWithZeroDates) {
    clsItem item;
    // This also guards the reset tests: a sample equal to a creation value would make a written
    // member look the same as a reset one.
    for (const auto& m : itemMembers())
        EXPECT_FALSE(m.holdsWritten(item)) << m.name;
    EXPECT_EQ(item.ItemID(), QString());
    EXPECT_EQ(item.OnHand(), 0.0);
    EXPECT_TRUE(item.LastInventoryCount().isZero());
    EXPECT_TRUE(item.ExpiryDate().isZero());
    // A zero date is a real point in time, midnight on 30 December 1899, and not an invalid
    // QDateTime.
    EXPECT_EQ(item.LastInventoryCount().toQDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_FALSE(item.WithVAT());
}

TEST(ItemMasterRecord, StartsWithItsCreationValues) {
    clsItemMaster master;
    // These four start with text of their own, so the loop leaves them out and the exact values
    // are checked below.
    const std::set<std::string> ownCreationValue = {"EndorseMedicine", "MacDiscPercent",
                                                    "MacDiscAmount", "ExpiryDate"};
    for (const auto& m : itemMasterMembers()) {
        if (!ownCreationValue.count(m.name)) {
            EXPECT_FALSE(m.holdsWritten(master)) << m.name;
        }
    }
    EXPECT_EQ(master.EndorseMedicine(), "X");
    EXPECT_EQ(master.MacDiscPercent(), "0");
    EXPECT_EQ(master.MacDiscAmount(), "0");
    // The expected text goes through formatShortDate as well, so the comparison does not depend on
    // one fixed date format.
    EXPECT_EQ(master.ExpiryDate(), platform::formatShortDate(platform::DateTime::today()));
    EXPECT_EQ(master.barcode(), QString());
    EXPECT_EQ(master.AverageCost(), platform::Currency());
}

// A blank code resets without a query, so no connection is needed.
TEST(ItemRecord, ResetSetsOnlyItsOwnMembers) {
    clsItem item;
    const auto members = itemMembers();
    // Writing comes first because it also puts "written" into ItemID. On a fresh record the blank
    // code would match the empty ItemID, and LoadItem would return true without resetting.
    for (const auto& m : members)
        m.write(item);
    ASSERT_TRUE(item.LoadItem(QStringLiteral("   "), QStringLiteral("PHARM")));
    for (const auto& m : members)
        EXPECT_EQ(m.holdsWritten(item), !itemResetMembers.count(m.name)) << m.name;
    EXPECT_TRUE(item.ExpiryDate().isZero());
}

TEST(ItemMasterRecord, ResetSetsOnlyItsCreationValues) {
    clsItemMaster master;
    const auto members = itemMasterMembers();
    for (const auto& m : members)
        m.write(master);
    ASSERT_TRUE(master.LoadItem(QStringLiteral(" ")));
    for (const auto& m : members)
        EXPECT_EQ(m.holdsWritten(master), !itemMasterResetMembers.count(m.name)) << m.name;
    // The reset goes back to the creation value "X" and does not just clear the text.
    EXPECT_EQ(master.EndorseMedicine(), "X");
    EXPECT_EQ(master.ItemID(), QString());
}

TEST(ItemRecords, EmptyCodeOnFreshRecordChangesNothing) {
    clsItem item;
    item.setMaximumStockLevel(40);
    EXPECT_TRUE(item.LoadItem(QString(), QStringLiteral("PHARM")));
    EXPECT_EQ(item.MaximumStockLevel(), 40.0);

    clsItemMaster master;
    // EndorseMedicine is a reset member, so "Y" would turn back into "X" if the empty code caused
    // a reset.
    master.setEndorseMedicine(QStringLiteral("Y"));
    EXPECT_TRUE(master.LoadItem(QString()));
    EXPECT_EQ(master.EndorseMedicine(), "Y"); // equal codes: no reset either
}

TEST(ItemRecord, AssignedItemMasterIsReturnedWithoutLoading) {
    auto master = std::make_shared<clsItemMaster>();
    master->setItemID(QStringLiteral("HELD"));
    std::shared_ptr<clsItemMaster> kept;
    {
        clsItem item;
        // The code differs from the one in the assigned master, which shows that ItemMaster
        // returns the held object without comparing codes.
        item.setItemID(QStringLiteral("OTHER"));
        item.setItemMaster(master);
        EXPECT_EQ(item.ItemMaster(), master);
        kept = item.ItemMaster();
    }
    // The record is gone; whoever took the item master still has it.
    EXPECT_EQ(kept->ItemID(), "HELD");
}

TEST(ItemRecord, FirstReadCreatesOneItemMasterForAnEmptyCode) {
    clsItem item;
    // The code is empty here, so creating the item master needs no connection.
    const auto first = item.ItemMaster();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(item.ItemMaster(), first);
    item.setItemID(QStringLiteral("LATER"));
    EXPECT_EQ(item.ItemMaster(), first); // writing ItemID neither reloads nor releases
    EXPECT_EQ(first->ItemID(), QString());
}

TEST(ItemRecords, ActiveConnectionRefusesOtherObjects) {
    QObject notAConnection;
    clsItem item;
    clsItemMaster master;
    try {
        // The parameter accepts any QObject, so a wrong type shows up only at run time, as a
        // TypeMismatch error. Null is accepted, as the last check shows for the item master.
        item.setActiveConnection(&notAConnection);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), Error::TypeMismatch);
    }
    EXPECT_THROW(master.setActiveConnection(&notAConnection), Error);
    EXPECT_NO_THROW(master.setActiveConnection(nullptr));
}

TEST(ItemRecords, UpdateReportsFailureAndChangesNothing) {
    clsItem item;
    // The value is set first so that the test can tell a failed Update from one that also cleared
    // the record.
    item.setOnHand(12.5);
    EXPECT_FALSE(item.Update());
    EXPECT_EQ(item.OnHand(), 12.5);
    clsItemMaster master;
    master.setItemName(QStringLiteral("Paracetamol"));
    EXPECT_FALSE(master.Update());
    EXPECT_EQ(master.ItemName(), "Paracetamol");
}

// The item master's trap shows the failure itself (OK only, no icon, the library's title)
// and reports false; nothing reaches the caller and nothing is reset.
class ItemMasterTrap : public ::testing::Test {
protected:
    using Box = platform::forms::MessageBox;
    // The list of shown boxes is static and outlives a test, so it is cleared before boxes are
    // counted. The responder answers at once, otherwise a box would wait for a click.
    void SetUp() override {
        Box::setApplicationTitle(QStringLiteral("Countwell"));
        Box::clearShown();
        Box::setResponder([](const Box::Shown&) { return Box::Result::OK; });
    }
    void TearDown() override { Box::setResponder({}); }
};

TEST_F(ItemMasterTrap, MissingConnectionIsShownAndReportsFalse) {
    clsItemMaster master;
    master.setGLCode(QStringLiteral("kept"));
    // The object passed to LoadItem is no connection, yet the error is ObjectNotSet and not
    // TypeMismatch: the argument is not taken as the connection.
    QObject ignored;
    EXPECT_FALSE(master.LoadItem(QStringLiteral("MED-0001"), &ignored));
    ASSERT_EQ(Box::shown().size(), 1);
    const Box::Shown& box = Box::shown().front();
    EXPECT_EQ(box.prompt, Error::standard(Error::ObjectNotSet).description());
    EXPECT_EQ(box.title, "Countwell");
    EXPECT_EQ(box.buttons, Box::OK);
    EXPECT_EQ(box.icon, Box::NoIcon);
    EXPECT_EQ(master.GLCode(), "kept");
    EXPECT_EQ(master.ItemID(), QString());
}

TEST_F(ItemMasterTrap, StockRecordHoldsItsItemMasterAfterAFailedLoad) {
    clsItem item;
    // Setting the code loads nothing. The first ItemMaster call tries to load, fails and shows one
    // box; the second returns the same object, so the count stays at 1.
    item.setItemID(QStringLiteral("MED-0001"));
    const auto master = item.ItemMaster();
    EXPECT_EQ(Box::shown().size(), 1);
    EXPECT_EQ(item.ItemMaster(), master); // not loaded again
    EXPECT_EQ(Box::shown().size(), 1);
}

} // namespace
} // namespace countwell::test
