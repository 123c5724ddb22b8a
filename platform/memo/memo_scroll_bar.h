// SPDX-License-Identifier: MIT
// A memo's scroll bar. It repaints on a change of its range or steps only
// when what it shows changes: the magnitude line grows with every click,
// which moves the range of its horizontal bar each time, while the thumb,
// once at its least length, stays where it is.
#pragma once

#include <QRect>
#include <QScrollBar>
#include <QStyle>

#include <optional>

namespace platform {

class MemoScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit MemoScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the style draws from: where the thumb stands, the state, and
    // whether there is anywhere to scroll and whether the value stands at
    // an end (styles grey out the arrows there).
    struct Look {
        QRect thumb;
        QStyle::State state;
        bool empty = false;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look& other) const
        {
            return thumb == other.thumb && state == other.state && empty == other.empty &&
                   atMinimum == other.atMinimum && atMaximum == other.atMaximum;
        }
    };
    Look CurrentLook() const;

    std::optional<Look> painted_;
};

} // namespace platform
