// SPDX-License-Identifier: MIT
// What the input box shows of its text: the stretch of text in view, laid
// out on its own, and how far it is scrolled. The box stays as quick with a
// text of many megabytes as with a few digits because only this stretch is
// ever laid out: from the first character in view to past the right edge.
// Scrolling moves that first character, or the stretch within the text
// line by pixels, by a line edit's rules.
//
// It needs no widget: the box gives it the font, the direction and the
// width the text line has, and places the line on screen. Positions along
// the line (x) are pixels from the text line's left edge, scrolling done.
#pragma once

#include "platform/edit/edit_text.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

class EditView {
public:
    // The stretch of text in view, laid out: characters [start, end) of the
    // text, with the input method's unfinished text at preeditAt when it
    // falls inside.
    struct Shown {
        int start = 0;
        int end = 0;
        int preeditAt = -1;
        int preeditLength = 0;
        std::unique_ptr<QTextLayout> layout;

        // Between a position of the text and one of the laid-out string.
        int ToLayout(int offset) const;
        int FromLayout(int at) const;
        double Width() const { return layout->lineAt(0).naturalTextWidth(); }
    };

    // room gives the width the text line has now, in pixels.
    EditView(const EditText& text, std::function<int()> room);
    ~EditView();

    // What the text is laid out in: its font, and the direction it runs
    // in, which decides the edge a text that fits stands at. A change drops
    // what is laid out.
    void SetFont(const QFont& font);
    void SetDirection(Qt::LayoutDirection direction);
    // The input method's unfinished text at the caret, with its own caret
    // (hidden or not) and the formats it is shown in.
    void SetPreedit(const QString& text, int caret, bool caretHidden,
                    const QList<QTextLayout::FormatRange>& formats);
    bool PreeditCaretHidden() const { return preeditCaretHidden_; }

    // The stretch in view, laid out when first asked for.
    const Shown& InView() const;
    // The first character of the stretch in view, and how many pixels of
    // it are scrolled out of view to the left.
    int FirstShown() const { return first_; }
    int ScrolledBy() const { return scroll_; }
    // Where in the laid-out stretch the caret stands (inside the unfinished
    // text while an input method composes).
    int CaretInLayout() const;

    // After the caret moved: scrolls as a line edit scrolls, the caret in
    // view and no room left empty after the text's end while text is out
    // of view to the left. The stretch moves at once when the caret is far
    // from it; the scrolling by pixels waits for ScrollIfDue.
    void KeepCaretShown();
    // The scrolling KeepCaretShown left for the next paint, as a line
    // edit's waits: what a drag's moves meet before it is the view as it
    // was last shown.
    void ScrollIfDue();
    // After the text changed: laid out afresh, and the caret kept shown.
    void Relayout();
    // Forgets what is laid out, so that the next use lays it out afresh
    // (after a change of scale, say).
    void DropShapedText() const { shown_.reset(); }

    // Where the character at offset stands along the line (its left edge
    // and its width, whichever way it runs), found from the stretch of text
    // that holds it and the one in view, however far apart; none outside
    // the text or out of reach.
    struct Span {
        double left;
        double width;
    };
    std::optional<Span> CharacterSpan(int offset) const;
    // The caret position nearest to x.
    int PositionAt(double x) const;
    // The next or previous place for the caret from pos, a character or a
    // word on.
    int StepFrom(int pos, bool forward, QTextLayout::CursorMode mode) const;

private:
    // Text the bidirectional algorithm reorders is laid out whole, as a
    // line edit lays it out, unless it is longer than any stretch: a cut
    // through a run of the other direction would show that run's other
    // end. Beyond that length it goes in stretches as any text does.
    bool LaidOutWhole() const;
    // A stretch of the text laid out on its own, as the box would show it.
    std::unique_ptr<QTextLayout> LayOut(int start, int end) const;
    std::unique_ptr<QTextLayout> LayOutString(const QString& shown,
                                              const QList<QTextLayout::FormatRange>& formats = {}) const;
    // Where a stretch started anew about Lead characters before at begins.
    int StretchBefore(int at) const;
    void StartStretchAt(int first);
    void Scroll();

    const EditText& text_;
    std::function<int()> room_;
    QFont font_;
    Qt::LayoutDirection direction_ = Qt::LeftToRight;
    // The stretch laid out starts at first_ and is scrolled scroll_ pixels
    // to the left of the text line's start.
    int first_ = 0;
    int scroll_ = 0;
    bool scrollDue_ = false;
    // After the stretch started anew: which edge the caret comes in by.
    enum class ScrollFrom { Where, Left, Right } scrollFrom_ = ScrollFrom::Where;
    mutable std::unique_ptr<Shown> shown_;
    QString preedit_;
    int preeditCaret_ = 0;
    bool preeditCaretHidden_ = false;
    // Where in the unfinished text which formats apply.
    QList<QTextLayout::FormatRange> preeditFormats_;
};

} // namespace platform
