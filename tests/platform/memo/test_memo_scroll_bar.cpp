// SPDX-License-Identifier: MIT
// A memo's scroll bar against Qt's own: the same ranges, values, steps,
// lengths, enabled states, colours and a pointer passing over, given in
// seeded random order to a MemoScrollBar and to a QScrollBar beside it; after
// each, what the screen shows of the memo's bar (repainted where it changed,
// from a kept look or drawn afresh) must be what Qt's bar is drawn as. In
// Fusion and Windows, and in a style that leaves the bar's edges unpainted,
// so that what is under the bar shows through. ORDANEX_SCROLL_BAR_FUZZ_STEPS
// (300 by default) and ORDANEX_SCROLL_BAR_FUZZ_SEED set the run.
#include "platform/memo/memo_scroll_bar.h"
#include "tests/qt_test_main.h"
#include "tests/support/deadline.h"
#include "tests/support/fuzz_steps.h"
#include "tests/support/paint_check.h"
#include "tests/support/paint_settled.h"
#include "tests/support/screen_pixels.h"

#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QRandomGenerator>
#include <QStyleFactory>
#include <QStyleOptionComplex>
#include <QtTest>

#include <memory>

using platform::MemoScrollBar;

namespace {

// Fusion, with a bar's outermost two pixels left unpainted.
class EdgelessBarStyle : public QProxyStyle {
public:
    EdgelessBarStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control != CC_ScrollBar)
            return QProxyStyle::drawComplexControl(control, option, painter, widget);
        painter->save();
        painter->setClipRect(option->rect.adjusted(2, 2, -2, -2), Qt::IntersectClip);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        painter->restore();
    }
};

std::unique_ptr<QStyle> MakeStyle(const QString& name)
{
    if (name == u"edgeless")
        return std::make_unique<EdgelessBarStyle>();
    return std::unique_ptr<QStyle>(QStyleFactory::create(name));
}

// Counts the paint events a widget gets, and the area they ask for (not the
// paint check's own fresh paintings, in a build that checks every paint).
class PaintCount : public QObject {
public:
    int paints = 0;
    QRegion painted;
    void Reset()
    {
        paints = 0;
        painted = QRegion();
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !paint_check::Painting()) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// Bars in one window (so that they share its active state), on a background
// of the window's colour that shows where the style leaves pixels unpainted.
struct BarWindow {
    QWidget window;
    explicit BarWindow(QStyle* style) : style_(style)
    {
        window.setAutoFillBackground(true);
        window.resize(800, 800);
    }
    QScrollBar* Take(QScrollBar* bar, const QPoint& at)
    {
        bar->setParent(&window);
        bar->setStyle(style_);
        bar->move(at);
        return bar;
    }

private:
    QStyle* style_;
};

void SetLength(QScrollBar* bar, int length)
{
    const int thickness = bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    bar->resize(bar->orientation() == Qt::Vertical ? QSize(thickness, length) : QSize(length, thickness));
}

} // namespace

class TestMemoScrollBar : public QObject {
    Q_OBJECT

private slots:
    void showsWhatQtsBarShows_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<Qt::Orientation>("orientation");
        for (const char* style : {"Fusion", "Windows", "edgeless"}) {
            QTest::addRow("%s, vertical", style) << QString::fromLatin1(style) << Qt::Vertical;
            QTest::addRow("%s, horizontal", style) << QString::fromLatin1(style) << Qt::Horizontal;
        }
    }

    void showsWhatQtsBarShows()
    {
        QFETCH(QString, style);
        QFETCH(Qt::Orientation, orientation);
        const std::unique_ptr<QStyle> drawing = MakeStyle(style);
        QVERIFY(drawing);
        BarWindow both(drawing.get());
        auto* memoBar = new MemoScrollBar(orientation);
        both.Take(memoBar, QPoint(20, 20));
        QScrollBar* const qtBar =
            both.Take(new QScrollBar(orientation), orientation == Qt::Vertical ? QPoint(400, 20) : QPoint(20, 400));
        QScrollBar* const bars[] = {memoBar, qtBar};
        for (QScrollBar* bar : bars) {
            SetLength(bar, 240);
            bar->setRange(0, 100);
        }
        both.window.show();
        QVERIFY(deadline::WaitForExposed(&both.window));
        // A style that paints the whole bar lets nothing under it be
        // repainted; one that leaves pixels unpainted has it repainted.
        QCOMPARE(memoBar->PaintsItsWholeRect(), style != u"edgeless");

        const int steps = fuzz::Setting("ORDANEX_SCROLL_BAR_FUZZ_STEPS", 300);
        const quint32 seed = quint32(fuzz::Setting("ORDANEX_SCROLL_BAR_FUZZ_SEED", 20270103));
        QRandomGenerator random(seed);
        enum Step { Range, Value, PageStep, Length, Enabled, PointerOver, Colours };
        const std::pair<Step, int> weights[] = {{Range, 8},   {Value, 8},       {PageStep, 3}, {Length, 2},
                                                {Enabled, 1}, {PointerOver, 2}, {Colours, 1}};
        const QPalette light = both.window.palette();
        QPalette dark = light;
        dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x38));
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x28));
        dark.setColor(QPalette::Dark, QColor(0x10, 0x10, 0x10));
        for (int step = 0; step < steps; ++step) {
            const Step what = fuzz::Weighted(random, weights);
            QString did;
            switch (what) {
            case Range: {
                const int minimum = random.bounded(3) == 0 ? random.bounded(50) : 0;
                const int maximum = minimum + (random.bounded(6) == 0 ? 0 : random.bounded(2000));
                for (QScrollBar* bar : bars)
                    bar->setRange(minimum, maximum);
                did = QStringLiteral("range %1..%2").arg(minimum).arg(maximum);
                break;
            }
            case Value: {
                const int choice = random.bounded(4);
                const int value = choice == 0   ? memoBar->minimum()
                                  : choice == 1 ? memoBar->maximum()
                                                : memoBar->minimum() + random.bounded(memoBar->maximum() - memoBar->minimum() + 1);
                for (QScrollBar* bar : bars)
                    bar->setValue(value);
                did = QStringLiteral("value %1").arg(value);
                break;
            }
            case PageStep: {
                const int page = 1 + random.bounded(600);
                for (QScrollBar* bar : bars)
                    bar->setPageStep(page);
                did = QStringLiteral("page step %1").arg(page);
                break;
            }
            case Length: {
                const int length = 40 + random.bounded(orientation == Qt::Vertical ? 300 : 700);
                for (QScrollBar* bar : bars)
                    SetLength(bar, length);
                did = QStringLiteral("length %1").arg(length);
                break;
            }
            case Enabled: {
                const bool enabled = !memoBar->isEnabled();
                for (QScrollBar* bar : bars)
                    bar->setEnabled(enabled);
                did = QStringLiteral("enabled %1").arg(enabled);
                break;
            }
            case Colours: {
                // A switch to a dark theme and back, as a desktop makes it.
                const bool toDark = both.window.palette().color(QPalette::Button) == light.color(QPalette::Button);
                both.window.setPalette(toDark ? dark : light);
                did = toDark ? QStringLiteral("dark colours") : QStringLiteral("light colours");
                break;
            }
            case PointerOver: {
                // Over the memo's bar and off again: what it shows once the
                // pointer has left is what it shows without it.
                const QPoint over(random.bounded(memoBar->width()), random.bounded(memoBar->height()));
                QTest::mouseMove(&both.window, memoBar->pos() + over);
                QTest::mouseMove(&both.window, QPoint(both.window.width() - 5, both.window.height() - 5));
                did = QStringLiteral("pointer over %1, %2 and off").arg(over.x()).arg(over.y());
                break;
            }
            }
            const bool same = deadline::WaitFor(
                [&] { return screen_pixels::Shown(memoBar) == screen_pixels::Rendered(qtBar); });
            QVERIFY2(same, qPrintable(QStringLiteral("seed %1, step %2 (%3): the memo's bar shows %4 otherwise "
                                                     "than Qt's bar is drawn")
                                          .arg(seed)
                                          .arg(step)
                                          .arg(did, screen_pixels::FirstDifference(screen_pixels::Shown(memoBar),
                                                                                   screen_pixels::Rendered(qtBar)))));
        }
    }

    void aMovedThumbRepaintsItselfAlone()
    {
        // Memo1's thumb when a click lists 99 rows after 100: the bar
        // repaints where the thumb was and is, and nothing under it.
        const std::unique_ptr<QStyle> fusion = MakeStyle(QStringLiteral("Fusion"));
        BarWindow alone(fusion.get());
        QScrollBar* const bar = alone.Take(new MemoScrollBar(Qt::Vertical), QPoint(20, 20));
        SetLength(bar, 253);
        bar->setRange(0, 84);
        bar->setPageStep(16);
        alone.window.show();
        QVERIFY(deadline::WaitForActive(&alone.window));
        paint_settled::CheckWhenSettled(&alone.window);
        PaintCount onBar, underBar;
        bar->installEventFilter(&onBar);
        alone.window.installEventFilter(&underBar);
        for (int round = 0; round < 4; ++round) {
            onBar.Reset();
            underBar.Reset();
            bar->setRange(0, round % 2 ? 84 : 78);
            QVERIFY(deadline::WaitFor([&] { return onBar.paints > 0; }));
            QCoreApplication::processEvents();
            QCOMPARE(underBar.paints, 0);
            QVERIFY2(onBar.painted.boundingRect().height() < bar->height() / 2,
                     qPrintable(QStringLiteral("round %1: the bar repainted %2 px of its %3")
                                    .arg(round)
                                    .arg(onBar.painted.boundingRect().height())
                                    .arg(bar->height())));
        }
    }
};

ORDANEX_QTEST_MAIN(TestMemoScrollBar)
#include "test_memo_scroll_bar.moc"
