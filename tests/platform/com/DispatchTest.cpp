// Late binding on objects made in this process: how names are matched and what errors
// name as their source.
#include "ComFixture.h"

#include "platform/com/Dispatch.h"
#include "platform/com/Errors.h"

#include <QObject>

namespace com = platform::com;
using platform::Error;

namespace {

// A host's connection object as a class hierarchy may declare it: the members on a
// base class, spelled as the host likes.
class HostBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString EmployeeCode READ employeeCode)
public:
    QString employeeCode() const { return QStringLiteral("10023"); }
};

class HostObject : public HostBase {
    Q_OBJECT
    Q_PROPERTY(QString ServerName READ serverName)
public:
    QString serverName() const { return QStringLiteral("db1"); }
};

class Registered : public QObject {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Library.Registered")
public:
    Q_INVOKABLE void Run() {}
};

TEST(Dispatch, FindsPropertiesInAnyCaseDeclaredOnTheClassItsBasesOrTheObject) {
    HostObject host;
    host.setProperty("SqlConnection", QStringLiteral("dynamic"));
    const struct {
        const char* name;
        QString value;
    } found[] = {
        {"ServerName", QStringLiteral("db1")},        {"servername", QStringLiteral("db1")},
        {"employeecode", QStringLiteral("10023")},    {"EMPLOYEECODE", QStringLiteral("10023")},
        {"SQLConnection", QStringLiteral("dynamic")},
    };
    for (const auto& c : found) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(com::hasProperty(&host, QString::fromLatin1(c.name)));
        EXPECT_EQ(com::propertyByName(&host, QString::fromLatin1(c.name)), QVariant(c.value));
    }
    // QObject's own members stay out of reach, as do Qt's internal dynamic ones.
    for (const char* hidden : {"objectName", "userid", "_q_internal"}) {
        SCOPED_TRACE(hidden);
        host.setProperty("_q_internal", 1);
        EXPECT_FALSE(com::hasProperty(&host, QString::fromLatin1(hidden)));
        expectError([&] { com::propertyByName(&host, QString::fromLatin1(hidden)); },
                    Error::NoSuchMember, QStringLiteral("HostObject"),
                    QStringLiteral("doesn't support this property or method"));
    }
}

TEST(Dispatch, ErrorsNameTheIdentifierAClassDeclares) {
    Registered object;
    expectError([&] { com::callByName(&object, QStringLiteral("Stop")); }, Error::NoSuchMember,
                QStringLiteral("Library.Registered"), QStringLiteral("doesn't support"));
    expectError([&] { com::callByName(&object, QStringLiteral("run"), {1}); },
                com::WrongArgumentCount, QStringLiteral("Library.Registered"),
                QStringLiteral("Wrong number of arguments"));
    EXPECT_NO_THROW(com::callByName(&object, QStringLiteral("RUN")));
}

} // namespace

#include "DispatchTest.moc"
