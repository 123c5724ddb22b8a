/*
 * Shows a long 8-bit text read-only, with a caret, a selection, copying and scrolling. A change
 * goes to text_ first, then to index_, and Present brings the scroll bars, accessibility clients
 * and the viewport up to date once no update is open. Painting and hit testing ask index_ for a
 * known boundary near the wanted place and lay out just a piece of the line from there, so very
 * long lines stay cheap. Keys, mouse and drag timer all end in MoveCaret, which clamps, scrolls,
 * repaints and announces. Positions are byte offsets into the text; lines and columns are derived
 * from them when needed.
 */
#include "memo.h"

#include "memo_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimerEvent>

#include <climits>
#include <cmath>
#include <functional>
#include <utility>

namespace platform {
namespace {

// Room between the frame and the text.
constexpr int LeftMargin = 3;
constexpr int TopMargin = 1;
constexpr std::size_t Chunk = LineLayoutIndex::ChunkSize;
// How often a drag held outside the view scrolls it on, in milliseconds.
constexpr int AutoScrollInterval = 50;

// The memo's strings are 8-bit; each byte is one character on screen.
QString Latin1(std::string_view text)
{
    // One byte becomes one QChar, so a byte offset in the model is also a position in the
    // converted string; layouts and accessibility events rely on that.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A line break counts as blank, so word motions run on across lines.
bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\t'; }

} // namespace

// A laid-out piece of one line. Column and x tie the layout, which counts from zero in both, back
// to the whole line.
struct TMemo::Segment {
    std::unique_ptr<QTextLayout> layout;
    std::size_t column; // the column the layout starts at
    std::size_t end;    // the column after its last character
    double x;           // where it starts, in the line's own pixels
};

TMemo::TMemo(QWidget* parent)
    : QAbstractScrollArea(parent),
      metrics_(font()),
      index_([this](std::string_view run) {
          // The index measures a run as the sum of its characters' own advances. This agrees with
          // the layouts as long as they use the same font without kerning, see UpdateFontMetrics.
          double width = 0;
          for (const char c : run)
              width += Advance(c);
          return width;
      })
{
    InstallMemoAccessibility();
    UpdateFontMetrics();
    setFocusPolicy(Qt::StrongFocus);
    // With both bars always shown, a change of their ranges does not resize the viewport from
    // which UpdateScrollBars computes those ranges.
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
    // Before the model changes, as the old text is still needed for the accessibility event.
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
    // Refused before anything is touched, so text, caret and view stay as they were when this
    // throws.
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

void TMemo::EndUpdate()
{
    // In nested updates the inner calls find the depth still above zero and present nothing; the
    // outermost one shows all the changes at once.
    --updateDepth_;
    Present();
}

void TMemo::TextReplaced()
{
    // Of several replacements in one open update, the first one's old text is kept: the texts in
    // between were never presented. The copy is made just when an accessibility client is there to
    // hear of it.
    if (!replaced_ && QAccessible::isActive())
        replacedText_ = Latin1(Text());
}

void TMemo::IndexReplacedText()
{
    // The index follows the model at once, so that whatever is painted is
    // consistent; the view presents the change when no update is open.
    index_.Rebuild(Text());
    // Offsets into the old text may lie beyond the end of the new one.
    caret_ = anchor_ = 0;
    goalX_.reset();
    replaced_ = true;
    Present();
}

void TMemo::IndexAppendedText(std::size_t before)
{
    index_.Extend(Text());
    // Several appends in one update become a single insertion from the earliest start: appends at
    // 100 and at 150 are announced as one from 100.
    appendedFrom_ = std::min(appendedFrom_, before);
    Present();
}

// Brings the view up to date with what has changed since the last call. A replacement outranks an
// append, since its event carries the whole new text, including anything appended after it.
void TMemo::Present()
{
    if (updateDepth_ > 0)
        return;
    if (replaced_) {
        UpdateScrollBars();
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
        if (QAccessible::isActive()) {
            // The exchange hands the old text to the event and leaves replacedText_ empty, so that
            // a large copy is not kept around.
            QAccessibleTextUpdateEvent changed(this, 0, std::exchange(replacedText_, {}),
                                               Latin1(Text()));
            QAccessible::updateAccessibility(&changed);
        }
    } else if (appendedFrom_ < Text().size()) {
        UpdateScrollBars();
        if (QAccessible::isActive()) {
            QAccessibleTextInsertEvent inserted(
                this, static_cast<int>(appendedFrom_),
                Latin1(std::string_view(Text()).substr(appendedFrom_)));
            QAccessible::updateAccessibility(&inserted);
        }
    } else {
        // Nothing changed, or just empty text was appended: no event and no repaint.
        return;
    }
    replaced_ = false;
    appendedFrom_ = NothingAppended;
    viewport()->update();
}

// --- Geometry -----------------------------------------------------------------

int TMemo::LineHeight() const { return std::max(1, static_cast<int>(std::ceil(metrics_.height()))); }

int TMemo::FullyVisibleLines() const
{
    // At least one, so that paging still moves the caret and the scroll range stays valid in a
    // view lower than a line. A viewport 100 pixels high with lines of 16 gives 99 / 16 = 6.
    return std::max(1, (viewport()->height() - TopMargin) / LineHeight());
}

void TMemo::UpdateScrollBars()
{
    QScrollBar* vertical = verticalScrollBar();
    // The bar counts lines, not pixels, and ends where the last line is the lowest one fully
    // visible: 100 lines with 6 visible give 0 to 94.
    vertical->setRange(0, std::max(0, LineCount() - FullyVisibleLines()));
    vertical->setPageStep(FullyVisibleLines());
    vertical->setSingleStep(1);

    // The widest line, the margins and room for the caret after the last character.
    const double contentWidth = std::ceil(index_.MaxWidth()) + 2 * LeftMargin + 1;
    QScrollBar* horizontal = horizontalScrollBar();
    const double range = std::max(0.0, contentWidth - viewport()->width());
    // Capped while still a double, because converting a value beyond int's range is undefined.
    horizontal->setRange(0, static_cast<int>(std::min(range, double(INT_MAX))));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(std::max(1, static_cast<int>(metrics_.averageCharWidth() * 2)));
}

// The column of offset in its line; an offset on the line's break gives the column after the last
// character. The offset must not lie before the line's start, as the subtraction is unsigned.
std::size_t TMemo::ColumnOf(int line, std::size_t offset) const
{
    return std::min(offset - index_.LineStart(line), index_.LineLength(line));
}

// Lays out the characters of line from a boundary the index knows, at or before column from, up to
// column to. Starting at a boundary gives the piece's x without measuring the line before it;
// callers must work with the returned column, which may be smaller than from.
TMemo::Segment TMemo::LayOut(int line, std::size_t from, std::size_t to) const
{
    const std::size_t length = index_.LineLength(line);
    const LineLayoutIndex::Boundary start = index_.BoundaryBeforeColumn(line, std::min(from, length));
    // Not below start.column, or the unsigned length in the next statement would wrap around.
    const std::size_t end = std::max(start.column, std::min(to, length));
    const std::string_view lineText =
        std::string_view(Text()).substr(index_.LineStart(line) + start.column, end - start.column);

    auto layout = std::make_unique<QTextLayout>(Latin1(lineText), layoutFont_);
    QTextOption option;
    // No wrapping and a very wide line keep the piece in one QTextLine, which is why callers ask
    // for lineAt(0) and nothing else.
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine textLine = layout->createLine();
    if (textLine.isValid())
        textLine.setLineWidth(1e6);
    layout->endLayout();
    return {std::move(layout), start.column, end, start.x};
}

double TMemo::XOfColumn(int line, std::size_t column) const
{
    // With from and to equal, the layout runs from the boundary up to the column, and its end is
    // the x wanted.
    const Segment segment = LayOut(line, column, column);
    const QTextLine textLine = segment.layout->lineAt(0);
    return segment.x + textLine.cursorToX(static_cast<int>(column - segment.column));
}

std::size_t TMemo::ColumnAtX(int line, double x) const
{
    const LineLayoutIndex::Boundary start = index_.BoundaryBeforeX(line, std::max(0.0, x));
    const Segment segment = LayOut(line, start.column, start.column + 2 * Chunk);
    const QTextLine textLine = segment.layout->lineAt(0);
    // The nearest gap between two characters: a click on the right half of a letter puts the caret
    // after it. The layout counts from its own left edge, hence x less the segment's start.
    const int column = textLine.xToCursor(x - segment.x, QTextLine::CursorBetweenCharacters);
    return std::min(segment.column + static_cast<std::size_t>(std::max(0, column)),
                    index_.LineLength(line));
}

QRect TMemo::CharacterRect(std::size_t offset) const
{
    offset = std::min(offset, Text().size());
    const int line = index_.LineOf(offset);
    const std::size_t column = ColumnOf(line, offset);
    const double left = XOfColumn(line, column);
    // After a line's last character there is nothing to measure, so the rectangle is one pixel
    // wide, like the caret.
    const double right = column < index_.LineLength(line) ? XOfColumn(line, column + 1) : left + 1;
    // Rounded outwards from the left edge: a character from 12.4 to 20.1 in an unscrolled view
    // gets x 3 + 12 = 15 and width 8.
    const int x = LeftMargin + static_cast<int>(std::floor(left)) - horizontalScrollBar()->value();
    const int y = TopMargin + (line - verticalScrollBar()->value()) * LineHeight();
    return QRect(x, y, std::max(1, static_cast<int>(std::ceil(right - left))), LineHeight());
}

std::size_t TMemo::OffsetAt(QPoint point) const
{
    // Rows above the view (a drag held there) count as negative.
    const int row = static_cast<int>(std::floor(double(point.y() - TopMargin) / LineHeight())) +
                    verticalScrollBar()->value();
    const int line = std::clamp(row, 0, LineCount() - 1);
    const double x = point.x() - LeftMargin + horizontalScrollBar()->value();
    return index_.LineStart(line) + ColumnAtX(line, x);
}

// Scrolls just when offset is out of view. Vertically it moves by the fewest lines that help;
// sideways it goes a quarter of the width further, so that a caret moving along a long line does
// not scroll the view at each character.
void TMemo::EnsureVisible(std::size_t offset)
{
    const int line = index_.LineOf(std::min(offset, Text().size()));
    QScrollBar* vertical = verticalScrollBar();
    if (line < vertical->value())
        vertical->setValue(line);
    else if (line >= vertical->value() + FullyVisibleLines())
        vertical->setValue(line - FullyVisibleLines() + 1);

    const double x = XOfColumn(line, ColumnOf(line, offset)) + LeftMargin;
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    if (x < horizontal->value() + LeftMargin)
        horizontal->setValue(static_cast<int>(x) - LeftMargin - width / 4);
    else if (x + LeftMargin + 1 > horizontal->value() + width)
        horizontal->setValue(static_cast<int>(std::ceil(x)) + LeftMargin + 1 - width + width / 4);
}

// --- Painting -------------------------------------------------------------------

void TMemo::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.setPen(colours.color(QPalette::Text));

    const int lineHeight = LineHeight();
    const int first = verticalScrollBar()->value();
    // One row more than fits whole, for a line cut off at the bottom edge.
    const int last = std::min(LineCount() - 1, first + viewport()->height() / lineHeight + 1);
    const int scrollX = horizontalScrollBar()->value();
    const double left = scrollX - LeftMargin; // the line's x at the viewport's left edge
    const double right = left + viewport()->width();
    const std::size_t selectionStart = SelectionStart();
    const std::size_t selectionEnd = std::min(SelectionEnd(), Text().size());

    for (int line = first; line <= last; ++line) {
        const std::size_t from = index_.BoundaryBeforeX(line, std::max(0.0, left)).column;
        // The boundary found lies before the right edge, so a chunk is added to carry the text up
        // to that edge.
        const std::size_t to = index_.BoundaryBeforeX(line, std::max(0.0, right)).column + Chunk;
        const Segment segment = LayOut(line, from, to);
        const std::size_t segmentStart = index_.LineStart(line) + segment.column;
        const std::size_t segmentEnd = index_.LineStart(line) + segment.end;

        QList<QTextLayout::FormatRange> selection;
        // The part of the selection inside this piece, counted from the piece's start: for a piece
        // from 1000 to 1500 and a selection from 1200 to 3000, start is 200 and length 300.
        const std::size_t selectedFrom = std::max(selectionStart, segmentStart);
        const std::size_t selectedTo = std::min(selectionEnd, segmentEnd);
        if (selectedFrom < selectedTo) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(selectedFrom - segmentStart);
            range.length = static_cast<int>(selectedTo - selectedFrom);
            range.format.setBackground(colours.highlight());
            range.format.setForeground(colours.highlightedText());
            selection.append(range);
        }
        const QPointF origin(LeftMargin + segment.x - scrollX,
                             TopMargin + (line - first) * lineHeight);
        segment.layout->draw(&painter, origin, selection);

        if (hasFocus() && index_.LineOf(caret_) == line) {
            const std::size_t column = ColumnOf(line, caret_);
            // The caret may be on this line but scrolled out of the piece laid out; its position
            // would then be outside the layout.
            if (column >= segment.column && column <= segment.end)
                segment.layout->drawCursor(&painter, origin,
                                           static_cast<int>(column - segment.column), 1);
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
    // The anchor goes first: MoveCaret leaves it alone when selecting and announces the selection
    // from both ends.
    anchor_ = std::min(anchor, Text().size());
    MoveCaret(caret, true);
}

void TMemo::SelectAll()
{
    anchor_ = 0;
    MoveCaret(Text().size(), true);
}

void TMemo::Copy() const
{
    if (SelectionStart() != SelectionEnd())
        QApplication::clipboard()->setText(SelectedText());
}

// The one place where the caret moves once a text is set. Targets past the end are clamped here,
// so callers may pass caret_ + 1 unchecked. Without select the anchor follows and the selection is
// gone; keepGoalX is for vertical motions, which must not lose the x they aim at.
void TMemo::MoveCaret(std::size_t to, bool select, bool keepGoalX)
{
    const std::size_t before = caret_;
    const bool hadSelection = anchor_ != caret_;
    caret_ = std::min(to, Text().size());
    if (!select)
        anchor_ = caret_;
    if (!keepGoalX)
        goalX_.reset();
    EnsureVisible(caret_);
    viewport()->update();

    if (QAccessible::isActive()) {
        if (caret_ != before) {
            QAccessibleTextCursorEvent moved(this, static_cast<int>(caret_));
            QAccessible::updateAccessibility(&moved);
        }
        // Also sent when a selection has just collapsed, so that clients learn it is gone.
        if (hadSelection || anchor_ != caret_) {
            QAccessibleTextSelectionEvent selected(this, static_cast<int>(SelectionStart()),
                                                   static_cast<int>(SelectionEnd()));
            QAccessible::updateAccessibility(&selected);
        }
    }
}

// Skips the blanks before offset, then the word before them: in "ab cd" offset 5 gives 3, and 3
// gives 0.
std::size_t TMemo::WordStartBefore(std::size_t offset) const
{
    const std::string& text = Text();
    while (offset > 0 && IsBlank(text[offset - 1]))
        --offset;
    while (offset > 0 && !IsBlank(text[offset - 1]))
        --offset;
    return offset;
}

// Skips the rest of the word and the blanks after it, so it ends at the start of the next word: in
// "ab cd" offset 0 gives 3.
std::size_t TMemo::WordEndAfter(std::size_t offset) const
{
    const std::string& text = Text();
    const std::size_t end = Text().size();
    while (offset < end && !IsBlank(text[offset]))
        ++offset;
    while (offset < end && IsBlank(text[offset]))
        ++offset;
    return offset;
}

// Where the caret lands when moved by lines. The first of a run of vertical motions stores the
// caret's x in goalX_ and the following ones reuse it, so passing through a short line does not
// pull the caret left for good.
std::size_t TMemo::VerticalTarget(int lines)
{
    const int line = index_.LineOf(caret_);
    if (!goalX_)
        goalX_ = XOfColumn(line, ColumnOf(line, caret_));
    const int target = std::clamp(line + lines, 0, LineCount() - 1);
    // Already on the first or last line in that direction: the caret goes to the line's start or
    // end instead.
    if (target == line)
        return lines < 0 ? index_.LineStart(line) : index_.LineStart(line) + index_.LineLength(line);
    return index_.LineStart(target) + ColumnAtX(target, *goalX_);
}

// --- Keyboard -----------------------------------------------------------------

void TMemo::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::SelectAll) {
        SelectAll();
        return;
    }
    if (event == QKeySequence::Copy) {
        Copy();
        return;
    }

    const int line = index_.LineOf(caret_);
    const std::size_t lineStart = index_.LineStart(line);
    const std::size_t lineEnd = lineStart + index_.LineLength(line);
    const int page = FullyVisibleLines();
    // Each motion's keys (moving, and moving while selecting) and where it
    // takes the caret; the vertical ones keep to the caret's x.
    struct Motion {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        std::function<std::size_t()> target;
        bool vertical;
    };
    // The targets are functions so that just the matching one runs: VerticalTarget stores goalX_,
    // and computing all of them up front would set it for sideways motions too. They capture
    // locals by reference and must not outlive this call.
    const Motion motions[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, [&] { return caret_ + 1; }, false},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar,
         [&] { return caret_ == 0 ? caret_ : caret_ - 1; }, false},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord,
         [&] { return WordEndAfter(caret_); }, false},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord,
         [&] { return WordStartBefore(caret_); }, false},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, [&] { return lineStart; }, false},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, [&] { return lineEnd; }, false},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
         [] { return std::size_t{0}; }, false},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument,
         [&] { return Text().size(); }, false},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, [&] { return VerticalTarget(1); }, true},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine,
         [&] { return VerticalTarget(-1); }, true},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage,
         [&] { return VerticalTarget(page); }, true},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage,
         [&] { return VerticalTarget(-page); }, true},
    };
    for (const Motion& motion : motions) {
        const bool select = event == motion.select;
        if (select || event == motion.move) {
            MoveCaret(motion.target(), select, motion.vertical);
            return;
        }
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
    // With Shift the anchor stays, so the click extends the selection from where it began.
    selecting_ = true;
    MoveCaret(OffsetAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (!selecting_ || !(event->buttons() & Qt::LeftButton))
        return;
    // Kept for timerEvent, which has no pointer position of its own.
    dragPoint_ = event->position().toPoint();
    MoveCaret(OffsetAt(dragPoint_), true);
    if (viewport()->rect().contains(dragPoint_))
        autoScroll_.stop();
    else if (!autoScroll_.isActive())
        autoScroll_.start(AutoScrollInterval, this);
}

void TMemo::timerEvent(QTimerEvent* event)
{
    // The base class may have timers of its own.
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
        // Where the platform has a separate selection clipboard, as X11 does, a finished drag
        // fills it for pasting with the middle button; the ordinary clipboard is left to Copy.
        if (clipboard->supportsSelection() && SelectionStart() != SelectionEnd())
            clipboard->setText(SelectedText(), QClipboard::Selection);
    }
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A double click comes in place of the second press, so selecting_ stays false and a slight
    // move before the release does not disturb the word. Between two blanks both loops stop at
    // once and nothing is selected.
    const std::size_t at = OffsetAt(event->position().toPoint());
    const std::string& text = Text();
    std::size_t start = at;
    std::size_t end = at;
    while (start > 0 && !IsBlank(text[start - 1]))
        --start;
    while (end < Text().size() && !IsBlank(text[end]))
        ++end;
    anchor_ = start;
    MoveCaret(end, true);
}

// The caller should delete the menu after use; otherwise it lives as long as the memo, its parent.
// Whether the entries are enabled is settled here, so a menu is made afresh for each showing.
QMenu* TMemo::CreateContextMenu()
{
    auto* menu = new QMenu(this);
    QAction* copy = menu->addAction(tr("&Copy"), this, &TMemo::Copy);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(SelectionStart() != SelectionEnd());
    menu->addSeparator();
    QAction* selectAll = menu->addAction(tr("Select All"), this, &TMemo::SelectAll);
    selectAll->setShortcut(QKeySequence::SelectAll);
    selectAll->setEnabled(Text().size() > 0);
    return menu;
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu(CreateContextMenu());
    menu->exec(event->globalPos());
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
    // A wheel notch is 120 units and moves three single steps: with a step of 14, 120 * 3 * 14 /
    // 120 = 42 pixels. Dividing last keeps the small deltas of fine-grained devices from becoming
    // zero.
    horizontal->setValue(horizontal->value() - steps * 3 * horizontal->singleStep() / 120);
    event->accept();
}

// --- Housekeeping ---------------------------------------------------------------

void TMemo::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Both the number of fully visible lines and the width to scroll depend on the viewport's
    // size.
    UpdateScrollBars();
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The caret is painted just while the memo has the focus, so gaining or losing it needs a
    // repaint.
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
    if (event->type() == QEvent::FontChange) {
        // In this order: Rebuild measures with the new advances, and the scroll bars then read the
        // widest line from the index.
        UpdateFontMetrics();
        index_.Rebuild(Text());
        UpdateScrollBars();
        viewport()->update();
    }
}

// The shift is ignored and everything repainted, since paintEvent places each line from the scroll
// bars' values, and the vertical one counts lines.
void TMemo::scrollContentsBy(int, int) { viewport()->update(); }

void TMemo::UpdateFontMetrics()
{
    layoutFont_ = font();
    // Kerning would make a character's width depend on its neighbour; without it, a run's width is
    // the sum of single advances, and a line can be cut anywhere without moving its text.
    layoutFont_.setKerning(false);
    metrics_ = QFontMetricsF(layoutFont_);
    // Widths cached for the previous font are void.
    advances_.fill(UnknownAdvance);
}

double TMemo::Advance(char c) const
{
    // Measured on first use: asking for every character up front would load
    // fallback fonts for characters this text never holds.
    double& advance = advances_[static_cast<unsigned char>(c)];
    if (advance == UnknownAdvance)
        advance = metrics_.horizontalAdvance(QChar(static_cast<unsigned char>(c)));
    return advance;
}

} // namespace platform
