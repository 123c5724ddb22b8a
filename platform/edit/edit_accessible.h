// SPDX-License-Identifier: MIT
// How the input box presents itself to screen readers: its text units by
// the memos' rules (text_units.h), every offset kept inside the text, and no
// edit taken while the box cannot take the user's input either (disabled,
// as behind a message, or read-only).
#pragma once

#include "platform/text/text_range_geometry.h"

#include <QAccessibleWidget>

namespace platform {

class EditText;
class TEdit;
struct EditChange;

// What screen readers are told of a change of the box's text: what went
// in, what went, or both at one place.
void TellScreenReaders(TEdit* edit, const EditChange& change);
// ...of a move of the caret or the selection, as a line edit tells them:
// while there is a selection, its event speaks for the caret too (the caret
// gone to its other end among them); a caret that moved with no selection
// left, the selection just ended among them, is told after it.
void TellScreenReadersOfMove(TEdit* edit, const EditText& text, bool selectionTold, bool caretTold);
// ...and that the box became read-only, or writable.
void TellScreenReadersOfReadOnly(TEdit* edit);

class EditAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface,
                       public TextRangeGeometry {
public:
    explicit EditAccessible(TEdit* edit);

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // Text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;

    // Editable text. Offsets outside the text are taken as its nearest end.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

    // The union of the rectangles of the characters from start to end, at
    // the cost of two: the box holds one line, left to right.
    QRect RangeRect(int startOffset, int endOffset) const override;

private:
    TEdit* edit() const;
    // Whether the box takes edits now, as it would take the user's keys.
    bool TakesEdits() const;
    int Clamped(int offset) const;
    // A unit by the memos' rules, through UnitAt, UnitBefore or UnitAfter.
    template <typename Find>
    QString Unit(Find find, int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                 int* endOffset) const;
    // Replaces the characters from start to end (clamped, and to whole
    // characters) with text, within the box's length limit, as one step
    // the user can undo.
    void Replace(int startOffset, int endOffset, const QString& text);
};

} // namespace platform
