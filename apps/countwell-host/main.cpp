// countwell-host: the demo host. It plays the hospital system: opens the inventory
// database, builds its connection object for the user, creates the component by its
// identifier and calls it by name, as any host would. It never links the component.

#include "apps/countwell-host/DemoTitle.h"
#include "apps/countwell-host/HostDatabase.h"
#include "apps/countwell-host/HostDisplay.h"
#include "apps/countwell-host/HostOptions.h"
#include "apps/hostobject/ExitCodes.h"
#include "apps/hostobject/HostConnectionObject.h"
#include "apps/hostobject/QuietStart.h"
#include "apps/version/BuildVersion.h"
#include "db/Kit.h"
#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Registry.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

const char kProgId[] = "Countwell.clsInventory";

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Negative numbers are shown in the unsigned 32-bit hexadecimal form usual for COM codes:
// -2147467259 becomes 0x80004005, while 53 stays 53.
QString numberOf(const platform::Error& e) {
    return e.number() < 0
               ? QStringLiteral("0x") + QString::number(uint32_t(e.number()), 16).toUpper()
               : QString::number(e.number());
}

// Where the component lies beside this program (installed, else built), for the
// registration hint.
QString builtComponentFile() {
    // applicationDirPath() needs the application object, which main builds before run(). From
    // /opt/x/bin this looks for /opt/x/lib/countwell/libCountwell.so first; the second path is
    // returned unchecked, as it just fills a hint.
    const QString lib = QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/");
    const QString installed = QDir::cleanPath(lib + QStringLiteral("countwell/libCountwell.so"));
    if (QFileInfo(installed).isFile()) return installed;
    return QDir::cleanPath(lib + QStringLiteral("libCountwell.so"));
}

// Creates the component by its identifier. A failure is raised again with its number and source
// kept, so what main reports stays that of the cause, while the text gains the command to register
// the component.
std::unique_ptr<QObject> createInventory() {
    try {
        return platform::com::createObject(QString::fromLatin1(kProgId));
    } catch (const platform::Error& e) {
        QString registry;
        // A failure to find the registry is swallowed, since it would hide the first error; the
        // hint then shows an empty registry name.
        try {
            registry = platform::com::Registry::fromEnvironment().writableFile();
        } catch (const platform::Error&) {
        }
        throw platform::Error(e.number(), e.source(),
                              QStringLiteral("%1\nRegister the component first (registry: %2):\n"
                                             "  countwell-register %3")
                                  .arg(e.description(), registry, builtComponentFile()));
    }
}

int run(const HostOptions& options) {
    bool created = false;
    std::unique_ptr<platform::db::Connection> connection = HostDatabase::open(options, &created);
    if (created)
        QTextStream(stdout) << "Created the demo database " << connection->info().target << "\n";
    // The demo file at its default place, or one the user asked to be demo data.
    const bool demoData = options.engine == HostOptions::Engine::SQLite &&
                          (created || options.demo || options.sqliteFile.isEmpty());
    // Installed before the component opens its window, so that the show event is seen; qApp owns
    // the filter. options.sqliteFile is still empty for the default file because
    // HostDatabase::open fills in its own copy.
    if (demoData) qApp->installEventFilter(new DemoTitle(qApp));

    const QString user = options.user.isEmpty() ? countwell::kit::defaultDemoUser() : options.user;
    const QString accessCode = HostDatabase::accessCodeOf(*connection, user);
    // Takes the connection over, so the target and the access code have to be read before this
    // line; connection is null from here on.
    HostConnectionObject host(std::move(connection), user, accessCode);
    // Optional members: a host that does not ask for them does not have them.
    if (options.blindCount) host.setProperty("blindcount", true);
    if (options.varianceConfirm > 0) host.setProperty("varianceconfirm", options.varianceConfirm);
    host.declareLink();

    // Declared after host, so it is destroyed first: the component is handed a plain pointer to
    // host, which has to outlive it.
    std::unique_ptr<QObject> inventory = createInventory();
    platform::com::callByName(inventory.get(), QStringLiteral("setConnection"),
                              {QVariant::fromValue<QObject*>(&host)});
    // No event loop is started here: once this call returns, run() returns and the program ends.
    platform::com::callByName(inventory.get(), options.stockTake ? QStringLiteral("StockTake")
                                                                 : QStringLiteral("Adjust"));
    return exitcode::Done;
}

} // namespace

// The version, bad arguments, --help and a missing display are dealt with before QApplication is
// built, so they get their answer on a machine without a display too.
int main(int argc, char** argv) {
    if (countwell::version::answer(argc, argv, "countwell-host")) return 0;
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QString problem;
    const std::optional<HostOptions> options = HostOptions::parse(args, &problem);
    if (!options) {
        err() << "countwell-host: " << problem << "\n" << HostOptions::usage();
        return exitcode::Usage;
    }
    if (options->help) {
        QTextStream(stdout) << HostOptions::usage();
        return 0;
    }
    if (!HostDisplay::available()) {
        err() << "countwell-host: there is no display to show the window on.\n"
              << HostDisplay::howToRunWithout();
        return exitcode::Usage;
    }

    HostDisplay::explainUnreachable();
    nameRuntimeFolder();
    QApplication app(argc, argv);
    try {
        return run(*options);
    } catch (const platform::Error& e) {
        err() << "countwell-host: " << e.description() << "\n";
        if (!e.source().isEmpty() && e.source() != QLatin1String("countwell-host"))
            err() << "(error " << numberOf(e) << " from " << e.source() << ")\n";
        return exitcode::forFailure(e);
    }
}
