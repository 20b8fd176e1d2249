/*
 * Drives the stock-take window the way a user would, against a test database, with no one at the
 * screen. The fixture signs in, answers message boxes from a prepared list and records them, and
 * runs a script while the window is modal. The free functions are for use inside such a script:
 * they send keys to whatever has the focus, let the events settle, and read controls and grid
 * cells by name. They work on the window's single instance, while the database helpers look at
 * location 05.
 */
#include "tests/stocktakewin/StockTakeWindowFixture.h"
#include "tests/support/ModalScript.h"

#include "apps/hostobject/HostConnectionObject.h"
#include "host/Context.h"
#include "platform/db/Connection.h"
#include "platform/forms/MaskedDateBox.h"
#include "platform/forms/Shell.h"
#include "stocktakewin/frmStockTake.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace countwell::test {

using platform::forms::MessageBox;
using stocktakewin::frmStockTake;

void StockTakeWindowTest::SetUp() {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    signIn("DEMO", "");
    MessageBox::setApplicationTitle("Countwell");
    // Boxes with only an OK button are answered at once; others use up the prepared answers in
    // order, so a test must queue them before the step that asks. With none left the test fails,
    // and Cancel is returned so that the window does not wait for ever.
    MessageBox::setResponder([this](const MessageBox::Shown& shown) {
        boxes.append(shown);
        if (shown.buttons == MessageBox::OK) return MessageBox::Result::OK;
        if (answers.isEmpty()) {
            ADD_FAILURE() << "no answer for \"" << shown.prompt.toStdString() << "\"";
            return MessageBox::Result::Cancel;
        }
        return answers.takeFirst();
    });
}

void StockTakeWindowTest::TearDown() {
    // The responder captures this fixture, so it is removed before the fixture goes.
    MessageBox::setResponder({});
    gConnection = nullptr;
    m_host.reset();
    EngineTest::TearDown();
}

void StockTakeWindowTest::signIn(const QString& user, const QString& accessCode) {
    gConnection = nullptr;
    m_host = std::make_unique<HostConnectionObject>(database().openAnother(), user, accessCode,
                                                    database().workstationInfo().password);
    // Gives the workstation a variance limit of 10 before the host object becomes the global
    // connection.
    m_host->setProperty("varianceconfirm", 10.0);
    gConnection = m_host.get();
    gUserID = user;
    gAccessCode = accessCode;
    gShell = std::make_shared<platform::forms::Shell>();
}

void StockTakeWindowTest::inWindow(const std::function<void()>& script) {
    frmStockTake& w = frmStockTake::instance();
    countwell::testing::runInModalWindow(w, script);
}

QStringList StockTakeWindowTest::prompts() const {
    QStringList out;
    for (const auto& b : boxes)
        out << b.prompt;
    return out;
}

QString StockTakeWindowTest::barcodeOf(const QString& item) {
    return value("SELECT Barcode FROM {Inventory.tbInvMaster} WHERE ItemID = ?", {item}).toText();
}

double StockTakeWindowTest::onHand(const QString& item) {
    return value("SELECT OnHand FROM {Inventory.tbInvent} WHERE LocationID = '05' AND ItemID = ?",
                 {item})
        .toDouble();
}

void StockTakeWindowTest::dispense(const QString& item, double quantity, platform::DateTime when) {
    connection().execute("INSERT INTO {Inventory.tbInvStockCard} (LocationID, ItemID, TransDate,"
                         " RefNum, SummaryCode, ItemType, Quantity, Balance)"
                         " VALUES ('05', ?, ?, 'RX-1', 'WD', 'P', ?, 0)",
                         {item, when, quantity});
    connection().execute("UPDATE {Inventory.tbInvent} SET OnHand = OnHand - ? WHERE"
                         " LocationID = '05' AND ItemID = ?",
                         {quantity, item});
}

int StockTakeWindowTest::count(const QString& statement, const platform::db::Parameters& params) {
    return connection().query(statement, params).field("n").toInt32();
}

// Gives the first column of the first row, or null when there is no row.
platform::Value StockTakeWindowTest::value(const QString& statement,
                                           const platform::db::Parameters& params) {
    platform::db::RecordSet rs = connection().query(statement, params);
    return rs.eof() ? platform::Value::null() : rs.field(rs.fieldNames().first());
}

QWidget* control(const char* name) {
    auto* w = frmStockTake::instance().findChild<QWidget*>(name);
    if (!w) ADD_FAILURE() << "no control " << name;
    return w;
}

// The masked date box is asked first, through its own Text(); a control that is neither that nor a
// line edit is read through its text property. A missing control has already been reported and
// gives an empty string.
QString text(const char* name) {
    QWidget* w = control(name);
    if (auto* m = qobject_cast<platform::forms::MaskedDateBox*>(w)) return m->Text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return w ? w->property("text").toString() : QString();
}

QString focusName() {
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QStringLiteral("(none)");
}

// Handling one event can queue another, hence several rounds. The window is made active again only
// when no other modal dialog is open, since taking the focus from one would send the next keys
// astray.
void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    frmStockTake& w = frmStockTake::instance();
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

void pressAlt(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    QTest::qWait(200); // a button's access key clicks after a short press
    settle();
}

// Sends the code and Enter in one run and settles only afterwards, as a scanner would, where
// type() followed by pressEnter() settles in between.
void scan(const QString& code) {
    QTest::keyClicks(QApplication::focusWidget(), code);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
}

// Call it before the step that opens the dialog: a modal dialog holds up the caller, so the timer,
// fired by the dialog's own event loop, is what gets fn to run.
void whenDialog(const char* objectName, std::function<void(QWidget*)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    const QString name = QString::fromLatin1(objectName);
    QObject::connect(timer, &QTimer::timeout, [timer, name, fn] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != name) return;
        // Stopped before the wait and before fn, because both can process events and the timer
        // would otherwise fire again for the same dialog.
        timer->stop();
        timer->deleteLater();
        modal->activateWindow();
        // The focus moves into the dialog a little after it becomes active.
        if (!QTest::qWaitFor(
                [modal] {
                    QWidget* f = QApplication::focusWidget();
                    return f && f->window() == modal;
                },
                2000))
            ADD_FAILURE() << "the dialog did not take the focus";
        fn(modal);
    });
    timer->start();
}

// Finds the column by its header and the row by the item in the first column. An unknown header
// gives an empty string without a failure, so a misspelt one looks like an empty cell; an unknown
// item fails the test.
QString cell(const QString& item, const QString& header) {
    auto* grid = static_cast<QTableView*>(control("grdLines"));
    QAbstractItemModel* m = grid->model();
    int column = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == header) column = c;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == item)
            return column < 0 ? QString() : m->index(r, column).data().toString();
    ADD_FAILURE() << "no line " << item.toStdString();
    return {};
}

} // namespace countwell::test
