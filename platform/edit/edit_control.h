// SPDX-License-Identifier: MIT
// What the input box does with its text, apart from taking events and
// painting: the text (EditText) and what is in view of it (EditView), every
// edit the box's API, its keys and its menu ask for, the read-only gate in
// front of each, and the clipboard and the X primary selection. The box,
// TEdit, hears of each change through Listener and brings its screen, its
// signals and screen readers up to date. (Qt splits its line edit the same
// way: QWidgetLineControl holds the text and the commands, QLineEdit the
// widget.)
#pragma once

#include "platform/edit/edit_keys.h"
#include "platform/edit/edit_text.h"
#include "platform/edit/edit_view.h"

#include <QClipboard>
#include <QString>

#include <functional>

namespace platform {

class EditControl {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The text changed: by the user (a key, the mouse, the menu, an
        // input method, a screen reader) or by the program.
        virtual void TextChanged(const EditChange& change, bool byUser) = 0;
        // The caret or the selection may have moved from where they were.
        virtual void CaretMoved(int caretBefore, int anchorBefore) = 0;
    };

    // room gives the width the text line has, in pixels.
    EditControl(const QString& text, std::function<int()> room, Listener& listener);

    const EditText& Text() const { return text_; }
    EditView& View() { return view_; }
    const EditView& View() const { return view_; }

    // The way the text runs, as a line edit takes it whatever the widget's
    // own direction: that of its first strong character, or the keyboard
    // language's while it is empty.
    Qt::LayoutDirection Direction() const;

    bool ReadOnly() const { return readOnly_; }
    // Whether it changed.
    bool SetReadOnly(bool readOnly);

    // The program's edits: a new text (caret at the end, nothing to undo
    // back past it), or one the user can undo.
    void SetText(const QString& text);
    void Clear();
    void SetMaxLength(int maxLength);

    void MoveCaret(int to, bool select);
    // length characters from start, backwards for a negative length.
    void SetSelection(int start, int length);
    void SelectAll();
    void Deselect();

    // The user's edits; none of them edits a read-only box.
    void Undo();
    void Redo();
    void Cut();
    void Copy() const;
    // What the clipboard or the X primary selection holds, in at the caret;
    // with nothing there, a selection is deleted all the same.
    void Paste(QClipboard::Mode mode = QClipboard::Clipboard);
    // In at the caret as if typed, replacing the selection: one step of its
    // own for undo.
    void Insert(const QString& text);
    // The characters from start to end replaced, as one step to undo: a
    // screen reader's edits.
    void Replace(int start, int end, const QString& text);
    void DeleteSelection();
    // Committed text of an input method in place of length characters from
    // from: typing, which joins the run typed around it for undo. Tells of
    // the change, not of the caret, which the preedit after it moves too.
    void Commit(int from, int length, const QString& text);

    // What the middle button does: the X primary selection in at the
    // caret, the selection left in place, as a line edit pastes it.
    void PasteSelectionAtCaret();

    // What a key does (EditKeyFor names it), with the text it types; false
    // for a key the box leaves to the window (one that is not the box's,
    // or typing into a read-only box). Every key taken leaves its selection
    // in the X primary selection.
    bool Run(EditKey key, const QString& typed);

    // The selection into the X primary selection, where there is one.
    void CopyToSelection() const;

private:
    // One change of the text, made by step on the model (which returns
    // what changed), or one move of the caret or the selection, told to
    // the listener.
    template <typename Step>
    void Edit(Step step, bool byUser);
    template <typename Step>
    void Select(Step step);
    // Delete where the caret stands: the character after it, or the
    // selection.
    void DeleteForward();

    EditText text_;
    EditView view_;
    Listener& listener_;
    bool readOnly_ = false;
};

} // namespace platform
