// SPDX-License-Identifier: MIT
#include "platform/accessibility.h"

#include "platform/announcer.h"
#include "platform/atspi_guard.h"
#include "platform/edit/edit.h"
#include "platform/edit/edit_accessible.h"
#include "platform/edit/edit_events_held.h"
#include "platform/memo/memo.h"
#include "platform/memo/memo_accessible.h"

#include <QAccessible>

namespace platform {
namespace {

// A factory for QAccessible::installFactory: an Interface for every Widget,
// a widget class of the program's own.
template <typename Widget, typename Interface>
QAccessibleInterface* InterfaceFor(const QString& className, QObject* object)
{
    if (className == QLatin1String(Widget::staticMetaObject.className()) && object && object->isWidgetType())
        return new Interface(static_cast<Widget*>(object));
    return nullptr;
}

// Every control's events on their way to the screen readers, less what
// the input box holds back (edit_events_held.h).
void TellScreenReaders(QAccessibleEvent* event)
{
    if (HeldFromScreenReaders(event))
        return;
    // Qt's own way on to the screen readers is the one taken without a
    // handler.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(TellScreenReaders);
}

} // namespace

void InstallAccessibility()
{
    // Qt installs a factory once however often it is given.
    QAccessible::installFactory(InterfaceFor<TMemo, MemoAccessible>);
    QAccessible::installFactory(InterfaceFor<TEdit, EditAccessible>);
    QAccessible::installFactory(InterfaceFor<TAnnouncer, AnnouncerAccessible>);
    QAccessible::installUpdateHandler(TellScreenReaders);
    GuardAtSpiBridge();
}

} // namespace platform
