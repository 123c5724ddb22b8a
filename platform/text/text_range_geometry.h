// SPDX-License-Identifier: MIT
// What a text of the program's own can tell screen readers that Qt's text
// interface cannot ask for: where a whole range of characters stands, at a
// cost that does not grow with the range (Qt's bridge asks for every
// character of it, one by one, up to any end a client names).
#pragma once

#include <QRect>

namespace platform {

class TextRangeGeometry {
public:
    virtual ~TextRangeGeometry() = default;
    // The union of the screen rectangles of the characters from start to
    // end (one past the last), both clamped to the text; empty for none. A
    // text that scrolls may draw in what lies far beyond its view (a memo
    // does, to one view's width past either side).
    virtual QRect RangeRect(int startOffset, int endOffset) const = 0;
};

} // namespace platform
