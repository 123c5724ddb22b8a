// SPDX-License-Identifier: MIT
// Which of the input box's accessibility events a screen reader is spared.
// The box selects its text as it takes the focus by Tab, and tells screen
// readers of the new selection and caret before Qt tells them of the focus;
// Orca speaks the selection then, and again with the focus: "100",
// "selected", then "... text. 100 selected". The focus tells it all, so what
// a focused box tells before its focus is told is not passed on.
#pragma once

class QAccessibleEvent;

namespace platform {

// Every event on its way to the screen readers passes here, in order (the
// focus events too, which the rule follows); true for one to drop.
bool HeldFromScreenReaders(const QAccessibleEvent* event);

} // namespace platform
