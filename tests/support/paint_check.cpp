// SPDX-License-Identifier: MIT
#include "tests/support/paint_check.h"

#include "platform/edit/edit.h"
#include "platform/memo/memo.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <QtDebug>

#include <algorithm>

namespace paint_check {
using platform::TEdit;
using platform::TMemo;

namespace {

bool painting = false;

// The window as it stands on the screen: what its backing store holds,
// which only painting changes.
const QImage* Shown(QWidget* window)
{
    // A window not on the screen has no pixels there yet (and asking its
    // backing store for them crashes on X at a scale other than 1).
    if (!window->windowHandle() || !window->windowHandle()->isExposed())
        return nullptr;
    QBackingStore* store = window->backingStore();
    return store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
}

// A widget by its class and name, and the ones it is in up to the first
// that the program named ("QWidget qt_scrollarea_viewport in
// platform::TMemo Memo2").
QString Describe(const QWidget* widget)
{
    QStringList chain;
    for (const QWidget* in = widget; in; in = in->parentWidget()) {
        QString part = QString::fromLatin1(in->metaObject()->className());
        if (!in->objectName().isEmpty())
            part += QLatin1Char(' ') + in->objectName();
        chain << part;
        if (!in->objectName().isEmpty() && !in->objectName().startsWith(QLatin1String("qt_")))
            break;
    }
    return chain.join(QStringLiteral(" in "));
}

// Delivers each update request a widget gets, then checks its window.
class AfterEveryPaintCycle : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest || !receiver->isWidgetType() || event == delivering_)
            return false;
        QEvent* const outer = delivering_;
        delivering_ = event;
        QCoreApplication::sendEvent(receiver, event);
        delivering_ = outer;
        CheckPaintCycle(static_cast<QWidget*>(receiver));
        return true;
    }

private:
    // The update request being delivered now (nested ones are checked too).
    QEvent* delivering_ = nullptr;
};

} // namespace

bool Painting() { return painting; }

void CheckEveryPaintCycle()
{
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new AfterEveryPaintCycle(application));
}

void CheckPaintCycle(QWidget* window)
{
    if (!window || !window->isWindow() || !window->isVisible() || painting)
        return;
    const QImage* shownImage = Shown(window);
    if (!shownImage || shownImage->isNull())
        return;
    const QImage shown = shownImage->copy();
    const qreal scale = shown.devicePixelRatio();

    for (TMemo* memo : window->findChildren<TMemo*>())
        memo->DropShapedText();
    for (TEdit* edit : window->findChildren<TEdit*>())
        edit->DropShapedText();
    QImage fresh(shown.size(), shown.format());
    fresh.setDevicePixelRatio(scale);
    fresh.fill(Qt::transparent);
    painting = true;
    window->render(&fresh, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painting = false;

    // Qt's own line edits and text views, which tests set beside the input
    // box and the memos to hold them to, are not checked: what they show
    // may change between two paints with nothing changed (a line edit's
    // scroll rule settles over more than one paint; a text view on X11
    // paints its first rows afresh once its window is active), and the
    // program has neither.
    QRegion unchecked;
    const auto leaveUnchecked = [&](const QWidget* widget) {
        if (widget->isVisible())
            unchecked += QRect(widget->mapTo(window, QPoint(0, 0)) * scale, widget->size() * scale);
    };
    for (const QLineEdit* lineEdit : window->findChildren<QLineEdit*>())
        leaveUnchecked(lineEdit);
    for (const QPlainTextEdit* textView : window->findChildren<QPlainTextEdit*>())
        leaveUnchecked(textView);

    // Where the two differ, in device pixels.
    int left = shown.width(), top = shown.height(), right = -1, bottom = -1;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if (a[x] != b[x] && !unchecked.contains(QPoint(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return;
    const QRect differs(QPoint(int(left / scale), int(top / scale)),
                        QPoint(int(right / scale), int(bottom / scale)));

    const QWidget* at = window->childAt(differs.topLeft());
    qFatal("paint check: %s shows a %d x %d rectangle at %d, %d of its window that a full repaint "
           "paints otherwise",
           qPrintable(Describe(at ? at : window)), differs.width(), differs.height(), differs.x(),
           differs.y());
}

} // namespace paint_check
