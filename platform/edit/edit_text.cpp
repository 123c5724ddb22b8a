// SPDX-License-Identifier: MIT
#include "platform/edit/edit_text.h"

#include <QTextBoundaryFinder>

#include <utility>


namespace platform {
namespace {

// A word separator, where the caret stops between words as well as at
// blanks: the same characters as a Qt text view stops at.
bool IsWordSeparator(QChar c)
{
    switch (c.unicode()) {
    case '.': case ',': case '?': case '!': case '@': case '#': case '$': case ':': case ';':
    case '-': case '<': case '>': case '[': case ']': case '(': case ')': case '{': case '}':
    case '=': case '/': case '+': case '%': case '&': case '^': case '*': case '\'': case '"':
    case '`': case '~': case '|': case '\\':
        return true;
    default:
        return false;
    }
}

// The grapheme boundaries around pos, found in a stretch of text around it
// that doubles until the answer does not depend on where the stretch was
// cut. A cut can split a cluster, so a boundary found within Margin of a
// cut that is not the text's end is not trusted.
constexpr int Margin = 16;
constexpr int FirstStretch = 64;

int GraphemeAfter(const QString& text, int pos)
{
    const int length = static_cast<int>(text.size());
    // From the start of any run of flags' halves the caret stands in (a
    // backspace can leave it inside a flag): their pairs count from there.
    const int start = EditText::StretchStart(text, pos);
    for (int stretch = FirstStretch;; stretch *= 2) {
        const int end = stretch >= length - pos ? length : pos + stretch;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + start, end - start);
        finder.setPosition(pos - start);
        const qsizetype next = finder.toNextBoundary();
        if (next > pos - start && (end == length || start + next < end - Margin))
            return start + static_cast<int>(next);
        if (end == length)
            return length;
    }
}

int GraphemeBefore(const QString& text, int pos)
{
    for (int stretch = FirstStretch;; stretch *= 2) {
        const int start = EditText::StretchStart(text, stretch >= pos ? 0 : pos - stretch);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + start, pos - start);
        finder.setPosition(pos - start);
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous >= 0 && (start == 0 || start + previous > start + Margin))
            return start + static_cast<int>(previous);
        if (start == 0)
            return 0;
    }
}

// A regional indicator (half of a flag), as the pair of surrogates that
// ends at `end`.
bool RegionalIndicatorBefore(const QString& text, int end)
{
    if (end < 2 || !text.at(end - 2).isHighSurrogate() || !text.at(end - 1).isLowSurrogate())
        return false;
    const char32_t c = QChar::surrogateToUcs4(text.at(end - 2), text.at(end - 1));
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

} // namespace

int EditText::StretchStart(const QString& text, int start)
{
    // Flags pair their indicators from the start of the run: a stretch
    // begun inside one would pair them one off, however far it reached.
    while (RegionalIndicatorBefore(text, start))
        start -= 2;
    return start;
}

EditText::EditText(const QString& text) { SetText(text); }

void EditText::SetMaxLength(int maxLength)
{
    maxLength_ = std::max(0, maxLength);
    if (Length() > maxLength_) {
        text_.truncate(maxLength_);
        direction_.Reset(text_);
        history_.clear();
        done_ = 0;
        separate_ = true;
        caret_ = Clamped(caret_);
        anchor_ = Clamped(anchor_);
    }
}

QString EditText::SelectedText() const { return text_.mid(SelectionStart(), SelectionEnd() - SelectionStart()); }

EditChange EditText::SetText(const QString& text)
{
    EditChange change{0, text_, text.left(maxLength_)};
    text_ = change.inserted;
    direction_.Reset(text_);
    caret_ = anchor_ = Length();
    history_.clear();
    done_ = 0;
    separate_ = true;
    return change;
}

void EditText::SetSelection(int anchor, int caret)
{
    if (Clamped(anchor) != anchor_ || Clamped(caret) != caret_)
        separate_ = true;
    anchor_ = Clamped(anchor);
    caret_ = Clamped(caret);
}

void EditText::MoveCaret(int to, bool select)
{
    // A line edit separates its undo steps where the caret moves, not where
    // a key that moves nothing was pressed.
    if (Clamped(to) != caret_)
        separate_ = true;
    caret_ = Clamped(to);
    if (!select)
        anchor_ = caret_;
}

int EditText::NextCharacter(int pos) const
{
    pos = Clamped(pos);
    return pos == Length() ? pos : GraphemeAfter(text_, pos);
}

int EditText::PreviousCharacter(int pos) const
{
    pos = Clamped(pos);
    return pos == 0 ? pos : GraphemeBefore(text_, pos);
}

int EditText::NextWord(int pos) const
{
    // Past the word (or the run of separators) at pos, then past the blanks
    // after it: the caret lands on the next word's start.
    const int length = Length();
    pos = Clamped(pos);
    if (pos < length && IsWordSeparator(text_[pos])) {
        while (pos < length && IsWordSeparator(text_[pos]))
            ++pos;
    } else {
        while (pos < length && !text_[pos].isSpace() && !IsWordSeparator(text_[pos]))
            ++pos;
    }
    while (pos < length && text_[pos].isSpace())
        ++pos;
    return pos;
}

int EditText::PreviousWord(int pos) const
{
    pos = Clamped(pos);
    while (pos > 0 && text_[pos - 1].isSpace())
        --pos;
    if (pos > 0 && IsWordSeparator(text_[pos - 1])) {
        while (pos > 0 && IsWordSeparator(text_[pos - 1]))
            --pos;
    } else {
        while (pos > 0 && !text_[pos - 1].isSpace() && !IsWordSeparator(text_[pos - 1]))
            --pos;
    }
    return pos;
}

void EditText::WordAround(int pos, int* start, int* end) const
{
    pos = Clamped(pos);
    *start = PreviousWord(std::min(pos + 1, Length()));
    int last = NextWord(*start);
    while (last > pos && text_[last - 1].isSpace())
        --last;
    *end = std::max(last, *start);
}

void EditText::Put(int at, int length, const QString& text)
{
    // The whole text replaced (all selected and typed over, say, or that
    // undone) takes the new text as it is, rather than copying a long text
    // only to drop it.
    direction_.Replacing(text_, at, length);
    if (at == 0 && length == Length())
        text_ = text;
    else
        text_.replace(at, length, text);
    direction_.Replaced(text_, at, static_cast<int>(text.size()));
}

EditChange EditText::Apply(int start, int end, const QString& text, Kind kind)
{
    start = Clamped(start);
    end = Clamped(end);
    if (end < start)
        std::swap(start, end);
    const int room = maxLength_ - (Length() - (end - start));
    EditChange change{start, text_.mid(start, end - start), text.left(std::max(0, room))};
    if (change.removed.isEmpty() && change.inserted.isEmpty())
        return change;

    const int caretBefore = caret_, anchorBefore = anchor_;
    // A selection deleted, typed over or not, is a step apart from the ones
    // before it.
    const bool separated = separate_ || (HasSelection() && start == SelectionStart() && end == SelectionEnd());
    Put(start, end - start, change.inserted);
    caret_ = anchor_ = start + static_cast<int>(change.inserted.size());

    // Typing on after what was typed, or deleting on next to what was
    // deleted, with nothing between, joins the step before.
    history_.resize(done_);
    Step* last = history_.empty() ? nullptr : &history_.back();
    const bool joins = !separated && last && last->kind == kind &&
                       ((kind == Kind::Typed && change.removed.isEmpty() && start == last->at + last->insertedLength) ||
                        ((kind == Kind::Backspaced || kind == Kind::Deleted) && change.inserted.isEmpty() &&
                         last->insertedLength == 0 && (end == last->at || start == last->at)));
    const int inserted = static_cast<int>(change.inserted.size());
    if (joins) {
        if (kind == Kind::Typed) {
            last->insertedLength += inserted;
        } else if (end == last->at) {
            last->removed.prepend(change.removed);
            last->at = start;
        } else {
            last->removed += change.removed;
        }
        last->caretAfter = caret_;
        last->anchorAfter = anchor_;
    } else {
        history_.push_back(Step{start, change.removed, inserted, QString(), caretBefore, anchorBefore, caret_,
                                anchor_, kind, separated});
    }
    done_ = static_cast<int>(history_.size());
    separate_ = false;
    return change;
}

EditChange EditText::Insert(const QString& typed) { return Apply(SelectionStart(), SelectionEnd(), typed, Kind::Typed); }

EditChange EditText::Backspace()
{
    if (HasSelection())
        return RemoveSelection();
    if (caret_ == 0)
        return {};
    // One code point back, not a whole cluster: an accent typed last is
    // taken back alone.
    int from = caret_ - 1;
    if (from > 0 && text_[from].isLowSurrogate() && text_[from - 1].isHighSurrogate())
        --from;
    return Apply(from, caret_, QString(), Kind::Backspaced);
}


EditChange EditText::Delete(int next)
{
    if (HasSelection())
        return RemoveSelection();
    return Apply(caret_, std::max(caret_, next), QString(), Kind::Deleted);
}

EditChange EditText::RemoveSelection() { return Apply(SelectionStart(), SelectionEnd(), QString(), Kind::SelectionDeleted); }

EditChange EditText::Replace(int start, int end, const QString& text) { return Apply(start, end, text, Kind::Replaced); }

bool EditText::GoTogether(int later) const
{
    const Step& step = history_[later];
    const Step& before = history_[later - 1];
    if (step.separated)
        return false;
    // A deleted selection goes with what follows it and what it follows
    // within one run; steps of kinds that run (typing, backspaces,
    // deletions) go together only with their own kind.
    const auto runs = [](Kind kind) { return kind != Kind::SelectionDeleted; };
    return step.kind == before.kind || !runs(step.kind) || !runs(before.kind);
}

void EditText::Span::Cover(const QString& text, int from, int length)
{
    if (empty) {
        empty = false;
        at = from;
        end = from + length;
        before = text.mid(from, length);
        return;
    }
    if (from < at) {
        before.prepend(text.mid(from, at - from));
        at = from;
    }
    if (from + length > end) {
        before.append(text.mid(end, from + length - end));
        end = from + length;
    }
}

EditChange EditText::Span::Change(const QString& text) const { return {at, before, text.mid(at, end - at)}; }

EditChange EditText::Undo()
{
    if (!CanUndo())
        return {};
    Span span;
    do {
        Step& step = history_[--done_];
        const bool first = span.empty;
        span.Cover(text_, step.at, step.insertedLength);
        // (Of one step the undone text is what the span holds, shared.)
        step.undone = first ? span.before : text_.mid(step.at, step.insertedLength);
        Put(step.at, step.insertedLength, step.removed);
        span.end += static_cast<int>(step.removed.size()) - step.insertedLength;
        caret_ = step.caretBefore;
        anchor_ = step.anchorBefore;
    } while (done_ > 0 && GoTogether(done_));
    // What comes next stands where the undone steps stood: apart from the
    // steps before them where they were apart, and with them where not.
    separate_ = history_[done_].separated;
    return span.Change(text_);
}

EditChange EditText::Redo()
{
    if (!CanRedo())
        return {};
    Span span;
    do {
        Step& step = history_[done_++];
        const int removed = static_cast<int>(step.removed.size());
        span.Cover(text_, step.at, removed);
        const QString inserted = std::exchange(step.undone, QString());
        Put(step.at, removed, inserted);
        span.end += static_cast<int>(inserted.size()) - removed;
        caret_ = step.caretAfter;
        anchor_ = step.anchorAfter;
    } while (done_ < static_cast<int>(history_.size()) && GoTogether(done_));
    // Typing on after a redo goes with what was redone, as in a line edit.
    separate_ = false;
    return span.Change(text_);
}

} // namespace platform
