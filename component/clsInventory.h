#pragma once

#include <QObject>

namespace countwell {

// The host's way in: hand over the host connection object, then open a window.
// Hosts reach it only by name; these methods are all it exposes, in this order.
// Errors reach the caller's call by name with their number, source and description.
class clsInventory : public QObject {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Countwell.clsInventory")
public:
    // The identifier hosts create it by; also the source of errors that name none.
    static constexpr char kProgId[] = "Countwell.clsInventory";

    explicit clsInventory(QObject* parent = nullptr);

    // Takes the host connection object: the connection, the access code (accesscode,
    // optional), the user code (employeecode) and a new shell object, replacing any
    // earlier ones. Any thread; it sets that thread's context (host/Context.h).
    Q_INVOKABLE void setConnection(QObject* con);

    // Shows "Adjust Physical Count" modally; returns when it has closed. Makes the
    // application object when the host has none. Only on the thread that runs the
    // host's windows, and not again while the window is open.
    Q_INVOKABLE void Adjust();

    // Shows "Stock-Take" modally (the stock-takes of the user's locations: made, counted,
    // approved and posted there); returns when it has closed. The same rules as Adjust:
    // the window thread only, and neither window while one of them is open.
    Q_INVOKABLE void StockTake();
};

} // namespace countwell
