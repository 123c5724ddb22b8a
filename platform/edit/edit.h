// SPDX-License-Identifier: MIT
// A one-line input box that stays as quick with a text of many megabytes as
// with a few digits. It looks and answers as a platform line edit does: the
// same frame, margins and text position, caret, selection, the keys and
// mouse gestures of a line edit, undo, the clipboard and the X selection, a
// context menu, input methods, and the accessibility events screen readers
// follow. What it holds and how edits go is EditText's; what it shows of the
// text and how that scrolls is EditView's; the edits its API, keys and menu
// ask for are EditControl's; the box itself takes the input, places the
// text line and paints. Its API is QLineEdit's where it mirrors it
// (lowerCamel names), and its own otherwise (UpperCamel).
#pragma once

#include "platform/edit/edit_caret_blink.h"
#include "platform/edit/edit_control.h"

#include <QBasicTimer>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <memory>

class QMenu;
class QStyleOptionFrame;

namespace platform {

class TEdit : public QWidget, private EditControl::Listener {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition)
    Q_PROPERTY(bool hasSelectedText READ hasSelectedText)
    Q_PROPERTY(QString selectedText READ selectedText)

public:
    explicit TEdit(QWidget* parent = nullptr);
    explicit TEdit(const QString& text, QWidget* parent = nullptr);
    ~TEdit() override;

    const QString& text() const { return control_.Text().Text(); }
    // Replaces the text as the program does: caret at the end, nothing
    // selected, no undo back past it.
    void setText(const QString& text) { control_.SetText(text); }
    // Empties the box as one step the user can undo.
    void clear() { control_.Clear(); }
    int maxLength() const { return control_.Text().MaxLength(); }
    void setMaxLength(int maxLength) { control_.SetMaxLength(maxLength); }
    bool isReadOnly() const { return control_.ReadOnly(); }
    void setReadOnly(bool readOnly);

    int cursorPosition() const { return control_.Text().Caret(); }
    void setCursorPosition(int position) { control_.MoveCaret(position, false); }
    bool hasSelectedText() const { return control_.Text().HasSelection(); }
    QString selectedText() const { return control_.Text().SelectedText(); }
    int selectionStart() const { return hasSelectedText() ? control_.Text().SelectionStart() : -1; }
    int selectionEnd() const { return hasSelectedText() ? control_.Text().SelectionEnd() : -1; }
    // Selects length characters from start (backwards for a negative
    // length); the caret ends at the far end.
    void setSelection(int start, int length) { control_.SetSelection(start, length); }
    void selectAll() { control_.SelectAll(); }
    void deselect() { control_.Deselect(); }

    bool isUndoAvailable() const { return control_.Text().CanUndo(); }
    bool isRedoAvailable() const { return control_.Text().CanRedo(); }
    void undo() { control_.Undo(); }
    void redo() { control_.Redo(); }
    void cut() { control_.Cut(); }
    void copy() const { control_.Copy(); }
    void paste() { control_.Paste(); }
    // Inserts text at the caret as if typed, replacing the selection.
    void insert(const QString& text) { control_.Insert(text); }
    // Replaces the characters from start to end with text, within the
    // limit, as one edit the user can undo: a screen reader's edits.
    void Replace(int start, int end, const QString& text) { control_.Replace(start, end, text); }

    // The caret's place, in the box's coordinates, as an input method is
    // told it.
    QRect cursorRect() const;
    // The caret position nearest to a point of the box.
    int cursorPositionAt(const QPoint& point) const;
    // The character whose box holds the point, or -1: not the nearest
    // caret position, which cursorPositionAt gives.
    int CharacterAt(const QPoint& point) const;
    // Where the character at offset stands in the box (empty when out of
    // view), found from the stretch of text that holds it and the one in
    // view, however far apart.
    QRectF CharacterRect(int offset) const;
    // The first character of the stretch in view.
    int FirstShown() const { return control_.View().FirstShown(); }
    // Forgets the text laid out for painting, so that the next paint lays
    // it out afresh.
    void DropShapedText() const { control_.View().DropShapedText(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The menu the box shows on a right click; the caller owns it.
    std::unique_ptr<QMenu> CreateContextMenu();

signals:
    void textChanged(const QString& text);
    void textEdited(const QString& text);
    void cursorPositionChanged(int before, int now);
    void selectionChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void initStyleOption(QStyleOptionFrame* option) const;
    // A size of the text line's, with the frame the style draws around it.
    QSize WithFrame(const QSize& contents) const;
    // Inside the frame, as the style puts a line edit's contents.
    QRect TextArea() const;
    // The rectangle the text line stands in, as a line edit places it.
    QRect LineRect() const;

    // The width the text line has.
    int LineWidth() const;
    // The view laid out afresh in the box's font and direction, the caret
    // kept shown, and the box repainted.
    void Relayout();

    // After every change the user or the program makes: the view, the
    // signals and the screen readers brought up to date.
    void TextChanged(const EditChange& change, bool byUser) override;
    void CaretMoved(int caretBefore, int anchorBefore) override;
    void RestartBlink();

    EditControl control_;
    double shapedForScale_ = 0;

    EditCaretBlink blink_;
    // Text dragged over the box: the caret shows where it would go, with
    // or without the focus.
    bool dropCaret_ = false;
    // A click soon after a double click selects everything.
    QBasicTimer tripleClick_;
    QPoint tripleClickPoint_;
    bool selecting_ = false;
};

} // namespace platform
