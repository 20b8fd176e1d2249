/*
 * Prepares a small pharmacy database for tests of lookup dialogs and offers helpers to drive such
 * a dialog and read it. The set-up opens a second connection for the host object, publishes that
 * object through gConnection and fills the tables through the fixture's own connection. Message
 * boxes are answered at once and recorded, so none can block a test. A test then passes its dialog
 * to whileShown, whose script runs inside the dialog's event loop and can use the grid helpers.
 * The tear-down undoes the global settings before it destroys what they point to.
 */
#include "tests/lookup/LookupFixture.h"

#include "apps/hostobject/HostConnectionObject.h"
#include "host/Context.h"
#include "platform/db/RecordSetModel.h"
#include "platform/forms/RecordGrid.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

namespace countwell::test {

using platform::Value;
using platform::forms::MessageBox;

namespace {

const Value N = Value::null();

// Adds rows to one table with a single statement text. The number of markers comes from the commas
// in columns: "RIVNum, Purpose" has one comma and gives "?, ?". So columns must be a plain list of
// names, and each row needs as many values, in the same order.
void insert(platform::db::Connection& c, const QString& table, const QString& columns,
            const QList<platform::db::Parameters>& rows) {
    const int n = int(columns.count(',')) + 1;
    QString markers = "?";
    for (int i = 1; i < n; ++i)
        markers += ", ?";
    const QString statement =
        QString("INSERT INTO {Inventory.%1} (%2) VALUES (%3)").arg(table, columns, markers);
    for (const platform::db::Parameters& row : rows)
        c.execute(statement, row);
}

void loadPharmacy(platform::db::Connection& c) {
    // The names hold ABC at the start, within a longer word and after another letter, and the
    // status is null, A or I, so searches and status filters give different results.
    insert(c, "tbInvSupplier", "SupplierID, SupplierName, Status",
           {{"S01", "ALPHA PHARMA", N},
            {"S02", "BETA MEDICAL", "A"},
            {"123", "ABC TRADING", N},
            {"124", "ABCO SUPPLY", "I"},
            {"125", "XABC CORP", N},
            {"126", "ABC MEDICAL", N}});
    insert(c, "tbInvClassification", "ItemClassificationID, ItemClassificationName",
           {{1, "ANALGESIC"}, {2, "ANTIBIOTIC"}});
    insert(c, "tbInvMaster",
           "ItemID, ItemName, ItemDesc, SupplierID, ItemClassificationID, Packing, ItemStatus",
           {{"000123", "PARACETAMOL", "500 MG TABLET", "S01", 1, 100, 0},
            {"000124", "PARACETAMOL", "250 MG SYRUP", "S01", 1, 1, N},
            {"000200", "AMOXICILLIN", "500 MG CAPSULE", "S02", 2, 100, 0},
            {"000300", "SEPARATOR GEL", "TUBE", N, N, 1, 0},
            {"000400", "PARAFFIN GAUZE", "10 CM", "S02", N, 10, 1},
            {"000500", "IBUPROFEN", "400 MG TABLET", "S01", 1, 100, 0}});
    // Items 000300 and 000500 have no row here, and 000124 has one whose figures are null, which
    // keeps "no stock row" and "nothing recorded" apart.
    insert(c, "tbInvent", "LocationID, ItemID, OnHand, ItemStatus",
           {{"L01", "000123", 40.0, 0},
            {"L01", "000124", N, N},
            {"L01", "000200", 5.0, 1},
            {"L01", "000400", 3.0, 0}});

    insert(c, "tbInvTerms", "TermsID, Terms, Status",
           {{1, "30 DAYS", N}, {2, "CASH", N}, {3, "COD", "I"}});
    insert(c, "tbInvUnitOfMeasure", "UnitOfMeasureID, UnitOfMeasure, Status",
           {{1, "BOX", N}, {2, "BOTTLE", "A"}, {3, "AMPULE", "I"}});
    insert(c, "tbInvGroupType", "GroupCode, GroupDescription, Status",
           {{1, "MEDICINES", N}, {2, "SURGICAL SUPPLIES", N}, {3, "SURGICAL OLD", "I"}});
    insert(c, "tbPharmaCardType", "CardTypeID, CardTypeName, Status",
           {{7, "SENIOR CITIZEN", N}, {8, "PWD", N}, {9, "SENIOR OLD", "I"}});
    // WARD STOCK appears twice, and one purpose is null and another empty. Repeated and blank
    // values can thus be told apart in a list of purposes.
    insert(
        c, "tbInvRivHeader", "RIVNum, Purpose",
        {{"R1", "WARD STOCK"}, {"R2", "WARD STOCK"}, {"R3", N}, {"R4", ""}, {"R5", "EMERGENCY"}});
    // Lot L001 comes in two receipts of the same item, and item 999999 is missing from tbInvMaster
    // on purpose: a join with the master loses that row.
    insert(c, "tbInvRRDetails", "RRDetailID, RRNum, ItemID, LotNumber",
           {{1, "RR1", "000123", "L001"},
            {2, "RR1", "000200", "L002"},
            {3, "RR2", "000123", "L001"},
            {4, "RR3", "999999", "L003"},
            {5, "RR3", "000500", "X100"}});
    insert(c, "tbInvAdjustment", "AdjustmentID, LocationID, ItemID, Purpose",
           {{1, "L01", "000123", "EXPIRED"},
            {2, "L01", "000124", "EXPIRED"},
            {3, "L01", "000200", "DAMAGED"},
            {4, "L01", "000123", N},
            {5, "L01", "000124", ""}});
    insert(c, "tbForGeneric", "GenericID, GenericName, Status",
           {{5, "PARACETAMOL", "0"}, {6, "IBUPROFEN", "0"}, {7, "ASPIRIN", "1"}});
}

} // namespace

void LookupTest::SetUp() {
    EngineTest::SetUp();
    // A skip or fatal failure in the base class only leaves its own SetUp, so it has to be checked
    // here before the database is used.
    if (IsSkipped() || HasFatalFailure()) return;
    m_host = std::make_unique<HostConnectionObject>(database().openAnother(), "TESTER", "A");
    // gConnection only borrows the object; m_host owns it.
    gConnection = m_host.get();
    loadPharmacy(connection());
    MessageBox::setApplicationTitle("Countwell");
    // The responder is global and holds this fixture's address, so it must not outlive the test.
    MessageBox::setResponder([this](const MessageBox::Shown& shown) {
        m_boxes << shown;
        return MessageBox::Result::OK;
    });
}

void LookupTest::TearDown() {
    // The responder and gConnection are cleared first, because both refer to things that are about
    // to go; the database is left to the base class at the end.
    MessageBox::setResponder({});
    gConnection = nullptr;
    m_host.reset();
    EngineTest::TearDown();
}

platform::db::Connection& LookupTest::hostConnection() {
    return m_host->connection();
}

platform::forms::RecordGrid& grid(QDialog& dialog) {
    // The dialog must have a grid named grdLookup, since the pointer is used unchecked.
    return *dialog.findChild<platform::forms::RecordGrid*>("grdLookup");
}

QStringList headers(QDialog& dialog) {
    QStringList names;
    const QAbstractItemModel* model = grid(dialog).model();
    for (int c = 0; c < model->columnCount(); ++c)
        names << model->headerData(c, Qt::Horizontal).toString();
    return names;
}

QStringList column(QDialog& dialog, int column) {
    QStringList texts;
    const platform::forms::RecordGrid& g = grid(dialog);
    for (int r = 0; r < g.model()->rowCount(); ++r)
        texts << g.text(r, column);
    return texts;
}

QString focusName() {
    QWidget* f = QApplication::focusWidget();
    // "(none)" means that nothing has the focus; a focused widget without a name gives an empty
    // string.
    return f ? f->objectName() : QStringLiteral("(none)");
}

void whileShown(QDialog& dialog, const std::function<void()>& show,
                const std::function<void()>& script) {
    // The caller's window is active before the dialog shows, as in the application; the
    // dialog's activation then moves the focus into it.
    static QWidget* caller = [] {
        // Made once and kept for all later calls.
        auto* w = new QWidget;
        w->setObjectName("caller");
        w->resize(200, 100);
        return w;
    }();
    caller->show();
    caller->activateWindow();
    if (!QTest::qWaitFor([] { return QApplication::activeWindow() == caller; }))
        ADD_FAILURE() << "the caller's window did not become active";

    bool ran = false;
    // Queued before show(), which blocks: the timer fires in the event loop that the dialog runs.
    // With the dialog as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&] {
        ran = true;
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }))
            ADD_FAILURE() << "the dialog did not become active";
        else
            script();
        // Hiding a dialog that was left open lets show() return, so the test fails instead of
        // hanging.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog.hide();
        }
    });
    show();
    // If show() returns without having run an event loop, the script never ran and its checks
    // would be missed silently.
    EXPECT_TRUE(ran) << "the dialog was never shown";
}

} // namespace countwell::test
