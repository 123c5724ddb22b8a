// A multi-line memo: a MemoText model shown in a Qt text view. The model
// holds the truth; the view is brought up to date after every change, or
// once at the end of a BeginUpdate / EndUpdate bracket.
#pragma once

#include "memo_text.h"

#include <QPlainTextEdit>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    void Clear();
    void AddLine(std::string_view line);
    const std::string& Text() const { return text_.Text(); }
    // Throws EMemoCapacityError past the capacity; the text stays as it was.
    void SetText(std::string text);
    // SetText(Text() + more), at the cost of `more` alone.
    void AppendText(std::string_view more);

    std::size_t Capacity() const { return text_.Capacity(); }
    void SetCapacity(std::size_t capacity) { text_.SetCapacity(capacity); }

    // Holds back the view's updates until the matching EndUpdate.
    void BeginUpdate() { ++updateDepth_; }
    void EndUpdate();

private:
    void TextReplaced();
    void UpdateView();

    MemoText text_;
    int updateDepth_ = 0;
    // How much of the model's text the view shows, and whether the model
    // changed other than by appending since the view last caught up.
    std::size_t shownLength_ = 0;
    bool replaced_ = false;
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
