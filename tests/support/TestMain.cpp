#include "platform/forms/MessageBoxWindow.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

// Every test runs windowless with the workstation's regional rules pinned, so that
// number and date texts are known.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    platform::forms::showMessageBoxesAsWindows();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
