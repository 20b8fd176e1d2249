#pragma once

#include "platform/db/Connection.h"

#include <QObject>
#include <QString>
#include <memory>

// The object a hospital system hands to the component: its open database connection
// and who is working, read by member name. The demo host and the tests build one.
class HostConnectionObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* SQLConnection READ sqlConnection)
    Q_PROPERTY(QString employeecode READ employeeCode)
    Q_PROPERTY(QString accesscode READ accessCode)
    Q_PROPERTY(QString ServerName READ serverName)
    Q_PROPERTY(QString userid READ userId)
    Q_PROPERTY(QString ServerPassword READ serverPassword)
public:
    // Takes over an open connection. ServerName is what a report logs on to: the
    // SQLite file, or the PostgreSQL connection string without its password, which
    // travels apart in ServerPassword.
    HostConnectionObject(std::unique_ptr<platform::db::Connection> connection, QString employeeCode,
                         QString accessCode, QString password = {}, QObject* parent = nullptr);
    ~HostConnectionObject() override;

    QObject* sqlConnection() const { return m_connection.get(); }
    platform::db::Connection& connection() const { return *m_connection; }
    QString employeeCode() const { return m_employeeCode; }
    QString accessCode() const { return m_accessCode; }
    QString serverName() const;
    QString userId() const;
    QString serverPassword() const { return m_password; }
    // The optional members answertimeout and behindpooler, from how the connection was
    // opened, when they differ from what a connection does by itself.
    void declareLink();

private:
    std::unique_ptr<platform::db::Connection> m_connection;
    QString m_employeeCode;
    QString m_accessCode;
    QString m_password;
};
