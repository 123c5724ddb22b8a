// SPDX-License-Identifier: MIT
// A memo's text and what its view and screen readers are shown of it, kept
// in step: the model's operations, the caret and the selection, the layout,
// and after each change (or once, at the end of an update bracket) what the
// view must repaint and what screen readers are told. It decides; the view
// it is given scrolls, repaints and sends, and knows nothing of the text.
//
// The presented copy. While a replacement waits to be shown, the presenter
// keeps a copy of the text the view last showed (presentedText_): a new
// text equal to it changes nothing on screen, and screen readers hear only
// of the range that differs. Inside an update bracket that replaces the
// whole text, the layout indexes that copy instead of the model, which is
// being rebuilt line by line, and is caught up once, when the bracket ends:
// kept as it is if the text came back the same, rebuilt once if not. The
// rule that makes this safe: while the layout indexes the copy
// (layoutBehind_), the copy is neither changed nor dropped, and the layout is
// caught up (CatchUpLayout) before either happens and before anything reads
// it. Layout() is the only way to the layout, and it catches up first.
#pragma once

#include "platform/memo/caret_model.h"
#include "platform/memo/memo_layout.h"
#include "platform/memo/memo_renderer.h"
#include "platform/memo/memo_text.h"
#include "platform/memo/text_change.h"

#include <QRect>
#include <QRegion>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QAccessibleEvent;
class QFont;
class QKeyEvent;
class QObject;

namespace platform {

class MemoPresenter {
public:
    // What the presenter needs of the view it keeps in step.
    class View {
    public:
        // Where the view stands, and its viewport's rectangle.
        virtual MemoViewPlace Place() const = 0;
        virtual QRect ViewRect() const = 0;
        // The text's extent changed: the scroll bars follow.
        virtual void ExtentChanged() = 0;
        // Shows the text from its first line and column.
        virtual void ScrollToStart() = 0;
        // The caret or the selection changed: the view brings the caret
        // into view and repaints.
        virtual void CaretChanged() = 0;
        virtual void Repaint(const QRegion& area) = 0;
        virtual void RepaintAll() = 0;
        // Whether any screen reader listens, and an event for them.
        virtual bool ScreenReadersListen() const = 0;
        virtual void TellScreenReaders(QAccessibleEvent& event) = 0;

    protected:
        ~View() = default;
    };

    // accessible is the object screen readers know the memo by.
    MemoPresenter(View& view, QObject* accessible, const QFont& font);

    // The model's operations. The view and screen readers catch up after
    // each one, or once at the end of a BeginUpdate / EndUpdate bracket.
    void Clear();
    void AddLine(std::string_view line);
    const std::string& Text() const { return text_.Text(); }
    // Throws EMemoCapacityError past the capacity; the text stays as it was.
    void SetText(std::string text);
    void AppendText(std::string_view more);
    // Appends the pieces of more (ending at the rising offsets pieceEnds)
    // for as long as each fits; then throws EMemoCapacityError if one did
    // not, the memo keeping what fitted. One append's cost.
    void AppendWhatFits(std::string_view more, const std::vector<std::size_t>& pieceEnds);
    std::size_t Capacity() const { return text_.Capacity(); }
    void SetCapacity(std::size_t capacity) { text_.SetCapacity(capacity); }
    void BeginUpdate() { ++updateDepth_; }
    void EndUpdate();

    // The layout of the text as it is now (caught up first).
    const MemoLayout& Layout() const;
    void SetFont(const QFont& font);
    // Forgets the shaped text kept for painting.
    void DropShapedText() const { layout_.DropShapedText(); }

    // Caret and selection; each change is shown and told.
    const CaretModel& Caret() const { return caret_; }
    void SetSelection(std::size_t anchor, std::size_t caret);
    void MoveCaret(std::size_t to, bool select);
    // A key that moves the caret or selects, for a view of pageLines lines;
    // false for any other key.
    bool ApplyKey(const QKeyEvent& key, int pageLines);

private:
    // Keeps the text the view shows before the model replaces it.
    void KeepPresentedText();
    void IndexNewText();
    void IndexAppendedText(std::size_t before);
    void CatchUpLayout() const;
    // Brings the view and screen readers up to date with the model, unless
    // an update is open.
    void BringViewUpToDate();
    void ShowReplacement();
    void ShowAppended(std::size_t from);
    // The rows of a view at the top left whose characters in view differ
    // between the text before and the text now.
    QRegion RowsThatDiffer(std::string_view before) const;
    void TellOfChange(const TextChange& change, std::string_view before);
    void TellOfCaret(std::size_t caretBefore, bool hadSelection);

    View& view_;
    QObject* accessible_;
    MemoText text_;
    // Follows the text, or the presented copy while layoutBehind_.
    mutable MemoLayout layout_;
    mutable bool layoutBehind_ = false;
    CaretModel caret_;
    int updateDepth_ = 0;
    // What changed since the view last showed the text.
    static constexpr std::size_t NothingAppended = std::string::npos;
    bool replaced_ = false;
    std::size_t appendedFrom_ = NothingAppended;
    // The text and caret the view last showed, while a replacement waits.
    std::string presentedText_;
    CaretModel presentedCaret_;
};

} // namespace platform
