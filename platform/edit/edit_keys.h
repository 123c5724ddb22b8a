// SPDX-License-Identifier: MIT
// The keys of the input box and what each does, in one table that the key
// handler and the shortcut override both read. The keys and their order are
// those of Qt's own line edit on the desktop's keyboard scheme: the first
// binding of the desktop that a key matches decides, and the keys that no
// binding takes (Ctrl+Backspace where none does, Backspace with Alt) are
// taken as the line edit takes them.
#pragma once

class QKeyEvent;

namespace platform {

enum class EditKey {
    None, // not the box's: the window's (Enter, Escape, Tab) or nothing
    Undo,
    Redo,
    SelectAll,
    Copy,
    Paste,
    PasteSelection, // the X primary selection (Ctrl+Shift+Insert on X11)
    Cut,
    DeleteToEnd,     // to the end of the line, onto the clipboard (Ctrl+K)
    DeleteLine,      // the whole line, onto the clipboard (Ctrl+U)
    Home,
    End,
    SelectToHome,
    SelectToEnd,
    NextCharacter,
    PreviousCharacter,
    SelectNextCharacter,
    SelectPreviousCharacter,
    NextWord,
    PreviousWord,
    SelectNextWord,
    SelectPreviousWord,
    Delete,
    // The selection grown from the caret to the next word's start, then
    // Delete, which takes the character after the caret where the selection
    // holds nothing: the line edit's Ctrl+Delete.
    DeleteWordAfter,
    // The selection grown back to the word's start, then deleted where it
    // holds anything.
    DeleteWordBefore,
    // Grown back as DeleteWordBefore, then Delete as DeleteWordAfter:
    // Ctrl+Backspace where no binding takes it.
    DeleteWithWordBefore,
    Backspace,
    Type, // the key's text goes in
    // Taken and nothing done: Ctrl+Up and Ctrl+Down, which a line edit keeps
    // for a completer it may have.
    Nothing,
};

EditKey EditKeyFor(const QKeyEvent* event);

// Whether Left and Right with a selection end it at its start or end
// rather than move from the caret: everywhere but on the Windows keyboard
// scheme, as the desktop's key bindings tell.
bool ArrowsEndSelections();

// Whether Ctrl+Backspace and Ctrl+Delete with a selection delete just the
// selection. Older Qt grows the selection from the caret to the word's
// boundary first, which drops what lies past the caret or takes a word
// more; a fix of early 2024 made them delete what is selected, first
// released with 6.7. Asked of the Qt the program runs with, since a line
// edit beside the box does what that one does (6.4 of Debian 12 and 6.8 of
// Debian 13 are the two the tests meet).
bool WordDeletesTakeSelectionsAlone();

} // namespace platform
