// SPDX-License-Identifier: MIT
// How a memo presents itself to screen readers: a read-only, multi-line text
// with its caret, selection and character geometry.
#pragma once

#include "platform/text/text_range_geometry.h"

#include <QAccessibleWidget>

namespace platform {

class TMemo;

class MemoAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public TextRangeGeometry {
public:
    explicit MemoAccessible(TMemo* memo);

    using QAccessibleWidget::text; // the name and description, beside the text interface's text
    QAccessible::State state() const override;
    // The scroll bars, but not the viewport: it stands for the memo itself
    // and would report the memo's focus a second time.
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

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
    QRect RangeRect(int startOffset, int endOffset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    // The character, word, reader line or whole text at, before or after
    // offset; see text_units.h for what each unit is. Sentences and
    // paragraphs are reader lines too.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;

private:
    TMemo* memo() const;
    // A unit through find (UnitAt, UnitBefore or UnitAfter), lines through
    // findReaderLine (their reader-line counterparts).
    template <typename Find, typename FindReaderLine>
    QString Unit(Find find, FindReaderLine findReaderLine, int offset,
                 QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const;
    QList<QAccessibleInterface*> Children() const;
};

} // namespace platform
