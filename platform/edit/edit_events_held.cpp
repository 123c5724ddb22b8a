// SPDX-License-Identifier: MIT
#include "platform/edit/edit_events_held.h"

#include "platform/edit/edit.h"

#include <QAccessible>
#include <QPointer>

namespace platform {
namespace {

// What Qt last told the screen readers has the focus.
QPointer<QObject> focusTold;

} // namespace

bool HeldFromScreenReaders(const QAccessibleEvent* event)
{
    const QAccessible::Event type = event->type();
    if (type == QAccessible::Focus) {
        focusTold = event->object();
        return false;
    }
    if (type != QAccessible::TextSelectionChanged && type != QAccessible::TextCaretMoved)
        return false;
    const auto* edit = qobject_cast<const TEdit*>(event->object());
    return edit && edit->hasFocus() && focusTold != edit;
}

} // namespace platform
