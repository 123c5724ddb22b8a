// SPDX-License-Identifier: MIT
// The one rule the memos and the input box find the character under a
// point by: the pixel belongs to the character whose box holds its centre.
// A box's left and top edges are in it, its right and bottom edges out, so
// that a pixel on the boundary of two characters belongs to one of them.
#pragma once

#include <QPoint>
#include <QRectF>

namespace platform {

inline bool BoxHoldsPixel(const QRectF& box, const QPoint& pixel)
{
    const QPointF centre(pixel.x() + 0.5, pixel.y() + 0.5);
    return box.left() <= centre.x() && centre.x() < box.right() && box.top() <= centre.y() && centre.y() < box.bottom();
}

} // namespace platform
