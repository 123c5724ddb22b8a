// SPDX-License-Identifier: MIT
// The paint check of the test and fuzz builds (ORDANEX_PAINT_CHECK): after
// every paint cycle of a window, the window is painted once more, whole and
// afresh (every memo's shaped text dropped first), into an image of the
// window's own scale, and compared with what the window holds on the screen.
// A pixel that differs means that some change was not repainted where it
// showed: the check stops the program, naming the widget and the rectangle.
// The saved repaints of the memos, their scroll bars and the count label
// are each guarded by it.
#pragma once

class QWidget;

namespace platform {

// Whether the check is painting a window afresh now: a paint seen then is
// the check's own, not one of the program's.
bool PaintCheckPainting();

// Compares what window shows with a fresh painting of it; with the check
// built in, TApplication calls it after each paint cycle.
void CheckPaintCycle(QWidget* window);

} // namespace platform
