#pragma once

#include <QObject>

namespace countwell {

// The host's way in: hand over the host connection object, then open the window.
// Errors reach the caller unchanged.
class clsInventory : public QObject {
    Q_OBJECT
public:
    explicit clsInventory(QObject* parent = nullptr);

    // Takes the host connection object: the connection, the user code
    // (employeecode), the access code (accesscode, optional) and a new shell object.
    void setConnection(QObject* con);

    // Shows "Adjust Physical Count" modally; returns when it has closed.
    void Adjust();
};

} // namespace countwell
