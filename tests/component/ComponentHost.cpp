// A host in a process of its own, playing a program that is not a Qt one: it makes no
// application object unless the scenario asks for one. It creates the component by its
// identifier, calls it by name and prints what it saw, a line each.
//
//   test_component_host methods LIBRARY_FILE
//   test_component_host create
//   test_component_host adjust-first
//   test_component_host stocktake-first
//   test_component_host no-employeecode
//   test_component_host core-app
//   test_component_host session DB_FILE USER DB_FILE USER
//   test_component_host two-apps DB_FILE USER
//   test_component_host worker-thread DB_FILE USER with-app|without-app [METHOD]
//   test_component_host reentry DB_FILE USER
//   test_component_host unload LIBRARY_FILE DB_FILE USER
//   test_component_host names DB_FILE USER
#include "apps/hostobject/HostConnectionObject.h"
#include "platform/com/ComponentLibrary.h"
#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using platform::Error;
namespace com = platform::com;

const QString kProgId = QStringLiteral("Countwell.clsInventory");

void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString describe(const Error& e) {
    return QStringLiteral("%1|%2|%3").arg(e.number()).arg(e.source(), e.description());
}

// Runs a call by name and prints its error, if any, under the given label.
void call(const QString& label, QObject* object, const QString& name,
          const QVariantList& args = {}) {
    try {
        com::callByName(object, name, args);
        print(label + QStringLiteral("=ok"));
    } catch (const Error& e) {
        print(label + QStringLiteral("=") + describe(e));
    }
}

int visibleWindows() {
    int n = 0;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->isVisible() ? 1 : 0;
    return n;
}

QString applicationClass() {
    QCoreApplication* app = QCoreApplication::instance();
    return app ? QString::fromUtf8(app->metaObject()->className()) : QStringLiteral("none");
}

std::unique_ptr<HostConnectionObject> hostObject(const QString& file, const QString& user) {
    return std::make_unique<HostConnectionObject>(
        platform::db::Connection::open(platform::db::ConnectionInfo::sqlite(file)), user,
        QString());
}

// Closes each showing of the window as a clerk would ("E&xit"), after noting what it
// showed and typing into its fields, so that the next showing can be compared with it.
// The first time a product code is left in, so that Exit asks first; the question is
// noted and answered Yes.
QPointer<QWidget> lastWindow;
int shown = 0;    // times the window was shown
int showings = 0; // showings noted and closed
// What a scenario does while the window shows, before it is closed.
std::function<void(QWidget*)> whileShown;

class ShowWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show &&
            watched->objectName() == QLatin1String("frmAdjustCount"))
            ++shown;
        return false;
    }
};

void answerQuestion(QMessageBox* box) {
    print(QStringLiteral("box=%1|%2").arg(box->windowTitle(), box->text()));
    if (QAbstractButton* yes = box->button(QMessageBox::Yes))
        yes->click();
    else
        box->reject();
}

void closeWindowWhenShown() {
    QWidget* w = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        answerQuestion(box);
        return;
    }
    if (!w || w->objectName() != QLatin1String("frmAdjustCount") || showings == shown) return;
    ++showings;
    auto* code = w->findChild<QLineEdit*>(QStringLiteral("txtProdCode"));
    auto* count = w->findChild<QLineEdit*>(QStringLiteral("txtManualCount"));
    auto* remarks = w->findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks"));
    auto* exitButton = w->findChild<QAbstractButton*>(QStringLiteral("cmdOption_1"));
    if (!code || !count || !remarks || !exitButton) {
        print(QStringLiteral("showing=%1 controls missing").arg(showings));
        std::_Exit(3);
    }
    print(QStringLiteral("showing=%1|%2|%3|%4|%5|%6")
              .arg(showings)
              .arg(lastWindow && lastWindow == w ? QStringLiteral("same") : QStringLiteral("new"))
              .arg(w->windowTitle(), code->text(), count->text(), remarks->toPlainText()));
    lastWindow = w;
    if (showings == 1) code->setText(QStringLiteral("000001"));
    count->setText(QStringLiteral("7"));
    remarks->setPlainText(QStringLiteral("COUNTED BY THE TEST"));
    if (whileShown) whileShown(w);
    // Queued: the question Exit may ask runs a loop of its own, in which this poller
    // must answer it.
    QMetaObject::invokeMethod(exitButton, &QAbstractButton::click, Qt::QueuedConnection);
}

// Armed as soon as there is an application object, whoever makes it.
void armCloser() {
    QCoreApplication::instance()->installEventFilter(new ShowWatcher);
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, closeWindowWhenShown);
    timer->start(20);
    // A window that never closes would hang the test that started this process.
    QTimer::singleShot(30000, [] {
        print(QStringLiteral("timeout"));
        std::_Exit(4);
    });
}

int methods(const QString& file) {
    const com::ComponentLibrary library = com::ComponentLibrary::load(file);
    const auto canUnload = [&] { return QString::number(library.canUnloadNow()); };
    QStringList answers{canUnload()};
    std::unique_ptr<QObject> object = com::createObject(kProgId);
    print(QStringLiteral("methods=") + com::exposedMethods(object.get()).join(u','));
    answers.append(canUnload());
    object.reset();
    answers.append(canUnload());
    print(QStringLiteral("canUnloadNow=") + answers.join(u','));
    return 0;
}

int session(const QStringList& args) {
    if (args.size() != 4) return 2;
    qAddPreRoutine(armCloser);
    std::unique_ptr<QObject> inventory = com::createObject(kProgId);
    std::unique_ptr<HostConnectionObject> first = hostObject(args[0], args[1]);
    call(QStringLiteral("setConnection"), inventory.get(), QStringLiteral("setConnection"),
         {QVariant::fromValue<QObject*>(first.get())});
    call(QStringLiteral("Adjust"), inventory.get(), QStringLiteral("Adjust"));
    call(QStringLiteral("Adjust"), inventory.get(), QStringLiteral("Adjust"));
    std::unique_ptr<HostConnectionObject> second = hostObject(args[2], args[3]);
    call(QStringLiteral("setConnection"), inventory.get(), QStringLiteral("setConnection"),
         {QVariant::fromValue<QObject*>(second.get())});
    call(QStringLiteral("Adjust"), inventory.get(), QStringLiteral("Adjust"));
    print(QStringLiteral("application=") + applicationClass());
    return 0;
}

std::unique_ptr<QApplication> hostApplication() {
    static int argc = 1;
    static char name[] = "host";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

QVariant objectArg(QObject* object) {
    return QVariant::fromValue<QObject*>(object);
}

// The host ends its application object after the first showing and makes another.
int twoApplications(const QStringList& args) {
    std::unique_ptr<QApplication> app = hostApplication();
    armCloser();
    std::unique_ptr<QObject> inventory = com::createObject(kProgId);
    std::unique_ptr<HostConnectionObject> host = hostObject(args[0], args[1]);
    call(QStringLiteral("setConnection"), inventory.get(), QStringLiteral("setConnection"),
         {objectArg(host.get())});
    call(QStringLiteral("Adjust"), inventory.get(), QStringLiteral("Adjust"));
    app.reset();
    app = hostApplication();
    armCloser();
    call(QStringLiteral("Adjust"), inventory.get(), QStringLiteral("Adjust"));
    return 0;
}

int workerThread(const QStringList& args) {
    std::unique_ptr<QApplication> app;
    if (args.value(2) == QLatin1String("with-app")) app = hostApplication();
    std::unique_ptr<QObject> inventory = com::createObject(kProgId);
    std::unique_ptr<HostConnectionObject> host = hostObject(args[0], args[1]);
    call(QStringLiteral("setConnection"), inventory.get(), QStringLiteral("setConnection"),
         {objectArg(host.get())});
    const QString method = args.value(3, QStringLiteral("Adjust"));
    std::thread worker([&] { call(method, inventory.get(), method); });
    worker.join();
    print(QStringLiteral("visible=%1").arg(visibleWindows()));
    print(QStringLiteral("application=") + applicationClass());
    return 0;
}

// The host's timer calls Adjust again while the window it opened shows a typed code.
int reentry(const QStringList& args) {
    qAddPreRoutine(armCloser);
    std::unique_ptr<QObject> inventory = com::createObject(kProgId);
    std::unique_ptr<HostConnectionObject> host = hostObject(args[0], args[1]);
    whileShown = [&](QWidget* w) {
        call(QStringLiteral("again"), inventory.get(), QStringLiteral("Adjust"));
        call(QStringLiteral("stocktake"), inventory.get(), QStringLiteral("StockTake"));
        print(QStringLiteral("code=") +
              w->findChild<QLineEdit*>(QStringLiteral("txtProdCode"))->text());
    };
    call(QStringLiteral("setConnection"), inventory.get(), QStringLiteral("setConnection"),
         {objectArg(host.get())});
    call(QStringLiteral("Adjust"), inventory.get(), QStringLiteral("Adjust"));
    return 0;
}

// Three rounds of load, use, release and unload; in the last the host deletes the
// object from inside the window.
int unload(const QStringList& args) {
    qAddPreRoutine(armCloser);
    const auto canUnload = [&] {
        return QString::number(com::ComponentLibrary::load(args[0]).canUnloadNow());
    };
    std::unique_ptr<HostConnectionObject> host = hostObject(args[1], args[2]);
    for (int round = 1; round <= 3; ++round) {
        std::unique_ptr<QObject> inventory = com::createObject(kProgId);
        call(QStringLiteral("setConnection"), inventory.get(), QStringLiteral("setConnection"),
             {objectArg(host.get())});
        if (round == 3)
            whileShown = [&](QWidget*) {
                inventory.reset();
                print(QStringLiteral("inside=") + canUnload());
            };
        call(QStringLiteral("Adjust"), inventory.get(), QStringLiteral("Adjust"));
        QStringList answers;
        if (inventory) answers.append(canUnload());
        inventory.reset();
        answers.append(canUnload());
        print(QStringLiteral("round=%1|%2|%3|unloaded=%4")
                  .arg(round)
                  .arg(answers.join(u','), applicationClass())
                  .arg(com::ComponentLibrary::freeUnusedLibraries()));
    }
    return 0;
}

// A host object whose members are spelled otherwise, and calls by name in other cases.
int names(const QStringList& args) {
    qAddPreRoutine(armCloser);
    std::unique_ptr<QObject> inventory = com::createObject(kProgId);
    std::unique_ptr<platform::db::Connection> connection =
        platform::db::Connection::open(platform::db::ConnectionInfo::sqlite(args[0]));
    QObject host;
    host.setProperty("SqlConnection", objectArg(connection.get()));
    host.setProperty("EmployeeCode", args[1]);
    call(QStringLiteral("SETCONNECTION"), inventory.get(), QStringLiteral("SETCONNECTION"),
         {objectArg(&host)});
    call(QStringLiteral("adjust"), inventory.get(), QStringLiteral("adjust"));
    call(QStringLiteral("Adjust(1)"), inventory.get(), QStringLiteral("Adjust"), {1});
    call(QStringLiteral("setConnection(text)"), inventory.get(), QStringLiteral("setConnection"),
         {QStringLiteral("text")});
    call(QStringLiteral("Refresh"), inventory.get(), QStringLiteral("Refresh"));
    try {
        com::propertyByName(inventory.get(), QStringLiteral("Caption"));
        print(QStringLiteral("Caption=ok"));
    } catch (const Error& e) {
        print(QStringLiteral("Caption=") + describe(e));
    }
    return 0;
}

int run(const QString& scenario, const QStringList& args) {
    if (scenario == QLatin1String("methods") && args.size() == 1) return methods(args[0]);
    if (scenario == QLatin1String("session")) return session(args);
    if (scenario == QLatin1String("two-apps") && args.size() == 2) return twoApplications(args);
    if (scenario == QLatin1String("worker-thread") && args.size() >= 3) return workerThread(args);
    if (scenario == QLatin1String("reentry") && args.size() == 2) return reentry(args);
    if (scenario == QLatin1String("unload") && args.size() == 3) return unload(args);
    if (scenario == QLatin1String("names") && args.size() == 2) return names(args);

    std::unique_ptr<QObject> core;
    if (scenario == QLatin1String("core-app")) {
        static int argc = 1;
        static char name[] = "host";
        static char* argv[] = {name, nullptr};
        core = std::make_unique<QCoreApplication>(argc, argv);
    }
    std::unique_ptr<QObject> inventory = com::createObject(kProgId);
    print(QStringLiteral("created"));
    if (scenario == QLatin1String("create")) return 0;
    if (scenario == QLatin1String("no-employeecode")) {
        QObject plain;
        call(QStringLiteral("setConnection"), inventory.get(), QStringLiteral("setConnection"),
             {QVariant::fromValue<QObject*>(&plain)});
        return 0;
    }
    // adjust-first, stocktake-first, core-app: a window with no connection handed over.
    const QString method = scenario == QLatin1String("stocktake-first")
                               ? QStringLiteral("StockTake")
                               : QStringLiteral("Adjust");
    call(method, inventory.get(), method);
    print(QStringLiteral("visible=%1").arg(visibleWindows()));
    print(QStringLiteral("application=") + applicationClass());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // A call that hangs, off the thread that runs any timer, must still end the process.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(60));
        print(QStringLiteral("watchdog"));
        std::_Exit(5);
    }).detach();
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    try {
        return run(QString::fromLocal8Bit(argv[1]), args);
    } catch (const Error& e) {
        print(QStringLiteral("error=") + describe(e));
        return 1;
    }
}
