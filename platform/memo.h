// A read-only multi-line memo: a MemoText model and a view of it that lays
// out and paints only what is visible, however long the text and its lines
// grow. The user can focus it, move the caret, select with mouse and
// keyboard, copy and scroll; only the program changes the text.
#pragma once

#include "line_layout_index.h"
#include "memo_text.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QMenu;
class QTextLayout;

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

    std::size_t Capacity() const { return text_.Capacity(); }
    void SetCapacity(std::size_t capacity) { text_.SetCapacity(capacity); }

    void BeginUpdate() { ++updateDepth_; }
    void EndUpdate();

    // Lines, counting the (possibly empty) one after the last line break.
    int LineCount() const { return index_.LineCount(); }

    // Caret and selection, as offsets into the text; the selection runs
    // between the anchor and the caret.
    std::size_t CaretPosition() const { return caret_; }
    std::size_t SelectionStart() const { return std::min(anchor_, caret_); }
    std::size_t SelectionEnd() const { return std::max(anchor_, caret_); }
    QString SelectedText() const;
    void SetSelection(std::size_t anchor, std::size_t caret);
    void SelectAll();
    void Copy() const;
    // The menu the memo shows on a right click; the caller owns it.
    QMenu* CreateContextMenu();

    // Geometry in the viewport's coordinates.
    QRect CharacterRect(std::size_t offset) const;
    std::size_t OffsetAt(QPoint point) const;
    void EnsureVisible(std::size_t offset);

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
    struct Segment;

    void TextReplaced();
    void IndexReplacedText();
    void IndexAppendedText(std::size_t before);
    // Brings scroll bars, screen and screen readers up to date with the text.
    void Present();
    void UpdateScrollBars();
    void MoveCaret(std::size_t to, bool select, bool keepGoalX = false);

    int LineHeight() const;
    int FullyVisibleLines() const;
    std::size_t ColumnOf(int line, std::size_t offset) const;
    // Lays out columns [from, to) of a line, from the chunk boundary before `from`.
    Segment LayOut(int line, std::size_t from, std::size_t to) const;
    double XOfColumn(int line, std::size_t column) const;
    std::size_t ColumnAtX(int line, double x) const;
    std::size_t WordStartBefore(std::size_t offset) const;
    std::size_t WordEndAfter(std::size_t offset) const;
    std::size_t VerticalTarget(int lines);

    void UpdateFontMetrics();
    double Advance(char c) const;

    MemoText text_;
    // Text is laid out without kerning, so that a run is exactly as wide as
    // its characters' advances and the index can add them up per character.
    QFont layoutFont_;
    QFontMetricsF metrics_;
    static constexpr double UnknownAdvance = -1;
    mutable std::array<double, 256> advances_{};
    LineLayoutIndex index_;
    int updateDepth_ = 0;
    // What changed since the view last presented the text.
    static constexpr std::size_t NothingAppended = std::string::npos;
    bool replaced_ = false;
    std::size_t appendedFrom_ = NothingAppended;
    // The text before the pending replacement, for screen readers.
    QString replacedText_;

    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    // The x the caret keeps to while it moves up and down.
    std::optional<double> goalX_;
    bool selecting_ = false;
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
