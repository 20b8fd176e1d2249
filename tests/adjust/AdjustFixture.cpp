/*
 * Gives tests of the count adjustment window a small pharmacy database, a signed-on clerk and
 * helpers that work the window by keys and clicks. SetUp fills the tables, then hands the window a
 * connection of its own through the shared globals, which must be in place before the window is
 * used. Message boxes are answered from a prepared list and recorded, while inWindow rejects other
 * dialogs and notes their names. The typing helpers act on whatever has the focus, so a test has
 * to call them in the order a person would work.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "tests/adjust/AdjustFixture.h"
#include "tests/support/ModalScript.h"

#include "adjust/frmAdjustCount.h"
#include "apps/hostobject/HostConnectionObject.h"
#include "host/Context.h"
#include "platform/db/Connection.h"
#include "platform/forms/MaskedDateBox.h"
#include "platform/forms/Shell.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace countwell::test {

using platform::Value;
using platform::forms::MessageBox;

namespace {

// The null of the rows below, short enough to keep them readable as a table.
const Value N = Value::null();

// Makes one marker per column by counting commas: "LocationID, Location" has one comma and gives
// "?, ?". Each row must therefore hold as many values as there are columns, in the same order.
void insert(platform::db::Connection& c, const QString& table, const QString& columns,
            const QList<platform::db::Parameters>& rows) {
    QString markers = "?";
    for (int i = 0; i < columns.count(','); ++i)
        markers += ", ?";
    const QString statement =
        QString("INSERT INTO {Inventory.%1} (%2) VALUES (%3)").arg(table, columns, markers);
    for (const platform::db::Parameters& row : rows)
        c.execute(statement, row);
}

// The two products differ on purpose of the data: X1 has a last count and an expiry, 000123 has
// nulls for both. Location "07  " is stored with trailing blanks, unlike the other two.
void loadPharmacy(platform::db::Connection& c) {
    insert(c, "tbInvLocation", "LocationID, Location",
           {{"01", "MAIN PHARMACY"}, {"05", "CENTRAL SUPPLY"}, {"07  ", "OUTPATIENT PHARMACY"}});
    insert(c, "tbInvUser", "UserID, UserName, AccessCode", {{"CLERK1", "ANA CLERK", "A"}});
    insert(c, "tbInvUnitOfMeasure", "UnitOfMeasureID, UnitOfMeasure", {{1, "TABLET"}});
    insert(c, "tbInvMaster",
           "ItemID, ItemName, ItemDesc, Barcode, UnitOfMeasureID, Packing, ItemStatus, AverageCost",
           {{"X1", "X1 CALIBRATION TABLET", "TEST ITEM", "4800000000017", 1, 1, 0,
             platform::Currency::fromDouble(2.5)},
            {"000123", "AMOXICILLIN 500MG CAP", "BOX OF 100", "4800000001236", 1, 100, 0,
             platform::Currency::fromDouble(1.25)}});
    const Value period0 = dt(2024, 7, 1);
    const Value period1 = dt(2025, 6, 30);
    // The quantities on hand equal the balances on the stock cards below, 12 for X1 and 40 for
    // 000123; change them together.
    insert(c, "tbInvent",
           "LocationID, ItemID, OnHand, ManualCount, LastInventoryCount, ExpiryDate, ItemStatus,"
           " StartDate, EndDate",
           {{"01", "X1", 12.0, 12.0, dt(2025, 3, 31, 17), dt(2026, 1, 31), 0, period0, period1},
            {"01", "000123", 40.0, N, N, N, 0, period0, period1}});
    insert(
        c, "tbInvStockCard",
        "LocationID, ItemID, TransDate, RefNum, SummaryCode, ItemType, Quantity, Balance, UserID",
        {{"01", "X1", dt(2024, 7, 1, 9), "RR-1", "PU", "P", 12.0, 12.0, "CLERK1"},
         {"01", "000123", dt(2024, 7, 1, 9), "RR-1", "PU", "P", 40.0, 40.0, "CLERK1"}});
    insert(c, "tbInvAdjustment", "LocationID, ItemID, TransDate, OldBalance, NewBalance, Purpose",
           {{"01", "X1", dt(2025, 3, 31, 17), 14.0, 12.0, "DAMAGED IN STORAGE"},
            {"01", "000123", dt(2024, 12, 1), 41.0, 40.0, "EXPIRED ITEMS REMOVED"}});
}

} // namespace

AdjustTest::AdjustTest() = default;
AdjustTest::~AdjustTest() = default;

void AdjustTest::SetUp() {
    EngineTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that method, so this one has to
    // stop by itself before it uses the connection.
    if (IsSkipped() || HasFatalFailure()) return;
    loadPharmacy(connection());
    m_host = std::make_unique<HostConnectionObject>(database().openAnother(), "CLERK1", "A",
                                                    database().workstationInfo().password);
    // A plain pointer to what m_host owns; TearDown clears it before the object goes.
    gConnection = m_host.get();
    gUserID = "CLERK1";
    gAccessCode = "A";
    gShell = std::make_shared<platform::forms::Shell>();
    MessageBox::setApplicationTitle("Countwell");
    // An OK box needs no answer. Any other box takes the next one from answers, so a test lists
    // them in the order the questions come. A question without an answer fails the test and gets
    // No, instead of waiting for a user.
    MessageBox::setResponder([this](const MessageBox::Shown& shown) {
        m_boxes.append(shown);
        if (shown.buttons == MessageBox::OK) return MessageBox::Result::OK;
        if (answers.isEmpty()) {
            ADD_FAILURE() << "no answer for \"" << shown.prompt.toStdString() << "\"";
            return MessageBox::Result::No;
        }
        return answers.takeFirst();
    });
}

// The responder holds this fixture's pointer and goes first. The global is cleared before the host
// object it points to is destroyed, and the base class comes last.
void AdjustTest::TearDown() {
    MessageBox::setResponder({});
    gConnection = nullptr;
    m_host.reset();
    EngineTest::TearDown();
}

// The timer also fires inside a dialog's own event loop, which is how a dialog opened by the
// script gets closed while the script waits for it. Every 20 ms it rejects an active modal dialog
// other than the window itself.
void AdjustTest::inWindow(const std::function<void()>& script) {
    frmAdjustCount& w = window();
    QTimer dialogs;
    dialogs.setInterval(20);
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (d && d != &w) {
            dialogsShown << d->objectName();
            d->reject();
        }
    });
    dialogs.start();
    countwell::testing::runInModalWindow(w, script);
}

QStringList AdjustTest::prompts() const {
    QStringList out;
    for (const auto& b : m_boxes)
        out << b.prompt;
    return out;
}

// Field names become lower-case keys, so look-ups must be written as "userid", whatever case the
// statement used.
QList<AdjustTest::Row> AdjustTest::rows(const QString& statement,
                                        const platform::db::Parameters& params) {
    QList<Row> out;
    platform::db::RecordSet rs = connection().query(statement, params);
    for (; !rs.eof(); rs.moveNext()) {
        Row row;
        for (const QString& name : rs.fieldNames())
            row[name.toLower()] = rs.field(name);
        out << row;
    }
    return out;
}

// An empty row means that the location has no stock record for the item.
AdjustTest::Row AdjustTest::stockRow(const QString& location, const QString& item) {
    const QList<Row> r = rows("SELECT OnHand, ManualCount, LastInventoryCount, ExpiryDate"
                              " FROM {Inventory.tbInvent} WHERE LocationID = ? AND ItemID = ?",
                              {location, item});
    return r.isEmpty() ? Row{} : r.first();
}

// One text per entry, oldest LogID first, in the form user|application|activity.
QStringList AdjustTest::logLines() {
    QStringList out;
    for (const Row& r : rows("SELECT UserID, AppName, Activity FROM {Inventory.tbInvUserLog}"
                             " ORDER BY LogID"))
        out << r.at("userid").toText() + "|" + r.at("appname").toText() + "|" +
                   r.at("activity").toText();
    return out;
}

frmAdjustCount& window() {
    return frmAdjustCount::instance();
}

// A missing control fails the test but still returns null, so a caller that uses the pointer
// directly must expect that.
QWidget* control(const char* name) {
    auto* w = window().findChild<QWidget*>(name);
    if (!w) ADD_FAILURE() << "no control " << name;
    return w;
}

// A control of any other kind gives an empty text, as does a missing one, for which control has
// already recorded the failure.
QString text(const char* name) {
    QWidget* w = control(name);
    if (auto* m = qobject_cast<platform::forms::MaskedDateBox*>(w)) return m->Text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    return {};
}

QString focusName() {
    QWidget* f = QApplication::focusWidget();
    // An editable combo's own line edit stands for the combo.
    if (f && qobject_cast<QComboBox*>(f->parentWidget())) f = f->parentWidget();
    return f ? f->objectName() : QStringLiteral("(none)");
}

// Several rounds, because handling one event can post another. Activation is restored only when no
// other modal window is up, and the wait for it ends after one second with a failure.
void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // A dialog that closed over the window hands the activation back, as a person sees it.
    frmAdjustCount& w = window();
    QWidget* modal = QApplication::activeModalWidget();
    if (w.isVisible() && !w.isActiveWindow() && (!modal || modal == &w)) {
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w, 1000))
            ADD_FAILURE() << "the window did not become active again";
    }
}

void type(const QString& keys) {
    QTest::keyClicks(QApplication::focusWidget(), keys);
    settle();
}

void pressEnter() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
}

void pressTab() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
}

void click(const char* name) {
    QWidget* w = control(name);
    // The click is aimed at the edit field inside an editable combo, so the focus lands where text
    // can be typed.
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) w = c->lineEdit();
    QTest::mouseClick(w, Qt::LeftButton);
    settle();
}

void setTransDate(const QDateTime& when) {
    static_cast<QDateTimeEdit*>(control("txtTransDate"))->setDateTime(when);
}

QDateTime transDate() {
    return static_cast<QDateTimeEdit*>(control("txtTransDate"))->dateTime();
}

void pickLocation(const QString& location) {
    click("cboLocation");
    // Selects the old location, so the typed one replaces it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    type(location);
    pressEnter();
}

// Counts on Enter carrying the focus from the product to the count and on to the expiry. An empty
// expiry leaves that box as the window filled it; the remarks are reached by a click and so do not
// depend on where the focus stood.
void enterCorrection(const QString& location, const QString& product, const QString& count,
                     const QString& expiry, const QString& justification) {
    pickLocation(location);
    type(product);
    pressEnter();
    type(count);
    pressEnter();
    if (!expiry.isEmpty()) type(expiry);
    click("txtRemarks");
    type(justification);
}

platform::DateTime dt(int y, int m, int d, int hh, int mm, int ss) {
    return platform::DateTime::fromParts(y, m, d, hh, mm, ss);
}

// Drops the milliseconds: 10:15:30.250 becomes 10:15:30, which can be compared with times kept in
// whole seconds.
platform::DateTime toDateTime(const QDateTime& q) {
    const QTime t = q.time();
    return platform::DateTime::fromDateAndTime(q.date(), QTime(t.hour(), t.minute(), t.second()));
}

} // namespace countwell::test
