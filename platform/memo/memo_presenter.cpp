// SPDX-License-Identifier: MIT
#include "platform/memo/memo_presenter.h"

#include "platform/memo/text_change_event.h"

#include <QAccessible>
#include <QFont>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {
namespace {

constexpr std::size_t Chunk = MemoLayout::ChunkSize;

} // namespace

MemoPresenter::MemoPresenter(View& view, QObject* accessible, const QFont& font)
    : view_(view), accessible_(accessible), layout_(font)
{
}

// --- The model ---------------------------------------------------------------------

void MemoPresenter::Clear()
{
    KeepPresentedText();
    text_.Clear();
    IndexNewText();
}

void MemoPresenter::AddLine(std::string_view line)
{
    const std::size_t before = Text().size();
    text_.AddLine(line);
    IndexAppendedText(before);
}

void MemoPresenter::SetText(std::string text)
{
    if (text.size() > text_.Capacity())
        throw EMemoCapacityError();
    KeepPresentedText();
    text_.SetText(std::move(text));
    IndexNewText();
}

void MemoPresenter::AppendText(std::string_view more)
{
    const std::size_t before = Text().size();
    text_.Append(more);
    IndexAppendedText(before);
}

void MemoPresenter::AppendWhatFits(std::string_view more, const std::vector<std::size_t>& pieceEnds)
{
    const std::size_t room = Capacity() - std::min(Capacity(), Text().size());
    std::size_t fits = 0;
    for (const std::size_t end : pieceEnds) {
        if (end > room)
            break;
        fits = end;
    }
    if (fits > 0)
        AppendText(more.substr(0, fits));
    if (fits < more.size())
        throw EMemoCapacityError();
}

void MemoPresenter::EndUpdate()
{
    --updateDepth_;
    BringViewUpToDate();
}

// --- The layout ----------------------------------------------------------------------

void MemoPresenter::KeepPresentedText()
{
    if (replaced_)
        return;
    const bool allPresented = appendedFrom_ >= Text().size();
    presentedText_.assign(std::string_view(Text()).substr(0, std::min(appendedFrom_, Text().size())));
    presentedCaret_ = caret_;
    // Inside an update, the layout waits for the new text to be complete
    // (the rows come line by line): it indexes the presented copy, which
    // holds the very characters it was built for.
    if (updateDepth_ > 0 && allPresented) {
        layout_.Retarget(presentedText_);
        layoutBehind_ = true;
    }
}

void MemoPresenter::IndexNewText()
{
    // Unless it waits for the update to end, the layout follows the model
    // at once, so that whatever is painted is consistent.
    if (!layoutBehind_)
        layout_.Rebuild(Text());
    caret_.Reset();
    replaced_ = true;
    BringViewUpToDate();
}

void MemoPresenter::IndexAppendedText(std::size_t before)
{
    if (!layoutBehind_)
        layout_.Extend(Text());
    appendedFrom_ = std::min(appendedFrom_, before);
    BringViewUpToDate();
}

void MemoPresenter::CatchUpLayout() const
{
    if (!std::exchange(layoutBehind_, false))
        return;
    // Given the same text again, the layout is kept as it is, shaped
    // chunks and all.
    if (Text() == presentedText_)
        layout_.Retarget(Text());
    else
        layout_.Rebuild(Text());
}

const MemoLayout& MemoPresenter::Layout() const
{
    CatchUpLayout();
    return layout_;
}

void MemoPresenter::SetFont(const QFont& font)
{
    // Laid out afresh from the model, which the presented copy waits for no
    // longer.
    layoutBehind_ = false;
    layout_.SetFont(font);
    layout_.Rebuild(Text());
    view_.ExtentChanged();
    view_.RepaintAll();
}

// --- Showing and telling -------------------------------------------------------------

void MemoPresenter::BringViewUpToDate()
{
    if (updateDepth_ > 0)
        return;
    // Before the presented copy goes.
    CatchUpLayout();
    if (std::exchange(replaced_, false)) {
        appendedFrom_ = NothingAppended;
        ShowReplacement();
        return;
    }
    if (const std::size_t from = std::exchange(appendedFrom_, NothingAppended); from < Text().size())
        ShowAppended(from);
}

void MemoPresenter::ShowReplacement()
{
    const std::string before = std::exchange(presentedText_, {});
    const std::optional<TextChange> change = ChangeBetween(before, Text());
    if (!change) {
        // The same text again: the caret, the selection and the view stay
        // as they were, and nothing is repainted.
        caret_ = presentedCaret_;
        return;
    }
    // A new text shows from the top left. A view that is there already,
    // with the caret at the start and nothing selected, stays as it is but
    // for the rows whose characters in view differ.
    const MemoViewPlace place = view_.Place();
    const bool inPlace = place.firstLine == 0 && place.scrollX == 0 && presentedCaret_.Caret() == 0 &&
                         !presentedCaret_.HasSelection();
    view_.ExtentChanged();
    view_.ScrollToStart();
    TellOfChange(*change, before);
    if (!inPlace)
        view_.RepaintAll();
    else if (const QRegion rows = RowsThatDiffer(before); !rows.isEmpty())
        view_.Repaint(rows);
}

void MemoPresenter::ShowAppended(std::size_t from)
{
    view_.ExtentChanged();
    TellOfChange({from, 0, Text().size() - from}, std::string_view(Text()).substr(0, from));
    // Only where the new text shows: from the chunk its first character is
    // in to the end of that row, and the rows of any lines it added.
    const MemoLayout& layout = Layout();
    const MemoViewPlace place = view_.Place();
    const int line = layout.LineOf(from);
    const int top = place.RowTop(line, layout.LineHeight());
    const double x = place.ViewX(layout.ChunkX(line, layout.ColumnOf(line, from) / Chunk));
    const QRect view = view_.ViewRect();
    QRegion area(QRect(QPoint(static_cast<int>(std::floor(x)) - 1, top),
                       QPoint(view.right(), top + layout.LineHeight() - 1)));
    if (layout.LineCount() - 1 > line)
        area += QRect(QPoint(0, top + layout.LineHeight()), view.bottomRight());
    area &= view;
    if (!area.isEmpty())
        view_.Repaint(area);
}

QRegion MemoPresenter::RowsThatDiffer(std::string_view before) const
{
    // The view stands at the top left: row r shows line r of either text
    // from column 0. A row's pixels can differ only if its characters in
    // view do, up to the end of the chunk at the view's right edge (x
    // positions depend only on the characters before them on their line).
    const MemoLayout& layout = Layout();
    const int lineHeight = layout.LineHeight();
    const QRect view = view_.ViewRect();
    const MemoViewPlace start;
    const int rows = (view.height() - MemoMargins::Top + lineHeight - 1) / lineHeight;
    const double right = start.LineX(view.width());
    QRegion differ;
    std::size_t oldStart = 0; // of the old text's line; npos past its last
    for (int row = 0; row < rows; ++row) {
        std::string_view oldLine;
        if (oldStart != std::string_view::npos) {
            const std::size_t oldEnd = before.find('\n', oldStart);
            oldLine = before.substr(oldStart, oldEnd == std::string_view::npos ? before.size() - oldStart
                                                                               : oldEnd - oldStart);
            oldStart = oldEnd == std::string_view::npos ? std::string_view::npos : oldEnd + 1;
        }
        std::string_view newLine;
        std::size_t shown = Chunk;
        if (row < layout.LineCount()) {
            newLine = std::string_view(Text()).substr(layout.LineStart(row), layout.LineLength(row));
            shown = (layout.ChunkAtX(row, right) + 1) * Chunk;
        }
        const std::string_view oldShown = oldLine.substr(0, std::min(shown, oldLine.size()));
        const std::string_view newShown = newLine.substr(0, std::min(shown, newLine.size()));
        const std::size_t common = static_cast<std::size_t>(
            std::mismatch(oldShown.begin(), oldShown.end(), newShown.begin(), newShown.end()).first -
            oldShown.begin());
        if (common == oldShown.size() && common == newShown.size())
            continue;
        const double x = row < layout.LineCount() ? layout.ChunkX(row, common / Chunk) : 0;
        const int top = start.RowTop(row, lineHeight);
        differ += QRect(QPoint(static_cast<int>(std::floor(start.ViewX(x))) - 1, top),
                        QPoint(view.right(), top + lineHeight - 1));
    }
    return differ & view;
}

void MemoPresenter::TellOfChange(const TextChange& change, std::string_view before)
{
    if (!view_.ScreenReadersListen())
        return;
    const std::unique_ptr<QAccessibleEvent> event = TextChangeEvent(accessible_, change, before, Text());
    view_.TellScreenReaders(*event);
}

// --- Caret and selection -------------------------------------------------------------

void MemoPresenter::SetSelection(std::size_t anchor, std::size_t caret)
{
    const std::size_t before = caret_.Caret();
    const bool hadSelection = caret_.HasSelection();
    caret_.Select(anchor, caret, Text().size());
    TellOfCaret(before, hadSelection);
}

void MemoPresenter::MoveCaret(std::size_t to, bool select)
{
    const std::size_t before = caret_.Caret();
    const bool hadSelection = caret_.HasSelection();
    caret_.MoveTo(to, Text().size(), select);
    TellOfCaret(before, hadSelection);
}

bool MemoPresenter::ApplyKey(const QKeyEvent& key, int pageLines)
{
    const std::size_t before = caret_.Caret();
    const bool hadSelection = caret_.HasSelection();
    if (!caret_.ApplyKey(key, Text(), Layout(), pageLines))
        return false;
    TellOfCaret(before, hadSelection);
    return true;
}

void MemoPresenter::TellOfCaret(std::size_t caretBefore, bool hadSelection)
{
    view_.CaretChanged();
    if (!view_.ScreenReadersListen())
        return;
    if (caret_.Caret() != caretBefore) {
        QAccessibleTextCursorEvent moved(accessible_, static_cast<int>(caret_.Caret()));
        view_.TellScreenReaders(moved);
    }
    if (hadSelection || caret_.HasSelection()) {
        QAccessibleTextSelectionEvent selected(accessible_, static_cast<int>(caret_.SelectionStart()),
                                               static_cast<int>(caret_.SelectionEnd()));
        view_.TellScreenReaders(selected);
    }
}

} // namespace platform
