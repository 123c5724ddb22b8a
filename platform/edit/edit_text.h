// SPDX-License-Identifier: MIT
// What a one-line input box holds, apart from any view of it: the text, the
// caret and the selection, the edits a user makes and their undo history.
// Every step that looks at the text around the caret (the next character,
// the next word) reads only a stretch of text near it, growing the stretch
// only as far as the step needs, so that a text of many megabytes costs no
// more to edit than a short one.
#pragma once

#include "platform/edit/edit_direction.h"

#include <QString>

#include <algorithm>

#include <vector>

namespace platform {

// The longest text a line edit takes unless told otherwise: QLineEdit's
// default maxLength.
inline constexpr int QLineEditMaxLength = 32767;

// One change of the text: at `at`, `removed` gave way to `inserted`.
struct EditChange {
    int at = 0;
    QString removed;
    QString inserted;
};

class EditText {
public:
    explicit EditText(const QString& text = QString());

    const QString& Text() const { return text_; }
    int Length() const { return static_cast<int>(text_.size()); }

    // Characters the text holds at most.
    int MaxLength() const { return maxLength_; }
    // Cuts the text to the new limit (without undo) when it is longer.
    void SetMaxLength(int maxLength);

    int Caret() const { return caret_; }
    int Anchor() const { return anchor_; }
    bool HasSelection() const { return caret_ != anchor_; }
    int SelectionStart() const { return std::min(caret_, anchor_); }
    int SelectionEnd() const { return std::max(caret_, anchor_); }
    QString SelectedText() const;
    bool AllSelected() const { return SelectionStart() == 0 && SelectionEnd() == Length() && Length() > 0; }

    // Which way the text runs, and whether it needs the bidirectional
    // algorithm (TextDirection's).
    bool RightToLeft() const { return direction_.RightToLeft(text_); }
    bool NeedsBidi() const { return direction_.NeedsBidi(); }

    // The whole text replaced, as the program does it: the caret at the end,
    // nothing selected, the undo history forgotten. Cut to the limit.
    EditChange SetText(const QString& text);

    // Offsets outside the text are taken as its nearest end; a selection
    // runs from the anchor to the caret.
    void SetSelection(int anchor, int caret);
    void MoveCaret(int to, bool select);
    void SelectAll() { SetSelection(0, Length()); }

    // Where the caret goes from pos: the next or previous place between
    // two characters as the user sees them (a letter with its accents, a
    // pair of surrogates stay whole), and the start of the next or
    // previous word.
    int NextCharacter(int pos) const;
    int PreviousCharacter(int pos) const;
    int NextWord(int pos) const;
    int PreviousWord(int pos) const;
    // The word around pos, for a double click.
    void WordAround(int pos, int* start, int* end) const;

    // Where a stretch of the text read for its clusters may begin, at or
    // before start: not inside a run of flags' halves.
    static int StretchStart(const QString& text, int start);

    // Edits as the user makes them. Each returns what changed (nothing,
    // removed and inserted both empty, when nothing did) and can be undone.
    // Typing replaces the selection; what does not fit the limit is left out.
    EditChange Insert(const QString& typed);
    // Removes the selection, or else the character before the caret
    // (Backspace), or the one after it, which ends at next (Delete: where
    // it ends is the caller's to find, in a laid-out text, say).
    EditChange Backspace();
    EditChange Delete(int next);
    EditChange RemoveSelection();
    // Replaces the characters from start to end (clamped, either order)
    // with text, within the limit; the caret ends after the new text.
    EditChange Replace(int start, int end, const QString& text);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < static_cast<int>(history_.size()); }
    // Undo and redo go by the steps a line edit takes back at once: a run
    // of typing, of backspaces or of deletions, with a selection deleted
    // just before it (typed over, or deleted by a key and typed after),
    // back to where the caret was moved or something was pasted.
    EditChange Undo();
    EditChange Redo();
    // Ends a run of typing or deleting, so that the next edit is undone on
    // its own (something was pasted, say).
    void EndEditRun() { separate_ = true; }

private:
    // What a step did, for what undo takes back with it: steps of one kind
    // go together, and a deleted selection goes with whatever follows it.
    enum class Kind { Typed, Backspaced, Deleted, SelectionDeleted, Replaced };
    // A step of the history. It keeps what the step removed, and of what it
    // inserted only the length while the step is in effect (the text holds
    // it), so that the history never shares the text's characters and an
    // edit after a long insertion does not copy them; an undone step keeps
    // its inserted characters for the redo.
    struct Step {
        int at;
        QString removed;
        int insertedLength;
        QString undone;
        int caretBefore, anchorBefore;
        int caretAfter, anchorAfter;
        Kind kind;
        bool separated; // from the step before: undo stops between them
    };
    // Whether undo and redo take step `later` together with the one before.
    bool GoTogether(int later) const;
    // What a group of steps undone or redone changed: the characters from
    // at to end of the text as it stands, and what stood there before.
    struct Span {
        bool empty = true;
        int at = 0;
        int end = 0;
        QString before;
        // Widened to characters from..from+length of the text as it stands.
        void Cover(const QString& text, int from, int length);
        EditChange Change(const QString& text) const;
    };
    EditChange Apply(int start, int end, const QString& text, Kind kind);
    // Replaces length characters at `at` with text.
    void Put(int at, int length, const QString& text);
    int Clamped(int offset) const { return std::clamp(offset, 0, Length()); }

    QString text_;
    TextDirection direction_;
    int caret_ = 0;
    int anchor_ = 0;
    int maxLength_ = QLineEditMaxLength;
    std::vector<Step> history_;
    int done_ = 0; // steps of history_ in effect
    // The caret moved (or something was pasted) since the last step: the
    // next is undone apart from it.
    bool separate_ = true;
};

} // namespace platform
