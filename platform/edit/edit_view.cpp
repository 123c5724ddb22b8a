// SPDX-License-Identifier: MIT
#include "platform/edit/edit_view.h"

#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace platform {
namespace {

// The stretch laid out grows from this many characters, doubling, until it
// reaches past the right edge; it never grows past the cap, which is more
// than any screen shows of a text in any font.
constexpr int FirstStretch = 256;
constexpr int StretchCap = 1 << 16;
// The stretch laid out starts at the text's start while the caret is no
// further in than this: the box then scrolls its text by pixels exactly as
// a line edit does. Past it, the stretch starts about Lead characters
// before the caret and the box scrolls from there.
constexpr int FarCaret = 4096;
constexpr int Lead = 2048;

// Characters a line edit shows as blanks rather than as boxes.
QString Displayed(QString text)
{
    for (QChar& c : text) {
        if ((c.unicode() < 0x20 && c.unicode() != 0x09) || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter)
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

int EditView::Shown::ToLayout(int offset) const
{
    const int at = offset - start;
    return preeditAt >= 0 && offset > preeditAt ? at + preeditLength : at;
}

int EditView::Shown::FromLayout(int at) const
{
    if (preeditAt >= 0 && at > preeditAt - start)
        at = std::max(preeditAt - start, at - preeditLength);
    return start + at;
}

EditView::EditView(const EditText& text, std::function<int()> room) : text_(text), room_(std::move(room)) {}

EditView::~EditView() = default;

void EditView::SetFont(const QFont& font)
{
    if (font == font_)
        return;
    font_ = font;
    shown_.reset();
}

void EditView::SetDirection(Qt::LayoutDirection direction)
{
    if (direction == direction_)
        return;
    direction_ = direction;
    shown_.reset();
}

void EditView::SetPreedit(const QString& text, int caret, bool caretHidden,
                          const QList<QTextLayout::FormatRange>& formats)
{
    preedit_ = text;
    preeditCaret_ = caret;
    preeditCaretHidden_ = caretHidden;
    preeditFormats_ = formats;
    shown_.reset();
}

std::unique_ptr<QTextLayout> EditView::LayOut(int start, int end) const
{
    return LayOutString(Displayed(text_.Text().mid(start, end - start)));
}

std::unique_ptr<QTextLayout> EditView::LayOutString(const QString& shown,
                                                    const QList<QTextLayout::FormatRange>& formats) const
{
    auto layout = std::make_unique<QTextLayout>(shown, font_);
    layout->setFormats(formats);
    layout->setCacheEnabled(true);
    QTextOption option = layout->textOption();
    option.setTextDirection(direction_);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

const EditView::Shown& EditView::InView() const
{
    if (shown_)
        return *shown_;
    const int room = room_();
    auto shown = std::make_unique<Shown>();
    shown->start = first_;
    const int length = text_.Length();
    const int caret = text_.Caret();
    const bool whole = LaidOutWhole();
    for (int stretch = FirstStretch;; stretch *= 2) {
        shown->end = whole ? length : std::min(length, first_ + std::min(stretch, StretchCap));
        // A pair of surrogates stays whole.
        if (shown->end < length && text_.Text().at(shown->end).isLowSurrogate())
            ++shown->end;
        QString laidOut = Displayed(text_.Text().mid(first_, shown->end - first_));
        shown->preeditAt = -1;
        if (!preedit_.isEmpty() && caret >= first_ && caret <= shown->end) {
            shown->preeditAt = caret;
            shown->preeditLength = static_cast<int>(preedit_.size());
            laidOut.insert(caret - first_, preedit_);
        }
        // The unfinished text in the formats the input method gives it (an
        // underline, most often), as a line edit shows it.
        QList<QTextLayout::FormatRange> formats;
        if (shown->preeditAt >= 0) {
            for (QTextLayout::FormatRange format : preeditFormats_) {
                format.start += shown->preeditAt - first_;
                formats.append(format);
            }
        }
        shown->layout = LayOutString(laidOut, formats);
        // Past the right edge by a room more, for a drag held beyond it.
        if (whole || shown->end == length || (shown->Width() > scroll_ + 2 * room && shown->end >= caret) ||
            stretch >= StretchCap)
            break;
    }
    shown_ = std::move(shown);
    return *shown_;
}

int EditView::CaretInLayout() const
{
    const Shown& shown = InView();
    int at = shown.ToLayout(std::clamp(text_.Caret(), shown.start, shown.end));
    if (shown.preeditAt >= 0)
        at += preeditCaret_;
    return at;
}

bool EditView::LaidOutWhole() const { return text_.NeedsBidi() && text_.Length() <= StretchCap; }

int EditView::StretchBefore(int at) const
{
    return at <= FarCaret || LaidOutWhole() ? 0 : text_.NextCharacter(EditText::StretchStart(text_.Text(), at - Lead));
}

void EditView::StartStretchAt(int first)
{
    if (first == first_)
        return;
    first_ = first;
    shown_.reset();
}

void EditView::KeepCaretShown()
{
    const int caret = text_.Caret();
    if (LaidOutWhole()) {
        // A text laid out in stretches until now keeps its view where it
        // was, measured in the whole line.
        if (first_ > 0) {
            const int before = first_;
            StartStretchAt(0);
            const Shown& whole = InView();
            scroll_ += static_cast<int>(std::lround(whole.layout->lineAt(0).cursorToX(whole.ToLayout(before))));
        }
    } else if (caret - first_ > FarCaret || caret < first_) {
        scrollFrom_ = caret < first_ ? ScrollFrom::Left : ScrollFrom::Right;
        StartStretchAt(StretchBefore(caret));
        scroll_ = 0;
        Scroll();
        return;
    }
    scrollDue_ = true;
}

void EditView::ScrollIfDue()
{
    if (scrollDue_)
        Scroll();
}

void EditView::Scroll()
{
    scrollDue_ = false;
    // A stretch laid out before the caret moved on past its end (a jump
    // the program or a screen reader makes) is laid out again, far enough.
    if (shown_ && text_.Caret() > shown_->end)
        shown_.reset();
    // (A stretch started anew brings the caret in at the edge it came in by.)
    bool back = scrollFrom_ == ScrollFrom::Left;
    scrollFrom_ = ScrollFrom::Where;
    // A line edit's rule, in pixels of the stretch: the whole text where it
    // fits; else the caret kept inside the edges, and no room left empty
    // after the text's end.
    const int room = room_();
    for (int pass = 0; pass < 2; ++pass) {
        const Shown& shown = InView();
        const int cix = static_cast<int>(std::lround(shown.layout->lineAt(0).cursorToX(CaretInLayout())));
        const bool reachesEnd = shown.end == text_.Length();
        const int widthUsed = reachesEnd ? static_cast<int>(std::lround(shown.Width())) + 1
                                         : std::numeric_limits<int>::max() / 2;
        const auto rule = [&](int scroll) {
            // (Text that fits stands at the edge it starts from: the right
            // one for a text that runs right to left.)
            if (first_ == 0 && widthUsed <= room)
                return direction_ == Qt::RightToLeft ? widthUsed - room + 1 : 0;
            if (cix - scroll >= room)
                return cix - room + 1;
            if (cix - scroll < 0 && scroll < widthUsed)
                return cix;
            if (widthUsed - scroll < room)
                return widthUsed - room + 1;
            return std::max(0, scroll);
        };
        // A line edit goes by its rule at every paint, and the rule may take
        // more than one to settle: a text right to left that has just grown
        // past the room is scrolled from its place at the right edge (a
        // scroll below nothing) to bring the caret in, and at the next paint
        // on to no scroll below nothing; a line edit shows the first until it
        // paints again. The box shows where it settles.
        int scroll = rule(back ? cix : scroll_);
        for (int settling = 0; settling < 3 && rule(scroll) != scroll; ++settling)
            scroll = rule(scroll);
        // Room left empty before the stretch, with text before it: the
        // stretch starts earlier, the view stays where it is, and the rule
        // goes again.
        if (scroll < 0 && first_ > 0 && pass == 0) {
            const int before = first_;
            StartStretchAt(StretchBefore(first_));
            const Shown& earlier = InView();
            scroll_ += static_cast<int>(std::lround(earlier.layout->lineAt(0).cursorToX(earlier.ToLayout(before))));
            back = false;
            continue;
        }
        scroll_ = scroll;
        // The stretch reaches a room past the right edge, as InView lays it.
        if (!reachesEnd && shown.Width() < scroll_ + 2 * room)
            shown_.reset();
        break;
    }
}

void EditView::Relayout()
{
    shown_.reset();
    first_ = std::min(first_, text_.Length());
    KeepCaretShown();
}

std::optional<EditView::Span> EditView::CharacterSpan(int offset) const
{
    if (offset < 0 || offset >= text_.Length())
        return std::nullopt;
    const Shown& shown = InView();
    const auto spanIn = [&](const QTextLayout& layout, int at, double dx) {
        const QTextLine line = layout.lineAt(0);
        const double x = line.cursorToX(at);
        const double next = line.cursorToX(layout.nextCursorPosition(at));
        return Span{-scroll_ + dx + std::min(x, next), std::abs(next - x)};
    };
    if (offset >= shown.start && offset < shown.end)
        return spanIn(*shown.layout, shown.ToLayout(offset), 0);
    // Out of view: measured from the view's edge through the text between,
    // as far as a stretch reaches.
    if (offset < shown.start) {
        if (shown.start - offset > StretchCap)
            return std::nullopt;
        const auto between = LayOut(offset, shown.start);
        return spanIn(*between, 0, -between->lineAt(0).naturalTextWidth());
    }
    if (offset + 1 - shown.start > StretchCap)
        return std::nullopt;
    const auto from = LayOut(shown.start, offset + 1);
    return spanIn(*from, offset - shown.start, 0);
}

int EditView::PositionAt(double x) const
{
    const Shown& shown = InView();
    x += scroll_;
    // Left of the stretch, with text before it: found in the text before,
    // as far as a stretch reaches.
    if (x < 0 && shown.start > 0) {
        const int start = EditText::StretchStart(text_.Text(), std::max(0, shown.start - Lead));
        const auto before = LayOut(start, shown.start);
        const QTextLine line = before->lineAt(0);
        return start + line.xToCursor(line.naturalTextWidth() + x, QTextLine::CursorBetweenCharacters);
    }
    const int at = shown.layout->lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
    return std::min(shown.FromLayout(at), text_.Length());
}

int EditView::StepFrom(int pos, bool forward, QTextLayout::CursorMode mode) const
{
    // By the clusters or the words of the laid-out text, as a line edit
    // steps: its text layout and the model part ways around flags next to
    // other emoji, and at words that end the text. Outside the stretch, or
    // where it is cut, and while an input method composes, the model's
    // steps.
    const Shown& shown = InView();
    if (shown.preeditAt < 0 && pos >= shown.start && pos <= shown.end) {
        const int at = pos - shown.start;
        const int to = shown.start + (forward ? shown.layout->nextCursorPosition(at, mode)
                                              : shown.layout->previousCursorPosition(at, mode));
        const bool inside = forward ? (to < shown.end || shown.end == text_.Length()) : (to > shown.start || shown.start == 0);
        if (inside)
            return to;
    }
    if (mode == QTextLayout::SkipWords)
        return forward ? text_.NextWord(pos) : text_.PreviousWord(pos);
    return forward ? text_.NextCharacter(pos) : text_.PreviousCharacter(pos);
}

} // namespace platform
