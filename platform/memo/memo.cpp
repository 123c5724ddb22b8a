// SPDX-License-Identifier: MIT
#include "platform/memo/memo.h"

#include "platform/memo/latin1.h"
#include "platform/memo/memo_scroll_bar.h"
#include "platform/memo/text_change_event.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace platform {
namespace {

// Room between the frame and the text.
constexpr int LeftMargin = 3;
constexpr int TopMargin = 1;
constexpr std::size_t Chunk = MemoLayout::ChunkSize;
// How often a drag held outside the view scrolls it on, in milliseconds.
constexpr int AutoScrollInterval = 50;

} // namespace

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent), layout_(font())
{
    // Both bars are always on, so a new range never shows or hides one; the
    // scroll area would still lay its children out again for it, later,
    // repainting both bars and the frame after every append to a long line.
    TakeMemoScrollBars(this);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAttribute(Qt::WA_KeyCompression, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    UpdateScrollBars();
}

TMemo::~TMemo() = default;

// --- The model and the view catching up with it -----------------------------

void TMemo::Clear()
{
    TextReplaced();
    text_.Clear();
    IndexReplacedText();
}

void TMemo::AddLine(std::string_view line)
{
    const std::size_t before = Text().size();
    text_.AddLine(line);
    IndexAppendedText(before);
}

void TMemo::SetText(std::string text)
{
    if (text.size() > text_.Capacity())
        throw EMemoCapacityError();
    TextReplaced();
    text_.SetText(std::move(text));
    IndexReplacedText();
}

void TMemo::AppendText(std::string_view more)
{
    const std::size_t before = Text().size();
    text_.Append(more);
    IndexAppendedText(before);
}

void TMemo::AppendWhatFits(std::string_view more, const std::vector<std::size_t>& pieceEnds)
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

void TMemo::EndUpdate()
{
    --updateDepth_;
    Present();
}

void TMemo::TextReplaced()
{
    // What the view last presented, kept until it catches up: a new text
    // equal to it changes nothing on screen, and screen readers are told only
    // of the range that differs.
    if (replaced_)
        return;
    const bool allPresented = appendedFrom_ >= Text().size();
    const std::string_view shown =
        std::string_view(Text()).substr(0, std::min(appendedFrom_, Text().size()));
    presentedText_.assign(shown);
    presentedCaret_ = caret_;
    // Inside an update, the layout may wait for the new text to be complete
    // (the rows come line by line): it then indexes the presented copy,
    // which holds the very characters it was built for. Given the same text
    // again, it is kept as it is, shaped chunks and all.
    if (updateDepth_ > 0 && allPresented) {
        layout_.Retarget(presentedText_);
        layoutBehind_ = true;
    }
}

void TMemo::IndexReplacedText()
{
    // Unless it waits for the update to end, the index follows the model at
    // once, so that whatever is painted is consistent; the view presents
    // the change when no update is open.
    if (!layoutBehind_)
        layout_.Rebuild(Text());
    caret_.Reset();
    replaced_ = true;
    Present();
}

void TMemo::IndexAppendedText(std::size_t before)
{
    if (!layoutBehind_)
        layout_.Extend(Text());
    appendedFrom_ = std::min(appendedFrom_, before);
    Present();
}

void TMemo::CatchUpLayout() const
{
    if (!std::exchange(layoutBehind_, false))
        return;
    if (Text() == presentedText_)
        layout_.Retarget(Text());
    else
        layout_.Rebuild(Text());
}

const MemoLayout& TMemo::Layout() const
{
    CatchUpLayout();
    return layout_;
}

void TMemo::Tell(const TextChange& change, std::string_view before)
{
    if (QAccessible::isActive()) {
        const std::unique_ptr<QAccessibleEvent> event = TextChangeEvent(this, change, before, Text());
        QAccessible::updateAccessibility(event.get());
    }
}

void TMemo::Present()
{
    if (updateDepth_ > 0)
        return;
    CatchUpLayout();
    if (std::exchange(replaced_, false)) {
        appendedFrom_ = NothingAppended;
        const std::string before = std::exchange(presentedText_, {});
        const std::optional<TextChange> change = ChangeBetween(before, Text());
        if (!change) {
            // The same text again: the caret, the selection and the view
            // stay as they were, and nothing is repainted.
            caret_ = presentedCaret_;
            return;
        }
        // A new text shows from the top left. A view that is there already,
        // with the caret at the start and nothing selected, stays as it is
        // but for the rows whose characters in view differ.
        QScrollBar* vertical = verticalScrollBar();
        QScrollBar* horizontal = horizontalScrollBar();
        const bool inPlace = vertical->value() == 0 && horizontal->value() == 0 &&
                             presentedCaret_.Caret() == 0 && !presentedCaret_.HasSelection();
        UpdateScrollBars();
        vertical->setValue(0);
        horizontal->setValue(0);
        Tell(*change, before);
        if (!inPlace)
            viewport()->update();
        else if (const QRegion rows = RowsThatDiffer(before); !rows.isEmpty())
            viewport()->update(rows);
        return;
    }
    if (appendedFrom_ >= Text().size()) {
        appendedFrom_ = NothingAppended;
        return;
    }
    const std::size_t from = std::exchange(appendedFrom_, NothingAppended);
    UpdateScrollBars();
    Tell({from, 0, Text().size() - from}, std::string_view(Text()).substr(0, from));
    // Only where the new text shows: from the chunk its first character is
    // in to the end of that row, and the rows of any lines it added.
    const int line = Layout().LineOf(from);
    const int top = TopMargin + (line - verticalScrollBar()->value()) * Layout().LineHeight();
    const double x = LeftMargin - horizontalScrollBar()->value() +
                     Layout().ChunkX(line, Layout().ColumnOf(line, from) / Chunk);
    const QRect view = viewport()->rect();
    QRegion area(QRect(QPoint(static_cast<int>(std::floor(x)) - 1, top),
                       QPoint(view.right(), top + Layout().LineHeight() - 1)));
    if (Layout().LineCount() - 1 > line)
        area += QRect(QPoint(0, top + Layout().LineHeight()), view.bottomRight());
    area &= view;
    if (!area.isEmpty())
        viewport()->update(area);
}

QRegion TMemo::RowsThatDiffer(std::string_view before) const
{
    // The view stands at the top left: row r shows line r of either text
    // from column 0. A row's pixels can differ only if its characters in
    // view do, up to the end of the chunk at the view's right edge (x
    // positions depend only on the characters before them on their line).
    const MemoLayout& layout = Layout();
    const int lineHeight = layout.LineHeight();
    const QRect view = viewport()->rect();
    const int rows = (view.height() - TopMargin + lineHeight - 1) / lineHeight;
    const double right = view.width() - LeftMargin;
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
        const int top = TopMargin + row * lineHeight;
        differ += QRect(QPoint(LeftMargin + static_cast<int>(std::floor(x)) - 1, top),
                        QPoint(view.right(), top + lineHeight - 1));
    }
    return differ & view;
}

// --- Geometry -----------------------------------------------------------------

int TMemo::FullyVisibleLines() const
{
    return std::max(1, (viewport()->height() - TopMargin) / Layout().LineHeight());
}

void TMemo::UpdateScrollBars()
{
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, LineCount() - FullyVisibleLines()));
    vertical->setPageStep(FullyVisibleLines());
    vertical->setSingleStep(1);

    // The widest line, the margins and room for the caret after the last character.
    const double contentWidth = std::ceil(Layout().MaxWidth()) + 2 * LeftMargin + 1;
    QScrollBar* horizontal = horizontalScrollBar();
    const double range = std::max(0.0, contentWidth - viewport()->width());
    horizontal->setRange(0, static_cast<int>(std::min(range, double(INT_MAX))));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(std::max(1, static_cast<int>(Layout().AverageCharWidth() * 2)));
}

QRect TMemo::CharacterRect(std::size_t offset) const
{
    offset = std::min(offset, Text().size());
    const int line = Layout().LineOf(offset);
    const std::size_t column = Layout().ColumnOf(line, offset);
    const double left = Layout().XOfColumn(line, column);
    const double right =
        column < Layout().LineLength(line) ? Layout().XOfColumn(line, column + 1) : left + 1;
    const int x = LeftMargin + static_cast<int>(std::floor(left)) - horizontalScrollBar()->value();
    const int y = TopMargin + (line - verticalScrollBar()->value()) * Layout().LineHeight();
    return QRect(x, y, std::max(1, static_cast<int>(std::ceil(right - left))), Layout().LineHeight());
}

QRect TMemo::RangeRect(std::size_t start, std::size_t end) const
{
    end = std::min(end, Text().size());
    if (start >= end)
        return QRect();
    // On each line the characters stand left to right: the first and the
    // last of the range there bound it.
    QRect rect;
    const int last = Layout().LineOf(end - 1);
    for (int line = Layout().LineOf(start); line <= last; ++line) {
        const std::size_t lineStart = Layout().LineStart(line);
        const std::size_t lineEnd = lineStart + Layout().LineLength(line); // its break, if any
        rect |= CharacterRect(std::max(start, lineStart)) | CharacterRect(std::min(end - 1, lineEnd));
    }
    return rect;
}

double TMemo::DisplayLineRoom() const
{
    // A view not laid out yet still reads in lines a person can take.
    constexpr int LeastCharacters = 20;
    return std::max<double>(viewport()->width() - 2 * LeftMargin, LeastCharacters * Layout().AverageCharWidth());
}

TextSpan TMemo::DisplayLineHolding(std::size_t offset) const
{
    const MemoLayout& layout = Layout();
    const int line = layout.LineOf(offset);
    const std::size_t start = layout.LineStart(line);
    const std::size_t length = layout.LineLength(line);
    const TextSpan piece = DisplayLineOf(std::string_view(Text()).substr(start, length), offset - start,
                                         [&layout](char c) { return layout.CharWidth(c); },
                                         DisplayLineRoom());
    // The line's break belongs to its last display line.
    const bool last = piece.end == length && start + length < Text().size();
    return {start + piece.start, start + piece.end + (last ? 1 : 0)};
}

std::size_t TMemo::OffsetAt(QPoint point) const
{
    // Rows above the view (a drag held there) count as negative.
    const int row =
        static_cast<int>(std::floor(double(point.y() - TopMargin) / Layout().LineHeight())) +
        verticalScrollBar()->value();
    const int line = std::clamp(row, 0, LineCount() - 1);
    const double x = point.x() - LeftMargin + horizontalScrollBar()->value();
    return Layout().LineStart(line) + Layout().ColumnAtX(line, x);
}

void TMemo::EnsureVisible(std::size_t offset)
{
    const int line = Layout().LineOf(std::min(offset, Text().size()));
    QScrollBar* vertical = verticalScrollBar();
    if (line < vertical->value())
        vertical->setValue(line);
    else if (line >= vertical->value() + FullyVisibleLines())
        vertical->setValue(line - FullyVisibleLines() + 1);

    const double x = Layout().XOfColumn(line, Layout().ColumnOf(line, offset)) + LeftMargin;
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    if (x < horizontal->value() + LeftMargin)
        horizontal->setValue(static_cast<int>(x) - LeftMargin - width / 4);
    else if (x + LeftMargin + 1 > horizontal->value() + width)
        horizontal->setValue(static_cast<int>(std::ceil(x)) + LeftMargin + 1 - width + width / 4);
}

// --- Painting -------------------------------------------------------------------

void TMemo::paintEvent(QPaintEvent* event)
{
    // Shaped text depends on the scale it was shaped for.
    if (viewport()->devicePixelRatioF() != shapedForScale_) {
        layout_.DropShapedText();
        shapedForScale_ = viewport()->devicePixelRatioF();
    }
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.setPen(colours.color(QPalette::Text));

    const int lineHeight = Layout().LineHeight();
    const int first = verticalScrollBar()->value();
    const QRect area = event->rect();
    const int firstPainted = first + std::max(0, (area.top() - TopMargin) / lineHeight);
    const int last = std::min(LineCount() - 1, first + (area.bottom() - TopMargin) / lineHeight);
    const int scrollX = horizontalScrollBar()->value();
    // The line's x at the left and right edges of what is painted.
    const double left = scrollX - LeftMargin + area.left();
    const double right = scrollX - LeftMargin + area.right() + 1;
    const std::size_t selectionStart = SelectionStart();
    const std::size_t selectionEnd = std::min(SelectionEnd(), Text().size());
    const bool caretShown = hasFocus();
    const int caretLine = Layout().LineOf(CaretPosition());

    for (int line = firstPainted; line <= last; ++line) {
        const std::size_t length = Layout().LineLength(line);
        const std::size_t firstChunk = Layout().ChunkAtX(line, left);
        const std::size_t lastChunk =
            std::min(Layout().ChunkAtX(line, right), length == 0 ? 0 : (length - 1) / Chunk);
        const double top = TopMargin + (line - first) * lineHeight;
        const std::size_t lineStart = Layout().LineStart(line);
        for (std::size_t chunk = firstChunk; chunk <= lastChunk; ++chunk) {
            const std::size_t chunkStart = lineStart + chunk * Chunk;
            const std::size_t chunkEnd = lineStart + std::min(length, (chunk + 1) * Chunk);
            QList<QTextLayout::FormatRange> selection;
            const std::size_t selectedFrom = std::max(selectionStart, chunkStart);
            const std::size_t selectedTo = std::min(selectionEnd, chunkEnd);
            if (selectedFrom < selectedTo) {
                QTextLayout::FormatRange range;
                range.start = static_cast<int>(selectedFrom - chunkStart);
                range.length = static_cast<int>(selectedTo - selectedFrom);
                range.format.setBackground(colours.highlight());
                range.format.setForeground(colours.highlightedText());
                selection.append(range);
            }
            const QTextLayout& shaped = Layout().ChunkLayout(line, chunk);
            const QPointF origin(LeftMargin + Layout().ChunkX(line, chunk) - scrollX, top);
            shaped.draw(&painter, origin, selection);
            // The caret, in the chunk it stands in (the last for the line's end).
            if (caretShown && caretLine == line) {
                const std::size_t column = Layout().ColumnOf(line, CaretPosition());
                if (column >= chunk * Chunk && (column < (chunk + 1) * Chunk || chunk == lastChunk))
                    shaped.drawCursor(&painter, origin, static_cast<int>(column - chunk * Chunk), 1);
            }
        }
    }
}

// --- Caret and selection --------------------------------------------------------

QString TMemo::SelectedText() const
{
    const std::size_t end = std::min(SelectionEnd(), Text().size());
    const std::size_t start = std::min(SelectionStart(), end);
    return Latin1(std::string_view(Text()).substr(start, end - start));
}

void TMemo::SetSelection(std::size_t anchor, std::size_t caret)
{
    const std::size_t before = CaretPosition();
    const bool hadSelection = caret_.HasSelection();
    caret_.Select(anchor, caret, Text().size());
    CaretMoved(before, hadSelection);
}

void TMemo::SelectAll() { SetSelection(0, Text().size()); }

void TMemo::Copy() const
{
    if (caret_.HasSelection())
        QApplication::clipboard()->setText(SelectedText());
}

void TMemo::MoveCaret(std::size_t to, bool select)
{
    const std::size_t before = CaretPosition();
    const bool hadSelection = caret_.HasSelection();
    caret_.MoveTo(to, Text().size(), select);
    CaretMoved(before, hadSelection);
}

void TMemo::CaretMoved(std::size_t before, bool hadSelection)
{
    EnsureVisible(CaretPosition());
    viewport()->update();
    if (QAccessible::isActive()) {
        if (CaretPosition() != before) {
            QAccessibleTextCursorEvent moved(this, static_cast<int>(CaretPosition()));
            QAccessible::updateAccessibility(&moved);
        }
        if (hadSelection || caret_.HasSelection()) {
            QAccessibleTextSelectionEvent selected(this, static_cast<int>(SelectionStart()),
                                                   static_cast<int>(SelectionEnd()));
            QAccessible::updateAccessibility(&selected);
        }
    }
}

// --- Keyboard -----------------------------------------------------------------

void TMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    const std::size_t before = CaretPosition();
    const bool hadSelection = caret_.HasSelection();
    if (caret_.ApplyKey(*event, Text(), layout_, FullyVisibleLines())) {
        CaretMoved(before, hadSelection);
        return;
    }
    // Typing, Enter and the rest change nothing here; Tab moves the focus on.
    event->ignore();
}

// --- Mouse ----------------------------------------------------------------------

void TMemo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    selecting_ = true;
    MoveCaret(OffsetAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (!selecting_ || !(event->buttons() & Qt::LeftButton))
        return;
    dragPoint_ = event->position().toPoint();
    MoveCaret(OffsetAt(dragPoint_), true);
    if (viewport()->rect().contains(dragPoint_))
        autoScroll_.stop();
    else if (!autoScroll_.isActive())
        autoScroll_.start(AutoScrollInterval, this);
}

void TMemo::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != autoScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // The caret follows the pointer held still outside: each step scrolls
    // the view on by as far as the pointer is outside it.
    if (selecting_ && !viewport()->rect().contains(dragPoint_))
        MoveCaret(OffsetAt(dragPoint_), true);
    else
        autoScroll_.stop();
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && selecting_) {
        selecting_ = false;
        autoScroll_.stop();
        QClipboard* clipboard = QApplication::clipboard();
        if (clipboard->supportsSelection() && caret_.HasSelection())
            clipboard->setText(SelectedText(), QClipboard::Selection);
    }
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const TextSpan word = CaretModel::WordAround(Text(), OffsetAt(event->position().toPoint()));
    SetSelection(word.start, word.end);
}

std::unique_ptr<QMenu> TMemo::CreateContextMenu()
{
    // Not a child of the memo: the caller owns it.
    auto menu = std::make_unique<QMenu>();
    QAction* copy = menu->addAction(tr("&Copy"), this, &TMemo::Copy);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(caret_.HasSelection());
    menu->addSeparator();
    QAction* selectAll = menu->addAction(tr("Select All"), this, &TMemo::SelectAll);
    selectAll->setShortcut(QKeySequence::SelectAll);
    selectAll->setEnabled(Text().size() > 0);
    return menu;
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    CreateContextMenu()->exec(event->globalPos());
}

void TMemo::wheelEvent(QWheelEvent* event)
{
    // Shift+wheel and sideways wheels scroll the long lines sideways.
    const QPoint delta = event->angleDelta();
    const bool sideways = (event->modifiers() & Qt::ShiftModifier) || (delta.y() == 0 && delta.x() != 0);
    if (!sideways) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int steps = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setValue(horizontal->value() -
                         steps * QApplication::wheelScrollLines() * horizontal->singleStep() / 120);
    event->accept();
}

// --- Housekeeping ---------------------------------------------------------------

void TMemo::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TMemo::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        layout_.DropShapedText();
    if (event->type() == QEvent::FontChange) {
        layoutBehind_ = false;
        layout_.SetFont(font());
        layout_.Rebuild(Text());
        UpdateScrollBars();
        viewport()->update();
    }
}

void TMemo::scrollContentsBy(int, int) { viewport()->update(); }

} // namespace platform
