// SPDX-License-Identifier: MIT
// A read-only multi-line memo: a MemoText model and a view of it that lays
// out and paints only what is visible, however long the text and its lines
// grow. The user can focus it, move the caret, select with mouse and
// keyboard, copy and scroll; only the program changes the text. The view
// handles events and paints; where characters stand is MemoLayout's, where
// the caret goes CaretModel's, what screen readers get MemoAccessible's.
#pragma once

#include "platform/memo/caret_model.h"
#include "platform/memo/memo_layout.h"
#include "platform/memo/memo_text.h"
#include "platform/memo/text_change.h"
#include "platform/memo/text_units.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QRegion>
#include <QString>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QMenu;

namespace platform {

class TMemo : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    // The model's operations. The view catches up after each one, or once
    // at the end of a BeginUpdate / EndUpdate bracket.
    void Clear();
    void AddLine(std::string_view line);
    const std::string& Text() const { return text_.Text(); }
    // Throws EMemoCapacityError past the capacity; the text stays as it was.
    void SetText(std::string text);
    // SetText(Text() + more), at the cost of `more` alone.
    void AppendText(std::string_view more);
    // Appends the pieces of more, which end at the offsets pieceEnds (rising,
    // the last at more's end), in order for as long as each fits the
    // capacity; after the first that does not fit, nothing more, and
    // EMemoCapacityError is thrown, the memo keeping what fitted. The same
    // as appending them one by one, at the cost of one append.
    void AppendWhatFits(std::string_view more, const std::vector<std::size_t>& pieceEnds);

    std::size_t Capacity() const { return text_.Capacity(); }
    void SetCapacity(std::size_t capacity) { text_.SetCapacity(capacity); }

    void BeginUpdate() { ++updateDepth_; }
    void EndUpdate();

    // Lines, counting the (possibly empty) one after the last line break.
    int LineCount() const { return Layout().LineCount(); }

    // Caret and selection, as offsets into the text; the selection runs
    // between the anchor and the caret.
    std::size_t CaretPosition() const { return caret_.Caret(); }
    std::size_t SelectionStart() const { return caret_.SelectionStart(); }
    std::size_t SelectionEnd() const { return caret_.SelectionEnd(); }
    QString SelectedText() const;
    void SetSelection(std::size_t anchor, std::size_t caret);
    void SelectAll();
    void Copy() const;
    // The menu the memo shows on a right click.
    std::unique_ptr<QMenu> CreateContextMenu();

    // Forgets the shaped text kept for painting, so that the next paint
    // shapes afresh (the paint check paints that way).
    void DropShapedText() const { layout_.DropShapedText(); }

    // Geometry in the viewport's coordinates.
    QRect CharacterRect(std::size_t offset) const;
    // The union of the rectangles of the characters from start to end (one
    // past the last), at the cost of two characters a line.
    QRect RangeRect(std::size_t start, std::size_t end) const;
    std::size_t OffsetAt(QPoint point) const;
    void EnsureVisible(std::size_t offset);

    // The display line that holds the character at offset (inside the
    // text), for screen readers: the memo's lines cut to the view's width
    // (see text_units.h).
    TextSpan DisplayLineHolding(std::size_t offset) const;
    // The width display lines fit, in pixels.
    double DisplayLineRoom() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void TextReplaced();
    void IndexReplacedText();
    void IndexAppendedText(std::size_t before);
    // The layout of the text as it is now, brought up to date first if it
    // waited for an update to end.
    const MemoLayout& Layout() const;
    void CatchUpLayout() const;
    // The rows of a view at the top left whose characters in view differ
    // between the text before and the text now.
    QRegion RowsThatDiffer(std::string_view before) const;
    // Tells screen readers of a change from the text before.
    void Tell(const TextChange& change, std::string_view before);
    // Brings scroll bars, screen and screen readers up to date with the text.
    void Present();
    void UpdateScrollBars();
    // Moves the caret as the model does, then scrolls it into view, repaints
    // and tells screen readers.
    void MoveCaret(std::size_t to, bool select);
    void CaretMoved(std::size_t before, bool hadSelection);

    int FullyVisibleLines() const;

    MemoText text_;
    // Laid out from the text; it may follow the text late (see TextReplaced).
    mutable MemoLayout layout_;
    mutable bool layoutBehind_ = false;
    CaretModel caret_;
    int updateDepth_ = 0;
    // What changed since the view last presented the text.
    static constexpr std::size_t NothingAppended = std::string::npos;
    bool replaced_ = false;
    std::size_t appendedFrom_ = NothingAppended;
    // The text and caret the view last presented, while a replacement waits
    // to be presented.
    std::string presentedText_;
    CaretModel presentedCaret_;

    bool selecting_ = false;
    double shapedForScale_ = 0;
    // While a drag selection is held outside the view, the view keeps
    // scrolling towards the pointer, as text views do.
    QBasicTimer autoScroll_;
    QPoint dragPoint_;
};

// Brackets a run of changes to a memo so that its view catches up once, when
// the bracket ends, also when an exception ends it.
class MemoUpdate {
public:
    explicit MemoUpdate(TMemo& memo) : memo_(memo) { memo_.BeginUpdate(); }
    ~MemoUpdate() { memo_.EndUpdate(); }
    MemoUpdate(const MemoUpdate&) = delete;
    MemoUpdate& operator=(const MemoUpdate&) = delete;

private:
    TMemo& memo_;
};

} // namespace platform
