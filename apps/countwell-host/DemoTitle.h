#pragma once

#include <QObject>

// Marks the component's window as one on demo data, in its title, so that a clerk never
// takes the demo stock for the real one (a desktop shortcut hides what the host prints).
// Watches the application's windows; the component itself is not asked to change.
class DemoTitle : public QObject {
public:
    explicit DemoTitle(QObject* parent = nullptr);

    static QString suffix();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
