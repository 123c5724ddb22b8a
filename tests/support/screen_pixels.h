// SPDX-License-Identifier: MIT
// What the window system shows of a widget, for the tests that hold what
// reaches the screen to a full rendering of the widget: a widget that asks
// for too little repainting after a change leaves old pixels there, which a
// fresh rendering never shows.
#pragma once

#include "tests/support/deadline.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

namespace screen_pixels {

// A fresh rendering of the widget.
inline QImage Rendered(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The widget's window's pixels as the platform holds them, which only
// painting changes. On X, the X server's; offscreen, the window's image (at
// the scale the test runs at, which the offscreen platform's grab of a
// window does not take).
inline QImage Shown(QWidget* widget)
{
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    if (QGuiApplication::platformName() == u"offscreen") {
        const auto* image = window->backingStore() ? dynamic_cast<const QImage*>(window->backingStore()->paintDevice()) : nullptr;
        if (!image)
            return QImage();
        const qreal scale = image->devicePixelRatio();
        return image->copy(QRectF(QPointF(at) * scale, QSizeF(widget->size()) * scale).toRect())
            .convertToFormat(QImage::Format_RGB32);
    }
    return widget->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Whether what the window system shows of a widget comes to be a full
// rendering of it, once its events are taken.
inline bool ShowsItsRendering(QWidget* widget)
{
    return deadline::WaitFor([widget] { return Shown(widget) == Rendered(widget); });
}

// Where two images first differ, for a failure's message.
inline QString FirstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("pixel (%1, %2)").arg(x).arg(y);
    return QString();
}

} // namespace screen_pixels
