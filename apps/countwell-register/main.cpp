/*
 * Registers a component library in the component registry or removes it again, and prints the
 * entries concerned. main first strips its options from the arguments, leaving the library file,
 * then sets a damaged registry aside if asked, and then calls registerLibrary or
 * unregisterLibrary. A platform::Error from these steps ends in one handler that picks the exit
 * code. Results go to standard output, errors and the note on a damaged registry to standard
 * error.
 */
#include "apps/countwell-register/DamagedRegistry.h"
#include "apps/hostobject/ExitCodes.h"
#include "apps/version/BuildVersion.h"
#include "platform/com/Registration.h"
#include "platform/com/Registry.h"
#include "platform/value/Error.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

namespace {

const char kUsage[] =
    "Usage: countwell-register [--unregister] [--replace-damaged] LIBRARY_FILE\n"
    "Registers the classes of a component library in the component registry, or removes\n"
    "them with --unregister. The registry is the file named by COM_REGISTRY_FILE, else\n"
    "the per-user one under $XDG_CONFIG_HOME (~/.config).\n"
    "\n"
    "  --replace-damaged  when the registry cannot be read, keep it beside itself as\n"
    "                     REGISTRY.damaged-TIME and register into a new one (without it,\n"
    "                     a damaged registry is refused and left as it is)\n"
    "  --version          the version of this Countwell\n";

} // namespace

int main(int argc, char** argv) {
    if (countwell::version::answer(argc, argv, "countwell-register")) return 0;
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);

    if (args.contains(QLatin1String("--help"))) {
        out << kUsage;
        return exitcode::Done;
    }
    // removeAll() returns how many it took out, so an option may stand anywhere and be repeated,
    // and just the file should be left in args.
    const bool unregister = args.removeAll(QStringLiteral("--unregister")) > 0;
    const bool replaceDamaged = args.removeAll(QStringLiteral("--replace-damaged")) > 0;
    // An unknown or misspelt option is still in args and is caught by its leading dash; a file
    // whose name starts with one can be given as ./-name.
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        err << kUsage;
        return exitcode::Usage;
    }

    try {
        // Has to come before registerLibrary, which would otherwise meet the damaged file. With
        // --unregister the option has no effect.
        if (replaceDamaged && !unregister) {
            const QString told = DamagedRegistry::setAside(
                platform::com::Registry::fromEnvironment().writableFile());
            if (!told.isEmpty()) err << "countwell-register: " << told << "\n";
        }
        const QList<platform::com::RegistryEntry> entries =
            unregister ? platform::com::unregisterLibrary(args.first())
                       : platform::com::registerLibrary(args.first());
        const QString registry = platform::com::Registry::fromEnvironment().writableFile();
        // Finding no classes is no failure: the program says so and still ends with Done.
        if (entries.isEmpty())
            out << (unregister ? "Nothing was registered for " : "No classes registered from ")
                << args.first() << " in " << registry << "\n";
        for (const platform::com::RegistryEntry& e : entries)
            out << (unregister ? "Unregistered " : "Registered ") << e.progId << ": class "
                << e.clsid.toString() << ", file " << e.file << ", version " << e.typeLibVersion
                << "\n";
        if (!entries.isEmpty()) out << "Registry: " << registry << "\n";
        return exitcode::Done;
    } catch (const platform::Error& e) {
        err << "countwell-register: " << e.description() << "\n";
        return exitcode::forFailure(e);
    }
}
