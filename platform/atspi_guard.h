// SPDX-License-Identifier: MIT
// A guard in front of Qt's AT-SPI bridge, the part of Qt that answers screen
// readers over the accessibility bus. The bridge trusts what a client
// sends: it reads arguments without looking how many came or of what type
// (a property asked of Properties.Get becomes a call of the method named
// after it, so Get("org.a11y.atspi.Text", "BoundedRanges") reads seven
// arguments that are not there), dispatches to interfaces an object does not
// have, runs a range through every character up to any end a client names,
// allocates an insertion as long as asked, answers some requests never and
// edits it did not make with true.
// The guard takes every request first and refuses by default: a request
// reaches the bridge only when the object it is sent to declares, in the
// bridge's own introspection of that object, its interface, its member and
// the very types of its arguments (for Properties, the property, and for a
// write, that it is writable and the value's type). Nothing is read of an
// argument before its type is checked. Of what it lets through it:
// - serves Value.SetCurrentValue, which the bridge reads as the property
//   write, as that write, refusing NaN and clamping to the value's range;
// - answers Text.GetRangeExtents from the object's own range geometry where
//   it has one (text_range_geometry.h), otherwise with the range clamped;
// - answers Text.GetCharacterAtOffset with the character's code point (the
//   bridge answers the first byte of its UTF-8);
// - bounds every offset and length of an EditableText request to the text,
//   a negative end standing for the end, and answers false, doing nothing,
//   for an edit of an object that takes none (read-only or disabled);
// - refuses a Text request whose answer would not fit in one D-Bus message
//   (the bus drops a program that sends a longer one);
// - answers the requests the bridge leaves unanswered (GetBoundedRanges with
//   an error, the write of the application's id with a reply) at once.
// It also has the bridge read the registry's list of event listeners once
// for each burst of changes to it, not once for each change.
#pragma once

namespace platform {

// Puts the guard in front of the bridge as soon as the bridge is on the
// bus, now or whenever accessibility is switched on later, and before any
// call that comes in meanwhile is looked up.
// The guard is the object at the bridge's path on Qt's accessibility
// connection, named "ordanex-atspi-guard".
void GuardAtSpiBridge();

} // namespace platform
