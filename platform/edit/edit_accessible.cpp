// SPDX-License-Identifier: MIT
#include "platform/edit/edit_accessible.h"

#include "platform/edit/edit.h"

#include "platform/text/accessible_units.h"


#include <algorithm>
#include <cmath>
#include <string_view>

namespace platform {
namespace {

// The view borrows the string's buffer and copies nothing, so the QString must outlive it.
// Positions in the view are the same UTF-16 offsets as in the string.
std::u16string_view Utf16(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// Copies the characters, so the result stays valid once the text behind the view is gone.
QString FromUtf16(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The start of the character offset falls in: offset itself, unless it
// falls between the two halves of a surrogate pair.
int CharacterStart(const QString& text, int offset)
{
    // With "a" followed by one surrogate pair, the units are 0, 1 and 2: offset 2 gives 1, while
    // 0, 1 and 3 stay as they are. The bounds are tested first, so at() is never asked for the
    // unit past the end.
    const bool inPair = offset > 0 && offset < text.size() && text.at(offset).isLowSurrogate() &&
                        text.at(offset - 1).isHighSurrogate();
    return inPair ? offset - 1 : offset;
}

} // namespace

EditAccessible::EditAccessible(TEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

// The cast holds because the constructor takes nothing but a TEdit.
TEdit* EditAccessible::edit() const { return static_cast<TEdit*>(widget()); }

bool EditAccessible::TakesEdits() const { return edit()->isEnabled() && !edit()->isReadOnly(); }

// The count itself is a valid result, the position after the last character: in "abc", -4 gives 0
// and 9 gives 3.
int EditAccessible::Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }

QString EditAccessible::text(QAccessible::Text t) const
{
    // An empty box falls through to the base class's answer.
    if (t == QAccessible::Value && !edit()->text().isEmpty())
        return edit()->text();
    return QAccessibleWidget::text(t);
}

void EditAccessible::setText(QAccessible::Text t, const QString& text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    // Going through Replace keeps the read-only check and makes this an edit the user can undo,
    // which TEdit::setText would not.
    Replace(0, characterCount(), text);
}

QAccessible::State EditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (edit()->isReadOnly())
        state.readOnly = true;
    else
        state.editable = true;
    state.selectableText = true;
    return state;
}

void* EditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The pointer travels as void*, so it must already point at the base the caller will cast it
    // back to; a bare this could be a different address.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void EditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // TEdit reports -1 for both ends when nothing is selected; returning early leaves the client
    // with an empty range at 0 instead.
    if (selectionIndex != 0 || !edit()->hasSelectedText())
        return;
    *startOffset = edit()->selectionStart();
    *endOffset = edit()->selectionEnd();
}

int EditAccessible::selectionCount() const { return edit()->hasSelectedText() ? 1 : 0; }

// The box has one selection at most, so adding one replaces whatever was selected.
void EditAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void EditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        edit()->deselect();
}

void EditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // From the anchor to the caret, as TEdit::setSelection takes it.
    const int anchor = Clamped(startOffset);
    // A negative length selects backwards: from 5 to 2 passes start 5 and length -3, which leaves
    // the caret at 2.
    edit()->setSelection(anchor, Clamped(endOffset) - anchor);
}

int EditAccessible::cursorPosition() const { return edit()->cursorPosition(); }

void EditAccessible::setCursorPosition(int position) { edit()->setCursorPosition(Clamped(position)); }

QString EditAccessible::text(int startOffset, int endOffset) const
{
    const int count = characterCount();
    // A negative end means the end of the text: in "hello", 1 to -1 gives "ello".
    if (endOffset < 0 || endOffset > count)
        endOffset = count;
    // The end has to be settled first, as it is the upper bound here. A start beyond it yields an
    // empty string.
    startOffset = std::clamp(startOffset, 0, endOffset);
    return edit()->text().mid(startOffset, endOffset - startOffset);
}

int EditAccessible::characterCount() const { return static_cast<int>(edit()->text().size()); }

QRect EditAccessible::characterRect(int offset) const
{
    // The second half of a surrogate pair stands where the pair does.
    const QRectF local = edit()->CharacterRect(CharacterStart(edit()->text(), offset));
    if (local.isEmpty())
        return QRect();
    // Each edge to its nearest pixel, so that the boxes tile the text: a
    // pixel falls in one character's box.
    const int left = static_cast<int>(std::lround(local.left()));
    const int right = static_cast<int>(std::lround(local.right()));
    // Boxes from 10.4 to 13.6 and from 13.6 to 17.2 become pixels 10 to 14 and 14 to 17, sharing
    // the edge at 14. The minimum of 1 keeps a very narrow character from losing its box.
    const QRect rect(QPoint(left, static_cast<int>(local.top())),
                     QSize(std::max(1, right - left), static_cast<int>(local.height())));
    return QRect(edit()->mapToGlobal(rect.topLeft()), rect.size());
}

QRect EditAccessible::RangeRect(int startOffset, int endOffset) const
{
    startOffset = Clamped(startOffset);
    endOffset = Clamped(endOffset);
    if (endOffset <= startOffset)
        return QRect();
    // The end is exclusive, so 2 to 5 joins the boxes of characters 2 and 4. A character without a
    // box adds nothing to the union, so with one end out of view the result is the other end's box
    // alone.
    return characterRect(startOffset) | characterRect(endOffset - 1);
}

int EditAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = edit()->mapFromGlobal(point);
    if (!edit()->rect().contains(local))
        return -1;
    return edit()->CharacterAt(local);
}

void EditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // Each caret move scrolls the caret into view. The start comes last, so it is the end that
    // stays in view when the range is wider than the box, and the caret is left at the start.
    edit()->setCursorPosition(Clamped(endIndex));
    edit()->setCursorPosition(Clamped(startIndex));
}

QString EditAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // One run of plain text without attributes.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

template <typename Find>
QString EditAccessible::Unit(Find find, int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    // This copy shares the string's data and keeps the buffer alive while FindUnit works on the
    // view of it.
    const QString text = edit()->text();
    // -2 is the caret, as for Qt's own line edit.
    return FindUnit(find, Utf16(text), offset == -2 ? cursorPosition() : offset, boundaryType,
                    startOffset, endOffset, FromUtf16);
}

QString EditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int* startOffset, int* endOffset) const
{
    // The three offset queries differ only in the finder they pass; Unit does the rest.
    return Unit([](std::u16string_view t, std::size_t at, TextUnit unit) { return UnitAt(t, at, unit); },
                offset, boundaryType, startOffset, endOffset);
}

QString EditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const
{
    return Unit([](std::u16string_view t, std::size_t at, TextUnit unit) { return UnitBefore(t, at, unit); },
                offset, boundaryType, startOffset, endOffset);
}

QString EditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const
{
    return Unit([](std::u16string_view t, std::size_t at, TextUnit unit) { return UnitAfter(t, at, unit); },
                offset, boundaryType, startOffset, endOffset);
}

void EditAccessible::deleteText(int startOffset, int endOffset) { Replace(startOffset, endOffset, QString()); }

// An empty range makes it a pure insertion. Inside a surrogate pair both ends move to the pair's
// start, so the text goes in before it.
void EditAccessible::insertText(int offset, const QString& text) { Replace(offset, offset, text); }

void EditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    Replace(startOffset, endOffset, text);
}

void EditAccessible::Replace(int startOffset, int endOffset, const QString& text)
{
    // Setting the value, deleting, inserting and replacing all pass through here, so this one
    // check covers them.
    if (!TakesEdits())
        return;
    // Offsets count UTF-16 units, as Qt's do, so a client's may fall inside
    // a character, and the text Qt's bridge cuts to the length a client
    // asks for may end in the first half of one: the edit is taken to whole
    // characters, and the box never holds half of one.
    const QString& current = edit()->text();
    QString whole = text;
    if (!whole.isEmpty() && whole.back().isHighSurrogate())
        whole.chop(1);
    // If units 1 and 2 are a pair, deleting 2 to 3 becomes 1 to 3 and takes the whole pair, while
    // deleting 1 to 2 becomes 1 to 1 and removes nothing.
    edit()->Replace(CharacterStart(current, Clamped(startOffset)), CharacterStart(current, Clamped(endOffset)),
                    whole);
}

void TellScreenReaders(TEdit* edit, const EditChange& change)
{
    // TEdit::TextChanged returns before this call when both strings are empty, so an empty removal
    // means a real insertion.
    if (change.removed.isEmpty()) {
        QAccessibleTextInsertEvent event(edit, change.at, change.inserted);
        QAccessible::updateAccessibility(&event);
    } else if (change.inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(edit, change.at, change.removed);
        QAccessible::updateAccessibility(&event);
    } else {
        // A replacement goes out as one event, not as a removal and an insertion.
        QAccessibleTextUpdateEvent event(edit, change.at, change.removed, change.inserted);
        QAccessible::updateAccessibility(&event);
    }
}

void TellScreenReadersOfMove(TEdit* edit, const EditText& text, bool selectionTold, bool caretTold)
{
    if (selectionTold) {
        QAccessibleTextSelectionEvent event(edit, text.SelectionStart(), text.SelectionEnd());
        // The event by itself puts the caret at the selection's end, which is wrong for a backward
        // one: selected from 5 to 2, the range is 2 to 5 but the caret is at 2.
        event.setCursorPosition(text.Caret());
        QAccessible::updateAccessibility(&event);
    }
    if (caretTold) {
        QAccessibleTextCursorEvent event(edit, text.Caret());
        QAccessible::updateAccessibility(&event);
    }
}

void TellScreenReadersOfReadOnly(TEdit* edit)
{
    QAccessible::State changed;
    // The event names the states that changed, not their new values, so the flag is set when
    // read-only is switched off too. The new value comes from state(), which is already up to date
    // because TEdit::setReadOnly changes the control first.
    changed.readOnly = true;
    QAccessibleStateChangeEvent event(edit, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace platform
