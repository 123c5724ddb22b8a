// SPDX-License-Identifier: MIT
#include "platform/edit/edit_caret_blink.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTimerEvent>

#include <utility>

namespace platform {

EditCaretBlink::EditCaretBlink(std::function<void()> toggled) : toggled_(std::move(toggled)) {}

void EditCaretBlink::Restart(bool shows)
{
    on_ = shows;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (shows && flashTime >= 2)
        timer_.start(flashTime / 2, this);
    else
        timer_.stop();
}

void EditCaretBlink::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer_.timerId())
        return QObject::timerEvent(event);
    on_ = !on_;
    toggled_();
}

} // namespace platform
