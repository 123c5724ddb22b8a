// SPDX-License-Identifier: MIT
// main() for the Qt tests: the program's own application object, so that
// the tests see the same title and exception display as the program.
#pragma once

#include "platform/application.h"

#include <QTest>

#define ORDANEX_QTEST_MAIN(TestClass)                                                      \
    int main(int argc, char* argv[])                                                       \
    {                                                                                      \
        platform::TApplication application(argc, argv);                                    \
        TestClass test;                                                                    \
        return QTest::qExec(&test, argc, argv);                                            \
    }
