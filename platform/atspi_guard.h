// SPDX-License-Identifier: MIT
// A guard in front of Qt's AT-SPI bridge, the part of Qt that answers screen
// readers over the accessibility bus. The bridge trusts what a client
// sends: a request with fewer arguments than it reads crashes the program
// (Properties.GetAll, or Value.SetCurrentValue called as a method), a range
// runs through every character up to any end (Text.GetRangeExtents up to
// 2^31), an insertion's length is allocated as asked (EditableText.
// InsertText), and some requests are never answered (Text.GetBoundedRanges,
// the write of Application.Id).
// The guard takes every request first and:
// - answers an error for one whose arguments are not of the types that the
//   bridge's own introspection declares for it, or that carries arguments
//   for a method the bridge does not declare;
// - turns Value.SetCurrentValue into the property write the bridge handles;
// - answers Text.GetRangeExtents itself, from the object's own range
//   geometry where it has one (text_range_geometry.h), otherwise with the
//   range clamped to the text;
// - keeps InsertText's length within the text given;
// - refuses writes to properties the bridge declares read-only;
// - answers the requests the bridge leaves unanswered (GetBoundedRanges with
//   an error, the write of the application's id with a reply) at once;
// and hands everything else to the bridge as it came.
#pragma once

class QDBusMessage;

namespace platform {

// Puts the guard in front of the bridge as soon as the bridge is on the
// bus, now or whenever accessibility is switched on later.
void GuardAtSpiBridge();

// Whether the guard stands in front of the bridge now (for the tests).
bool AtSpiBridgeGuarded();

} // namespace platform
