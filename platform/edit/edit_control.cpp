// SPDX-License-Identifier: MIT
#include "platform/edit/edit_control.h"

#include <QGuiApplication>
#include <QLocale>

#include <utility>

namespace platform {

EditControl::EditControl(const QString& text, std::function<int()> room, Listener& listener)
    : text_(text), view_(text_, std::move(room)), listener_(listener)
{
}

template <typename Step>
void EditControl::Edit(Step step, bool byUser)
{
    const int caretBefore = text_.Caret(), anchorBefore = text_.Anchor();
    listener_.TextChanged(step(), byUser);
    listener_.CaretMoved(caretBefore, anchorBefore);
}

template <typename Step>
void EditControl::Select(Step step)
{
    const int caretBefore = text_.Caret(), anchorBefore = text_.Anchor();
    step();
    listener_.CaretMoved(caretBefore, anchorBefore);
}

Qt::LayoutDirection EditControl::Direction() const
{
    // An empty box takes the direction of the keyboard's language, as the
    // desktop's input context gives it: the system locale's. (Not asked of
    // the input method itself: Qt 6.4's Wayland input context reads it from
    // the seat's text input and crashes where the compositor has no seat.)
    if (text_.Length() == 0)
        return QLocale::system().textDirection();
    return text_.RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

bool EditControl::SetReadOnly(bool readOnly)
{
    if (readOnly_ == readOnly)
        return false;
    readOnly_ = readOnly;
    return true;
}

// --- The program's edits ---------------------------------------------------------

void EditControl::SetText(const QString& text)
{
    if (text == text_.Text())
        return;
    Edit([&] { return text_.SetText(text); }, false);
}

void EditControl::Clear()
{
    Edit([&] { return text_.Replace(0, text_.Length(), QString()); }, false);
}

void EditControl::SetMaxLength(int maxLength)
{
    const QString before = text_.Text();
    text_.SetMaxLength(maxLength);
    if (text_.Text() != before)
        listener_.TextChanged(EditChange{text_.Length(), before.mid(text_.Length()), QString()}, false);
}

// --- The caret and the selection ---------------------------------------------------

void EditControl::MoveCaret(int to, bool select)
{
    Select([&] { text_.MoveCaret(to, select); });
}

void EditControl::SetSelection(int start, int length)
{
    Select([&] { text_.SetSelection(start, start + length); });
}

void EditControl::SelectAll() { SetSelection(0, text_.Length()); }

void EditControl::Deselect() { SetSelection(text_.Caret(), 0); }

// --- The user's edits ----------------------------------------------------------

void EditControl::Undo()
{
    if (!readOnly_)
        Edit([&] { return text_.Undo(); }, true);
}

void EditControl::Redo()
{
    if (!readOnly_)
        Edit([&] { return text_.Redo(); }, true);
}

void EditControl::Cut()
{
    if (readOnly_ || !text_.HasSelection())
        return;
    Copy();
    Edit([&] { return text_.RemoveSelection(); }, true);
}

void EditControl::Copy() const
{
    if (text_.HasSelection())
        QGuiApplication::clipboard()->setText(text_.SelectedText());
}

void EditControl::Paste(QClipboard::Mode mode)
{
    if (readOnly_)
        return;
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    if (!pasted.isEmpty() || text_.HasSelection())
        Insert(pasted);
}

void EditControl::Insert(const QString& text)
{
    if (readOnly_)
        return;
    // A step of its own, not joined to any typing around it.
    text_.EndEditRun();
    Edit([&] { return text_.Insert(text); }, true);
    text_.EndEditRun();
}

void EditControl::Replace(int start, int end, const QString& text)
{
    if (!readOnly_)
        Edit([&] { return text_.Replace(start, end, text); }, true);
}

void EditControl::DeleteSelection()
{
    if (!readOnly_)
        Edit([&] { return text_.RemoveSelection(); }, true);
}

void EditControl::Commit(int from, int length, const QString& text)
{
    if (readOnly_)
        return;
    if (length > 0 || from != text_.Caret())
        text_.SetSelection(from, from + length);
    listener_.TextChanged(text_.Insert(text), true);
}

void EditControl::PasteSelectionAtCaret()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (readOnly_ || !clipboard->supportsSelection())
        return;
    Deselect();
    Insert(clipboard->text(QClipboard::Selection));
}

void EditControl::DeleteForward()
{
    Edit([&] { return text_.Delete(view_.StepFrom(text_.Caret(), true, QTextLayout::SkipCharacters)); }, true);
}

void EditControl::CopyToSelection() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (text_.HasSelection() && clipboard->supportsSelection())
        clipboard->setText(text_.SelectedText(), QClipboard::Selection);
}

// --- Keys ----------------------------------------------------------------------------

bool EditControl::Run(EditKey key, const QString& typed)
{
    const int caret = text_.Caret();
    const bool ends = ArrowsEndSelections() && text_.HasSelection();
    const bool onward = Direction() == Qt::LeftToRight;
    const auto step = [&](bool forward, QTextLayout::CursorMode mode) { return view_.StepFrom(caret, forward, mode); };
    switch (key) {
    case EditKey::None:
        // Enter, Escape and the rest are the window's.
        return false;
    case EditKey::Type:
        if (readOnly_)
            return false;
        Edit([&] { return text_.Insert(typed); }, true);
        return true;
    case EditKey::Undo: Undo(); break;
    case EditKey::Redo: Redo(); break;
    case EditKey::SelectAll: SelectAll(); break;
    case EditKey::Copy: Copy(); break;
    case EditKey::Paste: Paste(QClipboard::Clipboard); break;
    case EditKey::PasteSelection: Paste(QClipboard::Selection); break;
    case EditKey::Cut: Cut(); break;
    case EditKey::DeleteToEnd:
        if (!readOnly_) {
            // Selected from the caret, the caret at the end, as a line edit
            // selects it (and brings it back by undo).
            Select([&] { text_.SetSelection(caret, text_.Length()); });
            Cut();
        }
        break;
    case EditKey::DeleteLine:
        if (!readOnly_) {
            Select([&] { text_.SetSelection(0, text_.Length()); });
            Cut();
        }
        break;
    case EditKey::Home: MoveCaret(0, false); break;
    case EditKey::End: MoveCaret(text_.Length(), false); break;
    case EditKey::SelectToHome: MoveCaret(0, true); break;
    case EditKey::SelectToEnd: MoveCaret(text_.Length(), true); break;
    // The arrows step on through the text where it runs left to right and
    // back through it where it runs right to left, as a line edit's do; an
    // arrow that ends a selection goes to the selection's end or start
    // either way.
    case EditKey::NextCharacter:
        MoveCaret(ends ? text_.SelectionEnd() : step(onward, QTextLayout::SkipCharacters), false);
        break;
    case EditKey::PreviousCharacter:
        MoveCaret(ends ? text_.SelectionStart() : step(!onward, QTextLayout::SkipCharacters), false);
        break;
    case EditKey::SelectNextCharacter: MoveCaret(step(onward, QTextLayout::SkipCharacters), true); break;
    case EditKey::SelectPreviousCharacter: MoveCaret(step(!onward, QTextLayout::SkipCharacters), true); break;
    case EditKey::NextWord: MoveCaret(step(onward, QTextLayout::SkipWords), false); break;
    case EditKey::PreviousWord: MoveCaret(step(!onward, QTextLayout::SkipWords), false); break;
    case EditKey::SelectNextWord: MoveCaret(step(onward, QTextLayout::SkipWords), true); break;
    case EditKey::SelectPreviousWord: MoveCaret(step(!onward, QTextLayout::SkipWords), true); break;
    case EditKey::Delete:
        if (!readOnly_)
            DeleteForward();
        break;
    case EditKey::DeleteWordBefore:
    case EditKey::DeleteWordAfter:
        if (readOnly_)
            break;
        if (text_.HasSelection() && WordDeletesTakeSelectionsAlone()) {
            DeleteSelection();
        } else if (key == EditKey::DeleteWordBefore) {
            MoveCaret(step(false, QTextLayout::SkipWords), true);
            if (text_.HasSelection())
                DeleteSelection();
        } else {
            MoveCaret(step(true, QTextLayout::SkipWords), true);
            DeleteForward();
        }
        break;
    case EditKey::DeleteWithWordBefore:
        if (!readOnly_) {
            MoveCaret(step(false, QTextLayout::SkipWords), true);
            DeleteForward();
        }
        break;
    case EditKey::Backspace:
        if (!readOnly_)
            Edit([&] { return text_.Backspace(); }, true);
        break;
    case EditKey::Nothing:
        break;
    }
    // Every key the box takes leaves what it selects in the X primary
    // selection, as a line edit's do.
    CopyToSelection();
    return true;
}

} // namespace platform
