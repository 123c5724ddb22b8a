// SPDX-License-Identifier: MIT
// The caret and the selection of a read-only text, apart from any widget:
// where the caret and the anchor stand, the x the caret keeps to while it
// moves up and down, what a word is for the keys and the mouse, and where
// each key takes the caret.
#pragma once

#include "platform/text/text_units.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

class QKeyEvent;

namespace platform {

class MemoLayout;

class CaretModel {
public:
    // The selection runs between the anchor and the caret, as offsets.
    std::size_t Caret() const { return caret_; }
    std::size_t Anchor() const { return anchor_; }
    std::size_t SelectionStart() const { return std::min(anchor_, caret_); }
    std::size_t SelectionEnd() const { return std::max(anchor_, caret_); }
    bool HasSelection() const { return anchor_ != caret_; }

    // Puts the caret at `to`, at most size; with select the anchor stays and
    // the selection grows or shrinks, without it the selection goes. Only
    // vertical moves keep the remembered x.
    void MoveTo(std::size_t to, std::size_t size, bool select, bool keepGoalX = false);
    void Select(std::size_t anchor, std::size_t caret, std::size_t size);
    // Back to the start of a new text.
    void Reset() { Select(0, 0, 0); }

    // Applies a key that moves the caret or selects (arrows, Home, End,
    // Page Up and Down, each with Shift and Ctrl forms, Ctrl+A) to a text
    // laid out by layout, whose view shows pageLines lines. False for any
    // other key.
    bool ApplyKey(const QKeyEvent& key, std::string_view text, const MemoLayout& layout,
                  int pageLines);

    // Words are runs of non-blank characters. Ctrl+Left goes to the start of
    // the word before the caret, Ctrl+Right past the word and the blanks
    // after it, a double click selects the word under the pointer.
    static std::size_t WordStartBefore(std::string_view text, std::size_t offset);
    static std::size_t WordEndAfter(std::string_view text, std::size_t offset);
    static TextSpan WordAround(std::string_view text, std::size_t offset);

private:
    // Where the caret goes `lines` rows up or down: the column nearest the
    // goal x there; past the first or last row, that row's start or end
    // when toTheEnds, else where it is.
    std::size_t VerticalTarget(std::string_view text, const MemoLayout& layout, int lines, bool toTheEnds);

    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    std::optional<double> goalX_;
};

} // namespace platform
