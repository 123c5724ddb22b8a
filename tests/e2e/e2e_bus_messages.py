#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Malformed messages on the accessibility bus against Ordanex.

Where the hostile client sends well-formed requests to the interfaces an
object claims, this test sends messages no screen reader would: built from
the introspection of every object and then mutated, with no arguments, one
too few or too many, arguments of the wrong types, the members of every
interface sent to objects that lack it, every property name of every
interface (and every method's name taken as one) asked of every object with
Get and Set, extreme integers and doubles, and 16 MiB strings. After each the
program must still run, answer a plain request within a second, print no
sanitizer report and have grown by less than 256 MiB; where the answer
follows from the text, it must be right.

It starts at the bus's edges, each on a program of its own: twenty starts,
each sent a malformed call from the moment it connects until just after it
asks the registry to embed it; an input box grown past what one message
carries, whose answers that would not fit must be refused; 2,000 event
listeners registered by another client while the program must go on
answering; and a request of 16,000,000 empty strings, which must be refused
while the program goes on answering, its peak memory within a bound. Then
come a table of the single messages once found to kill or stall the
program, each sent to a freshly started program, and the answers once found
wrong, read over the bus. Run it under dbus-run-session:

    dbus-run-session -- /usr/bin/python3 e2e_bus_messages.py PROGRAM [LOG_DIR] [SECONDS] [SEED] [fuzz]

With "fuzz" last it runs the fuzzer alone, as when timing how soon it finds
a fault.

A failure prints the seed; run it again with that seed to repeat it. Prints
one line per check and "N passed, N failed" at the end.
"""

import math
import os
import queue
import random
import signal
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import ProgramEnded, equal, expected_rows, wait_for  # noqa: E402
from raw_bus import (ATSPI, PROPERTIES, ROLE_ALERT, ROLE_DIALOG, ROLE_LABEL, ROLE_PUSH_BUTTON,  # noqa: E402
                     ROLE_SCROLL_BAR, ROLE_TEXT, ROOT, SANITIZER, a11y_bus, seeded_run,
                     declared_methods, peak_resident_kib, program_on_bus, resident_kib, tree)
from desktop import scaled  # noqa: E402

import gi  # noqa: E402
gi.require_version("Gio", "2.0")
from gi.repository import GLib  # noqa: E402

# What one message may make the program grow by.
MOST_GROWTH_KIB = 256 << 10
INT_MIN, INT_MAX = -2 ** 31, 2 ** 31 - 1
SIXTEEN_MIB = "7" * (16 << 20)


def address_sanitized(program_path):
    """Whether the program is built with AddressSanitizer."""
    with open(program_path, "rb") as program:
        return b"__asan_init" in program.read()


class Started:
    """One run of the program on the desktop, its objects found by role and
    name."""

    def __init__(self, processes, program_path, bus, log):
        self.log = log
        open(log, "w").close()
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        env.pop("QT_QPA_PLATFORMTHEME", None)
        # AddressSanitizer keeps up to 256 MiB of freed memory from reuse,
        # which the 16 MiB texts fill: with a smaller quarantine the bound on
        # growth measures the program, not the sanitizer (an edit that
        # allocates by its offset still asks for gigabytes).
        asan = env.get("ASAN_OPTIONS", "")
        env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "quarantine_size_mb=16"
        self.processes = processes
        self.address_sanitized = address_sanitized(program_path)
        self.process = processes.start([program_path], env=env, log=log)
        self.bus = wait_for(lambda: self._on_bus(bus), 20, "the program on the bus")
        # The objects once the window is on the bus with its memos.
        self.objects = wait_for(self._objects, 10, "the window's objects")
        self.by_role = {}
        for path, role, name in self.objects:
            self.by_role.setdefault(role, []).append((path, name))
        texts = self.by_role[ROLE_TEXT]
        self.memo1 = [p for p, n in texts if n == "Fractions by numerator"][0]
        self.memo2 = [p for p, n in texts if n == "In magnitude order"][0]
        self.edit1 = [p for p, _ in texts if p not in (self.memo1, self.memo2)][0]
        self.button1 = self.by_role[ROLE_PUSH_BUTTON][0][0]
        self.window = self.bus.atspi(ROOT, "Accessible", "GetChildren")[0][0][1]
        self.labels = [p for p, _ in self.by_role.get(ROLE_LABEL, [])]
        self.bars = [p for p, _ in self.by_role.get(ROLE_SCROLL_BAR, [])]
        self.paths = [path for path, _, _ in self.objects]
        self.start_kib = resident_kib(self.process.pid)

    def _on_bus(self, bus):
        # A program that has ended will not come: said at once, with how it
        # ended, not after the deadline.
        if self.process.poll() is not None:
            raise ProgramEnded("the program ended with %d before it came on the accessibility bus"
                               % self.process.returncode)
        return program_on_bus(bus, self.process.pid)

    def _objects(self):
        objects = tree(self.bus)
        roles = [role for _, role, _ in objects]
        return objects if roles.count(ROLE_TEXT) == 3 and ROLE_PUSH_BUTTON in roles else None

    def kind(self, name):
        """A path by the name the table gives it."""
        return {"root": ROOT, "window": self.window, "memo1": self.memo1, "memo2": self.memo2,
                "edit1": self.edit1, "button1": self.button1, "label": self.labels[0],
                "scroll bar": self.bars[0]}[name]

    def alive(self, what):
        """Running, silent and answering at once, and not grown past bounds."""
        if self.process.poll() is not None:
            raise AssertionError("the program ended (%s) after %s" % (self.process.returncode, what))
        with open(self.log, errors="replace") as output:
            if SANITIZER.search(output.read()):
                raise AssertionError("a sanitizer report after %s" % what)
        self.bus.atspi(ROOT, "Accessible", "GetRole")
        grown = resident_kib(self.process.pid) - self.start_kib
        if grown > MOST_GROWTH_KIB:
            raise AssertionError("the program grew by %d MiB after %s" % (grown >> 10, what))

    def alive_on_bus(self, what):
        """Running and answering on the bus, whatever it has grown by."""
        if self.process.poll() is not None:
            raise AssertionError("the program ended (%s) after %s" % (self.process.returncode, what))
        answer = self.bus.call(ROOT, ATSPI + "Accessible", "GetRole", "", ())
        if isinstance(answer, GLib.Error):
            raise AssertionError("the program is not on the bus after %s: %s" % (what, answer.message))

    def count(self, path):
        return self.bus.call(path, PROPERTIES, "Get", "ss", (ATSPI + "Text", "CharacterCount"))[0]

    def text(self, path):
        return self.bus.atspi(path, "Text", "GetText", "ii", 0, -1)[0]

    def stop(self):
        self.processes.stop(self.process)


class Pinger:
    """Asks the program for its root's role, one request after another,
    from a thread of its own until stopped; keeps the first request that
    went unanswered within the deadline."""

    def __init__(self, program):
        self.program = program
        self.stop_asking = threading.Event()
        self.late = []
        self.thread = threading.Thread(target=self._ping, daemon=True)
        self.thread.start()

    def _ping(self):
        while not self.stop_asking.is_set():
            try:
                self.program.bus.atspi(ROOT, "Accessible", "GetRole")
            except TimeoutError as error:
                self.late.append(str(error))
                return

    def stop(self):
        self.stop_asking.set()
        self.thread.join()


# --- The messages once found to crash or stall the program ----------------------

# (what, the object it goes to, interface, member, signature, arguments)
KNOWN = [
    ("C1: Application.SetId with no arguments", "root", ATSPI + "Application", "SetId", "", ()),
    ("C2: Get of Text.BoundedRanges on Memo1", "memo1", PROPERTIES, "Get", "ss",
     (ATSPI + "Text", "BoundedRanges")),
    ("C2: Get of Text.BoundedRanges on Memo2", "memo2", PROPERTIES, "Get", "ss",
     (ATSPI + "Text", "BoundedRanges")),
    ("C2: Get of Text.BoundedRanges on the input box", "edit1", PROPERTIES, "Get", "ss",
     (ATSPI + "Text", "BoundedRanges")),
    ("C3: Get of Text.OffsetAtPoint", "edit1", PROPERTIES, "Get", "ss", (ATSPI + "Text", "OffsetAtPoint")),
    ("C3: Get of Text.RangeExtents", "memo2", PROPERTIES, "Get", "ss", (ATSPI + "Text", "RangeExtents")),
    ("C3: Get of Component.AccessibleAtPoint", "button1", PROPERTIES, "Get", "ss",
     (ATSPI + "Component", "AccessibleAtPoint")),
    ("C3: Get of Component.AccessibleAtPoint on the window", "window", PROPERTIES, "Get", "ss",
     (ATSPI + "Component", "AccessibleAtPoint")),
    ("C4: Value.SetCurrentValue with no arguments on a memo", "memo1", ATSPI + "Value",
     "SetCurrentValue", "", ()),
    ("C4: Value.SetCurrentValue with no arguments on the input box", "edit1", ATSPI + "Value",
     "SetCurrentValue", "", ()),
    ("C4: Value.SetCurrentValue with no arguments on the button", "button1", ATSPI + "Value",
     "SetCurrentValue", "", ()),
    ("C4: Value.SetCurrentValue with no arguments on a scroll bar", "scroll bar", ATSPI + "Value",
     "SetCurrentValue", "", ()),
    ("C5: DeleteText(0, -2147483647) on a label", "label", ATSPI + "EditableText", "DeleteText", "ii",
     (0, INT_MIN + 1)),
    ("C5: DeleteText(0, -2147483647) on a scroll bar", "scroll bar", ATSPI + "EditableText",
     "DeleteText", "ii", (0, INT_MIN + 1)),
    ("C5: CutText(1, -5) on Memo1", "memo1", ATSPI + "EditableText", "CutText", "ii", (1, -5)),
    ("C5: CutText(0, -2) on Memo2", "memo2", ATSPI + "EditableText", "CutText", "ii", (0, -2)),
    ("the padding stall: InsertText(2147483647, 'x', 1) on Memo2", "memo2", ATSPI + "EditableText",
     "InsertText", "isi", (INT_MAX, "x", 1)),
    ("the padding stall: InsertText(2147483647, 'x', 1) on a label", "label", ATSPI + "EditableText",
     "InsertText", "isi", (INT_MAX, "x", 1)),
    ("the padding stall: PasteText(2147483647) on a scroll bar", "scroll bar", ATSPI + "EditableText",
     "PasteText", "i", (INT_MAX,)),
    ("the padding stall: PasteText(2147483647) on Memo1", "memo1", ATSPI + "EditableText",
     "PasteText", "i", (INT_MAX,)),
]


def known_messages(run, start):
    """Each message once to a program of its own, fresh."""
    for what, kind, interface, member, signature, args in KNOWN:
        def once():
            program = start()
            try:
                path = program.kind(kind)
                # Something to copy, for the pastes.
                program.bus.call(program.edit1, ATSPI + "EditableText", "CopyText", "ii", (0, 1))
                program.bus.call(path, interface, member, signature, args)
                program.alive(what)
                if kind in ("memo1", "memo2"):
                    equal(program.text(path), "", "the text of the memo afterwards")
            finally:
                program.stop()
        run.check("%s: answered within a second, the program running and answering" % what, once)


# --- A message at the moment the program joins the bus ---------------------------

STARTS = 20
# How long each start is sent calls for, after its Embed: the registry
# answers an Embed within a fraction of a millisecond.
AFTER_EMBED_S = 0.05


def a_message_at_embed(run, start):
    """Twenty starts of the program, each sent Application.SetId with no
    arguments, one call after another, from the moment it connects to the
    bus until just after it asks the registry to embed it, as any client
    that watches the bus can (the registry sends the same call, with its
    arguments, as it embeds the program). (Qt's own bridge reads the
    argument that is not there, and ends.)"""
    from gi.repository import Gio
    monitor, sender = a11y_bus(), a11y_bus()
    connected, embedded = queue.Queue(), {}

    def seen(connection, message, incoming):
        if not incoming:
            return message
        kind = message.get_message_type()
        if kind == Gio.DBusMessageType.SIGNAL and message.get_member() == "NameOwnerChanged":
            name, old, new = message.get_body().unpack()
            if name.startswith(":") and not old and new:
                connected.put(name)
        elif kind == Gio.DBusMessageType.METHOD_CALL:
            if message.get_member() == "Embed":
                embedded.setdefault(message.get_sender(), time.monotonic())
            # (A call seen is not the monitor's to answer: the bus ends a
            # monitor that sends anything.)
            return None
        return message

    def flood(stop):
        # From another thread than the filter's, so that each call goes out
        # as it is made.
        while not stop.is_set():
            try:
                name = connected.get(timeout=0.1)
            except queue.Empty:
                continue
            deadline = time.monotonic() + scaled(10)
            while not stop.is_set() and time.monotonic() < deadline:
                at = embedded.get(name)
                if at is not None and time.monotonic() > at + AFTER_EMBED_S:
                    break
                call = Gio.DBusMessage.new_method_call(name, ROOT, ATSPI + "Application", "SetId")
                call.set_flags(Gio.DBusMessageFlags.NO_AUTO_START | Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
                sender.send_message(call, Gio.DBusSendMessageFlags.NONE)

    monitor.add_filter(seen)
    rules = ["type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'",
             "type='method_call',member='Embed'"]
    monitor.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring",
                      "BecomeMonitor", GLib.Variant("(asu)", (rules, 0)), None, Gio.DBusCallFlags.NONE,
                      5000, None)
    stop = threading.Event()
    flooder = threading.Thread(target=flood, args=(stop,), daemon=True)
    flooder.start()
    try:
        for k in range(STARTS):
            def once():
                program = start()
                try:
                    wait_for(lambda: program.bus.name in embedded, 10, "the program's Embed")
                    program.alive("SetId with no arguments as it joined the bus")
                finally:
                    program.stop()
            run.check("start %d of %d, sent SetId() as it joins the bus: the program running and answering"
                      % (k + 1, STARTS), once)
    finally:
        stop.set()
        flooder.join()
        monitor.close_sync(None)
        sender.close_sync(None)


# --- Answers longer than the bus carries ----------------------------------------

# D-Bus carries no message longer than this (the protocol's limit).
LONGEST_MESSAGE = 1 << 27
# A third of a message's worth of ideographs, 3 bytes each in UTF-8.
IDEOGRAPHS = "\u4e2d" * (8 << 20)


def answers_longer_than_the_bus_carries(run, start):
    """The input box grown over the bus to 48 Mi ideographs, 144 MiB of
    UTF-8: each request whose answer would not fit in one message is
    refused, and the program stays on the bus. (Qt's own line edit holds
    at most 32,767 characters; a program that sends a longer message is
    dropped from the bus for good.)"""
    def body():
        program = start()
        try:
            p = program.bus
            slow = int(scaled(60) * 1000)
            p.call(program.edit1, ATSPI + "EditableText", "SetTextContents", "s", (IDEOGRAPHS,), timeout=slow)
            for _ in range(5):
                p.call(program.edit1, ATSPI + "EditableText", "InsertText", "isi",
                       (0, IDEOGRAPHS, len(IDEOGRAPHS)), timeout=slow)
            count = program.count(program.edit1)
            equal(count, 6 * len(IDEOGRAPHS), "the characters in the input box")
            if 3 * count <= LONGEST_MESSAGE:
                raise AssertionError("the text fits in one message")
            for member, signature, args in [("GetText", "ii", (0, -1)),
                                            ("GetText", "ii", (1, count)),
                                            ("GetTextAtOffset", "iu", (0, 5)),
                                            ("GetStringAtOffset", "iu", (count - 1, 3))]:
                what = "%s%r" % (member, args)
                answer = p.call(program.edit1, ATSPI + "Text", member, signature, args, timeout=slow)
                # (Qt's bridge offers GetStringAtOffset from Qt 6.5 on.)
                if isinstance(answer, GLib.Error) and "UnknownMethod" in answer.message:
                    continue
                if not isinstance(answer, GLib.Error) or "LimitsExceeded" not in answer.message:
                    raise AssertionError("%s: answered %s, not refused as too long"
                                         % (what, str(answer)[:200]))
                program.alive_on_bus(what)
            # What fits is answered.
            equal(p.atspi(program.edit1, "Text", "GetText", "ii", 0, 4)[0], IDEOGRAPHS[:4],
                  "the first four characters")
            equal(p.atspi(program.edit1, "Text", "GetTextAtOffset", "iu", 0, 0)[0], IDEOGRAPHS[0],
                  "the character at 0")
        finally:
            program.stop()
    run.check("answers longer than the bus carries are refused, the program staying on the bus", body)


# --- A flood of listeners ---------------------------------------------------------

REGISTRY_NAME = "org.a11y.atspi.Registry"
REGISTRY_PATH = "/org/a11y/atspi/registry"

LISTENERS = 2000


def a_flood_of_listeners(run, start):
    """Another client registers 2,000 event listeners with the registry,
    one after another: the program answers within a second throughout, and
    sends the events a listener registered last asks for. (Qt's own bridge
    reads the registry's whole list on each registration, and answers
    nothing for seconds.)"""
    from gi.repository import Gio

    def body():
        program = start()
        client = a11y_bus()
        pinger = Pinger(program)
        try:
            for k in range(LISTENERS):
                client.call_sync(REGISTRY_NAME, REGISTRY_PATH, REGISTRY_NAME, "RegisterEvent",
                                 GLib.Variant("(s)", ("object:state-changed:made-up-%d" % k,)), None,
                                 Gio.DBusCallFlags.NONE, int(scaled(10) * 1000), None)
            # The events the last one asks for, sent once the program has
            # read the registry's list.
            heard = []
            client.signal_subscribe(program.bus.name, ATSPI + "Event.Object", "TextChanged", None, None,
                                    Gio.DBusSignalFlags.NONE, lambda *a: heard.append(a[5]), None)
            client.call_sync(REGISTRY_NAME, REGISTRY_PATH, REGISTRY_NAME, "RegisterEvent",
                             GLib.Variant("(s)", ("object:text-changed",)), None, Gio.DBusCallFlags.NONE,
                             int(scaled(10) * 1000), None)

            def changed():
                program.bus.atspi(program.edit1, "EditableText", "SetTextContents", "s", "7")
                GLib.MainContext.default().iteration(False)
                return heard
            wait_for(changed, 10, "the program's TextChanged, heard by the last listener")
        finally:
            pinger.stop()
            client.close_sync(None)
            program.stop()
        if pinger.late:
            raise AssertionError("during the registrations: %s" % pinger.late[0])
    run.check("a flood of %d listeners: the program answering within a second, and sending what the "
              "last asks for" % LISTENERS, body)


# --- A huge message, refused -----------------------------------------------------

# Empty strings in each of the two arrays: 128,000,000 bytes on the wire
# (each a length, its end and padding), within what the bus carries.
EMPTY_STRINGS = 8000000


def empty_strings_body(count):
    """The body (as, as), each array holding COUNT empty strings, built in
    GVariant's own serialised form: PyGObject takes half a minute and
    gigabytes to build it from lists."""
    import array
    # An array of strings: each element ("" and its end), then the end of
    # each element, four bytes each at this size; the tuple: both arrays,
    # then where the first ends. (In the machine's own byte order, as
    # GVariant takes it.)
    ends = array.array("I", range(1, count + 1))
    assert ends.itemsize == 4
    one = b"\0" * count + ends.tobytes()
    data = one + one + array.array("I", [len(one)]).tobytes()
    return GLib.Variant.new_from_bytes(GLib.VariantType.new("(asas)"), GLib.Bytes.new(data), True)


def a_huge_refused_message(run, start):
    """Text.GetText with two arrays of 8,000,000 empty strings, from
    another client: refused, while the program goes on answering within a
    second, and its memory at its peak grows by less than 256 MiB (a ninth
    more under AddressSanitizer). (Qt's D-Bus layer reads every string into
    a Qt value before any handler sees the request: seconds of its thread,
    half a gigabyte.)"""
    from gi.repository import Gio

    def body():
        program = start()
        client = a11y_bus()
        try:
            message = Gio.DBusMessage.new_method_call(program.bus.name, program.edit1, ATSPI + "Text", "GetText")
            message.set_body(empty_strings_body(EMPTY_STRINGS))
            message.set_flags(Gio.DBusMessageFlags.NO_AUTO_START)
            before = peak_resident_kib(program.process.pid)
            pinger = Pinger(program)
            try:
                reply, _ = client.send_message_with_reply_sync(message, Gio.DBusSendMessageFlags.NONE,
                                                               int(scaled(60) * 1000), None)
            finally:
                pinger.stop()
            if reply.get_message_type() != Gio.DBusMessageType.ERROR:
                raise AssertionError("answered %s, not refused" % reply.get_signature())
            grown = peak_resident_kib(program.process.pid) - before
            print("      refused with %s; at its peak the program grew by %d MiB"
                  % (reply.get_error_name(), grown >> 10))
            if pinger.late:
                raise AssertionError("meanwhile: %s" % pinger.late[0])
            # (libdbus holds the message twice as it reads it, before any
            # code of the program runs: 244 MiB. AddressSanitizer keeps a
            # byte of its own for every eight the program touches.)
            if grown > MOST_GROWTH_KIB * (9 / 8 if program.address_sanitized else 1):
                raise AssertionError("at its peak the program grew by %d MiB" % (grown >> 10))
            program.alive("the huge message")
        finally:
            client.close_sync(None)
            program.stop()
    run.check("a message of 16,000,000 empty strings: refused, the program answering within a second "
              "meanwhile and its peak memory within bounds", body)


# --- The answers once found wrong -------------------------------------------------

def list_fractions(program, value):
    """A click with value in the input box, waited for in Memo1."""
    p = program.bus
    p.atspi(program.edit1, "EditableText", "SetTextContents", "s", value)
    p.atspi(program.button1, "Action", "DoAction", "i", 0)
    rows = "".join(row + "\n" for row in expected_rows(int(value)))
    wait_for(lambda: program.text(program.memo1) == rows, 5, "the listing of %s" % value)


def dialog(program):
    for _, child in program.bus.atspi(ROOT, "Accessible", "GetChildren")[0]:
        if program.bus.atspi(child, "Accessible", "GetRole")[0] in (ROLE_ALERT, ROLE_DIALOG):
            return child
    return None


def refused_edits_answer_false(program):
    p = program.bus
    p.atspi(program.edit1, "EditableText", "SetTextContents", "s", "x")
    equal(p.atspi(program.edit1, "EditableText", "InsertText", "isi", 0, "1", 1), (True,),
          "an edit made")
    p.atspi(program.button1, "Action", "DoAction", "i", 0)
    message = wait_for(lambda: dialog(program), 5, "the message for 1x")
    for member, signature, args in [("SetTextContents", "s", ("9",)), ("InsertText", "isi", (0, "9", 1)),
                                    ("DeleteText", "ii", (0, 1)), ("CutText", "ii", (0, 1)),
                                    ("PasteText", "i", (0,))]:
        equal(p.call(program.edit1, ATSPI + "EditableText", member, signature, args), (False,),
              "%s on the input box behind a message" % member)
    equal(program.text(program.edit1), "1x", "the input box behind a message")
    for memo in (program.memo1, program.memo2):
        answer = p.call(memo, ATSPI + "EditableText", "InsertText", "isi", (0, "9", 1))
        if answer == (True,):
            raise AssertionError("InsertText on a read-only memo answered true")
    ok = [c for c in walk(program, message)
          if p.atspi(c, "Accessible", "GetRole")[0] == ROLE_PUSH_BUTTON][0]
    p.atspi(ok, "Action", "DoAction", "i", 0)
    wait_for(lambda: dialog(program) is None, 5, "the message to close")


def walk(program, path):
    for _, child in program.bus.atspi(path, "Accessible", "GetChildren")[0]:
        yield child
        yield from walk(program, child)


def value_of(program, bar, name):
    return program.bus.call(bar, PROPERTIES, "Get", "ss", (ATSPI + "Value", name))[0]


def scroll_bar_values_clamp(program):
    list_fractions(program, "100")
    p = program.bus
    bars = [bar for bar in program.bars if value_of(program, bar, "MaximumValue") > 0]
    if not bars:
        raise AssertionError("no scroll bar with room to move after a listing of 100")
    for bar in bars:
        lowest = value_of(program, bar, "MinimumValue")
        highest = value_of(program, bar, "MaximumValue")
        for wanted, expected in [(math.inf, highest), (1e308, highest), (2.0 ** 31, highest),
                                 (-math.inf, lowest), (-1e308, lowest), (1.0, 1.0)]:
            for how in ("method", "property"):
                p.call(bar, ATSPI + "Value", "SetCurrentValue", "d", (lowest + 2,))
                if how == "method":
                    p.call(bar, ATSPI + "Value", "SetCurrentValue", "d", (wanted,))
                else:
                    p.call(bar, PROPERTIES, "Set", "ssv",
                           (ATSPI + "Value", "CurrentValue", GLib.Variant("d", wanted)))
                equal(value_of(program, bar, "CurrentValue"), expected,
                      "the value after %r by %s on %s" % (wanted, how, bar))
        p.call(bar, ATSPI + "Value", "SetCurrentValue", "d", (1.0,))
        answer = p.call(bar, ATSPI + "Value", "SetCurrentValue", "d", (math.nan,))
        if not isinstance(answer, GLib.Error):
            raise AssertionError("SetCurrentValue(NaN) was taken")
        equal(value_of(program, bar, "CurrentValue"), 1.0, "the value after NaN")


def offset_at_point_is_the_character_there(program):
    """Each character's own box, from its middle to its last pixel, gives
    that character; beside the text, none."""
    list_fractions(program, "7")
    p = program.bus
    p.atspi(program.edit1, "EditableText", "SetTextContents", "s", "12345")
    for path, offsets in [(program.memo1, range(0, 20)), (program.edit1, range(0, 5))]:
        text = program.text(path)
        # (A line's break has a caret's box at the line's end, no character's.)
        for offset in (k for k in offsets if text[k] != "\n"):
            x, y, w, h = p.atspi(path, "Text", "GetCharacterExtents", "iu", offset, 0)
            for px in (x, x + w // 2, x + w - 1):
                equal(p.atspi(path, "Text", "GetOffsetAtPoint", "iiu", px, y + h // 2, 0), (offset,),
                      "the character at (%d, %d) on %s, whose box is %r" % (px, y + h // 2, path,
                                                                          (x, y, w, h)))
    # Right of Memo1's first row, and right of the input box's text.
    for path, last in [(program.memo1, len(expected_rows(7)[0]) - 1), (program.edit1, 4)]:
        x, y, w, h = p.atspi(path, "Text", "GetCharacterExtents", "iu", last, 0)
        equal(p.atspi(path, "Text", "GetOffsetAtPoint", "iiu", x + w + 8, y + h // 2, 0), (-1,),
              "the character right of the text's end on %s" % path)


def character_at_offset_is_the_code_point(program):
    p = program.bus
    text = "\u00e9\U0001f600x"
    p.atspi(program.edit1, "EditableText", "SetTextContents", "s", text)
    for offset, expected in [(0, 0xE9), (1, 0x1F600), (2, 0x1F600), (3, ord("x")), (4, 0), (-1, 0)]:
        equal(p.atspi(program.edit1, "Text", "GetCharacterAtOffset", "i", offset), (expected,),
              "the character at %d of %r" % (offset, text))
    p.atspi(program.edit1, "EditableText", "SetTextContents", "s", "5")


def edits_leave_no_half_character(program):
    """Offsets count UTF-16 units, as Qt's do: an edit whose offsets or cut
    text fall inside a surrogate pair is taken to whole characters. (Qt's
    own line edit is left holding a lone surrogate by the first row.)"""
    p = program.bus
    smile = "\U0001f600"
    for start, member, signature, args, expected in [
            ("ab", "InsertText", "isi", (1, smile + "x", 1), "ab"),
            ("ab", "InsertText", "isi", (1, smile + "x", 2), "a" + smile + "b"),
            ("a" + smile + "b", "InsertText", "isi", (2, "x", 1), "ax" + smile + "b"),
            ("a" + smile + "b", "DeleteText", "ii", (2, 3), "ab"),
            ("a" + smile + "b", "DeleteText", "ii", (1, 2), "a" + smile + "b")]:
        p.atspi(program.edit1, "EditableText", "SetTextContents", "s", start)
        p.atspi(program.edit1, "EditableText", member, signature, *args)
        equal(program.text(program.edit1), expected, "%s%r on %r" % (member, args, start))
    p.atspi(program.edit1, "EditableText", "SetTextContents", "s", "5")


def a_pair_stands_in_one_box(program):
    """Either half of a surrogate pair answers the pair's box, and a range
    that ends with the pair covers it."""
    p = program.bus
    smile = "\U0001f600"
    p.atspi(program.edit1, "EditableText", "SetTextContents", "s", "\u00e9" + smile)
    try:
        boxes = [tuple(p.atspi(program.edit1, "Text", "GetCharacterExtents", "iu", k, 0)) for k in range(3)]
        equal(boxes[2], boxes[1], "the second half's box against the first's")
        whole = tuple(p.atspi(program.edit1, "Text", "GetRangeExtents", "iiu", 0, 3, 0))
        left, top = min(b[0] for b in boxes), min(b[1] for b in boxes)
        right, bottom = max(b[0] + b[2] for b in boxes), max(b[1] + b[3] for b in boxes)
        equal(whole, (left, top, right - left, bottom - top), "the range's box against its characters'")
    finally:
        p.atspi(program.edit1, "EditableText", "SetTextContents", "s", "5")


def selections_and_scrolls_as_asked(program):
    """A selection set from its start to its end; a range scrolled to
    leaves the input box's caret at its start and shows a memo's start; an
    empty range has no box."""
    p = program.bus
    p.atspi(program.edit1, "EditableText", "SetTextContents", "s", "1234567")
    p.atspi(program.edit1, "Text", "SetSelection", "iii", 0, 2, 5)
    equal(p.atspi(program.edit1, "Text", "GetSelection", "i", 0), (2, 5), "the selection set from 2 to 5")
    p.atspi(program.edit1, "Text", "ScrollSubstringTo", "iiu", 1, 6, 0)
    equal(program.bus.call(program.edit1, PROPERTIES, "Get", "ss", (ATSPI + "Text", "CaretOffset")), (1,),
          "the input box's caret after a scroll to 1-6")
    equal(p.atspi(program.edit1, "Text", "GetRangeExtents", "iiu", 2, 2, 0), (-1, -1, 0, 0),
          "the box of the empty range at 2")
    # From Memo1's end, a range from its second row to its end: the range's
    # start comes into view.
    list_fractions(program, "100")
    text = program.text(program.memo1)
    start = text.index("\n") + 1
    mx, my, mw, mh = p.atspi(program.memo1, "Component", "GetExtents", "u", 0)[0]
    p.atspi(program.memo1, "Text", "ScrollSubstringTo", "iiu", len(text) - 2, len(text) - 1, 0)
    p.atspi(program.memo1, "Text", "ScrollSubstringTo", "iiu", start, len(text) - 1, 0)
    x, y, w, h = p.atspi(program.memo1, "Text", "GetCharacterExtents", "iu", start, 0)
    if not (mx <= x and x + w <= mx + mw and my <= y and y + h <= my + mh):
        raise AssertionError("the start of the range scrolled to, at %r, is outside Memo1 at %r"
                             % ((x, y, w, h), (mx, my, mw, mh)))
    p.atspi(program.edit1, "EditableText", "SetTextContents", "s", "5")


def unknown_objects_fill_no_log(program):
    """Introspect of ids that name no object, as a client that probes them
    all sends it: the answers cost the program's log nothing (Qt's bridge
    warns once a request, 324 KB for these)."""
    before = os.path.getsize(program.log)
    rng = random.Random(4)
    for _ in range(5000):
        path = "/org/a11y/atspi/accessible/%d" % rng.randrange(1 << 20, 1 << 31)
        program.bus.call(path, "org.freedesktop.DBus.Introspectable", "Introspect", "", ())
    grown = os.path.getsize(program.log) - before
    if grown >= 64 << 10:
        raise AssertionError("5,000 Introspect of no object wrote %d KB to the log" % (grown >> 10))


def utf16_length(text):
    """A text's length as the program counts it."""
    return len(text.encode("utf-16-le")) // 2


# --- The fuzzer ---------------------------------------------------------------------

TYPES = ["i", "u", "s", "d", "b", "n", "x", "v", "ai", "a{ss}", "(ii)", "o", "as"]


class Fuzzer:
    def __init__(self, program, rng):
        self.program = program
        self.rng = rng
        self.declared = {path: declared_methods(program.bus, path) for path in program.paths}
        # Everything any object declares, to send to every object.
        self.methods = {}
        self.interfaces = set()
        self.names = set()
        for methods, properties in self.declared.values():
            for m in methods:
                self.methods[(m.interface, m.name)] = m.signature
                self.interfaces.add(m.interface)
                # A method's name taken as a property's: Get of "Foo" is the
                # bridge's call of GetFoo.
                for prefix in ("Get", "Set"):
                    if m.name.startswith(prefix):
                        self.names.add((m.interface, m.name[len(prefix):]))
            for interface, name, _, _ in properties:
                self.interfaces.add(interface)
                self.names.add((interface, name))
        self.interfaces |= {ATSPI + "Application", ATSPI + "Value", ATSPI + "EditableText",
                            ATSPI + "Table", ATSPI + "Collection", ATSPI + "Image"}
        self.methods = sorted(self.methods.items())
        self.names = sorted(self.names)
        self.interfaces = sorted(self.interfaces)
        self.copied = 1
        self.lengths = {}

    # Values of a type, well-chosen and extreme.
    def value(self, code, path=None):
        r = self.rng
        if code == "i":
            n = self.length(path)
            return r.choice([INT_MIN, INT_MIN + 1, -5, -2, -1, 0, 1, n - 1, n, n + 1, INT_MAX - 1, INT_MAX,
                             r.randint(INT_MIN, INT_MAX)])
        if code == "u":
            return r.choice([0, 1, 2, 3, 2 ** 31, 2 ** 32 - 1])
        if code == "n":
            return r.choice([-2 ** 15, -1, 0, 2 ** 15 - 1])
        if code == "x":
            return r.choice([-2 ** 63, -1, 0, 2 ** 63 - 1])
        if code == "d":
            return r.choice([0.0, -0.0, 1.0, -1.0, 1e308, -1e308, 2.0 ** 31, math.inf, -math.inf, math.nan,
                             5e-324])
        if code == "b":
            return r.random() < 0.5
        if code == "s":
            return r.choice(["", "7", "x", "\u00e9\U0001f600", ATSPI + "Text", "a" * 4096]
                            + ([SIXTEEN_MIB] if r.random() < 0.02 else []))
        if code == "o":
            return r.choice(["/", ROOT, "/org/a11y/atspi/accessible/2147483648"])
        if code == "v":
            kind = r.choice(["i", "d", "s", "b", "u", "ai"])
            return GLib.Variant(kind, self.value(kind, path))
        if code == "ai":
            return [self.value("i", path) for _ in range(r.randint(0, 3))]
        if code == "as":
            return [self.value("s", path) for _ in range(r.randint(0, 3))]
        if code == "a{ss}":
            return {"k": "v"}
        if code == "(ii)":
            return (self.value("i", path), self.value("i", path))
        raise ValueError(code)

    def length(self, path):
        return self.lengths.get(path, 0)

    def codes(self, signature):
        """The complete types of a signature, one by one."""
        return list(GLib.Variant.split_signature("(%s)" % signature)) if signature else []

    def arguments(self, signature, path):
        return [self.value(code, path) for code in self.codes(signature)]

    def mutated(self, signature, path):
        """A signature and arguments near the declared ones: none, one too
        few, one too many, or one of another type."""
        codes = self.codes(signature)
        r = self.rng
        how = r.randrange(4)
        if how == 0:
            codes = []
        elif how == 1 and codes:
            codes = codes[:-1]
        elif how == 2:
            codes = codes + [r.choice(TYPES)]
        elif codes:
            at = r.randrange(len(codes))
            codes[at] = r.choice([t for t in TYPES if t != codes[at]])
        else:
            codes = [r.choice(TYPES)]
        return "".join(codes), [self.value(code, path) for code in codes]

    def one(self):
        """Sends one message; returns what it sent and what to check after."""
        r = self.rng
        program = self.program
        path = r.choice(program.paths + ["/org/a11y/atspi/accessible/1", ROOT + "/x"])
        methods, _ = self.declared.get(path, ([], []))
        kind = r.random()
        if kind < 0.25:
            # A property of any interface, asked of this object.
            interface, name = r.choice(self.names)
            if r.random() < 0.6:
                return path, PROPERTIES, "Get", "ss", (interface, name)
            return path, PROPERTIES, "Set", "ssv", (interface, name, self.value("v", path))
        if kind < 0.32:
            # Properties as no client sends them.
            member = r.choice(["Get", "Set", "GetAll", "Frob"])
            signature = r.choice(["", "s", "ss", "ssv", "sss", "si", "ssvs"])
            args = [self.value(code, path) if code != "s" else r.choice(self.interfaces + ["", "Name"])
                    for code in signature]
            return path, PROPERTIES, member, signature, tuple(args)
        if kind < 0.55:
            # Any interface's method, sent to this object whether it has it or not.
            (interface, member), signature = r.choice(self.methods)
        elif kind < 0.6:
            # Members the bridge serves that no object declares, mostly to
            # the root, which the application's are for.
            if r.random() < 0.5:
                path = ROOT
            interface = r.choice(self.interfaces + [None, "org.freedesktop.DBus.Introspectable", "org.x"])
            member = r.choice(["SetId", "GetId", "SetCurrentValue", "Introspect", "GetItems", "Frob"])
            signature = r.choice(["", "d", "ssv", "s"])
        elif methods:
            m = r.choice(methods)
            interface, member, signature = m.interface, m.name, m.signature
        else:
            return path, ATSPI + "Accessible", "GetRole", "", ()
        if interface == ATSPI + "Action" and member == "DoAction" and path == program.button1:
            return path, ATSPI + "Accessible", "GetRole", "", ()  # clicks change the model
        if r.random() < 0.5:
            return (path, interface, member) + (signature, tuple(self.arguments(signature, path)))
        signature, args = self.mutated(signature, path)
        return path, interface, member, signature, tuple(args)

    def go(self, seconds):
        program = self.program
        self.lengths = {p: len(program.text(p)) for p in (program.memo1, program.memo2, program.edit1)}
        memos = {p: program.text(p) for p in (program.memo1, program.memo2)}
        began = time.monotonic()
        count = 0
        try:
            while time.monotonic() < began + seconds:
                count += self.one_message(memos, count)
        except Exception as error:
            raise AssertionError("message %d, %.1f s in: %s" % (count + 1, time.monotonic() - began, error))
        return count

    def one_message(self, memos, count):
        """Sends one message and checks the program after it."""
        program = self.program
        path, interface, member, signature, args = self.one()
        shown = repr(args)
        what = "%s.%s(%s)%s on %s" % (interface, member, signature,
                                      shown if len(shown) < 200 else shown[:200] + "...", path)
        edit = path == program.edit1 and interface == ATSPI + "EditableText"
        before = self.count(program.edit1) if edit else 0
        answer = program.bus.call(path, interface, member, signature, args)
        self.shaped_as_declared(path, interface, member, signature, answer, what)
        program.alive(what)
        if edit:
            self.edit_grew_by_what_it_inserts(what, member, signature, args, before)
        self.agrees(path, interface, member, signature, args, answer, what)
        if count % 200 == 199:
            for memo, text in memos.items():
                equal(program.text(memo), text, "the text of %s after %d messages" % (memo, count + 1))
        return 1

    def shaped_as_declared(self, path, interface, member, signature, answer, what):
        """A reply to a call the object declares comes with the types it
        declares."""
        declared = {(m.interface, m.name, m.signature): m.answers for m in self.declared.get(path, ([], []))[0]}
        expected = declared.get((interface, member, signature))
        if expected is None or isinstance(answer, GLib.Error):
            return
        # (Qt's bridge answers a copy with true where it declares nothing;
        # clients read no answer of it.)
        if (interface, member, self.program.bus.last_signature) == (ATSPI + "EditableText", "CopyText", "b"):
            return
        if self.program.bus.last_signature != expected:
            raise AssertionError("%s answered (%s), declared (%s)"
                                 % (what, self.program.bus.last_signature, expected))

    def edit_grew_by_what_it_inserts(self, what, member, signature, args, before):
        now = self.count(self.program.edit1)
        self.lengths[self.program.edit1] = now
        well_formed = signature == self.methods_of(member)
        if member == "CopyText" or member == "CutText":
            self.copied = max(self.copied, before)
        if not well_formed:
            allowed = 0
        elif member == "InsertText":
            allowed = utf16_length(args[1])
        elif member == "PasteText":
            allowed = self.copied
        elif member == "SetTextContents":
            allowed = max(0, utf16_length(args[0]) - before)
        else:
            allowed = 0
        if now > before + allowed:
            raise AssertionError("%s: the text grew from %d to %d characters" % (what, before, now))

    def count(self, path):
        return self.program.bus.call(path, PROPERTIES, "Get", "ss", (ATSPI + "Text", "CharacterCount"))[0]

    def methods_of(self, member):
        return dict((name, signature) for (interface, name), signature in self.methods
                    if interface == ATSPI + "EditableText").get(member)

    def agrees(self, path, interface, member, signature, args, answer, what):
        """Answers that follow from the text."""
        p = self.program.bus
        if path not in self.lengths or interface != ATSPI + "Text" or isinstance(answer, GLib.Error):
            return
        if member == "GetText" and signature == "ii" and args[1] < -1:
            equal(answer, p.atspi(path, "Text", "GetText", "ii", args[0], -1),
                  "%s against the end given as -1" % what)
        if member == "GetRangeExtents" and signature == "iiu" and args[:2] == (0, -1):
            text = self.program.text(path)
            equal(answer, p.atspi(path, "Text", "GetRangeExtents", "iiu", 0, utf16_length(text), args[2]),
                  "%s against the whole text's range (the text %r)" % (what, text))


def answers_once_wrong(run, program):
    """Each in turn on one program."""
    checks = [("refused edits answer false", refused_edits_answer_false),
              ("a scroll bar's value is clamped to its range, and NaN refused", scroll_bar_values_clamp),
              ("GetOffsetAtPoint answers the character whose box holds the point",
               offset_at_point_is_the_character_there),
              ("GetCharacterAtOffset answers the code point", character_at_offset_is_the_code_point),
              ("edits leave no half character", edits_leave_no_half_character),
              ("a surrogate pair stands in one box", a_pair_stands_in_one_box),
              ("selections and scrolls as asked", selections_and_scrolls_as_asked),
              ("Introspect of objects that are not there fills no log", unknown_objects_fill_no_log)]
    try:
        for name, check in checks:
            run.check(name + " (over the bus)", lambda: (check(program), program.alive(name)))
    finally:
        program.stop()


def main():
    def body(run, processes, bus, program_path, logs, seconds, seed):
        runs = iter(range(10 ** 6))

        def start():
            return Started(processes, program_path, bus, os.path.join(logs, "bus-messages-%d.log" % next(runs)))

        fuzz_only = sys.argv[5:] == ["fuzz"]
        if not fuzz_only:
            a_message_at_embed(run, start)
            answers_longer_than_the_bus_carries(run, start)
            a_flood_of_listeners(run, start)
            a_huge_refused_message(run, start)
            known_messages(run, start)
            answers_once_wrong(run, start())

        program = start()
        fuzzer = Fuzzer(program, random.Random(seed))

        def fuzz():
            count = fuzzer.go(seconds)
            print("      %d mutated messages in %.0f s" % (count, seconds))
        run.check("mutated messages to every object: each answered, the program running, answering "
                  "and within bounds, the answers agreeing with the text (seed %d)" % seed, fuzz)

    return seeded_run(__doc__, 30.0, body)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
