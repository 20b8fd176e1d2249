// A host in a process of its own, with no Qt application object: creates the object by
// its identifier, calls it by name and prints what it saw.
#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "platform/value/Error.h"

#include <QObject>
#include <cstdio>

namespace {

void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
}

QString describe(const platform::Error& e) {
    return QStringLiteral("%1|%2|%3").arg(e.number()).arg(e.source(), e.description());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const QString progId = QString::fromLocal8Bit(argv[1]);
    try {
        std::unique_ptr<QObject> counter = platform::com::createObject(progId);
        platform::com::callByName(counter.get(), QStringLiteral("Add"), {5});
        print(
            QStringLiteral("Count=%1")
                .arg(
                    platform::com::propertyByName(counter.get(), QStringLiteral("Count")).toInt()));
        try {
            platform::com::callByName(counter.get(), QStringLiteral("Fail"));
        } catch (const platform::Error& e) {
            print(QStringLiteral("Fail=") + describe(e));
        }
        return 0;
    } catch (const platform::Error& e) {
        print(QStringLiteral("error=") + describe(e));
        return 1;
    }
}
