// SPDX-License-Identifier: MIT
#include "platform/memo/memo.h"

#include "platform/memo/latin1.h"
#include "platform/memo/memo_renderer.h"
#include "platform/memo/memo_scroll_bar.h"
#include "platform/text/pixel_in_box.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace platform {
namespace {

constexpr int LeftMargin = MemoMargins::Left;
constexpr int TopMargin = MemoMargins::Top;
// A drag held outside the view scrolls it on, as a QPlainTextEdit's does:
// first after this many milliseconds, then a step each way the pointer is
// outside, the sooner the farther out it is (AutoScrollPace / d² ms for d
// pixels out, d at least AutoScrollNear).
constexpr int AutoScrollFirst = 100;
constexpr int AutoScrollPace = 4900;
constexpr int AutoScrollNear = 7;
// A step sideways, in pixels: a read-only QPlainTextEdit's.
constexpr int HorizontalStep = 20;

} // namespace

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent), presenter_(*this, this, font())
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

// --- The presenter's view ----------------------------------------------------

MemoViewPlace TMemo::Place() const { return {verticalScrollBar()->value(), horizontalScrollBar()->value()}; }

QRect TMemo::ViewRect() const { return viewport()->rect(); }

void TMemo::ExtentChanged() { UpdateScrollBars(); }

void TMemo::ScrollToStart()
{
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void TMemo::CaretChanged()
{
    if (!followingPointer_)
        EnsureVisible(CaretPosition());
    viewport()->update();
}

void TMemo::Repaint(const QRegion& area) { viewport()->update(area); }

void TMemo::RepaintAll() { viewport()->update(); }

bool TMemo::ScreenReadersListen() const { return QAccessible::isActive(); }

void TMemo::TellScreenReaders(QAccessibleEvent& event) { QAccessible::updateAccessibility(&event); }

// --- Geometry -----------------------------------------------------------------

int TMemo::FullyVisibleLines() const
{
    return std::max(1, (viewport()->height() - TopMargin) / presenter_.Layout().LineHeight());
}

void TMemo::UpdateScrollBars()
{
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, LineCount() - FullyVisibleLines()));
    vertical->setPageStep(FullyVisibleLines());
    vertical->setSingleStep(1);

    // The widest line, the margins and room for the caret after the last character.
    const double contentWidth = std::ceil(presenter_.Layout().MaxWidth()) + 2 * LeftMargin + 1;
    QScrollBar* horizontal = horizontalScrollBar();
    const double range = std::max(0.0, contentWidth - viewport()->width());
    horizontal->setRange(0, static_cast<int>(std::min(range, double(INT_MAX))));
    horizontal->setPageStep(viewport()->width());
    // Sideways as a text view goes: 20 pixels a step, three steps a notch
    // of a sideways wheel (the scroll area's own wheel handling, which also
    // takes Shift+wheel a page down, as Qt's sliders do).
    horizontal->setSingleStep(HorizontalStep);
}

QRect TMemo::CharacterRect(std::size_t offset) const
{
    offset = std::min(offset, Text().size());
    const int line = presenter_.Layout().LineOf(offset);
    const std::size_t column = presenter_.Layout().ColumnOf(line, offset);
    const double left = presenter_.Layout().XOfColumn(line, column);
    const double right =
        column < presenter_.Layout().LineLength(line) ? presenter_.Layout().XOfColumn(line, column + 1) : left + 1;
    // Each edge to its nearest pixel, so that the boxes of a line tile it:
    // a pixel falls in one character's box.
    const MemoViewPlace place = Place();
    const int x = static_cast<int>(place.ViewX(double(std::lround(left))));
    const int y = place.RowTop(line, presenter_.Layout().LineHeight());
    const int width = std::max(1, static_cast<int>(std::lround(right) - std::lround(left)));
    return QRect(x, y, width, presenter_.Layout().LineHeight());
}

QRect TMemo::RangeRect(std::size_t start, std::size_t end) const
{
    end = std::min(end, Text().size());
    if (start >= end)
        return QRect();
    // On each line the characters stand left to right: the first and the
    // last of the range there bound it.
    QRect rect;
    const int last = presenter_.Layout().LineOf(end - 1);
    for (int line = presenter_.Layout().LineOf(start); line <= last; ++line) {
        const std::size_t lineStart = presenter_.Layout().LineStart(line);
        const std::size_t lineEnd = lineStart + presenter_.Layout().LineLength(line); // its break, if any
        rect |= CharacterRect(std::max(start, lineStart)) | CharacterRect(std::min(end - 1, lineEnd));
    }
    return rect;
}

double TMemo::DisplayLineWidth() const
{
    // A view not laid out yet still reads in lines a person can take.
    constexpr int LeastCharacters = 20;
    return std::max<double>(viewport()->width() - 2 * LeftMargin, LeastCharacters * presenter_.Layout().AverageCharWidth());
}

ReadColumns TMemo::ReadColumnsOf(int line) const
{
    const MemoLayout& layout = presenter_.Layout();
    // The line's x at the view's left and right edges; the columns nearest
    // to them, one more on the left, bound every character in view.
    const double left = Place().LineX(0);
    const double right = left + viewport()->width();
    const std::size_t first = layout.ColumnAtX(line, left);
    ReadColumns read{first > 0 ? first - 1 : 0, layout.ColumnAtX(line, right), std::nullopt};
    if (layout.LineOf(CaretPosition()) == line)
        read.caret = layout.ColumnOf(line, CaretPosition());
    return read;
}

TextSpan TMemo::ReaderLineHolding(std::size_t offset) const
{
    const MemoLayout& layout = presenter_.Layout();
    const int line = layout.LineOf(offset);
    const std::size_t start = layout.LineStart(line);
    const std::size_t length = layout.LineLength(line);
    const TextSpan piece = ReaderLineOf(std::string_view(Text()).substr(start, length), offset - start,
                                        [&layout](char c) { return layout.CharWidth(c); },
                                        DisplayLineWidth(), ReadColumnsOf(line));
    // The line's break belongs to its last reader line.
    const bool last = piece.end == length && start + length < Text().size();
    return {start + piece.start, start + piece.end + (last ? 1 : 0)};
}

std::size_t TMemo::OffsetAt(QPoint point) const
{
    const MemoViewPlace place = Place();
    const int line = std::clamp(place.LineAt(point.y(), presenter_.Layout().LineHeight()), 0, LineCount() - 1);
    return presenter_.Layout().LineStart(line) + presenter_.Layout().ColumnAtX(line, place.LineX(point.x()));
}

std::optional<std::size_t> TMemo::CharacterAt(QPoint point) const
{
    // The point falls between the characters on either side of the
    // nearest caret position, or beside them both.
    const std::size_t nearest = OffsetAt(point);
    const int line = presenter_.Layout().LineOf(nearest);
    const std::size_t lineStart = presenter_.Layout().LineStart(line);
    const std::size_t lineEnd = lineStart + presenter_.Layout().LineLength(line);
    for (const std::size_t offset : {nearest, nearest > lineStart ? nearest - 1 : nearest}) {
        if (offset < lineStart || offset >= lineEnd)
            continue;
        if (BoxHoldsPixel(CharacterRect(offset), point))
            return offset;
    }
    return std::nullopt;
}

void TMemo::EnsureVisible(std::size_t offset)
{
    const int line = presenter_.Layout().LineOf(std::min(offset, Text().size()));
    QScrollBar* vertical = verticalScrollBar();
    if (line < vertical->value())
        vertical->setValue(line);
    else if (line >= vertical->value() + FullyVisibleLines())
        vertical->setValue(line - FullyVisibleLines() + 1);

    const double x = presenter_.Layout().XOfColumn(line, presenter_.Layout().ColumnOf(line, offset)) + LeftMargin;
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
        presenter_.DropShapedText();
        shapedForScale_ = viewport()->devicePixelRatioF();
    }
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.setPen(colours.color(QPalette::Text));
    MemoMarks marks{SelectionStart(), std::min(SelectionEnd(), Text().size()), std::nullopt};
    if (hasFocus())
        marks.caret = CaretPosition();
    MemoRenderer(presenter_.Layout()).PaintRows(painter, colours, Place(), marks, event->rect());
}

// --- Caret and selection --------------------------------------------------------

QString TMemo::SelectedText() const
{
    const std::size_t end = std::min(SelectionEnd(), Text().size());
    const std::size_t start = std::min(SelectionStart(), end);
    return Latin1(std::string_view(Text()).substr(start, end - start));
}

void TMemo::SetSelection(std::size_t anchor, std::size_t caret) { presenter_.SetSelection(anchor, caret); }

void TMemo::SelectAll() { SetSelection(0, Text().size()); }

void TMemo::Copy() const
{
    if (presenter_.Caret().HasSelection())
        QApplication::clipboard()->setText(SelectedText());
}

// --- Keyboard -----------------------------------------------------------------

void TMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (presenter_.ApplyKey(*event, FullyVisibleLines())) {
        // A selection made with the keys goes to the X primary selection
        // too, as a text view's does, not only one made with the mouse.
        CopyToPrimarySelection();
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
    const QPoint point = event->position().toPoint();
    if (tripleClick_.isActive() && (point - tripleClickPoint_).manhattanLength() < QApplication::startDragDistance()) {
        // The row, with its line break, as a text view selects it.
        tripleClick_.stop();
        selectionUnit_ = SelectionUnit::Row;
        gestureStart_ = SpanAt(OffsetAt(point), selectionUnit_);
        SetSelection(gestureStart_.start, gestureStart_.end);
        return;
    }
    selectionUnit_ = SelectionUnit::Character;
    MoveCaret(OffsetAt(point), event->modifiers() & Qt::ShiftModifier);
}

TextSpan TMemo::SpanAt(std::size_t offset, SelectionUnit unit) const
{
    if (unit == SelectionUnit::Word)
        return CaretModel::WordAround(Text(), offset);
    if (unit == SelectionUnit::Row) {
        const MemoLayout& layout = presenter_.Layout();
        const int row = layout.LineOf(offset);
        const std::size_t end = row + 1 < layout.LineCount() ? layout.LineStart(row + 1) : Text().size();
        return {layout.LineStart(row), end};
    }
    return {offset, offset};
}

void TMemo::SelectTo(std::size_t offset)
{
    if (selectionUnit_ == SelectionUnit::Character) {
        MoveCaret(offset, true);
        return;
    }
    // Whole units, the one the gesture began on always among them, the
    // caret at the end the pointer is at.
    const TextSpan there = SpanAt(offset, selectionUnit_);
    if (there.start < gestureStart_.start)
        SetSelection(gestureStart_.end, there.start);
    else
        SetSelection(gestureStart_.start, std::max(there.end, gestureStart_.end));
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (!selecting_ || !(event->buttons() & Qt::LeftButton))
        return;
    dragPoint_ = event->position().toPoint();
    SelectToPointer();
    if (viewport()->rect().contains(dragPoint_))
        autoScroll_.stop();
    else if (!autoScroll_.isActive())
        autoScroll_.start(AutoScrollFirst, this);
}

void TMemo::SelectToPointer()
{
    followingPointer_ = true;
    SelectTo(OffsetAt(dragPoint_));
    followingPointer_ = false;
}

void TMemo::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == tripleClick_.timerId()) {
        tripleClick_.stop();
        return;
    }
    if (event->timerId() != autoScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // The selection follows the pointer held still outside, and the view
    // steps on towards it, each way it is outside: a row down or up, a
    // step sideways (past the row under the pointer, to the widest row).
    const QRect view = viewport()->rect();
    if (!selecting_ || view.contains(dragPoint_)) {
        autoScroll_.stop();
        return;
    }
    SelectToPointer();
    const int outY = std::max(dragPoint_.y() - view.top(), view.bottom() - dragPoint_.y()) - view.height();
    const int outX = std::max(dragPoint_.x() - view.left(), view.right() - dragPoint_.x()) - view.width();
    const int out = std::max({outX, outY, AutoScrollNear});
    autoScroll_.start(AutoScrollPace / (out * out), this);
    if (outY > 0)
        verticalScrollBar()->triggerAction(dragPoint_.y() < view.center().y() ? QAbstractSlider::SliderSingleStepSub
                                                                               : QAbstractSlider::SliderSingleStepAdd);
    if (outX > 0)
        horizontalScrollBar()->triggerAction(dragPoint_.x() < view.center().x() ? QAbstractSlider::SliderSingleStepSub
                                                                                : QAbstractSlider::SliderSingleStepAdd);
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && selecting_) {
        selecting_ = false;
        autoScroll_.stop();
        CopyToPrimarySelection();
    }
}

void TMemo::CopyToPrimarySelection() const
{
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && presenter_.Caret().HasSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // On X11 the second press of a double click comes as this event alone:
    // the gesture goes on from here, held and dragged word by word, and its
    // release puts the word in the primary selection.
    const QPoint point = event->position().toPoint();
    selecting_ = true;
    selectionUnit_ = SelectionUnit::Word;
    gestureStart_ = SpanAt(OffsetAt(point), selectionUnit_);
    SetSelection(gestureStart_.start, gestureStart_.end);
    tripleClick_.start(QApplication::doubleClickInterval(), this);
    tripleClickPoint_ = point;
}

std::unique_ptr<QMenu> TMemo::CreateContextMenu()
{
    // Not a child of the memo: the caller owns it.
    auto menu = std::make_unique<QMenu>();
    // The words of Qt's read-only text views, in their translation.
    const auto tr = [](const char* text) { return QCoreApplication::translate("QWidgetTextControl", text); };
    QAction* copy = menu->addAction(tr("&Copy"), this, &TMemo::Copy);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(presenter_.Caret().HasSelection());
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

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query != Qt::ImCursorRectangle)
        return QAbstractScrollArea::inputMethodQuery(query);
    const QRect character = CharacterRect(CaretPosition());
    return QRect(viewport()->mapToParent(character.topLeft()), QSize(1, character.height()));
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
        presenter_.DropShapedText();
    if (event->type() == QEvent::FontChange)
        presenter_.SetFont(font());
}

void TMemo::scrollContentsBy(int, int) { viewport()->update(); }

} // namespace platform
