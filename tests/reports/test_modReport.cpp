// The report runner's preparation: tables pointed at INVENTORY, the logon with the host
// object's members, the parameter rules, and every failure shown, never passed on.

#include "ReportsTestSupport.h"

#include "db/Kit.h"
#include "host/Context.h"
#include "platform/forms/MessageBox.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/ReportViewer.h"
#include "reports/frmReportViewer.h"
#include "reports/modReport.h"

#include <gtest/gtest.h>

using namespace countwell;
namespace cwt = countwell::testing;
using platform::Value;
using platform::db::Engine;
using platform::forms::MessageBox;
using platform::report::Report;

namespace {

// Runs each test once per database engine. SetUp builds a host object on the engine's test
// database and puts it in gConnection, where modReport finds it; the prepared report is then read
// back from gReport. A test may point gConnection at another host before it calls PrepareReport.
// Members go in reverse order, so the host is gone before the directory and the session.
class PrepareReportTest : public cwt::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so without this check
        // the lines below would run with no database made ready.
        if (IsSkipped() || HasFatalFailure()) return;
        host = reportstest::hostFor(database());
        gConnection = host.get();
    }

    // The rows the report shows once rendered to the end.
    int renderedRows() {
        // rowsRead() is asked only after runToEnd(), since a job stopped earlier would have
        // counted only part of the rows.
        auto job = gReport->render();
        job->runToEnd();
        return job->rowsRead();
    }

    reportstest::Session session;
    QTemporaryDir dir;
    std::unique_ptr<HostConnectionObject> host;
};

TEST_P(PrepareReportTest, EveryTableReadsFromInventoryOnTheHostsServer) {
    // The part before the first dot is what gets replaced, however many parts follow:
    // STOCKDB.dbo.tbInvLocation becomes INVENTORY.dbo.tbInvLocation, and a.b.c.tbInvUser keeps its
    // b.c.
    const QString file = reportstest::writeSmallReport(
        dir, {"STOCKDB.dbo.tbInvLocation", "Inventory.tbInvMaster", "a.b.c.tbInvUser"});
    modReport::PrepareReport(file, {});

    ASSERT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().value(0).prompt.toStdString();
    ASSERT_TRUE(gReport);
    const auto& tables = gReport->Database().Tables();
    const QStringList expected{"INVENTORY.dbo.tbInvLocation", "INVENTORY.tbInvMaster",
                               "INVENTORY.b.c.tbInvUser"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tables[i].Location(), expected[i]);
        EXPECT_EQ(tables[i].logOnServer(), host->serverName());
        EXPECT_EQ(tables[i].logOnDatabase(), "INVENTORY");
        EXPECT_EQ(tables[i].logOnUser(), host->userId());
    }
    EXPECT_EQ(renderedRows(), countwell::kit::demo::LocationCount);
}

TEST_P(PrepareReportTest, TheEngineLogsOnWithTheHostsMembersReadAtEachTable) {
    // No SQLConnection at all: the rows can only come through the engine's own logon.
    // A server that trusts the test's login ignores the password; a workstation login needs its
    // own.
    const QString password =
        host->serverPassword().isEmpty() ? QStringLiteral("s3cret") : host->serverPassword();
    reportstest::LogOnHost logOn(host->serverName(), host->userId(), password);
    gConnection = &logOn;
    const QString file = reportstest::writeSmallReport(
        dir, {"X.dbo.tbInvLocation", "X.dbo.tbInvMaster", "X.dbo.tbInvUser"});
    modReport::PrepareReport(file, {});

    ASSERT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().value(0).prompt.toStdString();
    // Three tables, and each counter stands at 3: every member is read again for each table.
    // Reading them once ahead of the loop would leave 1.
    EXPECT_EQ(logOn.reads[0], 3);
    EXPECT_EQ(logOn.reads[1], 3);
    EXPECT_EQ(logOn.reads[2], 3);
    for (const auto& t : gReport->Database().Tables())
        EXPECT_EQ(t.logOn()->password, password);
    EXPECT_EQ(renderedRows(), countwell::kit::demo::LocationCount);
    // The three tables carry the same logon and share one connection.
    EXPECT_EQ(gReport->connectionCount(), 1);
}

// Preparation only records the logon, so a refusal surfaces when the report is shown. For SQLite
// the refused server is a file that does not exist; the other engines get the real server with an
// unknown role.
TEST_P(PrepareReportTest, ALogOnTheServerRefusesIsShownAndTheViewerCloses) {
    const QString server =
        engine() == Engine::SQLite ? dir.filePath("no-such.sqlite") : host->serverName();
    reportstest::LogOnHost logOn(server, QStringLiteral("nosuchrole"), QString());
    gConnection = &logOn;
    modReport::PrepareReport(reportstest::writeSmallReport(dir, {"X.dbo.tbInvLocation"}), {});
    ASSERT_TRUE(gReport);

    EXPECT_EQ(reportstest::showReport(false, "Small"), nullptr);
    reportstest::settle();
    EXPECT_TRUE(reportstest::openViewers().isEmpty());
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::shown()[0].prompt.startsWith("The report cannot be shown: "))
        << MessageBox::shown()[0].prompt.toStdString();
    // The fixed opening is 28 characters long, so more than 40 leaves at least 13 for the reason
    // itself.
    EXPECT_GT(MessageBox::shown()[0].prompt.size(), 40) << "says what failed";
    EXPECT_FALSE(gReport); // the window unloaded
}

// Tables are handled in order and nothing is rolled back. The first keeps its new location and
// logon, the second fails for want of a dot and stays as it was, and the third and the parameter
// are never reached.
TEST_P(PrepareReportTest, ALocationWithoutADotStopsTheTablesAndTheParameters) {
    const QString file = reportstest::writeSmallReport(
        dir, {"OTHER.dbo.tbInvLocation", "tbInvMaster", "OTHER.dbo.tbInvUser"}, {"Location"});
    modReport::PrepareReport(file, {"01"});

    ASSERT_EQ(MessageBox::shown().size(), 1);
    const MessageBox::Shown box = MessageBox::shown().first();
    EXPECT_TRUE(box.prompt.contains("tbInvMaster")) << box.prompt.toStdString();
    EXPECT_EQ(box.title, "Countwell");
    EXPECT_EQ(box.buttons, MessageBox::OK);
    EXPECT_EQ(box.icon, MessageBox::NoIcon);

    ASSERT_TRUE(gReport); // opened before the fault
    const auto& tables = gReport->Database().Tables();
    EXPECT_EQ(tables[0].Location(), "INVENTORY.dbo.tbInvLocation");
    EXPECT_TRUE(tables[0].hasLogOn());
    EXPECT_EQ(tables[1].Location(), "tbInvMaster");
    EXPECT_FALSE(tables[1].hasLogOn());
    EXPECT_EQ(tables[2].Location(), "OTHER.dbo.tbInvUser");
    EXPECT_FALSE(tables[2].hasLogOn());
    EXPECT_FALSE(gReport->ParameterFields()[0].HasCurrentValue());
}

INSTANTIATE_TEST_SUITE_P(Engines, PrepareReportTest, cwt::allEngines(), cwt::engineName);

// The parameter rules need no database: the fields are set before anything is read.
struct ParameterCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // A name may carry a type after a colon, as in Qty:integer.
    QStringList fields;
    // Element k is meant for field k; the list may be shorter or longer than the fields.
    QList<Value> values;
    QList<Value> expected; // per field; empty Value: no current value
    int messages = 0;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// ParameterCase; otherwise failures would print the struct as raw bytes.
void PrintTo(const ParameterCase& c, std::ostream* os) {
    *os << c.name;
}

class ParameterRules : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(ParameterRules, ElementKFillsFieldK) {
    reportstest::Session session;
    QTemporaryDir dir;
    reportstest::LogOnHost logOn(dir.filePath("db.sqlite"), QString(), QString());
    gConnection = &logOn;
    const ParameterCase& c = GetParam();
    modReport::PrepareReport(reportstest::writeSmallReport(dir, {"X.dbo.tbInvLocation"}, c.fields),
                             c.values);

    // value(0) gives a default entry when no message was shown, so the failure text can be built
    // even where a message was expected and none came.
    EXPECT_EQ(MessageBox::shown().size(), c.messages)
        << MessageBox::shown().value(0).prompt.toStdString();
    ASSERT_TRUE(gReport);
    EXPECT_TRUE(gReport->Database().Tables()[0].hasLogOn()); // with or without values
    const auto& fields = gReport->ParameterFields();
    // Fatal, because the loop below indexes both lists by the same number.
    ASSERT_EQ(fields.size(), c.expected.size());
    for (int i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(fields[i].CurrentValue(), c.expected[i])
            << fields[i].ParameterFieldName().toStdString() << " holds \""
            << fields[i].CurrentValue().toText().toStdString() << "\"";
}

// Stands for a field that got no element or was never reached: its CurrentValue() has to equal a
// default Value.
const Value None;

// Filling ends with the shorter of the two lists. Only @SupplierCode and SupplierID gain a
// trailing blank, so 1003 becomes "1003 ", while Supplier and SupplierCode without the @ keep
// 1003; a null there ends up as the blank alone. In the refused case 01 stays in A, "many" does
// not fit an integer and brings the one message, and C stays unset.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterRules,
    ::testing::Values(
        ParameterCase{
            "TwoElementsForThreeFields", {"A", "B", "C"}, {"01", "D-1"}, {"01", "D-1", None}},
        ParameterCase{"OneFieldForTwoElements", {"A"}, {"01", "D-1"}, {"01"}},
        ParameterCase{"AnEmptyArraySetsNothing", {"A", "B"}, {}, {None, None}},
        ParameterCase{"SupplierFieldsTakeATrailingBlank",
                      {"@SupplierCode", "SupplierID", "Supplier", "SupplierCode"},
                      {"1003", "1003", "1003", "1003"},
                      {"1003 ", "1003 ", "1003", "1003"}},
        ParameterCase{"ANullSupplierIsJustTheBlank", {"@SupplierCode"}, {Value::null()}, {" "}},
        ParameterCase{"ElementsKeepTheirBlanks", {"A"}, {"  01  "}, {"  01  "}},
        ParameterCase{"ARefusedElementStopsTheRest",
                      {"A", "Qty:integer", "C"},
                      {"01", "many", "x"},
                      {"01", None, None},
                      1}),
    [](const ::testing::TestParamInfo<ParameterCase>& info) {
        return std::string(info.param.name);
    });

TEST(PrepareReport, AMissingFileIsShownAndNoViewerOpens) {
    reportstest::Session session;
    QTemporaryDir dir;
    const QString missing = dir.filePath("rptNowhere.rpt");
    EXPECT_EQ(modReport::PrepareReport(missing, {"01", ""}), nullptr);

    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::shown()[0].prompt.contains(missing));
    EXPECT_EQ(MessageBox::shown()[0].title, "Countwell");
    EXPECT_EQ(MessageBox::shown()[0].icon, MessageBox::NoIcon);
    EXPECT_FALSE(gReport);

    // Showing after the failed preparation must stay silent, so the message count below is still
    // 1.
    EXPECT_EQ(reportstest::showReport(false, "Correction Report"), nullptr);
    reportstest::settle();
    EXPECT_TRUE(reportstest::openViewers().isEmpty());
    EXPECT_EQ(MessageBox::shown().size(), 1); // said once
}

// A viewer is made for the report its preparation returned: after a failed preparation
// none opens, rather than one that shows the earlier report under the new caption.
TEST(PrepareReport, AFailedPreparationShowsItsErrorAndNoStaleReport) {
    reportstest::Session session;
    QTemporaryDir dir;
    // A filled database is needed here because the first viewer really has to open and show its
    // report.
    auto db = cwt::TestDatabase::create(Engine::SQLite, cwt::Content::Demo);
    reportstest::LogOnHost logOn(db->info().target, QString(), QString());
    gConnection = &logOn;
    const std::shared_ptr<Report> earlier =
        modReport::PrepareReport(reportstest::writeSmallReport(dir, {"X.dbo.tbInvLocation"}), {});
    ASSERT_TRUE(earlier);
    frmReportViewer* first = reportstest::showReport(false, "First");
    ASSERT_NE(first, nullptr);

    const QString missing = dir.filePath("rptNowhere.rpt");
    const std::shared_ptr<Report> failed = modReport::PrepareReport(missing, {});
    EXPECT_EQ(failed, nullptr);
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::shown()[0].prompt.contains(missing));

    // The null report goes straight into ShowReport, which has to leave the first window and its
    // caption alone and add no second message.
    modReport::ShowReport(failed, false, "Second");
    reportstest::settle();
    EXPECT_EQ(reportstest::openViewers(), QList<frmReportViewer*>{first});
    EXPECT_EQ(first->windowTitle(), "First");
    EXPECT_EQ(MessageBox::shown().size(), 1);
}

} // namespace
