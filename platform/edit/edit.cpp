// SPDX-License-Identifier: MIT
#include "platform/edit/edit.h"

#include "platform/edit/edit_keys.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextCharFormat>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {
namespace {

// The room a line edit leaves between its frame and its text.
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 1;

} // namespace

TEdit::TEdit(QWidget* parent) : TEdit(QString(), parent) {}

TEdit::TEdit(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text), view_(text_, [this] { return Room(); })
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
    view_.SetFont(font());
    view_.SetDirection(TextLayoutDirection());
}

TEdit::~TEdit() = default;

template <typename Step>
void TEdit::Edit(Step step, bool byUser)
{
    const int caretBefore = text_.Caret(), anchorBefore = text_.Anchor();
    Changed(step(), byUser);
    CaretMoved(caretBefore, anchorBefore);
}

template <typename Step>
void TEdit::Select(Step step)
{
    const int caretBefore = text_.Caret(), anchorBefore = text_.Anchor();
    step();
    CaretMoved(caretBefore, anchorBefore);
}

// --- The text --------------------------------------------------------------------

void TEdit::setText(const QString& text)
{
    if (text == text_.Text())
        return;
    Edit([&] { return text_.SetText(text); }, false);
}

void TEdit::clear()
{
    Edit([&] { return text_.Replace(0, text_.Length(), QString()); }, false);
}

void TEdit::setMaxLength(int maxLength)
{
    const QString before = text_.Text();
    text_.SetMaxLength(maxLength);
    if (text_.Text() != before)
        Changed(EditChange{text_.Length(), before.mid(text_.Length()), QString()}, false);
}

void TEdit::setReadOnly(bool readOnly)
{
    if (readOnly_ == readOnly)
        return;
    readOnly_ = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    RestartBlink();
    QAccessible::State changed;
    changed.readOnly = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

void TEdit::setCursorPosition(int position) { MoveCaret(position, false); }

void TEdit::setSelection(int start, int length)
{
    Select([&] { text_.SetSelection(start, start + length); });
}

void TEdit::selectAll() { setSelection(0, text_.Length()); }

void TEdit::deselect() { setSelection(text_.Caret(), 0); }

void TEdit::undo()
{
    if (readOnly_)
        return;
    Edit([&] { return text_.Undo(); }, true);
}

void TEdit::redo()
{
    if (readOnly_)
        return;
    Edit([&] { return text_.Redo(); }, true);
}

void TEdit::cut()
{
    if (readOnly_ || !text_.HasSelection())
        return;
    copy();
    Edit([&] { return text_.RemoveSelection(); }, true);
}

void TEdit::copy() const
{
    if (text_.HasSelection())
        QGuiApplication::clipboard()->setText(text_.SelectedText());
}

void TEdit::paste() { Paste(QClipboard::Clipboard); }

void TEdit::Paste(QClipboard::Mode mode)
{
    if (readOnly_)
        return;
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    if (!pasted.isEmpty() || text_.HasSelection())
        insert(pasted);
}

void TEdit::insert(const QString& text)
{
    if (readOnly_)
        return;
    // A step of its own, not joined to any typing around it.
    text_.EndEditRun();
    Edit([&] { return text_.Insert(text); }, true);
    text_.EndEditRun();
}

void TEdit::Replace(int start, int end, const QString& text)
{
    if (readOnly_)
        return;
    Edit([&] { return text_.Replace(start, end, text); }, true);
}

void TEdit::Changed(const EditChange& change, bool byUser)
{
    if (change.removed.isEmpty() && change.inserted.isEmpty())
        return;
    Relayout();
    if (change.removed.isEmpty()) {
        QAccessibleTextInsertEvent event(this, change.at, change.inserted);
        QAccessible::updateAccessibility(&event);
    } else if (change.inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, change.at, change.removed);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(this, change.at, change.removed, change.inserted);
        QAccessible::updateAccessibility(&event);
    }
    if (byUser)
        emit textEdited(text_.Text());
    emit textChanged(text_.Text());
}

void TEdit::CaretMoved(int caretBefore, int anchorBefore)
{
    const int caret = text_.Caret(), anchor = text_.Anchor();
    const bool rangeChanged = (caret != anchor || caretBefore != anchorBefore) &&
                              (std::minmax(caret, anchor) != std::minmax(caretBefore, anchorBefore));
    if (caret == caretBefore && !rangeChanged)
        return;
    view_.KeepCaretShown();
    RestartBlink();
    update();
    updateMicroFocus();
    // As a line edit tells them: while there is a selection, its event
    // speaks for the caret too (the caret gone to its other end among
    // them); a caret that moved with no selection left, the selection just
    // ended among them, is told after it.
    if (rangeChanged || caret != anchor) {
        QAccessibleTextSelectionEvent event(this, text_.SelectionStart(), text_.SelectionEnd());
        event.setCursorPosition(caret);
        QAccessible::updateAccessibility(&event);
        emit this->selectionChanged();
    }
    if (caret != caretBefore && caret == anchor) {
        QAccessibleTextCursorEvent event(this, caret);
        QAccessible::updateAccessibility(&event);
    }
    if (caret != caretBefore)
        emit cursorPositionChanged(caretBefore, caret);
}

void TEdit::MoveCaret(int to, bool select)
{
    Select([&] { text_.MoveCaret(to, select); });
}

void TEdit::CopyToSelection() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (text_.HasSelection() && clipboard->supportsSelection())
        clipboard->setText(text_.SelectedText(), QClipboard::Selection);
}

// --- What is in view -------------------------------------------------------------

void TEdit::initStyleOption(QStyleOptionFrame* option) const
{
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    if (readOnly_)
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
    const QTextLine line = view_.InView().layout->lineAt(0);
    const int height = std::max(fontMetrics().height(), static_cast<int>(std::lround(line.ascent() + line.descent())));
    const int top = r.y() + (r.height() - height + 1) / 2;
    return QRect(r.x() + HorizontalMargin, top, r.width() - 2 * HorizontalMargin, height);
}

int TEdit::Room() const { return TextArea().width() - 2 * HorizontalMargin; }

Qt::LayoutDirection TEdit::TextLayoutDirection() const
{
    // An empty box takes the direction of the keyboard's language, as the
    // desktop's input context gives it: the system locale's. (Not asked of
    // the input method itself: Qt 6.4's Wayland input context reads it from
    // the seat's text input and crashes where the compositor has no seat.)
    if (text_.Length() == 0)
        return QLocale::system().textDirection();
    return text_.RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

void TEdit::Relayout()
{
    view_.SetFont(font());
    view_.SetDirection(TextLayoutDirection());
    view_.Relayout();
    update();
    updateMicroFocus();
}

QRectF TEdit::CharacterRect(int offset) const
{
    const std::optional<EditView::Span> span = view_.CharacterSpan(offset);
    if (!span)
        return QRectF();
    const QRect lineRect = LineRect();
    return QRectF(lineRect.x() + span->left, lineRect.y(), span->width, lineRect.height());
}

QRect TEdit::cursorRect() const
{
    const QRect lineRect = LineRect();
    const int x = static_cast<int>(std::lround(view_.InView().layout->lineAt(0).cursorToX(view_.CaretInLayout())));
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
    return QRect(lineRect.x() - view_.ScrolledBy() + x - 5, lineRect.y(), width + 9, lineRect.height() + 1);
}

int TEdit::cursorPositionAt(const QPoint& point) const
{
    return view_.PositionAt(point.x() - LineRect().x());
}

int TEdit::CharacterAt(const QPoint& point) const
{
    // The point falls on a character on either side of the nearest caret
    // position (in the order of the text, whichever way it runs), or on none.
    const int nearest = cursorPositionAt(point);
    const QPointF centre(point.x() + 0.5, point.y() + 0.5);
    for (const int offset : {nearest, nearest > 0 ? text_.PreviousCharacter(nearest) : -1}) {
        if (offset < 0 || offset >= text_.Length())
            continue;
        const QRectF box = CharacterRect(offset);
        if (box.left() <= centre.x() && centre.x() < box.right() && box.top() <= centre.y() && centre.y() < box.bottom())
            return offset;
    }
    return -1;
}

// --- Painting ----------------------------------------------------------------------

void TEdit::paintEvent(QPaintEvent*)
{
    // Laid-out text depends on the scale it was laid out for.
    if (devicePixelRatioF() != shapedForScale_) {
        view_.DropShapedText();
        shapedForScale_ = devicePixelRatioF();
    }
    view_.ScrollIfDue();
    QPainter painter(this);
    const QPalette& palette = this->palette();
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents = TextArea();
    painter.setClipRect(contents);

    const QRect lineRect = LineRect();
    const EditView::Shown& shown = view_.InView();
    const QTextLine line = shown.layout->lineAt(0);
    // The baseline stays where the font puts it whatever the text's
    // scripts.
    const QPoint topLeft = lineRect.topLeft() -
                           QPoint(view_.ScrolledBy(), static_cast<int>(std::lround(line.ascent())) - fontMetrics().ascent());
    painter.setPen(palette.text().color());

    QList<QTextLayout::FormatRange> formats;
    const int selectionStart = std::max(text_.SelectionStart(), shown.start);
    const int selectionEnd = std::min(text_.SelectionEnd(), shown.end);
    if (text_.HasSelection() && selectionStart < selectionEnd) {
        QTextLayout::FormatRange selection;
        selection.start = shown.ToLayout(selectionStart);
        selection.length = shown.ToLayout(selectionEnd) - selection.start;
        selection.format.setBackground(palette.brush(QPalette::Highlight));
        selection.format.setForeground(palette.brush(QPalette::HighlightedText));
        formats.append(selection);
    }
    shown.layout->draw(&painter, topLeft, formats, contents);

    if (((hasFocus() && caretOn_) || dropCaret_) && !readOnly_ &&
        !(shown.preeditAt >= 0 && view_.PreeditCaretHidden())) {
        shown.layout->drawCursor(&painter, topLeft, view_.CaretInLayout(),
                                 style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
    }
}

QSize TEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics(font());
    const int height = std::max(metrics.height(), 14) + 2 * VerticalMargin;
    const int width = metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * HorizontalMargin;
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

QSize TEdit::minimumSizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics(font());
    const int height = metrics.height() + std::max(2 * VerticalMargin, metrics.leading());
    const int width = metrics.maxWidth();
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

// --- Input -------------------------------------------------------------------------

bool TEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The keys the box takes itself are not the window's shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        if (EditKeyFor(key) != EditKey::None) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    const EditKey does = EditKeyFor(event);
    const int caret = text_.Caret();
    const bool ends = ArrowsEndSelections() && text_.HasSelection();
    const bool onward = TextLayoutDirection() == Qt::LeftToRight;
    switch (does) {
    case EditKey::None:
        // Enter, Escape and the rest are the window's.
        event->ignore();
        return;
    case EditKey::Type:
        if (readOnly_) {
            event->ignore();
            return;
        }
        Edit([&] { return text_.Insert(event->text()); }, true);
        return;
    case EditKey::Undo: undo(); break;
    case EditKey::Redo: redo(); break;
    case EditKey::SelectAll: selectAll(); break;
    case EditKey::Copy: copy(); break;
    case EditKey::Paste: paste(); break;
    case EditKey::PasteSelection: Paste(QClipboard::Selection); break;
    case EditKey::Cut: cut(); break;
    case EditKey::DeleteToEnd:
        if (!readOnly_) {
            // Selected from the caret, the caret at the end, as a line edit
            // selects it (and brings it back by undo).
            Select([&] { text_.SetSelection(caret, text_.Length()); });
            cut();
        }
        break;
    case EditKey::DeleteLine:
        if (!readOnly_) {
            Select([&] { text_.SetSelection(0, text_.Length()); });
            cut();
        }
        break;
    case EditKey::Home: MoveCaret(0, false); break;
    case EditKey::End: MoveCaret(text_.Length(), false); break;
    case EditKey::SelectToHome: MoveCaret(0, true); break;
    case EditKey::SelectToEnd: MoveCaret(text_.Length(), true); break;
    // The arrows step on through the text where it runs left to right and
    // back through it where it runs right to left, as a line edit's do; an
    // arrow that ends a selection goes to the selection's end or start
    // either way.
    case EditKey::NextCharacter: MoveCaret(ends ? text_.SelectionEnd() : view_.StepFrom(caret, onward, QTextLayout::SkipCharacters), false); break;
    case EditKey::PreviousCharacter:
        MoveCaret(ends ? text_.SelectionStart() : view_.StepFrom(caret, !onward, QTextLayout::SkipCharacters), false);
        break;
    case EditKey::SelectNextCharacter: MoveCaret(view_.StepFrom(caret, onward, QTextLayout::SkipCharacters), true); break;
    case EditKey::SelectPreviousCharacter: MoveCaret(view_.StepFrom(caret, !onward, QTextLayout::SkipCharacters), true); break;
    case EditKey::NextWord: MoveCaret(view_.StepFrom(caret, onward, QTextLayout::SkipWords), false); break;
    case EditKey::PreviousWord: MoveCaret(view_.StepFrom(caret, !onward, QTextLayout::SkipWords), false); break;
    case EditKey::SelectNextWord: MoveCaret(view_.StepFrom(caret, onward, QTextLayout::SkipWords), true); break;
    case EditKey::SelectPreviousWord: MoveCaret(view_.StepFrom(caret, !onward, QTextLayout::SkipWords), true); break;
    case EditKey::Delete:
        if (!readOnly_)
            Edit([&] { return text_.Delete(view_.StepFrom(text_.Caret(), true, QTextLayout::SkipCharacters)); }, true);
        break;
    case EditKey::DeleteWordBefore:
    case EditKey::DeleteWordAfter:
        if (readOnly_)
            break;
        if (text_.HasSelection() && WordDeletesTakeSelectionsAlone()) {
            Edit([&] { return text_.RemoveSelection(); }, true);
        } else if (does == EditKey::DeleteWordBefore) {
            MoveCaret(view_.StepFrom(caret, false, QTextLayout::SkipWords), true);
            if (text_.HasSelection())
                Edit([&] { return text_.RemoveSelection(); }, true);
        } else {
            MoveCaret(view_.StepFrom(caret, true, QTextLayout::SkipWords), true);
            Edit([&] { return text_.Delete(view_.StepFrom(text_.Caret(), true, QTextLayout::SkipCharacters)); }, true);
        }
        break;
    case EditKey::DeleteWithWordBefore:
        if (!readOnly_) {
            MoveCaret(view_.StepFrom(caret, false, QTextLayout::SkipWords), true);
            Edit([&] { return text_.Delete(view_.StepFrom(text_.Caret(), true, QTextLayout::SkipCharacters)); }, true);
        }
        break;
    case EditKey::Backspace:
        if (!readOnly_)
            Edit([&] { return text_.Backspace(); }, true);
        break;
    case EditKey::Nothing:
        break;
    }
    // Every key the box takes leaves what it selects in the X primary
    // selection, as a line edit's do.
    CopyToSelection();
}

void TEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (readOnly_) {
        event->ignore();
        return;
    }
    const int caretBefore = text_.Caret(), anchorBefore = text_.Anchor();
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            const int from = text_.Caret() + event->replacementStart();
            text_.SetSelection(from, from + event->replacementLength());
        }
        // Committed text is typing, as in a line edit: a composed character
        // joins the run of what was typed around it, for undo.
        const EditChange change = text_.Insert(event->commitString());
        Changed(change, true);
    }
    const QString preedit = event->preeditString();
    const int preeditLength = static_cast<int>(preedit.size());
    int preeditCaret = preeditLength;
    bool preeditCaretHidden = false;
    QList<QTextLayout::FormatRange> preeditFormats;
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            preeditCaret = std::clamp(attribute.start, 0, preeditLength);
            preeditCaretHidden = attribute.length == 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            const int start = std::clamp(attribute.start, 0, preeditLength);
            const int end = std::clamp(attribute.start + attribute.length, start, preeditLength);
            if (format.isValid() && end > start)
                preeditFormats.append(QTextLayout::FormatRange{start, end - start, format});
        }
    }
    view_.SetPreedit(preedit, preeditCaret, preeditCaretHidden, preeditFormats);
    Relayout();
    CaretMoved(caretBefore, anchorBefore);
    event->accept();
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The text around the caret, not all of it: an input method needs the
    // words next to what it composes.
    constexpr int Around = 1024;
    const int caret = text_.Caret();
    const int from = std::max(0, caret - Around);
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly_;
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImAnchorRectangle:
        return cursorRect();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return caret - from;
    case Qt::ImAnchorPosition:
        return std::clamp(text_.Anchor() - from, 0, 2 * Around);
    case Qt::ImSurroundingText:
        return text_.Text().mid(from, 2 * Around);
    case Qt::ImTextBeforeCursor:
        return text_.Text().mid(from, caret - from);
    case Qt::ImTextAfterCursor:
        return text_.Text().mid(caret, Around);
    case Qt::ImCurrentSelection: {
        // As far as the text told holds it, so that it stands between the
        // anchor and the caret told.
        const int anchor = std::clamp(text_.Anchor(), from, from + 2 * Around);
        return text_.Text().mid(std::min(anchor, caret), std::abs(anchor - caret));
    }
    case Qt::ImMaximumTextLength:
        return text_.MaxLength();
    case Qt::ImAbsolutePosition:
        return caret;
    case Qt::ImReadOnly:
        return readOnly_;
    case Qt::ImHints:
        return static_cast<int>(inputMethodHints());
    default:
        return QWidget::inputMethodQuery(query);
    }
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
    MoveCaret(cursorPositionAt(point), event->modifiers() & Qt::ShiftModifier);
}

void TEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (selecting_ && (event->buttons() & Qt::LeftButton))
        MoveCaret(cursorPositionAt(event->position().toPoint()), true);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        selecting_ = false;
        CopyToSelection();
    } else if (event->button() == Qt::MiddleButton && !readOnly_) {
        // In at the caret, the selection left in place, as a line edit
        // pastes the primary selection.
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection()) {
            deselect();
            insert(clipboard->text(QClipboard::Selection));
        }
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
    text_.WordAround(cursorPositionAt(point), &start, &end);
    // (Into the primary selection when the button is released.)
    setSelection(start, end - start);
    tripleClick_.start(QApplication::doubleClickInterval(), this);
    tripleClickPoint_ = point;
}

std::unique_ptr<QMenu> TEdit::CreateContextMenu()
{
    // Not a child of the box: the caller owns it. Qt's own words, in the
    // user's language where Qt is translated.
    const auto tr = [](const char* text) { return QCoreApplication::translate("QLineEdit", text); };
    // A read-only box offers only what reads, as a line edit does.
    const bool writable = !readOnly_;
    const bool selected = text_.HasSelection();
    auto menu = std::make_unique<QMenu>();
    QAction* action;
    if (writable) {
        action = menu->addAction(tr("&Undo"), this, &TEdit::undo);
        action->setShortcut(QKeySequence::Undo);
        action->setEnabled(text_.CanUndo());
        action = menu->addAction(tr("&Redo"), this, &TEdit::redo);
        action->setShortcut(QKeySequence::Redo);
        action->setEnabled(text_.CanRedo());
        menu->addSeparator();
        action = menu->addAction(tr("Cu&t"), this, &TEdit::cut);
        action->setShortcut(QKeySequence::Cut);
        action->setEnabled(selected);
    }
    action = menu->addAction(tr("&Copy"), this, &TEdit::copy);
    action->setShortcut(QKeySequence::Copy);
    action->setEnabled(selected);
    if (writable) {
        action = menu->addAction(tr("&Paste"), this, &TEdit::paste);
        action->setShortcut(QKeySequence::Paste);
        action->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
        action = menu->addAction(tr("Delete"), this, [this] { Edit([this] { return text_.RemoveSelection(); }, true); });
        action->setEnabled(selected);
    }
    menu->addSeparator();
    action = menu->addAction(tr("Select All"), this, &TEdit::selectAll);
    action->setShortcut(QKeySequence::SelectAll);
    action->setEnabled(text_.Length() > 0 && !text_.AllSelected());
    return menu;
}

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    CreateContextMenu()->exec(event->globalPos());
}

// Text dragged here from elsewhere goes in where it is dropped, as typed.
void TEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (!readOnly_ && event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (readOnly_ || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // As a line edit: the caret itself goes where the text would.
    MoveCaret(cursorPositionAt(event->position().toPoint()), false);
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
    if (readOnly_ || !event->mimeData()->hasText()) {
        event->ignore();
        update();
        return;
    }
    // The focus stays where it is, with the drag's source as a rule.
    MoveCaret(cursorPositionAt(event->position().toPoint()), false);
    insert(event->mimeData()->text());
    event->acceptProposedAction();
}

// --- Housekeeping ------------------------------------------------------------------

void TEdit::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) &&
        !text_.HasSelection())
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

void TEdit::RestartBlink()
{
    // The caret shows at once after every move, then blinks at the
    // desktop's rate (or stays, where the desktop turns blinking off).
    const bool shows = hasFocus() && !readOnly_;
    caretOn_ = shows;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (shows && flashTime >= 2)
        blink_.start(flashTime / 2, this);
    else
        blink_.stop();
}

void TEdit::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == blink_.timerId()) {
        caretOn_ = !caretOn_;
        update(cursorRect());
    } else if (event->timerId() == tripleClick_.timerId()) {
        tripleClick_.stop();
    } else {
        QWidget::timerEvent(event);
    }
}

} // namespace platform
