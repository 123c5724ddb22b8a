// SPDX-License-Identifier: MIT
// The window's costs as a user meets them, on Qt's offscreen platform, next to
// a plain Qt window with the same controls (BareWindow):
//   - CPU from pressing the button with N = 100 to the window painted, for the
//     1st, 10th, 100th and 500th click in a row;
//   - scrolling, and select all + copy, with the magnitude line at 500 lists;
//   - start-up to the first painted window, and resident memory.
// Usage: bench_window [clicks]   (default 500; the baseline stops at 30)
#include "ui/Unit1.h"

#include "platform/application.h"
#include "bench/bare_window.h"
#include "bench/cpu_clock.h"
#include "platform/dialogs.h"
#include "tests/support/dialog_answerer.h"
#include "platform/edit/edit.h"
#include "platform/memo/memo.h"
#include "bench/resident_memory.h"

#include <QApplication>
#include <memory>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {

// CPU for one press of the button until the window is painted.
double ClickMs(QPushButton* button)
{
    const double start = CpuMs();
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    return CpuMs() - start;
}

// Start-up child: show one kind of window, print CPU and memory once the
// first paint is done, and quit.
int StartupChild(int argc, char* argv[], bool bare)
{
    platform::TApplication application(argc, argv);
    std::unique_ptr<QWidget> window;
    if (bare)
        window = std::make_unique<BareWindow>();
    else
        window = std::make_unique<TForm1>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    Settle();
    std::printf("%.3f %.3f\n", CpuMs(), ResidentMiB());
    std::fflush(stdout);
    return 0;
}

struct Startup {
    double wallMs, cpuMs, residentMiB;
};

// Ours and the baseline by turns, so that the machine's drift hits both alike.
std::pair<Startup, Startup> MeasureStartups(int rounds)
{
    std::vector<double> wall[2], cpu[2], resident[2];
    for (int i = 0; i < rounds; ++i) {
        for (int kind = 0; kind < 2; ++kind) {
            QProcess child;
            QElapsedTimer timer;
            timer.start();
            child.start(QCoreApplication::applicationFilePath(),
                        {"--startup", kind == 0 ? "ordanex" : "bare"});
            child.waitForReadyRead(30000);
            wall[kind].push_back(timer.nsecsElapsed() / 1e6);
            double childCpu = 0, childResident = 0;
            std::sscanf(child.readAll().constData(), "%lf %lf", &childCpu, &childResident);
            cpu[kind].push_back(childCpu);
            resident[kind].push_back(childResident);
            child.waitForFinished(30000);
        }
    }
    return {{Median(wall[0]), Median(cpu[0]), Median(resident[0])},
            {Median(wall[1]), Median(cpu[1]), Median(resident[1])}};
}

void Row(const char* what, double ours, double bare = -1)
{
    if (bare < 0)
        std::printf("| %-44s | %10.2f | %10s | %6s |\n", what, ours, "", "");
    else
        std::printf("| %-44s | %10.2f | %10.2f | %6.2f |\n", what, ours, bare, ours / bare);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && std::strcmp(argv[1], "--startup") == 0)
        return StartupChild(argc, argv, std::strcmp(argv[2], "bare") == 0);

    const int clicks = argc >= 2 ? std::max(10, std::atoi(argv[1])) : 500;
    constexpr int BareClicks = 30;
    platform::TApplication application(argc, argv);

    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    Settle();
    form.Edit1->setText(QStringLiteral("100"));
    const double residentBefore = ResidentMiB();
    std::vector<double> ms;
    for (int i = 0; i < clicks; ++i)
        ms.push_back(ClickMs(form.Button1));
    const double residentAfter = ResidentMiB();
    const double textMiB = form.Memo2->Text().size() / (1024.0 * 1024.0);

    // Then on until the magnitude line refuses more: the rest is measured at
    // full capacity. The refusal's message is answered without a person.
    bool full = false;
    auto answerer = std::make_unique<dialog_answerer::Answerer>([&](const platform::DialogRequest&) { full = true; });
    int clicksToFull = clicks;
    while (!full) {
        form.Button1->click();
        Settle();
        ++clicksToFull;
    }
    answerer.reset();
    const double fullMiB = form.Memo2->Text().size() / (1024.0 * 1024.0);
    const double residentFull = ResidentMiB();

    // Scrolling the full magnitude line to a few places, one paint each.
    QScrollBar* sideways = form.Memo2->horizontalScrollBar();
    std::vector<double> scrollMs;
    for (int i = 1; i <= 20; ++i) {
        const double start = CpuMs();
        sideways->setValue(static_cast<int>(static_cast<long long>(sideways->maximum()) * i / 21));
        Settle();
        scrollMs.push_back(CpuMs() - start);
    }
    form.Memo2->setFocus();
    const double copyStart = CpuMs();
    QTest::keyClick(form.Memo2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.Memo2, Qt::Key_C, Qt::ControlModifier);
    Settle();
    const double copyMs = CpuMs() - copyStart;
    const bool copied = QApplication::clipboard()->text().size() ==
                        static_cast<qsizetype>(form.Memo2->Text().size());

    // The baseline, in a window of its own, after ours so that our memory
    // figures start from a fresh heap.
    std::vector<double> bareMs;
    {
        BareWindow bare;
        bare.show();
        if (!QTest::qWaitForWindowExposed(&bare))
            return 1;
        Settle();
        for (int i = 0; i < BareClicks; ++i)
            bareMs.push_back(ClickMs(bare.button));
    }

    const auto [ours, bareStartup] = MeasureStartups(25);

    std::printf("Click with N = 100: CPU from the press to the window painted, in ms.\n"
                "The baseline is a plain Qt window on QPlainTextEdit (%d clicks).\n\n",
                BareClicks);
    std::printf("| %-44s | %10s | %10s | %6s |\n", "measure", "Ordanex", "plain Qt", "ratio");
    std::printf("|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(12, '-').c_str(),
                std::string(12, '-').c_str(), std::string(8, '-').c_str());
    // Single clicks are noisy: each figure past the first is the median of
    // the ten clicks that end at that count.
    const auto medianUpTo = [](const std::vector<double>& series, int last) {
        return Median({series.begin() + std::max(1, last - 10), series.begin() + last});
    };
    Row("click 1 (ms CPU)", ms[0], bareMs[0]);
    Row("clicks 2-10, median (ms CPU)", medianUpTo(ms, 10), medianUpTo(bareMs, 10));
    Row("clicks 21-30, median (ms CPU)", medianUpTo(ms, 30), medianUpTo(bareMs, BareClicks));
    std::vector<int> checkpoints;
    for (int last : {100, 500, clicks}) {
        if (last > 30 && last <= clicks &&
            std::find(checkpoints.begin(), checkpoints.end(), last) == checkpoints.end())
            checkpoints.push_back(last);
    }
    for (int last : checkpoints) {
        Row(("clicks " + std::to_string(last - 9) + "-" + std::to_string(last) +
             ", median (ms CPU)").c_str(),
            medianUpTo(ms, last));
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    Row(("95th percentile of " + std::to_string(clicks) + " clicks (ms CPU)").c_str(),
        sorted[sorted.size() * 95 / 100]);
    Row(("slowest of " + std::to_string(clicks) + " clicks (ms CPU)").c_str(), sorted.back());
    Row(("magnitude line after " + std::to_string(clicks) + " clicks (MiB)").c_str(), textMiB);
    Row(("magnitude line full, at click " + std::to_string(clicksToFull) + " (MiB)").c_str(),
        fullMiB);
    Row("scroll the full line, median (ms CPU)", Median(scrollMs));
    Row("select all + copy the full line (ms CPU)", copyMs);
    Row("start-up to first paint (ms wall)", ours.wallMs, bareStartup.wallMs);
    Row("start-up to first paint (ms CPU)", ours.cpuMs, bareStartup.cpuMs);
    Row("resident memory at start (MiB)", ours.residentMiB, bareStartup.residentMiB);
    Row(("resident growth over " + std::to_string(clicks) + " clicks (MiB)").c_str(),
        residentAfter - residentBefore);
    Row("  of which the magnitude line (MiB)", textMiB);
    // Against the plain window at start plus the text it would have to hold.
    Row("resident when full vs plain + line (MiB)", residentFull,
        bareStartup.residentMiB + fullMiB);
    if (!copied)
        std::printf("\nwarning: the clipboard did not receive the whole line\n");
    return 0;
}
