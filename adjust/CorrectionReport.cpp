/*
 * Builds the path of a report template that sits beside the running binary and hands it, with two
 * trimmed values, to the report module. The busy pointer brackets the call, and both ways out of
 * it put the default pointer back.
 */
#include "adjust/CorrectionReport.h"

#include "counting/EntryRules.h"
#include "platform/forms/MousePointer.h"
#include "reports/modReport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QList>

#include <dlfcn.h>
#include <link.h>

namespace countwell::adjust {

QString libraryFolder() {
    Dl_info info{};
    // RTLD_DL_LINKMAP makes dladdr1 fill this with the loader's entry for the object that holds
    // libraryFolder itself, so the answer follows whichever binary the function is linked into.
    link_map* map = nullptr;
    // The program itself has an empty name in the link map; its folder is the application's.
    if (dladdr1(reinterpret_cast<const void*>(&libraryFolder), &info,
                reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 &&
        map && map->l_name && *map->l_name)
        return QFileInfo(QString::fromLocal8Bit(map->l_name)).absolutePath();
    // Also reached when dladdr1 fails, which it reports as 0.
    return QCoreApplication::applicationDirPath();
}

void PrintCorrectionReport(const QString& locationCode, const QString& documentNumber) {
    using platform::forms::MousePointer;
    MousePointer::setHourglass();
    try {
        const QList<platform::Value> parameters{counting::trimBlanks(locationCode),
                                                counting::trimBlanks(documentNumber)};
        modReport::ShowReport(
            modReport::PrepareReport(libraryFolder() + QStringLiteral("/rptCorrection.rpt"),
                                     parameters),
            false, QStringLiteral("Correction Report"));
    } catch (...) {
        MousePointer::setDefault();
        throw;
    }
    MousePointer::setDefault();
}

} // namespace countwell::adjust
