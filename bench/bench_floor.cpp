// SPDX-License-Identifier: MIT
// A click against the floor: on the display it runs on (a real X display,
// such as an Xvfb of its own, is what counts; the offscreen platform shows
// no painting cost), interleaved click by click:
//   - Ordanex with N = 100 after the first such click (nothing on screen
//     changes but the magnitude line's scroll bar);
//   - Ordanex alternating N = 100 and N = 99 (the rows change every time);
//   - Ordanex alternating N = 100 and N = 1 (nearly every row in view goes
//     or comes back);
//   - a window with the same controls whose button does nothing (the floor);
//   - the plain Qt window on QPlainTextEdit (30 clicks: it slows down).
// Per click: CPU, the paint events delivered and the area they paint (a
// widget painted over another counts for both), and the characters of text
// that accessibility events carry (with accessibility on: on X with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
// Usage: bench_floor [rounds]   (default 200)
#include "ui/Unit1.h"

#include "bench/bare_window.h"
#include "bench/cpu_clock.h"
#include "platform/application.h"
#include "platform/edit/edit.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Counts paint events everywhere in the application, and the pixels they
// ask to be painted.
class PaintCounter : public QObject {
public:
    long paints = 0;
    long pixels = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        ++paints;
        for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
            pixels += long(rect.width()) * rect.height();
        return false;
    }
};

// The characters of text that accessibility events carry.
long AccessibleCharacters = 0;
void CountAccessibleText(QAccessibleEvent* event)
{
    switch (event->type()) {
    case QAccessible::TextInserted:
        AccessibleCharacters += static_cast<QAccessibleTextInsertEvent*>(event)->textInserted().size();
        break;
    case QAccessible::TextRemoved:
        AccessibleCharacters += static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved().size();
        break;
    case QAccessible::TextUpdated: {
        const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        AccessibleCharacters += updated->textRemoved().size() + updated->textInserted().size();
        break;
    }
    default:
        break;
    }
}

struct Sample {
    std::vector<double> ms;
    std::vector<double> paints;
    std::vector<double> pixels;
    std::vector<double> characters;
};

void Click(QPushButton* button, Sample& sample, PaintCounter& counter)
{
    const long paintsBefore = counter.paints;
    const long pixelsBefore = counter.pixels;
    const long charactersBefore = AccessibleCharacters;
    const double start = CpuMs();
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    sample.ms.push_back(CpuMs() - start);
    sample.paints.push_back(double(counter.paints - paintsBefore));
    sample.pixels.push_back(double(counter.pixels - pixelsBefore));
    sample.characters.push_back(double(AccessibleCharacters - charactersBefore));
}

void Row(const char* what, const Sample& sample, const Sample* floor)
{
    const double ms = Median(sample.ms);
    const double ratio = floor ? ms / Median(floor->ms) : 1.0;
    std::printf("| %-36s | %8.3f | %6.2f | %7.0f | %10.0f | %10.0f |\n", what, ms, ratio,
                Median(sample.paints), Median(sample.pixels), Median(sample.characters));
}

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc >= 2 ? std::max(10, std::atoi(argv[1])) : 200;
    constexpr int PlainRounds = 30;
    platform::TApplication application(argc, argv);
    PaintCounter counter;
    application.installEventFilter(&counter);
    QAccessible::installUpdateHandler(CountAccessibleText);

    TForm1 same;
    same.move(0, 0);
    TForm1 alternating;
    alternating.move(40, 40);
    TForm1 farApart;
    farApart.move(80, 80);
    BareWindow nothing;
    nothing.move(120, 120);
    QObject::disconnect(nothing.button, &QPushButton::clicked, nullptr, nullptr);
    BareWindow plain;
    plain.move(160, 160);
    for (QWidget* window : {static_cast<QWidget*>(&same), static_cast<QWidget*>(&alternating),
                            static_cast<QWidget*>(&farApart), static_cast<QWidget*>(&nothing),
                            static_cast<QWidget*>(&plain)}) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return 1;
    }
    Settle();
    same.Edit1->setText(QStringLiteral("100"));
    QTest::mouseClick(same.Button1, Qt::LeftButton); // the first click shows the rows
    Settle();

    Sample sameSample, alternatingSample, farApartSample, nothingSample, plainSample;
    for (int round = 0; round < rounds; ++round) {
        // The typing is not the click: its repaint is delivered first.
        alternating.Edit1->setText(round % 2 ? QStringLiteral("99") : QStringLiteral("100"));
        farApart.Edit1->setText(round % 2 ? QStringLiteral("1") : QStringLiteral("100"));
        Settle();
        Click(same.Button1, sameSample, counter);
        Click(alternating.Button1, alternatingSample, counter);
        Click(farApart.Button1, farApartSample, counter);
        Click(nothing.button, nothingSample, counter);
        if (round < PlainRounds)
            Click(plain.button, plainSample, counter);
    }

    std::printf("Clicks on the %s platform, %d rounds, interleaved; medians per click.\n"
                "Accessibility %s.\n\n",
                qPrintable(QGuiApplication::platformName()), rounds,
                QAccessible::isActive() ? "on" : "off (no text event is sent)");
    std::printf("| %-36s | %8s | %6s | %7s | %10s | %10s |\n", "click", "ms CPU", "ratio", "paints",
                "px painted", "a11y chars");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(38, '-').c_str(), std::string(10, '-').c_str(),
                std::string(8, '-').c_str(), std::string(9, '-').c_str(), std::string(12, '-').c_str(),
                std::string(12, '-').c_str());
    Row("button that does nothing (the floor)", nothingSample, nullptr);
    Row("Ordanex, N = 100 again", sameSample, &nothingSample);
    Row("Ordanex, N = 100 and 99 by turns", alternatingSample, &nothingSample);
    Row("Ordanex, N = 100 and 1 by turns", farApartSample, &nothingSample);
    Row("plain Qt window, N = 100 (30 clicks)", plainSample, &nothingSample);
    return 0;
}
