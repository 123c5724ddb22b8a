// SPDX-License-Identifier: MIT
#include "platform/edit/edit.h"

#include "platform/edit/edit_accessible.h"
#include "platform/edit/edit_input_method.h"
#include "platform/edit/edit_keys.h"
#include "platform/edit/edit_menu.h"
#include "platform/text/pixel_in_box.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The room a line edit leaves between its frame and its text.
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 1;
// A line edit's size hint: as wide as this many x's, a line at least this
// many pixels high.
constexpr int HintedCharacters = 17;
constexpr int LeastHintedLine = 14;
// The caret's rectangle a line edit gives an input method: this far left
// of the caret, and this much wider than it.
constexpr int CaretRectLeft = 5;
constexpr int CaretRectWider = 9;

} // namespace

TEdit::TEdit(QWidget* parent) : TEdit(QString(), parent) {}

TEdit::TEdit(const QString& text, QWidget* parent)
    : QWidget(parent), control_(text, [this] { return LineWidth(); }, *this), blink_([this] { update(cursorRect()); })
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setBackgroundRole(QPalette::Base);
    setAttribute(Qt::WA_KeyCompression);
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_MacShowFocusRect);
    setAcceptDrops(true);
    control_.View().SetFont(font());
    control_.View().SetDirection(control_.Direction());
}

TEdit::~TEdit() = default;

void TEdit::setReadOnly(bool readOnly)
{
    if (!control_.SetReadOnly(readOnly))
        return;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    RestartBlink();
    TellScreenReadersOfReadOnly(this);
    update();
}

// --- What the box hears of each change -------------------------------------------

void TEdit::TextChanged(const EditChange& change, bool byUser)
{
    if (change.removed.isEmpty() && change.inserted.isEmpty())
        return;
    Relayout();
    TellScreenReaders(this, change);
    if (byUser)
        emit textEdited(control_.Text().Text());
    emit textChanged(control_.Text().Text());
}

void TEdit::CaretMoved(int caretBefore, int anchorBefore)
{
    const int caret = control_.Text().Caret(), anchor = control_.Text().Anchor();
    const bool rangeChanged = (caret != anchor || caretBefore != anchorBefore) &&
                              (std::minmax(caret, anchor) != std::minmax(caretBefore, anchorBefore));
    if (caret == caretBefore && !rangeChanged)
        return;
    control_.View().KeepCaretShown();
    RestartBlink();
    update();
    updateMicroFocus();
    const bool selectionTold = rangeChanged || caret != anchor;
    TellScreenReadersOfMove(this, control_.Text(), selectionTold, caret != caretBefore && caret == anchor);
    if (selectionTold)
        emit selectionChanged();
    if (caret != caretBefore)
        emit cursorPositionChanged(caretBefore, caret);
}

// --- What is in view -------------------------------------------------------------

void TEdit::initStyleOption(QStyleOptionFrame* option) const
{
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    if (control_.ReadOnly())
        option->state |= QStyle::State_ReadOnly;
    option->features = QStyleOptionFrame::None;
}

QRect TEdit::TextArea() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
}

QRect TEdit::LineRect() const
{
    const QRect r = TextArea();
    const QTextLine line = control_.View().InView().layout->lineAt(0);
    const int height = std::max(fontMetrics().height(), static_cast<int>(std::lround(line.ascent() + line.descent())));
    const int top = r.y() + (r.height() - height + 1) / 2;
    return QRect(r.x() + HorizontalMargin, top, r.width() - 2 * HorizontalMargin, height);
}

int TEdit::LineWidth() const { return TextArea().width() - 2 * HorizontalMargin; }

void TEdit::Relayout()
{
    control_.View().SetFont(font());
    control_.View().SetDirection(control_.Direction());
    control_.View().Relayout();
    update();
    updateMicroFocus();
}

QRectF TEdit::CharacterRect(int offset) const
{
    const std::optional<EditView::Span> span = control_.View().CharacterSpan(offset);
    if (!span)
        return QRectF();
    const QRect lineRect = LineRect();
    return QRectF(lineRect.x() + span->left, lineRect.y(), span->width, lineRect.height());
}

QRect TEdit::cursorRect() const
{
    const QRect lineRect = LineRect();
    const int x = static_cast<int>(std::lround(control_.View().InView().layout->lineAt(0).cursorToX(control_.View().CaretInLayout())));
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
    return QRect(lineRect.x() - control_.View().ScrolledBy() + x - CaretRectLeft, lineRect.y(), width + CaretRectWider,
                 lineRect.height() + 1);
}

int TEdit::cursorPositionAt(const QPoint& point) const
{
    return control_.View().PositionAt(point.x() - LineRect().x());
}

int TEdit::CharacterAt(const QPoint& point) const
{
    // The point falls on a character on either side of the nearest caret
    // position (in the order of the text, whichever way it runs), or on none.
    const int nearest = cursorPositionAt(point);
    for (const int offset : {nearest, nearest > 0 ? control_.Text().PreviousCharacter(nearest) : -1})
        if (offset >= 0 && offset < control_.Text().Length() && BoxHoldsPixel(CharacterRect(offset), point))
            return offset;
    return -1;
}

// --- Painting ----------------------------------------------------------------------

void TEdit::paintEvent(QPaintEvent*)
{
    // Laid-out text depends on the scale it was laid out for.
    if (devicePixelRatioF() != shapedForScale_) {
        control_.View().DropShapedText();
        shapedForScale_ = devicePixelRatioF();
    }
    control_.View().ScrollIfDue();
    QPainter painter(this);
    const QPalette& palette = this->palette();
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents = TextArea();
    painter.setClipRect(contents);

    const QRect lineRect = LineRect();
    const EditView::Shown& shown = control_.View().InView();
    const QTextLine line = shown.layout->lineAt(0);
    // The baseline stays where the font puts it whatever the text's
    // scripts.
    const QPoint topLeft = lineRect.topLeft() -
                           QPoint(control_.View().ScrolledBy(), static_cast<int>(std::lround(line.ascent())) - fontMetrics().ascent());
    painter.setPen(palette.text().color());

    QList<QTextLayout::FormatRange> formats;
    const int selectionStart = std::max(control_.Text().SelectionStart(), shown.start);
    const int selectionEnd = std::min(control_.Text().SelectionEnd(), shown.end);
    if (control_.Text().HasSelection() && selectionStart < selectionEnd) {
        QTextLayout::FormatRange selection;
        selection.start = shown.ToLayout(selectionStart);
        selection.length = shown.ToLayout(selectionEnd) - selection.start;
        selection.format.setBackground(palette.brush(QPalette::Highlight));
        selection.format.setForeground(palette.brush(QPalette::HighlightedText));
        formats.append(selection);
    }
    shown.layout->draw(&painter, topLeft, formats, contents);

    if (((hasFocus() && blink_.On()) || dropCaret_) && !control_.ReadOnly() &&
        !(shown.preeditAt >= 0 && control_.View().PreeditCaretHidden())) {
        shown.layout->drawCursor(&painter, topLeft, control_.View().CaretInLayout(),
                                 style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
    }
}

QSize TEdit::WithFrame(const QSize& contents) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this);
}

QSize TEdit::sizeHint() const
{
    // A line edit's: room for 17 x's, at least 14 pixels of line.
    ensurePolished();
    const QFontMetrics metrics(font());
    return WithFrame(QSize(metrics.horizontalAdvance(QLatin1Char('x')) * HintedCharacters + 2 * HorizontalMargin,
                           std::max(metrics.height(), LeastHintedLine) + 2 * VerticalMargin));
}

QSize TEdit::minimumSizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics(font());
    return WithFrame(QSize(metrics.maxWidth(), metrics.height() + std::max(2 * VerticalMargin, metrics.leading())));
}

// --- Input -------------------------------------------------------------------------

bool TEdit::event(QEvent* event)
{
    // The keys the box takes itself are not the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride && EditKeyFor(static_cast<QKeyEvent*>(event)) != EditKey::None) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    if (!control_.Run(EditKeyFor(event), event->text()))
        event->ignore();
}

void TEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (control_.ReadOnly()) {
        event->ignore();
        return;
    }
    const int caretBefore = control_.Text().Caret(), anchorBefore = control_.Text().Anchor();
    TakeInputMethodEvent(control_, *event);
    Relayout();
    CaretMoved(caretBefore, anchorBefore);
    event->accept();
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const QVariant answer = InputMethodAnswer(control_, query, cursorRect(), font(), inputMethodHints());
    return answer.isValid() ? answer : QWidget::inputMethodQuery(query);
}

void TEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        return;
    // Any button but the right one, as in a line edit: a third press soon
    // after a double click selects all, and a press moves the caret, with
    // Shift selecting on to it.
    const QPoint point = event->position().toPoint();
    selecting_ = event->button() == Qt::LeftButton;
    if (tripleClick_.isActive() && (point - tripleClickPoint_).manhattanLength() < QApplication::startDragDistance()) {
        selectAll();
        return;
    }
    control_.MoveCaret(cursorPositionAt(point), event->modifiers() & Qt::ShiftModifier);
}

void TEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (selecting_ && (event->buttons() & Qt::LeftButton))
        control_.MoveCaret(cursorPositionAt(event->position().toPoint()), true);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        selecting_ = false;
        control_.CopyToSelection();
    } else if (event->button() == Qt::MiddleButton) {
        control_.PasteSelectionAtCaret();
    }
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The second press of a double click comes as this alone, no press
    // before it: the button held down drags the selection on from here.
    selecting_ = true;
    const QPoint point = event->position().toPoint();
    int start = 0, end = 0;
    control_.Text().WordAround(cursorPositionAt(point), &start, &end);
    // (Into the primary selection when the button is released.)
    setSelection(start, end - start);
    tripleClick_.start(QApplication::doubleClickInterval(), this);
    tripleClickPoint_ = point;
}

std::unique_ptr<QMenu> TEdit::CreateContextMenu() { return CreateEditMenu(control_, this); }

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    CreateContextMenu()->exec(event->globalPos());
}

// Text dragged here from elsewhere goes in where it is dropped, as typed.
void TEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (!control_.ReadOnly() && event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (control_.ReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // As a line edit: the caret itself goes where the text would.
    control_.MoveCaret(cursorPositionAt(event->position().toPoint()), false);
    dropCaret_ = true;
    update();
}

void TEdit::dragLeaveEvent(QDragLeaveEvent*)
{
    if (dropCaret_) {
        dropCaret_ = false;
        update();
    }
}

void TEdit::dropEvent(QDropEvent* event)
{
    dropCaret_ = false;
    if (control_.ReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        update();
        return;
    }
    // The focus stays where it is, with the drag's source as a rule.
    control_.MoveCaret(cursorPositionAt(event->position().toPoint()), false);
    insert(event->mimeData()->text());
    event->acceptProposedAction();
}

// --- Housekeeping ------------------------------------------------------------------

void TEdit::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) &&
        !control_.Text().HasSelection())
        selectAll();
    RestartBlink();
    update();
    QWidget::focusInEvent(event);
}

void TEdit::focusOutEvent(QFocusEvent* event)
{
    // A menu or another window taking the focus for a while leaves the
    // selection as it is.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        deselect();
    RestartBlink();
    update();
    QWidget::focusOutEvent(event);
}

void TEdit::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        Relayout();
        break;
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
    case QEvent::PaletteChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void TEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void TEdit::RestartBlink() { blink_.Restart(hasFocus() && !control_.ReadOnly()); }

void TEdit::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == tripleClick_.timerId()) {
        tripleClick_.stop();
    } else {
        QWidget::timerEvent(event);
    }
}

} // namespace platform
