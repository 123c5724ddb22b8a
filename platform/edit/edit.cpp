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
#include <limits>

namespace platform {
namespace {

// The room a line edit leaves between its frame and its text.
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 1;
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

// The stretch of text in view, laid out: characters [start, end) of the
// text, with the input method's unfinished text at preeditAt when it falls
// inside.
struct TEdit::Shown {
    int start = 0;
    int end = 0;
    int preeditAt = -1;
    int preeditLength = 0;
    std::unique_ptr<QTextLayout> layout;

    // Between a position of the text and one of the laid-out string.
    int ToLayout(int offset) const
    {
        const int at = offset - start;
        return preeditAt >= 0 && offset > preeditAt ? at + preeditLength : at;
    }
    int FromLayout(int at) const
    {
        if (preeditAt >= 0 && at > preeditAt - start)
            at = std::max(preeditAt - start, at - preeditLength);
        return start + at;
    }
    double Width() const { return layout->lineAt(0).naturalTextWidth(); }
};

TEdit::TEdit(QWidget* parent) : TEdit(QString(), parent) {}

TEdit::TEdit(const QString& text, QWidget* parent) : QWidget(parent), text_(text)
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
    const bool selectionChanged = (caret != anchor || caretBefore != anchorBefore) &&
                                  (std::minmax(caret, anchor) != std::minmax(caretBefore, anchorBefore));
    if (caret == caretBefore && !selectionChanged)
        return;
    KeepCaretShown();
    RestartBlink();
    update();
    updateMicroFocus();
    if (selectionChanged) {
        QAccessibleTextSelectionEvent event(this, text_.SelectionStart(), text_.SelectionEnd());
        event.setCursorPosition(caret);
        QAccessible::updateAccessibility(&event);
        emit this->selectionChanged();
    } else {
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
    const QTextLine line = InView().layout->lineAt(0);
    const int height = std::max(fontMetrics().height(), static_cast<int>(std::lround(line.ascent() + line.descent())));
    const int top = r.y() + (r.height() - height + 1) / 2;
    return QRect(r.x() + HorizontalMargin, top, r.width() - 2 * HorizontalMargin, height);
}

int TEdit::Room() const { return TextArea().width() - 2 * HorizontalMargin; }

std::unique_ptr<QTextLayout> TEdit::LayOut(int start, int end) const
{
    return LayOutString(Displayed(text_.Text().mid(start, end - start)));
}

std::unique_ptr<QTextLayout> TEdit::LayOutString(const QString& shown,
                                                 const QList<QTextLayout::FormatRange>& formats) const
{
    auto layout = std::make_unique<QTextLayout>(shown, font());
    layout->setFormats(formats);
    layout->setCacheEnabled(true);
    QTextOption option = layout->textOption();
    option.setTextDirection(layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

const TEdit::Shown& TEdit::InView() const
{
    if (shown_)
        return *shown_;
    const int room = Room();
    auto shown = std::make_unique<Shown>();
    shown->start = first_;
    const int length = text_.Length();
    const int caret = text_.Caret();
    for (int stretch = FirstStretch;; stretch *= 2) {
        shown->end = std::min(length, first_ + std::min(stretch, StretchCap));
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
        if (shown->end == length || (shown->Width() > scroll_ + 2 * room && shown->end >= caret) ||
            stretch >= StretchCap)
            break;
    }
    shown_ = std::move(shown);
    return *shown_;
}

void TEdit::StartStretchAt(int first)
{
    if (first == first_)
        return;
    first_ = first;
    shown_.reset();
}

void TEdit::KeepCaretShown()
{
    // The stretch moves at once; the scrolling waits for the next paint, as
    // a line edit's does: what a drag's moves meet before it is the view as
    // it was last shown.
    const int caret = text_.Caret();
    if (caret - first_ > FarCaret || caret < first_) {
        scrollFrom_ = caret < first_ ? ScrollFrom::Left : ScrollFrom::Right;
        StartStretchAt(caret <= FarCaret ? 0 : text_.NextCharacter(EditText::StretchStart(text_.Text(), caret - Lead)));
        scroll_ = 0;
        Scroll();
        return;
    }
    scrollDue_ = true;
}

void TEdit::Scroll()
{
    scrollDue_ = false;
    const int caret = text_.Caret();
    // (A stretch started anew brings the caret in at the edge it came in by.)
    const auto startBefore = [this](int at) {
        return at <= FarCaret ? 0 : text_.NextCharacter(EditText::StretchStart(text_.Text(), at - Lead));
    };
    bool back = scrollFrom_ == ScrollFrom::Left;
    scrollFrom_ = ScrollFrom::Where;
    // A line edit's rule, in pixels of the stretch: the whole text where it
    // fits; else the caret kept inside the edges, and no room left empty
    // after the text's end.
    const int room = Room();
    for (int pass = 0; pass < 2; ++pass) {
        const Shown& shown = InView();
        const QTextLine line = shown.layout->lineAt(0);
        int at = shown.ToLayout(std::clamp(caret, shown.start, shown.end));
        if (shown.preeditAt >= 0)
            at += preeditCaret_;
        const int cix = static_cast<int>(std::lround(line.cursorToX(at)));
        const bool reachesEnd = shown.end == text_.Length();
        const int widthUsed = reachesEnd ? static_cast<int>(std::lround(shown.Width())) + 1
                                         : std::numeric_limits<int>::max() / 2;
        int scroll = back ? cix : scroll_;
        if (first_ == 0 && widthUsed <= room)
            scroll = 0;
        else if (cix - scroll >= room)
            scroll = cix - room + 1;
        else if (cix - scroll < 0 && scroll < widthUsed)
            scroll = cix;
        else if (widthUsed - scroll < room)
            scroll = widthUsed - room + 1;
        else
            scroll = std::max(0, scroll);
        // Room left empty before the stretch, with text before it: the
        // stretch starts earlier, the view stays where it is, and the rule
        // goes again.
        if (scroll < 0 && first_ > 0 && pass == 0) {
            const int before = first_;
            StartStretchAt(startBefore(first_));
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

void TEdit::DropShapedText() const { shown_.reset(); }

void TEdit::Relayout()
{
    shown_.reset();
    first_ = std::min(first_, text_.Length());
    KeepCaretShown();
    update();
    updateMicroFocus();
}

QRectF TEdit::CharacterRect(int offset) const
{
    if (offset < 0 || offset >= text_.Length())
        return QRectF();
    const QRect lineRect = LineRect();
    const Shown& shown = InView();
    const auto rectIn = [&](const QTextLayout& layout, int at, double dx) {
        const QTextLine line = layout.lineAt(0);
        const double x = line.cursorToX(at);
        const double next = line.cursorToX(layout.nextCursorPosition(at));
        return QRectF(lineRect.x() - scroll_ + dx + std::min(x, next), lineRect.y(), std::abs(next - x),
                      lineRect.height());
    };
    if (offset >= shown.start && offset < shown.end)
        return rectIn(*shown.layout, shown.ToLayout(offset), 0);
    // Out of view: measured from the view's edge through the text between,
    // as far as a stretch reaches.
    if (offset < shown.start) {
        if (shown.start - offset > StretchCap)
            return QRectF();
        const auto between = LayOut(offset, shown.start);
        return rectIn(*between, 0, -between->lineAt(0).naturalTextWidth());
    }
    if (offset + 1 - shown.start > StretchCap)
        return QRectF();
    const auto from = LayOut(shown.start, offset + 1);
    return rectIn(*from, offset - shown.start, 0);
}

QRect TEdit::cursorRect() const
{
    const QRect lineRect = LineRect();
    const Shown& shown = InView();
    int at = shown.ToLayout(std::clamp(text_.Caret(), shown.start, shown.end));
    if (shown.preeditAt >= 0)
        at += preeditCaret_;
    const int x = static_cast<int>(std::lround(shown.layout->lineAt(0).cursorToX(at)));
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
    return QRect(lineRect.x() - scroll_ + x - 5, lineRect.y(), width + 9, lineRect.height() + 1);
}

int TEdit::cursorPositionAt(const QPoint& point) const
{
    const QRect lineRect = LineRect();
    const Shown& shown = InView();
    const double x = point.x() - lineRect.x() + scroll_;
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

int TEdit::StepFrom(int pos, bool forward, QTextLayout::CursorMode mode) const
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
        shown_.reset();
        shapedForScale_ = devicePixelRatioF();
    }
    if (scrollDue_)
        Scroll();
    QPainter painter(this);
    const QPalette& palette = this->palette();
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents = TextArea();
    painter.setClipRect(contents);

    const QRect lineRect = LineRect();
    const Shown& shown = InView();
    const QTextLine line = shown.layout->lineAt(0);
    // The baseline stays where the font puts it whatever the text's
    // scripts.
    const QPoint topLeft = lineRect.topLeft() -
                           QPoint(scroll_, static_cast<int>(std::lround(line.ascent())) - fontMetrics().ascent());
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

    if (hasFocus() && caretOn_ && !readOnly_ && !(shown.preeditAt >= 0 && preeditCaretHidden_)) {
        int at = shown.ToLayout(std::clamp(text_.Caret(), shown.start, shown.end));
        if (shown.preeditAt >= 0)
            at += preeditCaret_;
        shown.layout->drawCursor(&painter, topLeft, at,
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
    case EditKey::NextCharacter: MoveCaret(ends ? text_.SelectionEnd() : StepFrom(caret, true), false); break;
    case EditKey::PreviousCharacter:
        MoveCaret(ends ? text_.SelectionStart() : StepFrom(caret, false), false);
        break;
    case EditKey::SelectNextCharacter: MoveCaret(StepFrom(caret, true), true); break;
    case EditKey::SelectPreviousCharacter: MoveCaret(StepFrom(caret, false), true); break;
    case EditKey::NextWord: MoveCaret(StepFrom(caret, true, QTextLayout::SkipWords), false); break;
    case EditKey::PreviousWord: MoveCaret(StepFrom(caret, false, QTextLayout::SkipWords), false); break;
    case EditKey::SelectNextWord: MoveCaret(StepFrom(caret, true, QTextLayout::SkipWords), true); break;
    case EditKey::SelectPreviousWord: MoveCaret(StepFrom(caret, false, QTextLayout::SkipWords), true); break;
    case EditKey::Delete:
        if (!readOnly_)
            Edit([&] { return text_.Delete(StepFrom(text_.Caret(), true)); }, true);
        break;
    case EditKey::DeleteWordBefore:
        if (!readOnly_) {
            MoveCaret(StepFrom(caret, false, QTextLayout::SkipWords), true);
            if (text_.HasSelection())
                Edit([&] { return text_.RemoveSelection(); }, true);
        }
        break;
    case EditKey::DeleteWordAfter:
    case EditKey::DeleteWithWordBefore:
        if (!readOnly_) {
            MoveCaret(StepFrom(caret, does == EditKey::DeleteWordAfter, QTextLayout::SkipWords), true);
            Edit([&] { return text_.Delete(StepFrom(text_.Caret(), true)); }, true);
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
        text_.EndEditRun();
        const EditChange change = text_.Insert(event->commitString());
        text_.EndEditRun();
        Changed(change, true);
    }
    preedit_ = event->preeditString();
    preeditCaret_ = static_cast<int>(preedit_.size());
    preeditCaretHidden_ = false;
    preeditFormats_.clear();
    const int preeditLength = static_cast<int>(preedit_.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            preeditCaret_ = std::clamp(attribute.start, 0, preeditLength);
            preeditCaretHidden_ = attribute.length == 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            const int start = std::clamp(attribute.start, 0, preeditLength);
            const int end = std::clamp(attribute.start + attribute.length, start, preeditLength);
            if (format.isValid() && end > start)
                preeditFormats_.append(QTextLayout::FormatRange{start, end - start, format});
        }
    }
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
    case Qt::ImCurrentSelection:
        return text_.SelectedText().left(2 * Around);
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
    const bool writable = !readOnly_;
    const bool selected = text_.HasSelection();
    auto menu = std::make_unique<QMenu>();
    QAction* action = menu->addAction(tr("&Undo"), this, &TEdit::undo);
    action->setShortcut(QKeySequence::Undo);
    action->setEnabled(writable && text_.CanUndo());
    action = menu->addAction(tr("&Redo"), this, &TEdit::redo);
    action->setShortcut(QKeySequence::Redo);
    action->setEnabled(writable && text_.CanRedo());
    menu->addSeparator();
    action = menu->addAction(tr("Cu&t"), this, &TEdit::cut);
    action->setShortcut(QKeySequence::Cut);
    action->setEnabled(writable && selected);
    action = menu->addAction(tr("&Copy"), this, &TEdit::copy);
    action->setShortcut(QKeySequence::Copy);
    action->setEnabled(selected);
    action = menu->addAction(tr("&Paste"), this, &TEdit::paste);
    action->setShortcut(QKeySequence::Paste);
    action->setEnabled(writable && !QGuiApplication::clipboard()->text().isEmpty());
    action = menu->addAction(tr("Delete"), this, [this] { Edit([this] { return text_.RemoveSelection(); }, true); });
    action->setEnabled(writable && selected);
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
}

void TEdit::dropEvent(QDropEvent* event)
{
    if (readOnly_ || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    MoveCaret(cursorPositionAt(event->position().toPoint()), false);
    insert(event->mimeData()->text());
    event->acceptProposedAction();
    setFocus(Qt::MouseFocusReason);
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
