// The demo host as a user runs it: its arguments, its messages when something is
// missing, and a real window under Xvfb that a clerk closes.
#include "tests/component/ComponentFixture.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString kHost = QStringLiteral(HOST_FILE);

// What a run under real keys needs, or null when all of it is here.
const char* missingDisplayTool() {
    for (const char* tool : {"xvfb-run", "xdotool", "xauth"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return tool;
    return nullptr;
}

class Host : public ComponentProcess {
protected:
    ProcessResult host(const QStringList& args) const { return run(kHost, args); }

    // A clerk's shell script on a display of its own, the host as $HOST and the database
    // as $DB; `names` gives the script more.
    ProcessResult underRealKeys(const QString& clerk, const QString& database,
                                const QString& screen,
                                const QList<std::pair<QString, QString>>& names = {}) const {
        QProcessEnvironment environment = env;
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("HOST"), kHost);
        environment.insert(QStringLiteral("DB"), database);
        for (const auto& [name, value] : names)
            environment.insert(name, value);
        return run(QStringLiteral("timeout"),
                   {QStringLiteral("90"), QStringLiteral("xvfb-run"), QStringLiteral("-a"),
                    QStringLiteral("-s"), QStringLiteral("-screen 0 %1 -nolisten tcp").arg(screen),
                    QStringLiteral("sh"), QStringLiteral("-c"), clerk},
                   environment);
    }
};

TEST_F(Host, RefusesArgumentsThatMakeNoSense) {
    struct Case {
        QStringList args;
        const char* problem;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown argument \"--bogus\""},
        {{"--sqlite"}, "--sqlite needs a value"},
        {{"--user="}, "--user needs a value"},
        {{"--sqlite", "a.sqlite", "--postgres", "dbname=x"}, "not both"},
        {{"--postgres", "host=localhost password=s3cret dbname=x"}, "set PGPASSWORD instead"},
        {{"--postgres=postgresql://clerk:s3cret@localhost/x"}, "set PGPASSWORD instead"},
        {{"--confirm-variance"}, "--confirm-variance needs a value"},
        {{"--confirm-variance", "ten"}, "needs a percentage of 0 or more, not \"ten\""},
        {{"--confirm-variance=-5"}, "needs a percentage of 0 or more, not \"-5\""},
        {{"--blind=yes"}, "unknown argument \"--blind=yes\""},
        {{"--answer-timeout", "soon"}, "--answer-timeout needs a whole number of seconds"},
        {{"--answer-timeout=-1"}, "0 or more, not \"-1\""},
        {{"--behind-pooler=yes"}, "unknown argument \"--behind-pooler=yes\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ProcessResult r = host(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.problem))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage: countwell-host")));
        EXPECT_FALSE(r.err.contains(QStringLiteral("s3cret")));
    }
}

TEST_F(Host, HelpDescribesTheCountingOptions) {
    const ProcessResult r = host({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* part :
         {"[--blind] [--confirm-variance PERCENT]", "--blind  ", "blindcount",
          "--confirm-variance PERCENT\n", "varianceconfirm", "--answer-timeout SECONDS\n",
          "answertimeout", "--behind-pooler  ", "behindpooler"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(part))) << part << "\n"
                                                               << r.out.toStdString();
}

TEST_F(Host, WithoutADisplaySaysHowToRunUnderXvfb) {
    QProcessEnvironment environment = env;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    const ProcessResult r =
        run(kHost, {QStringLiteral("--sqlite"), demoDatabase(QStringLiteral("demo.sqlite"))},
            environment);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("there is no display"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("xvfb-run -a countwell-host")))
        << r.err.toStdString();
}

TEST_F(Host, MakesAMissingDemoFileThenAsksForTheComponentToBeRegistered) {
    // Named, and the default one in the user's data folder.
    struct Case {
        QStringList args;
        QString file;
    };
    const Case cases[] = {
        {{"--sqlite", dir.filePath("named/new.sqlite"), "--demo"},
         dir.filePath("named/new.sqlite")},
        {{}, dir.filePath("data/Countwell/countwell-demo.sqlite")},
    };
    QProcessEnvironment environment = env;
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const ProcessResult r = run(kHost, c.args, environment);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.contains(QStringLiteral("Created the demo database ") + c.file))
            << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("\"Countwell.clsInventory\" is not registered")))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("countwell-register ") + componentFile()))
            << r.err.toStdString();

        std::unique_ptr<platform::db::Connection> db =
            platform::db::Connection::open(platform::db::ConnectionInfo::sqlite(c.file));
        EXPECT_EQ(
            db->query(QStringLiteral("SELECT ItemID FROM {Inventory.tbInvMaster}")).recordCount(),
            countwell::kit::demo::ProductCount);
    }
}

TEST_F(Host, TellsWhatIsWrongWithTheDatabaseOrTheUser) {
    registerComponent();
    const QString demo = demoDatabase(QStringLiteral("demo.sqlite"));
    const QString notADatabase = dir.filePath(QStringLiteral("notes.sqlite"));
    {
        QFile f(notADatabase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database, just notes\n");
    }
    const QString empty = dir.filePath(QStringLiteral("empty.sqlite"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        QStringList args;
        QStringList messages;
        int exitCode; // 3: the database failed; 1: it holds no such user
    };
    const QString typo = dir.filePath(QStringLiteral("srv/stock/typo.sqlite"));
    const Case cases[] = {
        // A mistyped path is refused: no demo database is made in its place.
        {{"--sqlite", typo},
         {"There is no database file " + typo, "countwell-host --sqlite " + typo + " --demo"},
         3},
        {{"--sqlite", notADatabase}, {"Cannot open the database file " + notADatabase}, 3},
        {{"--sqlite", empty},
         {"holds no inventory tables", "countwell-db create --sqlite " + empty + " --demo"},
         3},
        {{"--sqlite", demo, "--user", "NOBODY"},
         {"Unknown user \"NOBODY\"", "Known users: 10023, 10045, 10078, ADMIN, DEMO"},
         1},
        {{"--postgres", "host=" + dir.path() + " dbname=inventory"},
         {"Cannot open the PostgreSQL database \"host=" + dir.path() + " dbname=inventory\""},
         3},
    };
    QProcessEnvironment environment = env;
    environment.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("s3cret"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ProcessResult r = run(kHost, c.args, environment);
        EXPECT_EQ(r.exitCode, c.exitCode);
        for (const QString& message : c.messages)
            EXPECT_TRUE(r.err.contains(message)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("s3cret")));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("srv"))));
}

// A real display, a clerk's keys: the host opens the window for the default user and
// ends when it closes. Asked for demo data, the window's title says so.
TEST_F(Host, OpensTheWindowAndEndsWhenTheClerkExits) {
    if (const char* tool = missingDisplayTool()) GTEST_SKIP() << tool << " is not installed";
    registerComponent();
    for (const bool demoData : {false, true}) {
        SCOPED_TRACE(demoData ? "--demo" : "a named database");
        const QString demo =
            demoDatabase(demoData ? QStringLiteral("asked.sqlite") : QStringLiteral("demo.sqlite"));
        const qsizetype before = log(demo).size();

        // The location is picked first: leaving the combo empty keeps the focus there.
        const QString clerk = QStringLiteral(
            "\"$HOST\" --sqlite \"$DB\" $DEMO & host=$!\n"
            "window=$(timeout 30 xdotool search --sync --onlyvisible --name \"$TITLE\" "
            "| head -n1)\n"
            "[ -n \"$window\" ] || { kill $host; exit 10; }\n"
            "xdotool windowfocus --sync \"$window\"\n"
            "xdotool type --delay 30 'MAIN PHARMACY'\n"
            "xdotool key Tab alt+x\n"
            "wait $host\n");
        const ProcessResult r = underRealKeys(
            clerk, demo, QStringLiteral("1280x1024x24"),
            {{QStringLiteral("DEMO"), demoData ? QStringLiteral("--demo") : QString()},
             {QStringLiteral("TITLE"),
              demoData ? QStringLiteral("^Adjust Physical Count \\(demo data\\)$")
                       : QStringLiteral("^Adjust Physical Count$")}});
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_EQ(log(demo).mid(before),
                  QList<LogLine>({{"DEMO", QStringLiteral("Open Adjust Physical Count")},
                                  {"DEMO", QStringLiteral("Close Adjust Physical Count")}}));
    }
}

// The counting options reach the component through the host object: a pack scanned with
// Ctrl+] as its group separator, a count far from the computer count refused once (Enter
// answers the default, No, and the focus goes back to the count), recounted and saved.
TEST_F(Host, BlindCountFarOffIsCountedAgainUnderRealKeys) {
    if (const char* tool = missingDisplayTool()) GTEST_SKIP() << tool << " is not installed";
    registerComponent();
    const QString demo = demoDatabase(QStringLiteral("demo.sqlite"));
    const qsizetype before = log(demo).size();

    // Keys reach the window in the order sent; only a message box is waited for: it gets
    // the focus and its key once it shows, and the next keys once it has gone.
    const QString clerk = QStringLiteral(
        "box() { timeout 20 xdotool search --sync --onlyvisible --name '^Countwell$' | head -n1; "
        "}\n"
        "answer() { b=$(box); [ -n \"$b\" ] || { kill $host; exit 11; }\n"
        "  xdotool windowfocus --sync \"$b\" key \"$1\"; n=0\n"
        "  while xdotool search --onlyvisible --name '^Countwell$' | grep -qx \"$b\"; do\n"
        "    n=$((n+1)); [ $n -lt 400 ] || { kill $host; exit 12; }; sleep 0.05; done\n"
        "  xdotool windowfocus --sync \"$window\"; }\n"
        "\"$HOST\" --sqlite \"$DB\" --blind --confirm-variance 10 & host=$!\n"
        "window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Adjust Physical Count$' "
        "| head -n1)\n"
        "[ -n \"$window\" ] || { kill $host; exit 10; }\n"
        "xdotool windowfocus --sync \"$window\"\n"
        "xdotool type --delay 30 'MAIN PHARMACY'\n"
        "xdotool key Return\n"
        "xdotool type --delay 10 ']d201048099304868011727033110pc24117'\n"
        "xdotool key ctrl+bracketright\n"
        "xdotool type --delay 10 '21x7k2'\n"
        "xdotool key Return\n"
        "xdotool type --delay 30 '1'; xdotool key Return\n"
        "xdotool mousemove --window \"$window\" 300 290 click 1\n"
        "xdotool type --delay 30 'SHELF COUNT'\n"
        "xdotool key alt+s; answer Return\n"
        "xdotool type --delay 30 '2'\n"
        "xdotool key alt+s; answer Return\n"
        "xdotool key alt+x\n"
        "wait $host\n");
    const ProcessResult r = underRealKeys(clerk, demo, QStringLiteral("1280x1024x24"));
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QList<LogLine> lines = log(demo).mid(before);
    ASSERT_EQ(lines.size(), 3) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].activity, "Open Adjust Physical Count");
    EXPECT_TRUE(lines[1].activity.startsWith("Update Physical Count From "));
    // The far count was counted again, not saved: the second figure is the count.
    EXPECT_TRUE(lines[1].activity.endsWith(" to 2 Product Code:000001 (recount)"))
        << lines[1].activity.toStdString();
    EXPECT_EQ(lines[2].activity, "Close Adjust Physical Count");
}

// A stock-take of CENTRAL SUPPLY made, scanned (an EAN-13 with its symbology identifier),
// counted by typing and the window left, all with real keys.
TEST_F(Host, StockTakeMadeAndCountedUnderRealKeys) {
    if (const char* tool = missingDisplayTool()) GTEST_SKIP() << tool << " is not installed";
    registerComponent();
    const QString demo = demoDatabase(QStringLiteral("demo.sqlite"));
    const qsizetype before = log(demo).size();
    std::unique_ptr<platform::db::Connection> c =
        platform::db::Connection::open(platform::db::ConnectionInfo::sqlite(demo));
    const QString barcode =
        c->query(QStringLiteral("SELECT Barcode FROM {Inventory.tbInvMaster} WHERE ItemID = "
                                "'000199'"))
            .field(QStringLiteral("Barcode"))
            .toText();

    const QString clerk = QStringLiteral(
        "\"$HOST\" --sqlite \"$DB\" --stocktake & host=$!\n"
        "window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Stock-Take$' "
        "| head -n1)\n"
        "[ -n \"$window\" ] || { kill $host; exit 10; }\n"
        "xdotool windowfocus --sync \"$window\"\n"
        "xdotool key alt+n; sleep 1\n"
        "xdotool type --delay 30 'C'; sleep 0.5; xdotool key alt+v; sleep 0.3; xdotool type "
        "--delay 30 '50'\n"
        "xdotool key Return; sleep 1\n"
        // Access keys work as soon as a dialog has closed: not one is typed into the scan box.
        "xdotool key alt+s; xdotool key alt+i; sleep 1; xdotool key Escape; sleep 0.5\n"
        // The count sheet's viewer, which is not modal: clicked, then closed by Escape, as
        // there is no title bar here; the access keys work again at once.
        "xdotool key alt+h\n"
        "viewer=$(timeout 30 xdotool search --sync --onlyvisible --name '^Count Sheet ' "
        "| head -n1)\n"
        "[ -n \"$viewer\" ] || { kill $host; exit 11; }\n"
        "xdotool mousemove --window \"$viewer\" 300 300 click 1; sleep 0.5\n"
        "xdotool key Escape; sleep 1\n"
        "xdotool key alt+s; sleep 0.5\n"
        "xdotool type --delay 5 \"]e0$BARCODE\"; xdotool key Return; sleep 0.5\n"
        "xdotool type --delay 30 '1400'; xdotool key Return; sleep 0.5\n"
        "xdotool type --delay 5 '000201'; xdotool key Return; sleep 0.5\n"
        "xdotool type --delay 30 '1159'; xdotool key Return; sleep 0.5\n"
        // A counted sheet: its preview, where Enter records nothing; then Alt+R records it.
        "xdotool key alt+i; sleep 1; xdotool type --delay 5 \"$SHEET\"; xdotool key Return\n"
        "sleep 1; xdotool key Return; sleep 0.5\n"
        "xdotool key alt+i; sleep 1; xdotool type --delay 5 \"$SHEET\"; xdotool key Return\n"
        "sleep 1; xdotool key alt+r; sleep 1\n"
        // Posting: Enter in its dialog posts nothing; Alt+P there posts, leaving the lines
        // nobody counted as they are; Enter closes the result.
        "xdotool type --delay 5 '000203'; xdotool key alt+p; sleep 1; xdotool key Return\n"
        "sleep 0.5; xdotool key alt+p; sleep 1; xdotool key alt+p; sleep 2; xdotool key Return\n"
        // Left by its access key with a code typed in the scan box, as a person would.
        "sleep 0.5; xdotool key alt+b; sleep 0.5; xdotool key alt+x\n"
        "wait $host\n");
    QTemporaryDir sheets;
    const QString sheet = sheets.filePath(QStringLiteral("counted.csv"));
    {
        QFile f(sheet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("code,count,expiry,justification\n000202,240,,\n");
    }
    const ProcessResult r =
        underRealKeys(clerk, demo, QStringLiteral("1024x768x24"),
                      {{QStringLiteral("BARCODE"), barcode}, {QStringLiteral("SHEET"), sheet}});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    QStringList counted;
    for (platform::db::RecordSet rs = c->query(QStringLiteral(
             "SELECT ItemID, Counted, CountedBy FROM {Inventory.tbInvStockTakeLine} WHERE "
             "Counted IS NOT NULL ORDER BY ItemID"));
         !rs.eof(); rs.moveNext())
        counted << rs.field(QStringLiteral("ItemID")).toText() + "=" +
                       QString::number(rs.field(QStringLiteral("Counted")).toDouble()) + "/" +
                       rs.field(QStringLiteral("CountedBy")).toText();
    EXPECT_EQ(counted, QStringList({"000199=1400/DEMO", "000201=1159/DEMO", "000202=240/DEMO"}));
    platform::db::RecordSet d = c->query(QStringLiteral(
        "SELECT DocumentNumber, Status, VarianceLimit FROM {Inventory.tbInvStockTake}"));
    ASSERT_FALSE(d.eof());
    EXPECT_EQ(d.field(QStringLiteral("Status")).toText(), "posted");
    EXPECT_EQ(d.field(QStringLiteral("VarianceLimit")).toDouble(), 50);
    EXPECT_EQ(c->query(QStringLiteral("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment}"
                                      " WHERE TransNum = ?"),
                       {d.field(QStringLiteral("DocumentNumber"))})
                  .field(QStringLiteral("n"))
                  .toInt32(),
              3);
    const QList<LogLine> lines = log(demo).mid(before);
    // The window opened and closed, the three postings between.
    ASSERT_EQ(lines.size(), 5) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].activity, "Open Stock-Take");
    EXPECT_TRUE(lines[1].activity.startsWith("Update Physical Count"))
        << lines[1].activity.toStdString();
    EXPECT_EQ(lines[4].activity, "Close Stock-Take");
}

} // namespace
