// SPDX-License-Identifier: MIT
#include "platform/memo/memo_scroll_bar.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QtDebug>

#include <QEvent>
#include <QHoverEvent>
#include <QStyleOptionSlider>

namespace platform {

MemoScrollBar::MemoScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

MemoScrollBar::DrawnState MemoScrollBar::CurrentDrawnState() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    DrawnState drawn;
    drawn.thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    drawn.state = option.state;
    drawn.empty = option.minimum == option.maximum;
    drawn.atMinimum = option.sliderValue == option.minimum;
    drawn.atMaximum = option.sliderValue == option.maximum;
    return drawn;
}

bool MemoScrollBar::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool handled = QScrollBar::event(event);
    if (type == QEvent::HoverEnter || type == QEvent::HoverMove || type == QEvent::HoverLeave) {
        QStyle::SubControl hovered = QStyle::SC_None;
        if (type != QEvent::HoverLeave) {
            QStyleOptionSlider option;
            initStyleOption(&option);
            hovered = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option,
                                                     static_cast<QHoverEvent*>(event)->position().toPoint(), this);
        }
        // Qt repaints the controls the pointer left and entered; a style
        // draws a hovered control a pixel past its rectangle, so the bar
        // is repainted whole when the control under the pointer changes.
        if (hovered != hovered_)
            update();
        hovered_ = hovered;
    }
    return handled;
}

void MemoScrollBar::sliderChange(SliderChange change)
{
    // A value change always repaints; a new range or step repaints only
    // when it moves the thumb or changes what the bar shows. An update
    // already asked for paints the bar as it is now anyway.
    if (change != SliderValueChange && painted_ && *painted_ == CurrentDrawnState())
        return;
    QScrollBar::sliderChange(change);
}

void MemoScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    painted_ = CurrentDrawnState();
}

bool TakeMemoScrollBars(QAbstractScrollArea* area, const char* relayoutSlot)
{
    auto* vertical = new MemoScrollBar(Qt::Vertical);
    auto* horizontal = new MemoScrollBar(Qt::Horizontal);
    area->setVerticalScrollBar(vertical);
    area->setHorizontalScrollBar(horizontal);
    const QByteArray slot = QByteArray::number(QSLOT_CODE) + relayoutSlot;
    bool cut = true;
    for (QScrollBar* bar : {static_cast<QScrollBar*>(vertical), static_cast<QScrollBar*>(horizontal)})
        cut = QObject::disconnect(bar, SIGNAL(rangeChanged(int,int)), area, slot.constData()) && cut;
    if (cut)
        return true;
    qWarning("Ordanex: the scroll area's relayout could not be cut; the memo takes Qt's own scroll bars");
    area->setVerticalScrollBar(new QScrollBar(Qt::Vertical));
    area->setHorizontalScrollBar(new QScrollBar(Qt::Horizontal));
    return false;
}

} // namespace platform
