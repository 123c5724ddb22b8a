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

class QAbstractScrollArea;

namespace platform {

class MemoScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit MemoScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the style draws from: where the thumb stands, the state, and
    // whether there is anywhere to scroll and whether the value stands at
    // an end (styles grey out the arrows there).
    struct DrawnState {
        QRect thumb;
        QStyle::State state;
        bool empty = false;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const DrawnState& other) const
        {
            return thumb == other.thumb && state == other.state && empty == other.empty &&
                   atMinimum == other.atMinimum && atMaximum == other.atMaximum;
        }
    };
    DrawnState CurrentDrawnState() const;

    std::optional<DrawnState> painted_;
    QStyle::SubControl hovered_ = QStyle::SC_None;
};

// Gives a scroll area with both bars always on MemoScrollBars, and stops it
// from laying its children out again on every new range (which shows or
// hides bars that never show or hide here, and repaints both bars and the
// frame). That relayout is a private slot of Qt's, relayoutSlot: if Qt
// connects it some other way and it cannot be cut, the area gets Qt's plain
// scroll bars, whose paints the relayout's would repeat anyway, with a
// warning. Returns whether the MemoScrollBars took.
bool TakeMemoScrollBars(QAbstractScrollArea* area, const char* relayoutSlot = "_q_showOrHideScrollBars()");

} // namespace platform
