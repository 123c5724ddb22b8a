// SPDX-License-Identifier: MIT
// Answers a screen reader's request for a unit of text (QAccessible's
// textAtOffset, textBeforeOffset and textAfterOffset) by the rules of
// text_units.h, the way Qt's own text widgets answer: an offset of -1 means
// the end of the text; any other offset outside the text, or a unit that
// does not exist, gives an empty text at -1, -1. Nothing here walks the
// text from its start, so no request can keep the program busy.
#pragma once

#include "platform/text/text_units.h"

#include <QAccessible>
#include <QString>

#include <optional>

namespace platform {

inline TextUnit UnitOf(QAccessible::TextBoundaryType boundary)
{
    switch (boundary) {
    case QAccessible::CharBoundary:
        return TextUnit::Character;
    case QAccessible::WordBoundary:
        return TextUnit::Word;
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
        return TextUnit::Line;
    case QAccessible::NoBoundary:
        break;
    }
    return TextUnit::Whole;
}

// find is UnitAt, UnitBefore or UnitAfter, or anything with their meaning;
// toString turns a span of text into the answer's string.
template <typename Text, typename Find, typename ToString>
QString FindUnit(Find find, Text text, int offset, QAccessible::TextBoundaryType boundary,
                 int* startOffset, int* endOffset, ToString toString)
{
    *startOffset = *endOffset = -1;
    if (offset == -1)
        offset = static_cast<int>(text.size());
    if (offset < 0)
        return QString();
    const std::optional<TextSpan> span = find(text, static_cast<std::size_t>(offset), UnitOf(boundary));
    if (!span)
        return QString();
    *startOffset = static_cast<int>(span->start);
    *endOffset = static_cast<int>(span->end);
    return toString(text.substr(span->start, span->end - span->start));
}

} // namespace platform
