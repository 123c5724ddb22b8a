// SPDX-License-Identifier: MIT
// A plain Qt program with Ordanex's controls, built the straightforward way:
// what bench_startup holds the real program's start-up against.
#include "bench/bare_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    BareWindow window;
    window.show();
    return application.exec();
}
