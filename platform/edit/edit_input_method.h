// SPDX-License-Identifier: MIT
// What the input box takes from an input method and tells it: committed
// text in at the caret, the preedit shown there with its own caret and
// formats, and the text around the caret (not all of it: an input method
// needs the words next to what it composes).
#pragma once

#include <QRect>
#include <QVariant>

class QFont;
class QInputMethodEvent;

namespace platform {

class EditControl;

// The event's committed text into the text, and its preedit into the view;
// the caret's move is the box's to tell.
void TakeInputMethodEvent(EditControl& control, const QInputMethodEvent& event);

// The answer to query, or an invalid QVariant for a query the box leaves
// to QWidget.
QVariant InputMethodAnswer(const EditControl& control, Qt::InputMethodQuery query, const QRect& cursorRect,
                           const QFont& font, Qt::InputMethodHints hints);

} // namespace platform
