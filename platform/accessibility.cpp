// SPDX-License-Identifier: MIT
#include "platform/accessibility.h"

#include "platform/announcer.h"
#include "platform/atspi_guard.h"
#include "platform/edit/edit.h"
#include "platform/edit/edit_accessible.h"
#include "platform/memo/memo.h"
#include "platform/memo/memo_accessible.h"

#include <QAccessible>
#include <QPointer>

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

// The input box selects its text as it takes the focus by Tab, and tells
// screen readers of the new selection and caret before Qt tells them of the
// focus; Orca speaks the selection then, and again with the focus: "100",
// "selected", then "... text. 100 selected". The focus tells it all, so
// what a focused box tells before its focus is told is not passed on.
QPointer<QObject> focusTold;

void TellScreenReaders(QAccessibleEvent* event)
{
    const QAccessible::Event type = event->type();
    if (type == QAccessible::Focus) {
        focusTold = event->object();
    } else if (type == QAccessible::TextSelectionChanged || type == QAccessible::TextCaretMoved) {
        const auto* edit = qobject_cast<const TEdit*>(event->object());
        if (edit && edit->hasFocus() && focusTold != edit)
            return;
    }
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
