#pragma once
// A test's steps run inside a window's own modal loop: the window shown by its
// ShowModal, made active, the steps run, then the window closed so ShowModal returns.

#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace countwell::testing {

template <class Window> void runInModalWindow(Window& w, const std::function<void()>& script) {
    bool ran = false;
    QTimer::singleShot(0, &w, [&] {
        ran = true;
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w))
            ADD_FAILURE() << "the window did not become active";
        else
            script();
        if (w.isVisible()) w.close();
    });
    w.ShowModal();
    EXPECT_TRUE(ran) << "the window did not open";
}

} // namespace countwell::testing
