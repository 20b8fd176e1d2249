#pragma once

#include "tests/support/TestDatabases.h"

#include "platform/forms/MessageBox.h"
#include "platform/value/Value.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class HostConnectionObject;
class QWidget;

namespace countwell {
class frmAdjustCount;
}

namespace countwell::test {

// A small pharmacy of the kit's schema, reached through a host connection object set as
// gConnection, for the clerk CLERK1 (access to every location).
//
//   location 01 MAIN PHARMACY, 05 CENTRAL SUPPLY, "07  " OUTPATIENT PHARMACY (a padded code)
//   item    name                    barcode        cost  at 01: on hand, last count, expiry
//   X1      X1 CALIBRATION TABLET   4800000000017  2.50  12, 2025-03-31 17:00, 2026-01-31
//   000123  AMOXICILLIN 500MG CAP   4800000001236  1.25  40, never counted, no expiry
//
// Neither item has a stock row at 05. Each stock row has one PU delivery, 1 July 2024.
// Earlier adjustments carry the justifications "DAMAGED IN STORAGE" and
// "EXPIRED ITEMS REMOVED".
//
// Message boxes are recorded and answered: OK boxes with OK, Yes/No boxes from answers
// (a box with no answer left fails the test).
class AdjustTest : public countwell::testing::EngineTest {
protected:
    AdjustTest();
    ~AdjustTest() override;
    countwell::testing::Content content() const override {
        return countwell::testing::Content::Schema;
    }
    void SetUp() override;
    void TearDown() override;

    // Opens the window as the host does and runs the script once it is the active window.
    // A window the script leaves open is closed through its close control afterwards.
    void inWindow(const std::function<void()>& script);

    // Dialogs that came up modally over the window while the script ran (each is closed
    // without a choice at once), by objectName.
    QStringList dialogsShown;

    const QList<platform::forms::MessageBox::Shown>& boxes() const { return m_boxes; }
    QStringList prompts() const;
    QList<platform::forms::MessageBox::Result> answers;

    // Rows of the test database, read on the test's own connection.
    using Row = std::map<QString, platform::Value>;
    QList<Row> rows(const QString& statement, const platform::db::Parameters& params = {});
    Row stockRow(const QString& location, const QString& item);
    QStringList logLines();

    std::unique_ptr<HostConnectionObject> m_host;
    QList<platform::forms::MessageBox::Shown> m_boxes;
};

// The clerk at the window: keys go to the control that has the focus.
frmAdjustCount& window();
QWidget* control(const char* name);
QString text(const char* name); // a line edit's, the combo's, the plain text or masked box's
QString focusName();
void settle(); // lets posted focus moves happen
void type(const QString& keys);
void pressEnter();
void pressTab();
void click(const char* name);             // a mouse click, as a person makes it
void setTransDate(const QDateTime& when); // picked from the calendar
QDateTime transDate();

// Types the location's name into the combo (the focus is there when the window opens) and
// leaves it with Enter.
void pickLocation(const QString& location);

// Picks the location, checks the product, types the count and the expiry (empty: leaves the
// box as it is) and the justification, with Enter between fields and a click into the
// justification; does not save.
void enterCorrection(const QString& location, const QString& product, const QString& count,
                     const QString& expiry, const QString& justification);

platform::DateTime dt(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0);
platform::DateTime toDateTime(const QDateTime& q); // to the second

} // namespace countwell::test

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
