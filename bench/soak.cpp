// SPDX-License-Identifier: MIT
// Soak run: many clicks with random inputs on the offscreen platform. Prints
// resident memory against the size of the magnitude line as it grows to its
// capacity and stays there, and what the clicks met on the way.
// Usage: soak [clicks] [seed]   (default 10000 clicks, seed 1)
#include "ui/Unit1.h"

#include "platform/application.h"
#include "platform/dialogs.h"
#include "tests/support/dialog_answerer.h"
#include "platform/edit/edit.h"
#include "platform/memo/memo.h"
#include "bench/resident_memory.h"

#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

namespace {

// A mix of what people type: numbers in and out of range, hexadecimal,
// blanks, signs, junk.
std::string RandomInput(std::mt19937& random)
{
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> n(-5, 110);
    switch (kind(random)) {
    case 0: return "";
    case 1: return "  " + std::to_string(n(random));
    case 2: return "$" + std::to_string(std::uniform_int_distribution<int>(0, 99)(random));
    case 3: return std::to_string(n(random)) + " ";
    case 4: {
        std::string junk;
        std::uniform_int_distribution<int> byte(1, 255);
        for (int i = std::uniform_int_distribution<int>(1, 12)(random); i > 0; --i)
            junk += static_cast<char>(byte(random));
        return junk;
    }
    default: return std::to_string(n(random));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int clicks = argc >= 2 ? std::atoi(argv[1]) : 10000;
    const unsigned seed = argc >= 3 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
    platform::TApplication application(argc, argv);
    std::map<std::string, int> dialogs;
    const dialog_answerer::Answerer answerer(
        [&](const platform::DialogRequest& request) { ++dialogs[request.text.toStdString()]; });

    {
        TForm1 form;
        form.show();
        QCoreApplication::processEvents();
        std::mt19937 random(seed);
        const double start = ResidentMiB();
        int fullAt = -1;
        std::printf("%8s %12s %14s %14s\n", "clicks", "RSS MiB", "RSS growth MiB", "Memo2 MiB");
        for (int i = 1; i <= clicks; ++i) {
            const std::string input = RandomInput(random);
            form.Edit1->setText(QString::fromLatin1(input.data(), static_cast<qsizetype>(input.size())));
            form.Button1->click();
            QCoreApplication::processEvents();
            if (fullAt < 0 && dialogs.count("Text exceeds memo capacity."))
                fullAt = i;
            if (i % (clicks >= 20 ? clicks / 20 : 1) == 0 || i == clicks) {
                const double rss = ResidentMiB();
                std::printf("%8d %12.1f %14.1f %14.1f\n", i, rss, rss - start,
                            form.Memo2->Text().size() / 1048576.0);
                std::fflush(stdout);
            }
        }
        std::printf("\nMemo2 capacity %.1f MiB, first refused at click %d\n",
                    form.Memo2->Capacity() / 1048576.0, fullAt);
    }
    std::printf("dialogs:\n");
    for (const auto& [text, count] : dialogs)
        std::printf("  %6d  %s\n", count, text.c_str());
    return 0;
}
