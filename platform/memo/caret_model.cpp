// SPDX-License-Identifier: MIT
#include "platform/memo/caret_model.h"

#include "platform/memo/memo_layout.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace platform {
namespace {

enum class Motion {
    NextChar,
    PreviousChar,
    NextWord,
    PreviousWord,
    StartOfLine,
    EndOfLine,
    StartOfDocument,
    EndOfDocument,
    NextLine,
    PreviousLine,
    NextPage,
    PreviousPage,
};

// Every motion with the platform's keys for it, moving and selecting.
struct MotionKeys {
    Motion motion;
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
};

constexpr MotionKeys Motions[] = {
    {Motion::NextChar, QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
    {Motion::PreviousChar, QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
    {Motion::NextWord, QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
    {Motion::PreviousWord, QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
    {Motion::StartOfLine, QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
    {Motion::EndOfLine, QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
    {Motion::StartOfDocument, QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
    {Motion::EndOfDocument, QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
    {Motion::NextLine, QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
    {Motion::PreviousLine, QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
    {Motion::NextPage, QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
    {Motion::PreviousPage, QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
};

bool IsVertical(Motion motion)
{
    return motion == Motion::NextLine || motion == Motion::PreviousLine ||
           motion == Motion::NextPage || motion == Motion::PreviousPage;
}

} // namespace

void CaretModel::MoveTo(std::size_t to, std::size_t size, bool select, bool keepGoalX)
{
    caret_ = std::min(to, size);
    if (!select)
        anchor_ = caret_;
    if (!keepGoalX)
        goalX_.reset();
}

void CaretModel::Select(std::size_t anchor, std::size_t caret, std::size_t size)
{
    anchor_ = std::min(anchor, size);
    MoveTo(caret, size, true);
}

bool CaretModel::ApplyKey(const QKeyEvent& key, std::string_view text, const MemoLayout& layout,
                          int pageLines)
{
    if (key.matches(QKeySequence::SelectAll)) {
        Select(0, text.size(), text.size());
        return true;
    }
    for (const MotionKeys& keys : Motions) {
        const bool select = key.matches(keys.select);
        if (!select && !key.matches(keys.move))
            continue;
        const int line = layout.LineOf(caret_);
        const std::size_t lineStart = layout.LineStart(line);
        std::size_t to = caret_;
        // An arrow that does not select ends a selection at its side, as a
        // text view's does; one that selects goes on from the caret.
        const bool ends = !select && HasSelection();
        switch (keys.motion) {
        case Motion::NextChar: to = ends ? SelectionEnd() : caret_ + 1; break;
        case Motion::PreviousChar: to = ends ? SelectionStart() : caret_ == 0 ? 0 : caret_ - 1; break;
        case Motion::NextWord: to = WordEndAfter(text, caret_); break;
        case Motion::PreviousWord: to = WordStartBefore(text, caret_); break;
        case Motion::StartOfLine: to = lineStart; break;
        case Motion::EndOfLine: to = lineStart + layout.LineLength(line); break;
        case Motion::StartOfDocument: to = 0; break;
        case Motion::EndOfDocument: to = text.size(); break;
        // Up on the first line and Down on the last go nowhere, as in a
        // text view, unless they select: then they select to the line's
        // start or end. The pages go there either way.
        case Motion::NextLine: to = VerticalTarget(text, layout, 1, select); break;
        case Motion::PreviousLine: to = VerticalTarget(text, layout, -1, select); break;
        case Motion::NextPage: to = VerticalTarget(text, layout, pageLines, true); break;
        case Motion::PreviousPage: to = VerticalTarget(text, layout, -pageLines, true); break;
        }
        // (A move up or down that goes nowhere leaves the selection, as a
        // text view's does.)
        if (!(IsVertical(keys.motion) && !select && to == caret_))
            MoveTo(to, text.size(), select, IsVertical(keys.motion));
        return true;
    }
    return false;
}

std::size_t CaretModel::VerticalTarget(std::string_view text, const MemoLayout& layout, int lines,
                                       bool toTheEnds)
{
    const int line = layout.LineOf(std::min(caret_, text.size()));
    if (!goalX_)
        goalX_ = layout.XOfColumn(line, layout.ColumnOf(line, caret_));
    const int target = std::clamp(line + lines, 0, layout.LineCount() - 1);
    if (target == line && !toTheEnds)
        return caret_;
    if (target == line) {
        // A move to the line's start or end, as a text view makes it: the
        // next move up or down goes from there.
        goalX_.reset();
        return lines < 0 ? layout.LineStart(line) : layout.LineStart(line) + layout.LineLength(line);
    }
    return layout.LineStart(target) + layout.ColumnAtX(target, *goalX_);
}

std::size_t CaretModel::WordStartBefore(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    while (offset > 0 && IsBlank(text[offset - 1]))
        --offset;
    while (offset > 0 && !IsBlank(text[offset - 1]))
        --offset;
    return offset;
}

std::size_t CaretModel::WordEndAfter(std::string_view text, std::size_t offset)
{
    while (offset < text.size() && !IsBlank(text[offset]))
        ++offset;
    while (offset < text.size() && IsBlank(text[offset]))
        ++offset;
    return std::min(offset, text.size());
}

TextSpan CaretModel::WordAround(std::string_view text, std::size_t offset)
{
    std::size_t start = std::min(offset, text.size());
    std::size_t end = start;
    while (start > 0 && !IsBlank(text[start - 1]))
        --start;
    while (end < text.size() && !IsBlank(text[end]))
        ++end;
    return {start, end};
}

} // namespace platform
