// SPDX-License-Identifier: MIT
#include "platform/memo/memo_accessible.h"

#include "platform/memo/latin1.h"
#include "platform/memo/memo.h"
#include "platform/text/accessible_units.h"
#include "platform/text/text_units.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
MemoAccessible::MemoAccessible(TMemo* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

TMemo* MemoAccessible::memo() const { return static_cast<TMemo*>(widget()); }

QAccessible::State MemoAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QList<QAccessibleInterface*> MemoAccessible::Children() const
{
    QList<QAccessibleInterface*> children;
    const QAccessibleInterface* viewport = QAccessible::queryAccessibleInterface(memo()->viewport());
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
        QAccessibleInterface* child = QAccessibleWidget::child(i);
        if (child && child != viewport)
            children.append(child);
    }
    return children;
}

int MemoAccessible::childCount() const { return static_cast<int>(Children().size()); }

QAccessibleInterface* MemoAccessible::child(int index) const
{
    const QList<QAccessibleInterface*> children = Children();
    return index >= 0 && index < children.size() ? children.at(index) : nullptr;
}

int MemoAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return static_cast<int>(Children().indexOf(const_cast<QAccessibleInterface*>(child)));
}

void* MemoAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void MemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && selectionCount() == 1) {
        *startOffset = static_cast<int>(memo()->SelectionStart());
        *endOffset = static_cast<int>(memo()->SelectionEnd());
    }
}

int MemoAccessible::selectionCount() const
{
    return memo()->SelectionStart() != memo()->SelectionEnd() ? 1 : 0;
}

void MemoAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void MemoAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        memo()->SetSelection(memo()->CaretPosition(), memo()->CaretPosition());
}

void MemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        memo()->SetSelection(static_cast<std::size_t>(std::max(0, startOffset)),
                             static_cast<std::size_t>(std::max(0, endOffset)));
}

int MemoAccessible::cursorPosition() const { return static_cast<int>(memo()->CaretPosition()); }

void MemoAccessible::setCursorPosition(int position)
{
    const auto at = static_cast<std::size_t>(std::max(0, position));
    memo()->SetSelection(at, at);
}

QString MemoAccessible::text(int startOffset, int endOffset) const
{
    const int count = characterCount();
    if (endOffset < 0 || endOffset > count)
        endOffset = count;
    startOffset = std::clamp(startOffset, 0, endOffset);
    return Latin1(std::string_view(memo()->Text()).substr(static_cast<std::size_t>(startOffset),
                                                          static_cast<std::size_t>(endOffset - startOffset)));
}

int MemoAccessible::characterCount() const { return static_cast<int>(memo()->Text().size()); }

QRect MemoAccessible::characterRect(int offset) const
{
    const QRect local = memo()->CharacterRect(static_cast<std::size_t>(std::max(0, offset)));
    return QRect(memo()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QRect MemoAccessible::RangeRect(int startOffset, int endOffset) const
{
    QRect local = memo()->RangeRect(static_cast<std::size_t>(std::max(0, startOffset)),
                                    static_cast<std::size_t>(std::max(0, endOffset)));
    if (local.isNull())
        return local;
    // A screen reader may take a box pixel by pixel (Orca's review of the
    // window makes a set of every x a line spans), and a reader line far
    // from the view spans millions: a box reaches at most one view's width
    // past either side of the view, and a range beyond that is drawn in to
    // that edge, as wide as nothing. Its rows stay where they are.
    const int reach = memo()->viewport()->width();
    const int left = std::clamp(local.left(), -reach, 2 * reach);
    const int right = std::clamp(local.left() + local.width(), -reach, 2 * reach);
    local.setRect(left, local.top(), right - left, local.height());
    return QRect(memo()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = memo()->viewport()->mapFromGlobal(point);
    if (!memo()->viewport()->rect().contains(local))
        return -1;
    const std::optional<std::size_t> character = memo()->CharacterAt(local);
    return character ? static_cast<int>(*character) : -1;
}

void MemoAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    memo()->EnsureVisible(static_cast<std::size_t>(std::max(0, endIndex)));
    memo()->EnsureVisible(static_cast<std::size_t>(std::max(0, startIndex)));
}

QString MemoAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // One run of plain text without attributes.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

template <typename Find, typename FindReaderLine>
QString MemoAccessible::Unit(Find find, FindReaderLine findReaderLine, int offset,
                             QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const
{
    const TMemo* shown = memo();
    return FindUnit(
        [&](std::string_view text, std::size_t at, TextUnit unit) {
            if (unit != TextUnit::Line)
                return find(text, at, unit);
            return findReaderLine(text, at, [shown](std::size_t in) { return shown->ReaderLineHolding(in); });
        },
        std::string_view(shown->Text()), offset, boundaryType, startOffset, endOffset, Latin1);
}

QString MemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int* startOffset, int* endOffset) const
{
    return Unit([](std::string_view t, std::size_t at, TextUnit unit) { return UnitAt(t, at, unit); },
                ReaderLineAt, offset, boundaryType, startOffset, endOffset);
}

QString MemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const
{
    return Unit([](std::string_view t, std::size_t at, TextUnit unit) { return UnitBefore(t, at, unit); },
                ReaderLineBefore, offset, boundaryType, startOffset, endOffset);
}

QString MemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const
{
    return Unit([](std::string_view t, std::size_t at, TextUnit unit) { return UnitAfter(t, at, unit); },
                ReaderLineAfter, offset, boundaryType, startOffset, endOffset);
}

} // namespace platform
