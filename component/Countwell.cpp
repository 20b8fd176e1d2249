// The component library hosts load: its one creatable class, registered under
// Countwell.clsInventory. The four entry points come from cw_com_server.

#include "component/Lifetime.h"
#include "component/clsInventory.h"
#include "platform/com/ComponentClass.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/MessageBoxWindow.h"

namespace {

QObject* createInventory() {
    // Boxes without a title of their own show the library's. Set here rather than at
    // load, when the forms layer's own statics may not be made yet.
    platform::forms::MessageBox::setApplicationTitle(QStringLiteral("Countwell"));
    platform::forms::showMessageBoxesAsWindows();
    return new countwell::clsInventory;
}

// The class id stays fixed across builds, so that registrations made by one build
// still name the class the next one makes.
const platform::com::ComponentClass inventoryClass{
    QString::fromLatin1(countwell::clsInventory::kProgId),
    QUuid(QStringLiteral("{e02d8153-ffef-4eb8-a379-4a708c6fa790}")), QStringLiteral("6.0"),
    createInventory};

const platform::com::ComponentResources resources{countwell::lifetime::held,
                                                  countwell::lifetime::release};

} // namespace
