// SPDX-License-Identifier: MIT
// The accessibility requests refused before Qt reads them. Qt's D-Bus layer
// turns every argument of an incoming message into Qt values before any
// handler of the program sees it, on the one thread that serves all of the
// program's D-Bus traffic: a request of sixteen million empty strings held
// that thread for seconds and the program's memory grew by half a gigabyte,
// however soon the guard (atspi_guard.h) then refused it. No object of the
// accessibility bridge takes an argument that holds other values (an array,
// a structure, a dictionary entry, or a variant of one of these), so a
// request to the bridge's objects with one is refused here, from libdbus's
// own view of the message, before Qt's handler of the connection runs.
#pragma once

namespace platform {

// Whether this build of the program stands in front of Qt's D-Bus
// handlers: true when the program took part in setting up Qt's
// connections (the refusal is installed on each as Qt makes it).
bool WireRefusalInstalled();

} // namespace platform
