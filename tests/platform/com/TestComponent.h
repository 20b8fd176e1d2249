#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// Classes of the component library the tests register, create and call by name.
class Counter : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QString Broken READ Broken)
public:
    int Count() const { return m_count; }
    QString Name() const { return QStringLiteral("counter"); }
    QString Broken() const; // raises

public slots:
    void Reset();

public:
    Q_INVOKABLE void Add(int amount);
    Q_INVOKABLE int Scale(int factor, int offset = 0);
    Q_INVOKABLE QString Describe(QObject* other);
    Q_INVOKABLE QVariant Echo(const QVariant& v) { return v; }
    Q_INVOKABLE void Fail();  // raises a platform::Error
    Q_INVOKABLE void Crash(); // throws a plain std::exception

signals:
    void changed();

private:
    Q_INVOKABLE void Hidden() {}

    int m_count = 0;
};

class Greeter : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QString Greet(const QString& who);
};

// Its constructor raises: creation must fail with that error.
class Refuser : public QObject {
    Q_OBJECT
public:
    Refuser();
};
