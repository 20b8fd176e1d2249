#pragma once

#include "apps/hostobject/HostConnectionObject.h"
#include "host/Context.h"
#include "platform/db/Connection.h"
#include "platform/forms/MessageBox.h"
#include "tests/support/TestDatabases.h"

#include <QString>
#include <memory>

namespace countwell::test {

// A demo database with a host object in gConnection, as setConnection leaves it.
// Message boxes are answered OK and recorded, so a failure never waits for a click.
class RecordsTest : public countwell::testing::EngineTest {
protected:
    using Box = platform::forms::MessageBox;
    using Params = platform::db::Parameters;

    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_host = std::make_unique<HostConnectionObject>(
            database().openAnother(), QStringLiteral("DEMO"), QStringLiteral("A"));
        gConnection = m_host.get();
        Box::setApplicationTitle(QStringLiteral("Countwell"));
        Box::clearShown();
        Box::setResponder([](const Box::Shown&) { return Box::Result::OK; });
    }

    void TearDown() override {
        Box::setResponder({});
        gConnection = nullptr;
        m_host.reset();
        EngineTest::TearDown();
    }

    // The connection the records run on (the one the host object exposes).
    platform::db::Connection& hostConnection() { return m_host->connection(); }
    quint64 statements() { return hostConnection().statementCount(); }

    // Changes the test data through the test's own connection.
    void exec(const char* statement, const Params& params = {}) {
        connection().execute(QString::fromLatin1(statement), params);
    }

    // A product of our own with a stock row at the location and one delivery there.
    void addProduct(const QString& code, const QString& location, const QString& name) {
        using platform::DateTime;
        exec("INSERT INTO {Inventory.tbInvMaster} (ItemID, ItemName, ItemDesc, UnitOfMeasureID,"
             " Packing, ItemStatus) VALUES (?, ?, ?, 1, 10, 0)",
             {code, name, QStringLiteral("ADDED BY THE TEST")});
        exec("INSERT INTO {Inventory.tbInvent} (LocationID, ItemID, OnHand, StartDate, EndDate)"
             " VALUES (?, ?, 21, ?, ?)",
             {location, code, DateTime::fromParts(2024, 7, 1), DateTime::fromParts(2025, 6, 30)});
        exec("INSERT INTO {Inventory.tbInvStockCard} (LocationID, ItemID, TransDate, SummaryCode,"
             " Quantity) VALUES (?, ?, ?, 'PU', 21)",
             {location, code, DateTime::fromParts(2025, 1, 15, 9, 30)});
    }

private:
    std::unique_ptr<HostConnectionObject> m_host;
};

} // namespace countwell::test
