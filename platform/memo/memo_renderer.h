// SPDX-License-Identifier: MIT
// How a memo's rows look: the text of a layout painted into a painter, with
// the selection and the caret, for a view that stands at a given line and
// x. It keeps no state of its own and knows no widget; the view says where
// it stands and what is selected, and where the rows go on its viewport.
#pragma once

#include "platform/memo/memo_layout.h"

#include <QPointF>

#include <cstddef>
#include <cmath>
#include <optional>

class QPainter;
class QPalette;
class QRect;

namespace platform {

// Room between a memo's frame and its text.
struct MemoMargins {
    static constexpr int Left = 3;
    static constexpr int Top = 1;
};

// Where a memo's view stands on its text: the line at its top and how far
// its lines are scrolled to the left, in pixels.
struct MemoViewPlace {
    int firstLine = 0;
    int scrollX = 0;

    // The viewport's y of the top of a line, and its x of a line's own x.
    int RowTop(int line, int lineHeight) const { return MemoMargins::Top + (line - firstLine) * lineHeight; }
    // The line whose row holds the viewport's y (rows above the view, as a
    // drag held there points at, count as negative).
    int LineAt(int viewY, int lineHeight) const
    {
        return static_cast<int>(std::floor(double(viewY - MemoMargins::Top) / lineHeight)) + firstLine;
    }
    double ViewX(double lineX) const { return MemoMargins::Left + lineX - scrollX; }
    // A line's own x of the viewport's x.
    double LineX(double viewX) const { return viewX - MemoMargins::Left + scrollX; }
};

// What is painted besides the text: the selection and, where it shows, the
// caret, as offsets into the text.
struct MemoMarks {
    std::size_t selectionStart = 0;
    std::size_t selectionEnd = 0;
    std::optional<std::size_t> caret;
};

class MemoRenderer {
public:
    explicit MemoRenderer(const MemoLayout& layout) : layout_(layout) {}

    // Paints the rows that area (of the viewport) holds, of a view standing
    // at place, in the painter's pen for the text and colours' highlight
    // for the selection. Only the chunks of each row inside area are
    // shaped and drawn.
    void PaintRows(QPainter& painter, const QPalette& colours, const MemoViewPlace& place,
                   const MemoMarks& marks, const QRect& area) const;

private:
    const MemoLayout& layout_;
};

} // namespace platform
