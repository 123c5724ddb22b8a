// SPDX-License-Identifier: MIT
#include "platform/accessibility.h"

#include "platform/announcer.h"
#include "platform/atspi_guard.h"
#include "platform/edit_accessible.h"
#include "platform/memo/memo_accessible.h"

#include <QAccessible>
#include <QLineEdit>

namespace platform {
namespace {

QAccessibleInterface* CreateEditAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(QLineEdit::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new EditAccessible(static_cast<QLineEdit*>(object));
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    // Qt installs a factory once however often it is given.
    QAccessible::installFactory(CreateMemoAccessible);
    QAccessible::installFactory(CreateEditAccessible);
    QAccessible::installFactory(CreateAnnouncerAccessible);
    GuardAtSpiBridge();
}

} // namespace platform
