// SPDX-License-Identifier: MIT
// For the tests of what the program tells screen readers: the accessibility
// events Qt hands to the platform, caught in place of the program's own
// handler, in the order Qt sends them. Qt sends them only with accessibility
// on, which needs a real display: ctest runs these tests on an Xvfb of their
// own (scripts/on-xvfb.sh).
#pragma once

#include "platform/announcer.h"
#include "tests/support/deadline.h"

#include <QAccessible>
#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>

#include <vector>

namespace accessibility_events {

struct Told {
    QAccessible::Event type;
    int position;
    QString removed;
    QString inserted;
};

inline std::vector<Told> Events;
// Where caret and selection events put the caret.
inline std::vector<int> CaretEvents;

// Focus, caret and selection events in the order Qt sends them, to be put
// to the input box's rule on what screen readers are spared.
struct Sent {
    QAccessible::Event type;
    QObject* object;
    int start, end, caret;
};
inline std::vector<Sent> FocusAndCaret;

inline void Catch(QAccessibleEvent* event)
{
    switch (event->type()) {
    case QAccessible::Focus:
        FocusAndCaret.push_back({event->type(), event->object(), 0, 0, 0});
        break;
    case QAccessible::TextInserted: {
        const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        Events.push_back({e->type(), e->changePosition(), {}, e->textInserted()});
        break;
    }
    case QAccessible::TextRemoved: {
        const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        Events.push_back({e->type(), e->changePosition(), e->textRemoved(), {}});
        break;
    }
    case QAccessible::TextUpdated: {
        const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        Events.push_back({e->type(), e->changePosition(), e->textRemoved(), e->textInserted()});
        break;
    }
    case QAccessible::TextCaretMoved: {
        const int caret = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        CaretEvents.push_back(caret);
        FocusAndCaret.push_back({event->type(), event->object(), 0, 0, caret});
        break;
    }
    case QAccessible::TextSelectionChanged: {
        const auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        CaretEvents.push_back(e->cursorPosition());
        FocusAndCaret.push_back({e->type(), e->object(), e->selectionStart(), e->selectionEnd(), e->cursorPosition()});
        break;
    }
    case QAccessible::ObjectShow:
        if (auto* announcer = qobject_cast<platform::TAnnouncer*>(event->object()))
            Events.push_back({event->type(), 0, {}, announcer->accessibleName()});
        break;
    default:
        break;
    }
}

// Shows a box alone in its window, active, the box focused as by a click.
inline bool ShowFocused(QWidget& window, QWidget* box)
{
    window.resize(200, 40);
    box->setGeometry(4, 4, 150, 26);
    window.show();
    if (!deadline::WaitForActive(&window))
        return false;
    box->setFocus(Qt::MouseFocusReason);
    return deadline::WaitFor([box] { return box->hasFocus(); });
}


// Catches the events from now on; false where accessibility is off.
inline bool CatchFromNowOn()
{
    // Accessibility comes on once Qt has reached the accessibility bus.
    if (!deadline::WaitFor([] { return QAccessible::isActive(); }, 10000))
        return false;
    // In place of the program's own handler, which the application object
    // installed (and which Qt hands back).
    return QAccessible::installUpdateHandler(Catch) != nullptr;
}

} // namespace accessibility_events
