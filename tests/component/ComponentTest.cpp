/*
 * Runs the component inside a separate host process and compares the lines that process prints
 * with the expected answers. The fixture registers the component before each of its tests, because
 * the host creates it by identifier through the registry. Where a window is shown or must be
 * refused, the tests also read the demo database's log before and after, so that the rows added
 * prove which connection and user the window worked for. The last tests work on the registration
 * itself and on the symbols of the library file, read without a host.
 */
#include "tests/component/ComponentFixture.h"

#include "platform/com/Registry.h"

#include <QSet>

namespace {

// The macro has to expand to a string literal, since QStringLiteral works at compile time.
const QString kHost = QStringLiteral(COMPONENT_HOST_FILE);
// One completed showing of the window adds this text and the next to the log, in that order, under
// the user handed over with the connection.
const QString kOpen = QStringLiteral("Open Adjust Physical Count");
const QString kClose = QStringLiteral("Close Adjust Physical Count");
const QString kWindowTitle = QStringLiteral("Adjust Physical Count");

// A host's last lines: the window's method (Adjust unless named) failed (E_FAIL) with the
// description, no window showed, and the application object is as named.
void expectRefusedAdjust(const ProcessResult& r, const char* description, const char* application,
                         const QString& method = QStringLiteral("Adjust")) {
    const QStringList lines = r.lines();
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    // The number is 0x80004005 read as a signed 32-bit integer. Source and separator are part of
    // the prefix, so an error raised under another name fails too.
    EXPECT_TRUE(
        lines[1].startsWith(method + QStringLiteral("=-2147467259|Countwell.clsInventory|")))
        << lines[1].toStdString();
    // The description is matched as a fragment, which lets a case name just the telling words of a
    // longer message.
    EXPECT_TRUE(lines[1].contains(QString::fromLatin1(description))) << lines[1].toStdString();
    // The host also prints 0 when it has no QApplication to ask for windows, so the application
    // line below is needed to tell these situations apart.
    EXPECT_EQ(lines[2], QStringLiteral("visible=0"));
    EXPECT_EQ(lines[3], QStringLiteral("application=") + QString::fromLatin1(application));
}

class Component : public ComponentProcess {
protected:
    void SetUp() override {
        // The base set-up comes first; registering after it means that each test starts with one
        // registered class, which some tests then remove again.
        ComponentProcess::SetUp();
        registerComponent();
    }

    // Uses the fixture's default environment. A test that needs another one calls run() itself
    // with a third argument.
    ProcessResult host(const QStringList& args) const { return run(kHost, args); }
};

TEST_F(Component, RegistersItsOneClassUnderItsIdentifier) {
    const QList<platform::com::RegistryEntry> entries =
        platform::com::Registry(registryFile).entries();
    // Stops the test here, because the checks below index the first entry.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].progId, QStringLiteral("Countwell.clsInventory"));
    // Hosts may hold on to this identifier, so the test spells it out instead of taking it from
    // the component.
    EXPECT_EQ(entries[0].clsid, QUuid(QStringLiteral("{e02d8153-ffef-4eb8-a379-4a708c6fa790}")));
    EXPECT_EQ(entries[0].file, componentFile());
    EXPECT_EQ(entries[0].typeLibVersion, QStringLiteral("6.0"));
}

TEST_F(Component, ExposesOnlyItsMethodsAndCanUnloadOnlyWithoutObjects) {
    // The host asks three times whether the library may go: after loading it, with an object
    // alive, and after deleting that object. The method names arrive joined in one line, so their
    // order is checked as well.
    const ProcessResult r = host({QStringLiteral("methods"), componentFile()});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // S_OK (0) before the object and after its release, S_FALSE (1) while it lives.
    EXPECT_EQ(r.lines(), QStringList({QStringLiteral("methods=setConnection,Adjust,StockTake"),
                                      QStringLiteral("canUnloadNow=0,1,0")}));
}

TEST_F(Component, AdjustBeforeSetConnectionFailsAtTheHostWithoutAWindow) {
    // The host catches the component's error and prints it, so the process still ends with 0;
    // another exit code means that the scenario itself broke down.
    const ProcessResult r = host({QStringLiteral("adjust-first")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // The opening log write has no connection to go through. The host is not a Qt
    // program: the component made the application object the window needs.
    EXPECT_EQ(
        r.lines(),
        QStringList({QStringLiteral("created"),
                     QStringLiteral("Adjust=91|Countwell.clsInventory|Object variable or "
                                    "With block variable not set"),
                     QStringLiteral("visible=0"), QStringLiteral("application=QApplication")}));
}

TEST_F(Component, HostObjectWithoutEmployeeCodeFailsSetConnection) {
    // The host hands over a bare QObject, without any of the properties setConnection reads, and
    // returns right after that call. Hence two lines and no window or application line.
    const ProcessResult r = host({QStringLiteral("no-employeecode")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(r.lines(),
              QStringList({QStringLiteral("created"),
                           QStringLiteral("setConnection=438|Countwell.clsInventory|Object "
                                          "doesn't support this property or method")}));
}

// Hosts that cannot show a window get an error instead of a window or an ended process.
TEST_F(Component, AdjustFailsClearlyWhereNoWindowCanBeShown) {
    // Without a platform of their own the hosts go to DISPLAY: none, or one nobody
    // answers at (the toolkit itself would end the process there).
    struct Case {
        // Host scenario to run; its first letter also decides which method name is expected below.
        const char* scenario;
        // True keeps the fixture's environment as it is; false strips the variables that choose a
        // platform or display.
        bool offscreen;
        // Value for DISPLAY, or null to add none.
        const char* display;
        // Class of the application object the host reports afterwards. "none" means that the
        // refused call left no application object behind.
        const char* application;
        // Fragment that must occur in the error's description.
        const char* description;
    };
    // The first case has an application object of the wrong class; the others have none and differ
    // in the display. The "unix:" spelling checks that a display name with a host part and a
    // screen number is handled too.
    const Case cases[] = {
        {"core-app", true, nullptr, "QCoreApplication", "is not a QApplication"},
        {"adjust-first", false, nullptr, "none", "No display to show the window on"},
        {"adjust-first", false, ":59731", "none",
         "Cannot open the display \":59731\": it does not answer"},
        {"adjust-first", false, "unix:59731.0", "none", "xvfb-run -a"},
        {"stocktake-first", false, nullptr, "none", "No display to show the window on"},
        {"stocktake-first", false, ":59731", "none",
         "Cannot open the display \":59731\": it does not answer"},
    };
    for (const Case& c : cases) {
        // A null display is shown as "-", since a null pointer must not be appended to a
        // std::string.
        SCOPED_TRACE(std::string(c.scenario) + " " + (c.display ? c.display : "-"));
        // A fresh copy for each case, so that variables removed or set for one do not carry over
        // to the next.
        QProcessEnvironment environment = env;
        // All three have to go: one left over from the fixture or the desktop running the tests
        // could still lead the host to a usable display.
        if (!c.offscreen)
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                environment.remove(QString::fromLatin1(name));
        // Must follow the removal above, which would otherwise take the case's own DISPLAY away
        // again.
        if (c.display)
            environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
        const ProcessResult r = run(kHost, {QString::fromLatin1(c.scenario)}, environment);
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        // "stocktake-first" begins with s and calls StockTake; "core-app" and "adjust-first" both
        // call Adjust.
        expectRefusedAdjust(r, c.description, c.application,
                            QString::fromLatin1(c.scenario).startsWith(u's')
                                ? QStringLiteral("StockTake")
                                : QStringLiteral("Adjust"));
    }
}

TEST_F(Component, ShowsOneWindowFromItsOpeningStateAndFollowsTheLatestConnection) {
    const QString first = demoDatabase(QStringLiteral("first.sqlite"));
    const QString second = demoDatabase(QStringLiteral("second.sqlite"));
    // The demo databases may come with log rows, so later checks skip as many rows as were there
    // before.
    const QList<LogLine> firstBefore = log(first);
    const QList<LogLine> secondBefore = log(second);

    // The host shows the window twice on the first database as DEMO, then hands over the second as
    // 10023 and shows it once more.
    const ProcessResult r = host({QStringLiteral("session"), first, QStringLiteral("DEMO"), second,
                                  QStringLiteral("10023")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();

    // Each showing starts cleared although the one before was closed with a count and a
    // justification typed in (the first also with a product code, so that Exit asked
    // under the library's title).
    const QString opening = QStringLiteral("|%1||0|").arg(kWindowTitle);
    // A showing line holds number, new or same, title, product code, count and remarks, so the
    // first reads "showing=1|new|Adjust Physical Count||0|": no code, count 0, no remarks. Each
    // showing comes before its "Adjust=ok" because Adjust returns after the window has closed.
    // "same" in the third shows that a new connection does not make a new window.
    EXPECT_EQ(r.lines(),
              QStringList({
                  QStringLiteral("setConnection=ok"),
                  QStringLiteral("showing=1|new") + opening,
                  QStringLiteral("box=Countwell|Are you sure you want to exit w/o saving?"),
                  QStringLiteral("Adjust=ok"),
                  QStringLiteral("showing=2|same") + opening,
                  QStringLiteral("Adjust=ok"),
                  QStringLiteral("setConnection=ok"),
                  QStringLiteral("showing=3|same") + opening,
                  QStringLiteral("Adjust=ok"),
                  QStringLiteral("application=QApplication"),
              }));

    // The second connection and its user took over: its showing was logged there only.
    EXPECT_EQ(
        log(first).mid(firstBefore.size()),
        QList<LogLine>({{"DEMO", kOpen}, {"DEMO", kClose}, {"DEMO", kOpen}, {"DEMO", kClose}}));
    // Just one pair, from the third showing; the two earlier ones belong to the first database.
    EXPECT_EQ(log(second).mid(secondBefore.size()),
              QList<LogLine>({{"10023", kOpen}, {"10023", kClose}}));
}

TEST_F(Component, OutlivesTheHostsApplicationObjectAndUsesTheNextOne) {
    const QString db = demoDatabase(QStringLiteral("demo.sqlite"));
    // The host deletes its QApplication between two Adjust calls on the same object and makes
    // another, without calling setConnection again.
    const ProcessResult r = host({QStringLiteral("two-apps"), db, QStringLiteral("DEMO")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // The first window went with the first application object: the second is new.
    const QString opening = QStringLiteral("|%1||0|").arg(kWindowTitle);
    // The question appears once because the host's count of showings runs on across both
    // application objects, and it leaves a product code in at the first showing only.
    EXPECT_EQ(r.lines(),
              QStringList({
                  QStringLiteral("setConnection=ok"),
                  QStringLiteral("showing=1|new") + opening,
                  QStringLiteral("box=Countwell|Are you sure you want to exit w/o saving?"),
                  QStringLiteral("Adjust=ok"),
                  QStringLiteral("showing=2|new") + opening,
                  QStringLiteral("Adjust=ok"),
              }));
}

TEST_F(Component, RefusesAdjustAtOnceOffTheWindowThread) {
    const QString db = demoDatabase(QStringLiteral("demo.sqlite"));
    const QList<LogLine> before = log(db);
    struct Case {
        // Whether the host makes a QApplication on its main thread before the worker thread makes
        // the call.
        const char* mode;
        // "none" also proves that the refused call did not make an application object on the
        // worker thread.
        const char* application;
        const char* description;
        const char* method;
    };
    // With an application object the message names the method called; without one it speaks of the
    // process's first thread instead.
    const Case cases[] = {
        {"with-app", "QApplication", "Adjust was called on a thread that does not run", "Adjust"},
        {"without-app", "none", "other than the process's first one", "Adjust"},
        {"with-app", "QApplication", "StockTake was called on a thread that does not run",
         "StockTake"},
        {"without-app", "none", "other than the process's first one", "StockTake"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.method);
        const ProcessResult r = host({QStringLiteral("worker-thread"), db, QStringLiteral("DEMO"),
                                      QString::fromLatin1(c.mode), QString::fromLatin1(c.method)});
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        // value(0) gives an empty string when the host printed nothing, so this check fails
        // without an invalid index; the line count is checked in the helper below.
        EXPECT_EQ(r.lines().value(0), QStringLiteral("setConnection=ok"));
        expectRefusedAdjust(r, c.description, c.application, QString::fromLatin1(c.method));
    }
    // A connection was set, so a window that got as far as opening would have left a row.
    // Unchanged rows show that the refusal came before that.
    EXPECT_EQ(log(db), before);
}

TEST_F(Component, RefusesASecondAdjustWhileItsWindowIsOpenAndChangesNothing) {
    const QString db = demoDatabase(QStringLiteral("demo.sqlite"));
    const QList<LogLine> before = log(db);
    // While the window is up, the host calls Adjust and StockTake on the same object from inside
    // the window's event loop, then prints the product code field.
    const ProcessResult r = host({QStringLiteral("reentry"), db, QStringLiteral("DEMO")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QStringList lines = r.lines();
    // The seven lines are setConnection, showing, again, stocktake, code, the Exit question and
    // Adjust. Index 0 and the question at index 5 are not compared.
    ASSERT_EQ(lines.size(), 7) << r.out.toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("showing=1|new|%1||0|").arg(kWindowTitle));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("again=-2147467259|Countwell.clsInventory|"
                                                   "Adjust is already showing")))
        << lines[2].toStdString();
    // Nor the other window over it.
    EXPECT_EQ(lines[3], QStringLiteral("stocktake=-2147467259|Countwell.clsInventory|StockTake is "
                                       "already showing \"Adjust Physical Count\": it can be "
                                       "called again once that window has closed"));
    // The typed code is still there; the window then closes as usual.
    EXPECT_EQ(lines[4], QStringLiteral("code=000001"));
    // Printed last, as the outer call returns only after the refused inner ones and the closing of
    // its window.
    EXPECT_EQ(lines[6], QStringLiteral("Adjust=ok"));
    // A single pair: neither refused call wrote a row of its own.
    EXPECT_EQ(log(db).mid(before.size()), QList<LogLine>({{"DEMO", kOpen}, {"DEMO", kClose}}));
}

TEST_F(Component, ReleasesWhatItMadeWithItsLastObjectAndLoadsAgainAfterUnloading) {
    const QString db = demoDatabase(QStringLiteral("demo.sqlite"));
    const QList<LogLine> before = log(db);
    // Each round creates an object, shows the window, releases the object and frees unused
    // libraries. In the third the object is deleted while its window is open.
    const ProcessResult r =
        host({QStringLiteral("unload"), componentFile(), db, QStringLiteral("DEMO")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // A round line holds the unload answers, the application class and the result of freeing.
    // "round=1|1,0|none|unloaded=1" reads: held by the object, free after its release, no
    // application object left, freed. Round 3 has one answer, because the object is already gone
    // when Adjust returns and the host skips the first question.
    QStringList rounds, inside;
    for (const QString& line : r.lines()) {
        if (line.startsWith(QLatin1String("round="))) rounds.append(line);
        if (line.startsWith(QLatin1String("inside="))) inside.append(line);
    }
    // While the object lives the library stays (1, S_FALSE); once it is gone, with the
    // window, the context and the application object the component made, it may go (0).
    EXPECT_EQ(rounds, QStringList({QStringLiteral("round=1|1,0|none|unloaded=1"),
                                   QStringLiteral("round=2|1,0|none|unloaded=1"),
                                   QStringLiteral("round=3|0|none|unloaded=1")}));
    // Deleted from inside its window: the open window still holds the library.
    EXPECT_EQ(inside, QStringList({QStringLiteral("inside=1")}));
    // Three full pairs: the window of round 3 still logs its closing although the object that
    // opened it was deleted.
    QList<LogLine> expected;
    for (int i = 0; i < 3; ++i)
        expected.append({{"DEMO", kOpen}, {"DEMO", kClose}});
    EXPECT_EQ(log(db).mid(before.size()), expected);
}

TEST_F(Component, MatchesNamesInAnyCaseAndNamesItselfInDispatchErrors) {
    const QString db = demoDatabase(QStringLiteral("demo.sqlite"));
    const QList<LogLine> before = log(db);
    // The host object here is a plain QObject with the properties SqlConnection and EmployeeCode,
    // so this covers the lookup of the host's members as well as that of the component's methods.
    const ProcessResult r = host({QStringLiteral("names"), db, QStringLiteral("10023")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // Keeps the results of the calls; what the window showed is left out, as other tests compare
    // it.
    QStringList calls;
    for (const QString& line : r.lines())
        if (!line.startsWith(QLatin1String("showing=")) && !line.startsWith(QLatin1String("box=")))
            calls.append(line);
    // Each line begins with the label the host gave the call, here the name as it was spelled. The
    // last five are errors raised for a wrong argument count, a text where an object belongs, and
    // names the component does not have.
    EXPECT_EQ(calls,
              QStringList({
                  QStringLiteral("SETCONNECTION=ok"),
                  QStringLiteral("adjust=ok"),
                  QStringLiteral("Adjust(1)=450|Countwell.clsInventory|Wrong number of arguments "
                                 "or invalid property assignment"),
                  QStringLiteral("setConnection(text)=13|Countwell.clsInventory|Type mismatch"),
                  QStringLiteral("Refresh=438|Countwell.clsInventory|Object doesn't support this "
                                 "property or method"),
                  QStringLiteral("Caption=438|Countwell.clsInventory|Object doesn't support this "
                                 "property or method"),
              }));
    // One pair from the lower-case "adjust"; the call with an argument failed before a window
    // opened. The user 10023 came from the EmployeeCode property.
    EXPECT_EQ(log(db).mid(before.size()), QList<LogLine>({{"10023", kOpen}, {"10023", kClose}}));
}

TEST_F(Component, UnregistersThroughAnotherPathToTheSameFile) {
    const QString link = dir.filePath(QStringLiteral("link-to-Countwell.so"));
    // QFile::link takes the target first and the new link's name second.
    ASSERT_TRUE(QFile::link(componentFile(), link));
    struct Case {
        QString registered;
        QString unregistered;
    };
    // Both directions: registered by the file and removed by the link, then the other way round.
    const Case cases[] = {{componentFile(), link}, {link, componentFile()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registered.toStdString());
        // In the first pass the fixture has already registered the component, so this registers it
        // a second time; the single entry below shows that the record is replaced and not doubled.
        // The second pass starts from an empty registry.
        ASSERT_EQ(registerCommand({c.registered}).exitCode, 0);
        // Recorded by the file's own path, whichever path registered it.
        const QList<platform::com::RegistryEntry> entries =
            platform::com::Registry(registryFile).entries();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].file, componentFile());
        const ProcessResult r = registerCommand({QStringLiteral("--unregister"), c.unregistered});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Unregistered Countwell.clsInventory")))
            << r.out.toStdString();
        // Also the starting point for the next pass.
        EXPECT_TRUE(platform::com::Registry(registryFile).entries().isEmpty());
    }
}

TEST_F(Component, CannotBeCreatedOnceUnregistered) {
    // Creating it once while registered shows that the failure below comes from the unregistering
    // and not from the host or its surroundings.
    ASSERT_EQ(host({QStringLiteral("create")}).exitCode, 0);

    const ProcessResult unregistered =
        registerCommand({QStringLiteral("--unregister"), componentFile()});
    ASSERT_EQ(unregistered.exitCode, 0) << unregistered.err.toStdString();
    EXPECT_TRUE(platform::com::Registry(registryFile).entries().isEmpty());

    const ProcessResult r = host({QStringLiteral("create")});
    // Creation is not wrapped in the host's error-printing call, so the error reaches its main
    // function, which prints it after "error=" and returns 1. "created" is never printed.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.lines(),
              QStringList({QStringLiteral("error=429|Countwell.clsInventory|Cannot create object: "
                                          "\"Countwell.clsInventory\" is not registered")}));
}

// Another component in the same process must not bind to this one's insides.
TEST(ComponentLibraryFile, ExportsOnlyTheFourEntryPoints) {
    // A plain test without the fixture, since reading the file's symbols needs no registry,
    // database or host.
    QProcess nm;
    // -D lists the dynamic symbols, --defined-only drops those the library imports, and the posix
    // format puts the name first on each line.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                    QStringLiteral("--format=posix"), componentFile()});
    // Also false when nm could not be started, so the test needs that tool on the path.
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    // The linker's own section markers are always there.
    const QSet<QString> markers{QStringLiteral("__bss_start"), QStringLiteral("_edata"),
                                QStringLiteral("_end"), QStringLiteral("_init"),
                                QStringLiteral("_fini")};
    // A set, because the order in which nm lists the symbols does not matter.
    QSet<QString> exported;
    // A line such as "DllCanUnloadNow T 1a40 2c" gives the part before the first space. The empty
    // piece after the last newline is skipped.
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split(u'\n'))
        if (const QString name = line.section(u' ', 0, 0);
            !name.isEmpty() && !markers.contains(name))
            exported.insert(name);
    // Comparing whole sets catches both a missing entry point and an extra symbol that became
    // visible.
    EXPECT_EQ(
        exported,
        QSet<QString>({QStringLiteral("DllRegisterServer"), QStringLiteral("DllUnregisterServer"),
                       QStringLiteral("DllGetClassObject"), QStringLiteral("DllCanUnloadNow")}));
}

} // namespace
