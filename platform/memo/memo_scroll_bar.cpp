// SPDX-License-Identifier: MIT
#include "platform/memo/memo_scroll_bar.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QtDebug>

#include <QBackingStore>
#include <QEvent>
#include <QHoverEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>

namespace platform {
namespace {

// How far past its rectangle a style draws a thumb or an arrow: Fusion's
// thumb takes one pixel more on the side towards the groove's edge.
constexpr int DrawnMargin = 2;
// Looks kept: a click that changes N by turns shows two.
constexpr std::size_t KeptLooks = 4;

// The format of the pixels the window is painted into, so that a look
// drawn into an image of it is the same to the bit as one drawn in place.
QImage::Format WindowFormat(const QWidget* widget)
{
    QBackingStore* store = widget->window()->backingStore();
    const auto* image = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
    return image ? image->format() : QImage::Format_ARGB32_Premultiplied;
}

} // namespace

MemoScrollBar::MemoScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

MemoScrollBar::DrawnState MemoScrollBar::CurrentDrawnState() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    DrawnState drawn;
    QStyle* const drawing = style();
    drawn.thumb = drawing->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    drawn.subtractArrow = drawing->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, this);
    drawn.addArrow = drawing->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, this);
    drawn.state = option.state;
    drawn.empty = option.minimum == option.maximum;
    drawn.atMinimum = option.sliderValue == option.minimum;
    drawn.atMaximum = option.sliderValue == option.maximum;
    return drawn;
}

QRegion MemoScrollBar::Differences(const DrawnState& shown, const DrawnState& now) const
{
    if (shown.state != now.state || shown.empty != now.empty || shown.subtractArrow != now.subtractArrow ||
        shown.addArrow != now.addArrow)
        return rect();
    const auto drawnAt = [this](const QRect& control) {
        return control.adjusted(-DrawnMargin, -DrawnMargin, DrawnMargin, DrawnMargin) & rect();
    };
    QRegion changed;
    if (shown.thumb != now.thumb)
        changed = QRegion(drawnAt(shown.thumb)) + drawnAt(now.thumb);
    if (shown.atMinimum != now.atMinimum)
        changed += drawnAt(now.subtractArrow);
    if (shown.atMaximum != now.atMaximum)
        changed += drawnAt(now.addArrow);
    return changed;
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
    switch (type) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
        looks_.clear();
        TakeOpacity();
        break;
    case QEvent::Resize:
    case QEvent::EnabledChange:
        TakeOpacity();
        break;
    default:
        break;
    }
    return handled;
}

void MemoScrollBar::mousePressEvent(QMouseEvent* event)
{
    pressed_ = true;
    QScrollBar::mousePressEvent(event);
}

void MemoScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    QScrollBar::mouseReleaseEvent(event);
    pressed_ = event->buttons() != Qt::NoButton;
}

bool MemoScrollBar::LookKey::operator==(const LookKey& other) const
{
    return size == other.size && scale == other.scale && minimum == other.minimum && maximum == other.maximum &&
           position == other.position && value == other.value && pageStep == other.pageStep &&
           singleStep == other.singleStep && upsideDown == other.upsideDown && state == other.state;
}

bool MemoScrollBar::ShowsAKeptLook() const
{
    return PaintsItsWholeRect() && !pressed_ && !underMouse() && !isSliderDown() &&
           !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this);
}

MemoScrollBar::LookKey MemoScrollBar::CurrentLookKey() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    LookKey key;
    key.size = size();
    key.scale = devicePixelRatioF();
    key.minimum = option.minimum;
    key.maximum = option.maximum;
    key.position = option.sliderPosition;
    key.value = option.sliderValue;
    key.pageStep = option.pageStep;
    key.singleStep = option.singleStep;
    key.upsideDown = option.upsideDown;
    key.state = option.state;
    return key;
}

const QImage& MemoScrollBar::CurrentLook()
{
    const LookKey key = CurrentLookKey();
    const auto kept = std::find_if(looks_.begin(), looks_.end(), [&](const Look& look) { return look.key == key; });
    if (kept != looks_.end()) {
        std::rotate(looks_.begin(), kept, kept + 1);
        return looks_.front().image;
    }
    // Drawn as QScrollBar draws itself with nothing pressed or hovered, with
    // a painter set up as one on the widget would be.
    QImage image((QSizeF(key.size) * key.scale).toSize(), WindowFormat(this));
    image.setDevicePixelRatio(key.scale);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setPen(palette().color(foregroundRole()));
        painter.setBackground(palette().brush(backgroundRole()));
        painter.setFont(font());
        painter.setLayoutDirection(layoutDirection());
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        option.activeSubControls = QStyle::SC_None;
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    }
    if (looks_.size() >= KeptLooks)
        looks_.pop_back();
    looks_.insert(looks_.begin(), Look{key, std::move(image)});
    return looks_.front().image;
}

void MemoScrollBar::TakeOpacity()
{
    // The bar drawn alone on a transparent image: where the style leaves a
    // pixel unpainted (some styles draw a narrower groove, or round its
    // ends), what is under the bar shows through, and has to be painted.
    // Rendering first sends the bar the resize it may have pending, which
    // asks again: the bar is then drawn again at its new size.
    if (probing_) {
        probeAgain_ = true;
        return;
    }
    do {
        probeAgain_ = false;
        if (size().isEmpty())
            return;
        const qreal scale = devicePixelRatioF();
        QImage alone((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        alone.setDevicePixelRatio(scale);
        alone.fill(Qt::transparent);
        probing_ = true;
        render(&alone, QPoint(), QRegion(), QWidget::RenderFlags());
        probing_ = false;
        bool whole = true;
        for (int y = 0; y < alone.height() && whole; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(alone.constScanLine(y));
            whole = std::all_of(line, line + alone.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; });
        }
        setAttribute(Qt::WA_OpaquePaintEvent, whole);
    } while (probeAgain_);
}

void MemoScrollBar::sliderChange(SliderChange change)
{
    // A style that shows its bars for a moment on a change (transient
    // ones) is left to Qt's own handling; otherwise what is repainted is
    // where the thumb and arrows were and are. An update already asked for
    // paints the bar as it is now anyway.
    if (!painted_ || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
        QScrollBar::sliderChange(change);
        return;
    }
    const QRegion changed = Differences(*painted_, CurrentDrawnState());
    if (!changed.isEmpty())
        update(changed);
}

void MemoScrollBar::paintEvent(QPaintEvent* event)
{
    if (probing_ || !ShowsAKeptLook()) {
        QScrollBar::paintEvent(event);
    } else {
        // Copied rectangle by rectangle: a copy clipped to one rectangle is
        // a plain copy of lines, one clipped to a region goes pixel run by
        // pixel run.
        const QImage& look = CurrentLook();
        QPainter painter(this);
        for (const QRect& rect : event->region()) {
            painter.setClipRect(rect);
            painter.drawImage(QPoint(0, 0), look);
        }
    }
    if (!probing_)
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
