#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A hostile accessibility client against Ordanex.

Starts its own Xvfb, openbox and accessibility bus, starts the program and
throws seeded random requests at every object it exposes, over raw D-Bus
calls: every method its introspection declares, with arguments of the
declared types but any values (offsets far outside the text, huge ranges and
lengths, unknown coordinate types), the same methods with arguments missing,
and properties read and written through org.freedesktop.DBus.Properties.
Clicks, with good and bad input, and their messages come in between. After
every request the program must have answered within a second, must still be
running, and must have printed no sanitizer report; what the memos answer
must agree with a reading of the rows and the magnitude line worked out
here. Run it under dbus-run-session:

    dbus-run-session -- /usr/bin/python3 e2e_hostile_client.py PROGRAM [LOG_DIR] [SECONDS] [SEED]

A failure prints the seed; run it again with that seed to repeat it. Prints
one line per check and "N passed, N failed" at the end.
"""

import os
import random
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import equal, expected_line, expected_rows, wait_for  # noqa: E402

from raw_bus import (ATSPI, DEADLINE_MS, PROPERTIES, ROLE_ALERT, ROLE_DIALOG,  # noqa: E402
                     ROLE_PUSH_BUTTON, ROLE_SCROLL_BAR, ROLE_TEXT, ROOT, SANITIZER, declared_methods, program_on_bus, resident_kib, seeded_run, tree)

import gi  # noqa: E402
gi.require_version("Gio", "2.0")
from gi.repository import GLib  # noqa: E402


# --- Random requests ----------------------------------------------------------

# The clicks: the input, the N it lists (None: refused) and whether a
# message comes first.
CLICKS = {"7": (7, False), "100": (100, False), "5": (5, False), "101": (None, True),
          "x": (0, True), "": (0, True), "  12": (12, False), "$A": (10, False),
          "-3": (-3, False), "1": (1, False), "0": (0, False)}

def rows_of(n):
    return "".join(row + "\n" for row in expected_rows(n))


INT_EDGES = [-2 ** 31, -3, -2, -1, 0, 1, 2, 2 ** 31 - 1, 2 ** 31 - 2, 696079304]


class Requests:
    def __init__(self, rng, length_of):
        self.rng = rng
        self.length_of = length_of  # a path's text length, for offsets near it

    def value(self, code, path):
        r = self.rng
        if code == "i":
            n = self.length_of(path)
            return r.choice(INT_EDGES + [n - 1, n, n + 1, n + 3, r.randint(-5, n + 5),
                                         r.randint(-2 ** 31, 2 ** 31 - 1)])
        if code == "u":
            return r.choice([0, 1, 2, 3, 7, 2 ** 32 - 1, r.randint(0, 2 ** 32 - 1)])
        if code == "n":
            return r.randint(-2 ** 15, 2 ** 15 - 1)
        if code == "d":
            return r.choice([0.0, -1.0, 1e300, -1e300, float("nan"), r.uniform(-1e4, 1e4)])
        if code == "b":
            return r.random() < 0.5
        if code == "s":
            return r.choice(["", "7", "100", "101", "x", " 5", "$A", "\u00e9\u4e2d",
                             "a" * r.randint(0, 80)])
        if code == "v":
            kind = r.choice("ids")
            return GLib.Variant(kind, self.value(kind, path))
        raise ValueError("no random value for type " + code)

    def arguments(self, signature, path):
        return [self.value(code, path) for code in signature]


def main():
    def body(run, processes, bus, program_path, logs, seconds, seed):
        log = os.path.join(logs, "hostile-client.log")
        open(log, "w").close()
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        env.pop("QT_QPA_PLATFORMTHEME", None)
        process = processes.start([program_path], env=env, log=log)
        program = wait_for(lambda: program_on_bus(bus, process.pid), 20, "the program on the bus")
        Hostile(run, program, process, log, seed, seconds).go()

    return seeded_run(__doc__, 60.0, body)


class Hostile:
    def __init__(self, run, program, process, log, seed, seconds):
        self.run = run
        self.program = program
        self.process = process
        self.log = log
        self.rng = random.Random(seed)
        self.seconds = seconds
        self.requests = Requests(self.rng, self.length_of)
        self.lengths = {}
        self.current = "the start"

    # The objects, by what they are.
    def find(self):
        objects = tree(self.program)
        self.objects = [path for path, _, _ in objects]
        texts = [(path, name) for path, role, name in objects if role == ROLE_TEXT]
        self.memo1 = [p for p, n in texts if n == "Fractions by numerator"][0]
        self.memo2 = [p for p, n in texts if n == "In magnitude order"][0]
        self.edit1 = [p for p, _ in texts if p not in (self.memo1, self.memo2)][0]
        self.button1 = [path for path, role, _ in objects if role == ROLE_PUSH_BUTTON][0]
        self.declared = {path: declared_methods(self.program, path) for path in self.objects}
        self.rows_model = ""
        self.line_model = ""

    def length_of(self, path):
        return self.lengths.get(path, 0)

    def alive(self, what):
        if self.process.poll() is not None:
            raise AssertionError("the program ended (%s) after %s" % (self.process.returncode, what))
        with open(self.log, errors="replace") as output:
            report = SANITIZER.search(output.read())
        if report:
            raise AssertionError("a sanitizer report after %s" % what)
        # Still answering: the application object's role, at once.
        self.program.atspi(ROOT, "Accessible", "GetRole")

    def model_of(self, path):
        return {self.memo1: self.rows_model, self.memo2: self.line_model}.get(path)

    def check_memos(self):
        for path in (self.memo1, self.memo2):
            model = self.model_of(path)
            equal(self.program.atspi(path, "Text", "GetText", "ii", 0, -1)[0], model,
                  "the text of " + path)
            self.lengths[path] = len(model)

    def click(self, value):
        """Sets the input, presses the button, answers any message by its OK
        button, and waits for the window to show the listing."""
        p = self.program
        n, message = CLICKS[value]
        p.atspi(self.edit1, "EditableText", "SetTextContents", "s", value)
        equal(p.atspi(self.edit1, "Text", "GetText", "ii", 0, -1)[0], value, "the input")
        p.atspi(self.button1, "Action", "DoAction", "i", 0)
        if message:
            self.while_a_message_is_open(wait_for(self.dialog, 5, "the message for %r" % value))
        if n is None:
            return
        self.rows_model = rows_of(n)
        self.line_model += expected_line(n)
        wait_for(lambda: p.atspi(self.memo1, "Text", "GetText", "ii", 0, -1)[0] == self.rows_model
                 and p.atspi(self.memo2, "Text", "GetText", "ii", 0, -1)[0] == self.line_model,
                 5, "the listing of %r" % value)

    def next_click(self):
        """An input whose click shows: a message, or rows other than those
        shown (the press acts a moment after it is answered, so a click that
        changed nothing could not be told from one still to come)."""
        return self.rng.choice([v for v in sorted(CLICKS) if CLICKS[v][1] or
                                rows_of(CLICKS[v][0]) != self.rows_model])

    def dialog(self):
        for _, child in self.program.atspi(ROOT, "Accessible", "GetChildren")[0]:
            if self.program.atspi(child, "Accessible", "GetRole")[0] in (ROLE_ALERT, ROLE_DIALOG):
                return child
        return None

    def while_a_message_is_open(self, dialog):
        """Requests behind a message change nothing; then its OK closes it."""
        p = self.program
        before = p.atspi(self.edit1, "Text", "GetText", "ii", 0, -1)[0]
        p.call(self.edit1, ATSPI + "EditableText", "SetTextContents", "s", ("9",))
        p.call(self.edit1, ATSPI + "EditableText", "InsertText", "isi", (0, "9", 1))
        equal(p.atspi(self.edit1, "Text", "GetText", "ii", 0, -1)[0], before,
              "the input behind a message")
        p.call(self.button1, ATSPI + "Action", "DoAction", "i", (0,))
        equal(len([c for c in p.atspi(ROOT, "Accessible", "GetChildren")[0]]), 2,
              "windows behind a message pressed again")
        ok = [c for c in self.walk(dialog) if
              p.atspi(c, "Accessible", "GetRole")[0] == ROLE_PUSH_BUTTON][0]
        p.atspi(ok, "Action", "DoAction", "i", 0)
        wait_for(lambda: self.dialog() is None, 5, "the message to close")

    def walk(self, path):
        for _, child in self.program.atspi(path, "Accessible", "GetChildren")[0]:
            yield child
            yield from self.walk(child)

    def one_request(self):
        """Sends one random request; says what it sent."""
        self.current = "a random request"
        r = self.rng
        path = r.choice(self.objects)
        methods, properties = self.declared[path]
        kind = r.random()
        if kind < 0.15 and properties:
            interface, name, signature, writable = r.choice(properties)
            if writable and r.random() < 0.5:
                args = (interface, name, self.requests.value("v", path))
                self.current = "Set %r on %s" % (args, path)
                self.program.call(path, PROPERTIES, "Set", "ssv", args)
                return "Set %s.%s on %s" % (interface, name, path)
            self.current = "Get %s.%s on %s" % (interface, name, path)
            self.program.call(path, PROPERTIES, "Get", "ss", (interface, name))
            return "Get %s.%s on %s" % (interface, name, path)
        if kind < 0.2:
            # The forms a careless client sends: arguments missing.
            choice = r.choice([("GetAll", "s", (ATSPI + "Text",)), ("Get", "s", (ATSPI + "Text",)),
                               ("Set", "ss", (ATSPI + "Value", "CurrentValue"))])
            self.current = "%s%r on %s" % (choice[0], choice[2], path)
            self.program.call(path, PROPERTIES, *choice)
            return "%s with arguments missing on %s" % (choice[0], path)
        method = r.choice(methods)
        if method.interface == ATSPI + "Action" and method.name == "DoAction" and path == self.button1:
            return "nothing"  # clicks come in their own steps, with their model
        args = self.requests.arguments(method.signature, path)
        if kind < 0.25 and method.signature:
            args = args[:-1]
            signature = method.signature[:-1]
        else:
            signature = method.signature
        what = "%s.%s%r on %s" % (method.interface[len(ATSPI):], method.name, tuple(args), path)
        self.current = what
        answer = self.program.call(path, method.interface, method.name, signature, args)
        self.agrees(path, method, args, signature, answer)
        return what

    def agrees(self, path, method, args, signature, answer):
        """What a memo answered, against the model of its text."""
        model = self.model_of(path)
        if model is None or isinstance(answer, GLib.Error) or signature != method.signature:
            return
        if method.interface != ATSPI + "Text":
            return
        count = len(model)
        if method.name == "GetText":
            start, end = args
            end = count if end < 0 or end > count else end
            start = min(max(start, 0), end)
            equal(answer[0], model[start:end], "GetText%r" % (tuple(args),))
        elif method.name in ("GetTextAtOffset", "GetTextBeforeOffset", "GetTextAfterOffset"):
            text, start, end = answer
            if (start, end) != (-1, -1):
                if not 0 <= start <= end <= count:
                    raise AssertionError("%s%r: %d..%d outside %d characters"
                                         % (method.name, tuple(args), start, end, count))
                equal(text, model[start:end], "%s%r" % (method.name, tuple(args)))
            elif method.name == "GetTextAtOffset" and 0 <= args[0] < count and args[1] <= 6:
                raise AssertionError("%s%r refused an offset inside the text" % (method.name, tuple(args)))
        elif method.name == "GetCharacterAtOffset":
            offset = args[0]
            expected = ord(model[offset]) if 0 <= offset < count else 0
            equal(answer[0], expected, "GetCharacterAtOffset(%d)" % offset)

    def go(self):
        run = self.run
        run.check("the program's objects are found over the bus", self.find)
        deadline = time.monotonic() + self.seconds
        self.click("5")
        self.check_memos()

        count = 0
        last = "the start"
        try:
            while time.monotonic() < deadline:
                if self.rng.random() < 0.02:
                    value = self.next_click()
                    last = self.current = "a click with %r" % value
                    self.click(value)
                    self.check_memos()
                else:
                    last = self.one_request()
                self.alive(last)
                count += 1
            self.check_memos()
        except Exception:
            run.fail("request %d answered in time, agreeing, the program alive: %s (the one before: %s)"
                     % (count, self.current, last))
        else:
            run.passed += 1
            print("PASS  %d random requests, each answered within %d ms, the answers agreeing "
                  "with the model" % (count, DEADLINE_MS))

        def the_known_ones():
            # The requests found to crash or stall the program, each once more.
            p = self.program
            bars = [path for path in self.objects if p.atspi(path, "Accessible", "GetRole")[0]
                    == ROLE_SCROLL_BAR]
            for bar in bars:
                p.call(bar, ATSPI + "Value", "SetCurrentValue", "d", (1.0,))
                self.alive("SetCurrentValue on a scroll bar")
            for text in (self.memo1, self.memo2, self.edit1):
                p.call(text, ATSPI + "Text", "GetRangeExtents", "iiu", (0, 2 ** 31 - 1, 0))
                p.call(text, ATSPI + "Text", "GetBoundedRanges", "iiiiuuu", (0, 0, 100, 100, 0, 0, 0))
                p.call(text, PROPERTIES, "GetAll", "s", (ATSPI + "Text",))
                self.alive("a range to 2^31, bounded ranges and GetAll on " + text)
            p.call(self.edit1, ATSPI + "EditableText", "InsertText", "isi", (0, "7", 696079304))
            p.call(self.edit1, ATSPI + "EditableText", "PasteText", "i", (696079304,))
            self.alive("an insertion of 696079304 characters")
            length = len(p.atspi(self.edit1, "Text", "GetText", "ii", 0, -1)[0])
            if length > 1000:
                raise AssertionError("the input grew to %d characters" % length)

            # 16 MiB in the input box, as Memo2 copied and pasted there, then
            # the caret to either end and the characters there: each answered
            # in time, and the program answering at once after each.
            long_text = "  (12/97)" * ((16 << 20) // 9)
            p.atspi(self.edit1, "EditableText", "SetTextContents", "s", long_text)
            self.alive("16 MiB in the input box")
            end = len(long_text)
            for caret in (end, 0, end - 1):
                p.atspi(self.edit1, "Text", "SetCaretOffset", "i", caret)
                equal(p.call(self.edit1, PROPERTIES, "Get", "ss", (ATSPI + "Text", "CaretOffset"))[0],
                      caret, "the caret")
                p.atspi(self.edit1, "Text", "GetCharacterExtents", "iu", caret, 0)
                p.atspi(self.edit1, "Text", "GetTextAtOffset", "iu", caret, 1)
                self.alive("the caret to %d of 16 MiB in the input box" % caret)
            equal(p.atspi(self.edit1, "Text", "GetText", "ii", end - 9, -1)[0], "  (12/97)",
                  "the end of the input")
            p.atspi(self.edit1, "EditableText", "InsertText", "isi", end, "7", 1)
            p.atspi(self.edit1, "EditableText", "SetTextContents", "s", "5")
            self.alive("the input box back to 5")
        run.check("each request known to have crashed or stalled the program answers at once",
                  the_known_ones)
        run.check("every text request on every object, the message's too, at every boundary "
                  "and offset from -3 to 3 past the end, answers at once and grows nothing by its "
                  "offset",
                  self.every_text_request)

    # --- Every text request, in order ---------------------------------------

    def every_text_request(self):
        """Each object that offers a text or an editable text, the message's
        objects included: every request at every boundary, at the offsets
        around both ends of its text and at the ends of the integers."""
        self.click("100")
        self.check_memos()
        self.swept = sum(self.sweep(path, self.declared[path][0]) for path in self.objects)
        self.program.atspi(self.edit1, "EditableText", "SetTextContents", "s", "101")
        self.program.atspi(self.button1, "Action", "DoAction", "i", 0)
        dialog = wait_for(self.dialog, 5, "the message for 101")
        # (Qt's labels and buttons offer no text interface of their own; the
        # message is swept all the same, should one of its objects offer one.)
        inside = [dialog] + list(self.walk(dialog))
        swept = sum(self.sweep(path, declared_methods(self.program, path)[0]) for path in inside)
        print("      %d of the window's objects and %d of the message's %d offer a text"
              % (self.swept, swept, len(inside)))
        ok = [c for c in self.walk(dialog)
              if self.program.atspi(c, "Accessible", "GetRole")[0] == ROLE_PUSH_BUTTON][0]
        self.program.atspi(ok, "Action", "DoAction", "i", 0)
        wait_for(lambda: self.dialog() is None, 5, "the message to close")
        self.check_memos()

    def sweep(self, path, methods):
        """Sends the object every text request in order; returns how many
        of its interfaces were text ones."""
        declared = {(m.interface[len(ATSPI):], m.name): m for m in methods}
        kinds = {interface for interface, _ in declared}
        if not kinds & {"Text", "EditableText"}:
            return 0
        p = self.program
        count = p.call(path, PROPERTIES, "Get", "ss", (ATSPI + "Text", "CharacterCount"))
        count = 0 if isinstance(count, GLib.Error) else count[0]
        huge = [-2 ** 31, 2 ** 31 - 1]
        offsets = sorted(set(range(-3, 4)) | set(range(count - 3, count + 4))) + huge
        requests = []
        for offset in offsets:
            for boundary in range(7):
                for name in ("GetTextAtOffset", "GetTextBeforeOffset", "GetTextAfterOffset"):
                    requests.append(("Text", name, (offset, boundary)))
            for granularity in range(5):
                requests.append(("Text", "GetStringAtOffset", (offset, granularity)))
            requests += [("Text", "GetCharacterAtOffset", (offset,)),
                         ("Text", "GetCharacterExtents", (offset, 0)),
                         ("Text", "GetAttributeRun", (offset, True)),
                         ("Text", "GetText", (offset, -1)),
                         ("Text", "GetText", (-3, offset)),
                         ("Text", "GetRangeExtents", (-3, offset, 0))]
        before = resident_kib(self.process.pid)
        # (From the far end down: an edit that padded the text to its offset
        # would pad it by one character at a time going up.)
        for offset in reversed(offsets):
            for length in (-3, 0, 1, 2 ** 31 - 1):
                requests.append(("EditableText", "InsertText", (offset, "7", length)))
            requests += [("EditableText", "PasteText", (offset,)),
                         ("EditableText", "CopyText", (-3, offset)),
                         ("EditableText", "CutText", (offset, 2 ** 31 - 1)),
                         ("EditableText", "DeleteText", (offset, 2 ** 31 - 1)),
                         ("Text", "SetCaretOffset", (offset,)),
                         ("Text", "AddSelection", (-3, offset)),
                         ("Text", "SetSelection", (0, offset, -3)),
                         ("Text", "RemoveSelection", (offset,))]
        def length():
            return len(p.atspi(path, "Text", "GetText", "ii", 0, -1)[0])

        # What a paste may put in: at most what was copied from this text.
        if ("EditableText", "CopyText") in declared:
            p.call(path, ATSPI + "EditableText", "CopyText", "ii", (0, 1))
        copied = 1
        for interface, name, args in requests:
            method = declared.get((interface, name))
            if method is None:
                continue
            self.current = "%s.%s%r on %s" % (interface, name, args, path)
            if interface == "EditableText":
                was = length()
            answer = p.call(path, method.interface, name, method.signature, args)
            self.agrees(path, method, args, method.signature, answer)
            if interface == "EditableText":
                now = length()
                if name in ("CopyText", "CutText"):
                    copied = max(copied, was)
                allowed = {"InsertText": 1, "PasteText": copied}.get(name, 0)
                if now > was + allowed:
                    raise AssertionError("%s: the text grew from %d to %d characters"
                                         % (self.current, was, now))
        self.alive("every text request on " + path)
        # (Room for what the allocator and a sanitizer's quarantine keep of
        # the copies of a long memo; an edit that allocates by its offset
        # asks for gigabytes.)
        grown = resident_kib(self.process.pid) - before
        if grown > 1 << 20:
            raise AssertionError("the program grew by %d KiB under the edits of %s" % (grown, path))
        return 1


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
