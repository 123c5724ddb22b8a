// SPDX-License-Identifier: MIT
// The paint check, for the tests and fuzzers: after a paint cycle of a
// window, the window is painted once more, whole and afresh (every memo's
// and input box's shaped text dropped first), into an image of the window's
// own scale, and compared with what the window holds on the screen. A pixel
// that differs means that some change was not repainted where it showed:
// the check stops the program, naming the widget and the rectangle. The
// saved repaints of the memos, their scroll bars, the input box and the
// count label are each guarded by it.
//
// The tests call it when a window has settled (paint_settled.h). Built with
// ORDANEX_PAINT_CHECK, every test and fuzzer also runs it after every paint
// cycle of every window, from the moment its application starts
// (paint_check_at_start.cpp).
#pragma once

class QWidget;

namespace paint_check {

// Whether the check is painting a window afresh now: a paint seen then is
// the check's own, not one of the program's.
bool Painting();

// Compares what window shows with a fresh painting of it.
void CheckPaintCycle(QWidget* window);

// Checks every paint cycle of every window of the application from now on.
void CheckEveryPaintCycle();

} // namespace paint_check
