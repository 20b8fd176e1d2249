#pragma once

#include "tests/support/TestDatabases.h"

#include "apps/hostobject/HostConnectionObject.h"
#include "platform/forms/MessageBox.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace platform::forms {
class RecordGrid;
}

namespace countwell::test {

// A small pharmacy of the kit's schema, reached through a host connection object set as
// gConnection. Message boxes are answered OK and recorded.
//
//   item    name            description      supplier class packing status  L01 stock
//   000123  PARACETAMOL     500 MG TABLET    S01      1     100      0      40, active
//   000124  PARACETAMOL     250 MG SYRUP     S01      1     1        null   null, null
//   000200  AMOXICILLIN     500 MG CAPSULE   S02      2     100      0      5, inactive row
//   000300  SEPARATOR GEL   TUBE             -        -     1        0      -
//   000400  PARAFFIN GAUZE  10 CM            S02      -     10       1      3, active
//   000500  IBUPROFEN       400 MG TABLET    S01      1     100      0      -
//
// Location L02 has no stock rows. The code lists are described in LookupFixture.cpp.
class LookupTest : public countwell::testing::EngineTest {
protected:
    countwell::testing::Content content() const override {
        return countwell::testing::Content::Schema;
    }
    void SetUp() override;
    void TearDown() override;

    platform::db::Connection& hostConnection();
    const QList<platform::forms::MessageBox::Shown>& boxes() const { return m_boxes; }

    std::unique_ptr<HostConnectionObject> m_host;
    QList<platform::forms::MessageBox::Shown> m_boxes;
};

// The grid of a lookup dialog.
platform::forms::RecordGrid& grid(QDialog& dialog);
QStringList headers(QDialog& dialog);
QStringList column(QDialog& dialog, int column); // the rows read so far, top to bottom
QString focusName();

// Shows a dialog through show (which blocks while it is open) and runs script once it is
// the active window. The script must close the dialog; a dialog left open fails the test.
void whileShown(QDialog& dialog, const std::function<void()>& show,
                const std::function<void()>& script);

} // namespace countwell::test

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
