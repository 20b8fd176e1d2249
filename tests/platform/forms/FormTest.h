#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Qt Test's QTRY_/QCOMPARE/QVERIFY return silently outside a Qt test function: use
// QTest::qWaitFor and gtest's checks here.

// Shows a test form and makes it the active window, as a person has it before typing.
inline ::testing::AssertionResult showActive(QWidget* form) {
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        return ::testing::AssertionFailure() << "the form did not become active";
    return ::testing::AssertionSuccess();
}

inline QString focusName() {
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QStringLiteral("(none)");
}

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
