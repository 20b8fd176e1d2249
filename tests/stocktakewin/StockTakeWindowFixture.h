#pragma once

#include "tests/support/TestDatabases.h"

#include "platform/forms/MessageBox.h"
#include "platform/value/DateTime.h"
#include "platform/value/Value.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class HostConnectionObject;
class QWidget;

namespace countwell::test {

// The Stock-Take window over the demo pharmacy (location 05 CENTRAL SUPPLY, 77 products),
// reached through a host connection object as the host hands it, as DEMO (every location),
// with a variance limit of 10 percent. signIn() changes the workstation's user.
//
// Message boxes are recorded and answered: OK boxes with OK, the others from answers (a
// box with no answer left fails the test).
class StockTakeWindowTest : public countwell::testing::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void signIn(const QString& user, const QString& accessCode);
    // Opens the window as the host does, runs the script once it is active, and closes it.
    void inWindow(const std::function<void()>& script);

    QStringList prompts() const;
    QList<platform::forms::MessageBox::Result> answers;
    QList<platform::forms::MessageBox::Shown> boxes;

    QString barcodeOf(const QString& item);
    double onHand(const QString& item);
    // Booked at 05 by another program: the stock card line and the stock row.
    void dispense(const QString& item, double quantity, platform::DateTime when);
    int count(const QString& statement, const platform::db::Parameters& params = {});
    platform::Value value(const QString& statement, const platform::db::Parameters& params);

    std::unique_ptr<HostConnectionObject> m_host;
};

// The clerk at the window: keys go to the control that has the focus.
QWidget* control(const char* name);
QString text(const char* name);
QString focusName();
void settle();
void type(const QString& keys);
void pressEnter();
void pressAlt(Qt::Key key);
// As a scanner types: the characters at once, then Enter.
void scan(const QString& code);
// Runs fn on the next modal dialog named objectName once it shows (inside its own loop).
void whenDialog(const char* objectName, std::function<void(QWidget*)> fn);
// The counting page's grid text of one line's column (by header caption), or empty.
QString cell(const QString& item, const QString& header);

} // namespace countwell::test

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
