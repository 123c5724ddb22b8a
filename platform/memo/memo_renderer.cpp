// SPDX-License-Identifier: MIT
#include "platform/memo/memo_renderer.h"

#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QTextLayout>

#include <algorithm>

namespace platform {

void MemoRenderer::PaintRows(QPainter& painter, const QPalette& colours, const MemoViewPlace& place,
                             const MemoMarks& marks, const QRect& area) const
{
    constexpr std::size_t Chunk = MemoLayout::ChunkSize;
    const int lineHeight = layout_.LineHeight();
    const int firstPainted = place.firstLine + std::max(0, (area.top() - MemoMargins::Top) / lineHeight);
    const int last = std::min(layout_.LineCount() - 1, place.firstLine + (area.bottom() - MemoMargins::Top) / lineHeight);
    // The line's x at the left and right edges of what is painted.
    const double left = place.LineX(area.left());
    const double right = place.LineX(area.right() + 1);
    const int caretLine = marks.caret ? layout_.LineOf(*marks.caret) : -1;

    for (int line = firstPainted; line <= last; ++line) {
        const std::size_t length = layout_.LineLength(line);
        const std::size_t firstChunk = layout_.ChunkAtX(line, left);
        const std::size_t lastChunk = std::min(layout_.ChunkAtX(line, right), length == 0 ? 0 : (length - 1) / Chunk);
        const double top = place.RowTop(line, lineHeight);
        const std::size_t lineStart = layout_.LineStart(line);
        for (std::size_t chunk = firstChunk; chunk <= lastChunk; ++chunk) {
            const std::size_t chunkStart = lineStart + chunk * Chunk;
            const std::size_t chunkEnd = lineStart + std::min(length, (chunk + 1) * Chunk);
            QList<QTextLayout::FormatRange> selection;
            const std::size_t selectedFrom = std::max(marks.selectionStart, chunkStart);
            const std::size_t selectedTo = std::min(marks.selectionEnd, chunkEnd);
            if (selectedFrom < selectedTo) {
                QTextLayout::FormatRange range;
                range.start = static_cast<int>(selectedFrom - chunkStart);
                range.length = static_cast<int>(selectedTo - selectedFrom);
                range.format.setBackground(colours.highlight());
                range.format.setForeground(colours.highlightedText());
                selection.append(range);
            }
            const QTextLayout& shaped = layout_.ChunkLayout(line, chunk);
            const QPointF origin(place.ViewX(layout_.ChunkX(line, chunk)), top);
            shaped.draw(&painter, origin, selection);
            // The caret, in the chunk it stands in (the last for the line's end).
            if (caretLine == line) {
                const std::size_t column = layout_.ColumnOf(line, *marks.caret);
                if (column >= chunk * Chunk && (column < (chunk + 1) * Chunk || chunk == lastChunk))
                    shaped.drawCursor(&painter, origin, static_cast<int>(column - chunk * Chunk), 1);
            }
        }
    }
}

} // namespace platform
