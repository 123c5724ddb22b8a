// SPDX-License-Identifier: MIT
// Linked into the tests and fuzzers of a build with ORDANEX_PAINT_CHECK:
// every paint cycle checked from the moment the application starts.
#include "tests/support/paint_check.h"

#include <QCoreApplication>

namespace {
void CheckFromTheStart() { paint_check::CheckEveryPaintCycle(); }
} // namespace

Q_COREAPP_STARTUP_FUNCTION(CheckFromTheStart)
