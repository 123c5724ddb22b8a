// SPDX-License-Identifier: MIT
// Everything the program does to be read by screen readers, set up in one
// place at start-up: the accessible interfaces of its own controls (the
// memos, the input box, the count's announcer), what of the controls'
// events reaches screen readers, and the guard in front of Qt's AT-SPI
// bridge (atspi_guard.h).
#pragma once

namespace platform {

void InstallAccessibility();

} // namespace platform
