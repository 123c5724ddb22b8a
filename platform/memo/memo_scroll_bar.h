// SPDX-License-Identifier: MIT
// A memo's scroll bar. It repaints what a change of its range, steps or
// value changes on it, and nothing else: the magnitude line grows with every
// click, which moves the range of its horizontal bar each time, while the
// thumb, once at its least length, stays where it is; and a click that
// lists fewer or more rows moves Memo1's thumb by a pixel or two, which is
// all of its vertical bar that changes. It also keeps the last few looks the
// style drew it in, as images: clicks that change N by turns show the same
// two again and again, and a look kept is copied where drawing it afresh
// costs Qt's raster engine a hand-off of every long line and gradient of the
// bar to its pooled threads and a wait for them.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>

#include <optional>
#include <vector>

class QAbstractScrollArea;

namespace platform {

class MemoScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit MemoScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Whether the bar paints every pixel of itself in the style it has, so
    // that nothing under it is painted when it repaints.
    bool PaintsItsWholeRect() const { return testAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    bool event(QEvent* event) override;
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // What the style draws from: where the thumb stands, the state, and
    // whether there is anywhere to scroll and whether the value stands at
    // an end (styles grey out the arrows there).
    struct DrawnState {
        QRect thumb;
        QRect subtractArrow;
        QRect addArrow;
        QStyle::State state;
        bool empty = false;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const DrawnState& other) const
        {
            return thumb == other.thumb && subtractArrow == other.subtractArrow &&
                   addArrow == other.addArrow && state == other.state && empty == other.empty &&
                   atMinimum == other.atMinimum && atMaximum == other.atMaximum;
        }
    };
    DrawnState CurrentDrawnState() const;
    // Where what the bar shows in one state differs from what it shows in
    // the other; the whole bar when more than the thumb and arrows differ.
    QRegion Differences(const DrawnState& shown, const DrawnState& now) const;
    // Takes whether the style paints the bar whole, as it is drawn now.
    void TakeOpacity();

    // Everything the style draws the bar from when nothing on it is
    // pressed or hovered; the style, palette and font are the same for
    // every look kept (a change of them drops them all).
    struct LookKey {
        QSize size;
        qreal scale = 1;
        int minimum = 0;
        int maximum = 0;
        int position = 0;
        int value = 0;
        int pageStep = 0;
        int singleStep = 0;
        bool upsideDown = false;
        QStyle::State state;
        bool operator==(const LookKey& other) const;
    };
    struct Look {
        LookKey key;
        QImage image;
    };
    // Whether the bar as it stands now can be shown from a kept look: the
    // style paints all of it (so the look holds every pixel) and shows no
    // press or hover (which Qt keeps to itself).
    bool ShowsAKeptLook() const;
    LookKey CurrentLookKey() const;
    // The look of the bar as it stands now, drawn as Qt draws a scroll bar
    // that nothing is pressed or hovered on, unless it is kept.
    const QImage& CurrentLook();

    std::optional<DrawnState> painted_;
    QStyle::SubControl hovered_ = QStyle::SC_None;
    bool probing_ = false;
    bool probeAgain_ = false;
    bool pressed_ = false;
    std::vector<Look> looks_; // the most recently shown first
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
