// SPDX-License-Identifier: MIT
// A read-only multi-line memo: the widget. It takes the user's input
// (keys, mouse, wheel, menu), holds the focus, and owns the geometry: the
// scroll bars, where a character stands in the viewport and which one a
// point is on. What the text is and what the view and screen readers are
// shown of it after a change is the presenter's (MemoPresenter); how rows
// look, the renderer's (MemoRenderer); where the caret goes, CaretModel's;
// what screen readers can ask, MemoAccessible's.
#pragma once

#include "platform/memo/memo_presenter.h"
#include "platform/text/text_units.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QMenu;

namespace platform {

class TMemo : public QAbstractScrollArea, private MemoPresenter::View {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    // The model's operations. The view catches up after each one, or once
    // at the end of a BeginUpdate / EndUpdate bracket.
    void Clear() { presenter_.Clear(); }
    void AddLine(std::string_view line) { presenter_.AddLine(line); }
    const std::string& Text() const { return presenter_.Text(); }
    // Throws EMemoCapacityError past the capacity; the text stays as it was.
    void SetText(std::string text) { presenter_.SetText(std::move(text)); }
    // SetText(Text() + more), at the cost of `more` alone.
    void AppendText(std::string_view more) { presenter_.AppendText(more); }
    // Appends the pieces of more, which end at the offsets pieceEnds (rising,
    // the last at more's end), in order for as long as each fits the
    // capacity; after the first that does not fit, nothing more, and
    // EMemoCapacityError is thrown, the memo keeping what fitted. The same
    // as appending them one by one, at the cost of one append.
    void AppendWhatFits(std::string_view more, const std::vector<std::size_t>& pieceEnds)
    {
        presenter_.AppendWhatFits(more, pieceEnds);
    }

    std::size_t Capacity() const { return presenter_.Capacity(); }
    void SetCapacity(std::size_t capacity) { presenter_.SetCapacity(capacity); }

    void BeginUpdate() { presenter_.BeginUpdate(); }
    void EndUpdate() { presenter_.EndUpdate(); }

    // Lines, counting the (possibly empty) one after the last line break.
    int LineCount() const { return presenter_.Layout().LineCount(); }

    // Caret and selection, as offsets into the text; the selection runs
    // between the anchor and the caret.
    std::size_t CaretPosition() const { return presenter_.Caret().Caret(); }
    std::size_t SelectionStart() const { return presenter_.Caret().SelectionStart(); }
    std::size_t SelectionEnd() const { return presenter_.Caret().SelectionEnd(); }
    QString SelectedText() const;
    void SetSelection(std::size_t anchor, std::size_t caret);
    void SelectAll();
    void Copy() const;
    // The menu the memo shows on a right click.
    std::unique_ptr<QMenu> CreateContextMenu();

    // Forgets the shaped text kept for painting, so that the next paint
    // shapes afresh (the paint check paints that way).
    void DropShapedText() const { presenter_.DropShapedText(); }

    // Geometry in the viewport's coordinates.
    QRect CharacterRect(std::size_t offset) const;
    // The union of the rectangles of the characters from start to end (one
    // past the last), at the cost of two characters a line.
    QRect RangeRect(std::size_t start, std::size_t end) const;
    std::size_t OffsetAt(QPoint point) const;
    // The character whose box holds the point, if any: not the nearest
    // caret position, which OffsetAt gives.
    std::optional<std::size_t> CharacterAt(QPoint point) const;
    void EnsureVisible(std::size_t offset);

    // The reader line that holds the character at offset (inside the
    // text), for screen readers: the memo's lines cut to the view's width
    // where the view and the caret are, and coarsely elsewhere (see
    // text_units.h).
    TextSpan ReaderLineHolding(std::size_t offset) const;
    // What is read of a line in display lines: the columns in view, and the
    // caret's on its line.
    ReadColumns ReadColumnsOf(int line) const;
    // The width display lines fit, in pixels.
    double DisplayLineWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The caret's box, as a text view answers it: Qt opens a menu asked
    // for by the keyboard there.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // The selection, where there is one, into the X primary selection.
    void CopyToPrimarySelection() const;
    // The presenter's view.
    MemoViewPlace Place() const override;
    QRect ViewRect() const override;
    void ExtentChanged() override;
    void ScrollToStart() override;
    void CaretChanged() override;
    void Repaint(const QRegion& area) override;
    void RepaintAll() override;
    bool ScreenReadersListen() const override;
    void TellScreenReaders(QAccessibleEvent& event) override;

    void MoveCaret(std::size_t to, bool select) { presenter_.MoveCaret(to, select); }
    // What a mouse gesture selects by, as in Qt's text views: characters
    // after a press, words after a double click, rows after a triple one.
    enum class SelectionUnit { Character, Word, Row };
    TextSpan SpanAt(std::size_t offset, SelectionUnit unit) const;
    // A held gesture's selection, from where it began to the unit at offset.
    void SelectTo(std::size_t offset);
    // The same to the unit under the pointer, the view left where it is: a
    // drag scrolls the view by steps of its own.
    void SelectToPointer();
    // Both scroll bars, from the text's extent and the viewport's size.
    void UpdateScrollBars();
    int FullyVisibleLines() const;

    MemoPresenter presenter_;
    bool selecting_ = false;
    SelectionUnit selectionUnit_ = SelectionUnit::Character;
    // The word or row the gesture began on, which stays selected.
    TextSpan gestureStart_{0, 0};
    // A press this soon after a double click, near it, is a triple click.
    QBasicTimer tripleClick_;
    QPoint tripleClickPoint_;
    double shapedForScale_ = 0;
    // While a drag selection is held outside the view, the view keeps
    // scrolling towards the pointer, as text views do.
    QBasicTimer autoScroll_;
    QPoint dragPoint_;
    bool followingPointer_ = false;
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
