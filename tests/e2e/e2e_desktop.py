#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of Ordanex on a real X display.

Starts its own Xvfb, openbox and accessibility bus, starts the built program as
a user would, drives it only from outside with real X input (xdotool) and reads
the results back the way a person or a screen reader would: through AT-SPI and
the clipboard. Run it under dbus-run-session:

    dbus-run-session -- /usr/bin/python3 e2e_desktop.py PROGRAM [SCREENSHOT_DIR]

Prints one line per check and "N passed, N failed" at the end; the exit code is
non-zero when any check failed.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
from fractions import Fraction
from math import gcd

# Room for the window at scale 2 as well: 1266 x 954 plus its frame, at 714, 484.
SCREEN_W, SCREEN_H = 2048, 1536
CLIENT_W, CLIENT_H = 633, 477


# --- An independent model of what the window must show ---------------------

def text(p, q):
    return "(%d/%d)" % (p, q)


def expected_rows(n):
    rows = ["(0/1)   "]
    for k in range(1, max(n, 1) + 1):
        first = 1 if k == 1 else k + 1
        rows.append("".join(text(k, q) + "   " for q in range(first, n + 1) if gcd(k, q) == 1))
    return rows


def expected_memo1(n):
    return "".join(row + "\n" for row in expected_rows(n))


def expected_line(n):
    values = sorted({Fraction(p, q) for q in range(1, n + 1) for p in range(1, q + 1)})
    return "".join("  " + text(v.numerator, v.denominator) for v in values)


def expected_count(n):
    return len({Fraction(p, q) for q in range(1, n + 1) for p in range(0, q + 1)}) if n >= 1 else 1


# --- Processes --------------------------------------------------------------

class Processes:
    """Everything the test starts, ended by its id when the test ends."""

    def __init__(self):
        self.started = []

    def start(self, args, env=None, log=None, **kwargs):
        output = open(log, "ab") if log else subprocess.DEVNULL
        process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL,
                                   stdout=output, stderr=output, **kwargs)
        if log:
            output.close()
        self.started.append(process)
        return process

    def stop(self, process):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def stop_all(self):
        for process in reversed(self.started):
            self.stop(process)


def program_and_logs(usage):
    """PROGRAM and LOG_DIR from the command line (a new temporary folder when
    no LOG_DIR is given), or None, with the usage printed, when they cannot
    be had or the test is not under a D-Bus session of its own."""
    if len(sys.argv) < 2:
        print(usage)
        return None
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        print("run me under dbus-run-session")
        return None
    logs = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp()
    os.makedirs(logs, exist_ok=True)
    return os.path.abspath(sys.argv[1]), logs


def wait_for(predicate, timeout=10.0, what="condition"):
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        try:
            value = predicate()
            if value:
                return value
        except Exception as error:  # the accessibility tree may be changing
            last_error = error
        time.sleep(0.05)
    raise AssertionError("timed out waiting for %s%s" %
                         (what, " (%s)" % last_error if last_error else ""))


def start_desktop(processes):
    """An X display of the test's own with openbox and an accessibility bus;
    DISPLAY is set to it."""
    os.environ["DISPLAY"] = start_xvfb(processes)
    start_window_manager(processes)
    processes.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])


def start_window_manager(processes):
    """openbox on DISPLAY, waited for until it has taken over the screen: a
    window mapped while it starts up can be left unmapped and unmanaged for
    good. It runs its startup command only when it is ready."""
    ready = os.path.join(tempfile.mkdtemp(prefix="ordanex-openbox-"), "ready")
    processes.start(["openbox", "--sm-disable", "--startup", "touch " + ready])
    wait_for(lambda: os.path.exists(ready), 10, "the window manager")
    shutil.rmtree(os.path.dirname(ready))


def start_xvfb(processes):
    read_end, write_end = os.pipe()
    xvfb = processes.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                            "%dx%dx24" % (SCREEN_W, SCREEN_H), "-nolisten", "tcp", "-dpi", "96"],
                           pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        display = pipe.readline().strip()
    if not display:
        raise RuntimeError("Xvfb did not start")
    return ":" + display


# --- X input ------------------------------------------------------------------

def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True,
                          text=True).stdout.strip()


def key(*keys):
    xdotool("key", "--clearmodifiers", *keys)
    time.sleep(0.1)


def type_text(value):
    xdotool("type", "--delay", "20", value)
    time.sleep(0.1)


def pointer():
    out = xdotool("getmouselocation", "--shell")
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(values["X"]), int(values["Y"])


def click_at(x, y):
    # --sync waits for the pointer to move; to where it already is, it never
    # moves, and xdotool waits out its timeout first.
    if pointer() != (int(x), int(y)):
        xdotool("mousemove", "--sync", x, y)
    xdotool("click", "1")
    time.sleep(0.15)


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                          text=True, timeout=5).stdout


def screenshot(directory, name, window="root"):
    """The whole screen, or one window with its frame."""
    if directory:
        os.makedirs(directory, exist_ok=True)
        frame = [] if window == "root" else ["-frame"]
        subprocess.run(["import", *frame, "-window", str(window), os.path.join(directory, name)],
                       check=False, capture_output=True)


# --- The window as a screen reader sees it -----------------------------------

class Window:
    """The running program, found and read through AT-SPI."""

    def __init__(self, pyatspi, process, scale):
        self.at = pyatspi
        self.process = process
        # Qt reports extents in its scaled-down pixels; X input needs the screen's.
        self.scale = scale
        self.app = wait_for(self._find_app, 20, "the program on the accessibility bus")
        self.form = wait_for(lambda: self.app[0], 10, "the main window")
        self.refresh()

    def _find_app(self):
        for app in self.at.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def refresh(self):
        def role(obj):
            return obj.getRoleName()
        children = [c for c in self.form]
        labels = [c for c in children if role(c) == "label"]
        texts = [c for c in children if role(c) == "text"]
        buttons = [c for c in children if role(c) == "push button"]
        self.label1, self.label2, self.label3 = labels
        self.memo1, self.edit1, self.memo2 = texts
        (self.button1,) = buttons

    @staticmethod
    def read(obj):
        return obj.queryText().getText(0, -1)

    def centre(self, obj):
        e = obj.queryComponent().getExtents(self.at.DESKTOP_COORDS)
        return int((e.x + e.width / 2) * self.scale), int((e.y + e.height / 2) * self.scale)

    def extents(self, obj):
        e = obj.queryComponent().getExtents(self.at.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)

    def focused(self):
        for obj in (self.memo1, self.edit1, self.button1, self.memo2):
            if obj.getState().contains(self.at.STATE_FOCUSED):
                return obj
        return None

    def dialogs(self):
        return [w for w in self.app if w is not None and w.getRoleName() in ("alert", "dialog")]

    def labelled_by(self, obj):
        for relation in obj.getRelationSet():
            if relation.getRelationType() == self.at.RELATION_LABELLED_BY:
                return [relation.getTarget(i) for i in range(relation.getNTargets())]
        return []


def xwindow(pid, name):
    """The X window of the program's top-level window with that title.

    Only a mapped one: Qt's client-leader window carries the application's
    name too, 1x1 and never mapped, and where it falls among the search's
    results depends on when the window manager framed the top-level."""
    def find():
        ids = xdotool("search", "--pid", pid, "--onlyvisible", "--name", "^%s$" % name).split()
        return ids[-1] if ids else None
    return wait_for(find, 10, "X window " + name)


def window_geometry(window_id):
    out = xdotool("getwindowgeometry", "--shell", window_id)
    values = dict(line.split("=", 1) for line in out.splitlines())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def wm_state(window_id):
    out = subprocess.run(["xprop", "-id", str(window_id), "WM_STATE"], capture_output=True,
                         text=True).stdout
    return out.split("window state:")[-1].split()[0] if "window state:" in out else None


def stacking_order():
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], capture_output=True,
                         text=True).stdout
    return [int(w, 16) for w in out.split("#", 1)[-1].replace(",", " ").split()]


# --- The checks ---------------------------------------------------------------

class Run:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, body):
        try:
            body()
        except Exception:
            self.fail(name)
        else:
            self.passed += 1
            print("PASS  " + name)
        sys.stdout.flush()

    def fail(self, name):
        """Counts a failure of name, with the exception being handled."""
        self.failed += 1
        print("FAIL  " + name)
        traceback.print_exc(file=sys.stdout)

    def exit_code(self):
        """Prints the tally; 0 when something ran and nothing failed."""
        print("%d passed, %d failed" % (self.passed, self.failed))
        return 0 if self.failed == 0 and self.passed > 0 else 1


def equal(actual, expected, what):
    if actual != expected:
        a, e = repr(actual), repr(expected)
        raise AssertionError("%s: got %s, expected %s" % (what, a[:300], e[:300]))


def enter_and_click(w, value):
    """As a user: click into the box, select all, type, click the button."""
    click_at(*w.centre(w.edit1))
    key("ctrl+a")
    if value:
        type_text(value)
    else:
        key("BackSpace")
    wait_for(lambda: w.read(w.edit1) == value, 5, "the input to read %r" % value)
    click_at(*w.centre(w.button1))


def descendants(obj):
    for child in obj:
        if child is not None:
            yield child
            yield from descendants(child)


def answer_dialog(w, expected_text, close_key):
    dialog = wait_for(lambda: (w.dialogs() or [None])[0], 10, "a message dialog")
    equal(dialog.name, "Ordanex", "dialog caption")
    labels = [c.name for c in descendants(dialog) if c.getRoleName() == "label"]
    buttons = [c.name.replace("&", "") for c in descendants(dialog)
               if c.getRoleName() == "push button"]
    if expected_text not in labels:
        raise AssertionError("dialog labels %r lack %r" % (labels, expected_text))
    equal(buttons, ["OK"], "dialog buttons")
    key(close_key)
    wait_for(lambda: not w.dialogs(), 5, "the dialog to close")


def desktop_checks(run, w, pid, shots, processes):
    window_id = xwindow(pid, "Ordanex")
    # A new window gets the input focus from the window manager; under load
    # that can take a moment.
    xdotool("windowactivate", "--sync", window_id)

    def start_state():
        equal(w.read(w.edit1), "5", "Edit1")
        equal(w.label2.name, "0 Rational numbers found", "Label2")
        equal(w.read(w.memo1), "", "Memo1")
        equal(w.read(w.memo2), "", "Memo2")
        wait_for(lambda: w.focused() == w.memo1, 5, "Memo1 to have the focus")
        x, y, width, height = window_geometry(window_id)
        equal((width, height), (CLIENT_W, CLIENT_H), "client area")
    run.check("start state", start_state)
    screenshot(shots, "start-1x.png")

    def accessible_names():
        equal(w.edit1.name, "Enter the maximum denominator between 1 and 100:", "Edit1 name")
        equal([t.name for t in w.labelled_by(w.edit1)], [w.label1.name], "Edit1 labelled by")
        equal(w.memo2.name, "In magnitude order", "Memo2 name")
        equal([t.name for t in w.labelled_by(w.memo2)], [w.label3.name], "Memo2 labelled by")
        equal(w.memo1.name, "Fractions by numerator", "Memo1 name")
        equal(w.button1.name, "Click here to show the rationals", "Button1 name")
        for memo in (w.memo1, w.memo2):
            if not memo.getState().contains(w.at.STATE_READ_ONLY):
                raise AssertionError("%s is not announced as read-only" % memo.name)
            if memo.getState().contains(w.at.STATE_EDITABLE):
                raise AssertionError("%s is announced as editable" % memo.name)
    run.check("accessible names and relations", accessible_names)

    def window_icon():
        # What a window manager reads for the title bar and the window list.
        def sizes():
            out = subprocess.run(["xprop", "-id", window_id, "_NET_WM_ICON"], capture_output=True,
                                 text=True, errors="replace").stdout
            return re.findall(r"Icon \((\d+) x (\d+)\)", out)
        wait_for(lambda: sizes(), 5, "the window's icon")
        equal(sizes(), [(str(n), str(n)) for n in (16, 24, 32, 48, 64)], "icon sizes")
    run.check("the window carries its icon in the sizes window managers show", window_icon)

    line = ""

    def click_with(n):
        nonlocal line
        enter_and_click(w, str(n))
        wait_for(lambda: w.label2.name == "%d Rational numbers found" % expected_count(n), 10,
                 "Label2 for N = %d" % n)
        line += expected_line(n)
        equal(w.read(w.memo1), expected_memo1(n), "Memo1 for N = %d" % n)
        equal(w.read(w.memo2), line, "Memo2 after N = %d" % n)

    def long_paste():
        nonlocal line
        # A text past a line edit's usual 32,767 characters, pasted as a
        # user would, then a digit typed after it: all of it is kept.
        blanks = " " * 100000
        path = os.path.join(shots or "/tmp", "clipboard.txt")
        with open(path, "w") as f:
            f.write(blanks)
        owner = processes.start(["xclip", "-quiet", "-selection", "clipboard", "-in", path])
        try:
            wait_for(lambda: clipboard() == blanks, 5, "the clipboard to offer the blanks")
            click_at(*w.centre(w.edit1))
            key("ctrl+a")
            key("ctrl+v")
            type_text("7")
            wait_for(lambda: w.read(w.edit1) == blanks + "7", 10, "the input to hold it all")
        finally:
            processes.stop(owner)
        click_at(*w.centre(w.button1))
        wait_for(lambda: w.label2.name == "19 Rational numbers found", 10, "Label2 for N = 7")
        line += expected_line(7)
        equal(w.read(w.memo1), expected_memo1(7), "Memo1 for N = 7")
        equal(w.dialogs(), [], "dialogs")
    run.check("100,000 blanks pasted before a 7 list N = 7", long_paste)

    for n in (7, 1, 2, 100):
        run.check("click with %d" % n, lambda n=n: click_with(n))

    def text_units_answered():
        # What a screen reader asks as the caret reaches the start of a
        # memo, and then some more; a program that loops on one of these
        # never answers (the call times out).
        at = w.at
        memo1, memo2 = w.read(w.memo1), w.read(w.memo2)
        text1, text2 = w.memo1.queryText(), w.memo2.queryText()
        equal(tuple(text1.getTextAtOffset(0, at.TEXT_BOUNDARY_WORD_START)), ("(0/1)   \n", 0, 9),
              "Memo1 word at 0")
        equal(tuple(text2.getTextAtOffset(0, at.TEXT_BOUNDARY_WORD_START)), ("  ", 0, 2),
              "Memo2 blanks at 0")
        equal(tuple(text2.getTextAtOffset(2, at.TEXT_BOUNDARY_WORD_START)), ("(1/7)  ", 2, 9),
              "Memo2 word at 2")
        equal(tuple(text1.getTextAtOffset(0, at.TEXT_BOUNDARY_CHAR)), ("(", 0, 1), "Memo1 char at 0")
        equal(tuple(text1.getTextAtOffset(0, at.TEXT_BOUNDARY_LINE_START)), ("(0/1)   \n", 0, 9),
              "Memo1 line at 0")
        end = len(memo2)
        last = memo2.rindex("  ") + 2
        equal(tuple(text2.getTextAfterOffset(0, at.TEXT_BOUNDARY_WORD_START)), ("(1/7)  ", 2, 9),
              "Memo2 word after 0")
        previous = memo2.rindex("  ", 0, last - 2) + 2
        equal(tuple(text2.getTextBeforeOffset(end, at.TEXT_BOUNDARY_WORD_START)),
              (memo2[previous:last], previous, last), "Memo2 word before the end")
        equal(tuple(text2.getTextAtOffset(end, at.TEXT_BOUNDARY_WORD_START)),
              (memo2[last:], last, end), "Memo2 word at the end")
        for boundary in (at.TEXT_BOUNDARY_CHAR, at.TEXT_BOUNDARY_WORD_START,
                         at.TEXT_BOUNDARY_WORD_END, at.TEXT_BOUNDARY_SENTENCE_START,
                         at.TEXT_BOUNDARY_SENTENCE_END, at.TEXT_BOUNDARY_LINE_START,
                         at.TEXT_BOUNDARY_LINE_END):
            for text, length in ((text1, len(memo1)), (text2, end)):
                for offset in (0, 1, length - 1, length, length + 5):
                    text.getTextAtOffset(offset, boundary)
                    text.getTextBeforeOffset(offset, boundary)
                    text.getTextAfterOffset(offset, boundary)
    run.check("the memos answer every text-unit request, at offset 0 too", text_units_answered)

    def input_box_units_and_edits():
        # Qt's own line edit never answers the word after "5"; this one
        # answers every unit at every offset in and around its text, and
        # an insertion far past the end neither pads nor grows the text.
        at = w.at
        text = w.edit1.queryText()
        value = w.read(w.edit1)
        equal(tuple(text.getTextAtOffset(len(value), at.TEXT_BOUNDARY_WORD_START)),
              (value, 0, len(value)), "the word at the end of the input")
        for boundary in range(7):
            for offset in range(-3, len(value) + 4):
                text.getTextAtOffset(offset, boundary)
                text.getTextBeforeOffset(offset, boundary)
                text.getTextAfterOffset(offset, boundary)
        editable = w.edit1.queryEditableText()
        editable.insertText(696079304, "0", 1)
        equal(w.read(w.edit1), value + "0", "the input after an insertion far past its end")
        editable.setTextContents(value)
        equal(w.read(w.edit1), value, "the input set back")
    run.check("the input box answers every text-unit request and keeps edits inside its text",
              input_box_units_and_edits)

    def drag_held_below_memo1_scrolls_on():
        x, y = w.centre(w.memo1)
        ex, ey, ewidth, eheight = w.extents(w.memo1)
        xdotool("mousemove", "--sync", x, y)
        xdotool("mousedown", "1")
        try:
            xdotool("mousemove", "--sync", x, int((ey + eheight) * w.scale) + 30)
            text = w.memo1.queryText()

            def selected_to():
                return text.getSelection(0)[1] if text.getNSelections() else 0
            first = wait_for(selected_to, 5, "a selection")
            # The pointer stays where it is; the selection goes on growing.
            second = wait_for(lambda: selected_to() > first and selected_to(), 5,
                              "the selection to grow with the pointer held still")
            wait_for(lambda: selected_to() > second, 5, "it to grow again")
        finally:
            xdotool("mouseup", "1")
    run.check("a drag held below Memo1 keeps scrolling and selecting",
              drag_held_below_memo1_scrolls_on)

    def copy_from_memo(memo, expected):
        click_at(*w.centre(memo))
        key("ctrl+a")
        key("ctrl+c")
        wait_for(lambda: clipboard() == expected, 5, "the clipboard to hold the memo's text")
    run.check("copy Memo1 with Ctrl+A, Ctrl+C",
              lambda: copy_from_memo(w.memo1, expected_memo1(100)))
    run.check("copy Memo2 with Ctrl+A, Ctrl+C", lambda: copy_from_memo(w.memo2, line))

    def typing_into_memo_changes_nothing():
        click_at(*w.centre(w.memo1))
        type_text("abc")
        key("BackSpace")
        equal(w.read(w.memo1), expected_memo1(100), "Memo1 after typing")
    run.check("memos are read-only", typing_into_memo_changes_nothing)

    def bad_input(value, close_key):
        nonlocal line
        enter_and_click(w, value)
        answer_dialog(w, "Please correct the data", close_key)
        wait_for(lambda: w.label2.name == "1 Rational numbers found", 5, "Label2 for N = 0")
        equal(w.read(w.memo1), "(0/1)   \n\n", "Memo1 for N = 0")
        equal(w.read(w.memo2), line, "Memo2 unchanged")
    run.check("letters give the message, closed by Escape", lambda: bad_input("abc", "Escape"))
    run.check("an empty box gives the message, closed by Enter", lambda: bad_input("", "Return"))

    def refused(value, close_key):
        click_with(5)
        before = (w.read(w.memo1), w.read(w.memo2), w.label2.name)
        enter_and_click(w, value)
        answer_dialog(w, "please, enter a number between 1 and 100", close_key)
        equal((w.read(w.memo1), w.read(w.memo2), w.label2.name), before, "window after refusal")
        wait_for(lambda: w.focused() == w.button1, 5, "the focus back on the button")
    run.check("101 is refused and changes nothing, closed by Space; the focus comes back",
              lambda: refused("101", "space"))

    def modal_on_the_accessibility_bus():
        nonlocal line

        def actions():
            action = w.button1.queryAction()
            return action, [action.getName(i) for i in range(action.nActions)]
        if "Press" not in actions()[1]:
            raise AssertionError("Button1 offers no Press: %r" % actions()[1])
        enter_and_click(w, "abc")
        wait_for(lambda: w.dialogs(), 10, "a message dialog")
        try:
            for obj in (w.memo1, w.edit1, w.button1, w.memo2):
                state = obj.getState()
                if state.contains(w.at.STATE_SENSITIVE) or state.contains(w.at.STATE_ENABLED):
                    raise AssertionError("%s is still enabled behind the dialog" % obj.name)
            # A screen reader's Press on the button behind the dialog, if the
            # button still offers it.
            action, names = actions()
            if "Press" in names:
                action.doAction(names.index("Press"))
        finally:
            answer_dialog(w, "Please correct the data", "Return")
        wait_for(lambda: w.focused() == w.button1, 5, "the focus back on the button")
        for obj in (w.memo1, w.edit1, w.button1, w.memo2):
            if not obj.getState().contains(w.at.STATE_SENSITIVE):
                raise AssertionError("%s stays disabled after the dialog" % obj.name)
        # Had the Press started a click of its own, its message would stand
        # in the way of this one, or its list would be in Memo2.
        enter_and_click(w, "2")
        wait_for(lambda: w.label2.name == "3 Rational numbers found", 10, "Label2 for N = 2")
        line += expected_line(2)
        equal(w.dialogs(), [], "dialogs")
        equal(w.read(w.memo2), line, "Memo2 after a Press behind the dialog")
    run.check("behind a dialog the window is disabled for screen readers, and Press does nothing",
              modal_on_the_accessibility_bus)

    def dialog_placement():
        enter_and_click(w, "xyz")
        try:
            dialog_checks()
        finally:
            answer_dialog(w, "Please correct the data", "Return")

    def dialog_checks():
        dialog_id = wait_for(lambda: [i for i in xdotool("search", "--pid", pid, "--onlyvisible",
                                                         "--name", "^Ordanex$").split()
                                      if i != window_id], 10, "the dialog's window")[0]
        x, y, width, height = window_geometry(dialog_id)
        centre = (x + width // 2, y + height // 2)
        if abs(centre[0] - SCREEN_W // 2) > 40 or abs(centre[1] - SCREEN_H // 2) > 40:
            raise AssertionError("dialog centred at %r, screen centre %r" %
                                 (centre, (SCREEN_W // 2, SCREEN_H // 2)))
        transient = subprocess.run(["xprop", "-id", dialog_id, "WM_TRANSIENT_FOR"],
                                   capture_output=True, text=True).stdout
        equal(int(transient.split("#")[-1].strip(), 16), int(window_id), "the dialog's owner")
        # No minimise or maximise asked for (Motif hints: functions, then
        # decorations); openbox keeps offering minimise for any window...
        hints = subprocess.run(["xprop", "-id", dialog_id, "_MOTIF_WM_HINTS"],
                               capture_output=True, text=True).stdout
        flags, functions, decorations = [int(v, 16) for v in
                                         hints.split("=")[-1].split(",")[:3]]
        if not flags & 1 or functions & (0x08 | 0x10) or decorations & (0x20 | 0x40):
            raise AssertionError("the dialog asks for minimise or maximise: " + hints.strip())
        actions = subprocess.run(["xprop", "-id", dialog_id, "_NET_WM_ALLOWED_ACTIONS"],
                                 capture_output=True, text=True).stdout
        if "_NET_WM_ACTION_MAXIMIZE" in actions or "_NET_WM_ACTION_CLOSE" not in actions:
            raise AssertionError("the window manager's actions for the dialog: " + actions.strip())
        # ...but minimises a transient dialog only together with its window,
        # and brings both back together.
        xdotool("windowminimize", dialog_id)
        wait_for(lambda: wm_state(dialog_id) == wm_state(window_id) == "Iconic", 5,
                 "the dialog and its window to be minimised together")
        xdotool("windowactivate", window_id)
        wait_for(lambda: wm_state(dialog_id) == wm_state(window_id) == "Normal", 5,
                 "both to come back")
        order = stacking_order()
        if int(dialog_id) in order and int(window_id) in order and \
                order.index(int(dialog_id)) < order.index(int(window_id)):
            raise AssertionError("the dialog is below the main window")
        screenshot(shots, "dialog-1x.png")
    run.check("dialog centred on the screen above its window, which it belongs to, "
              "and not minimisable", dialog_placement)

    def tab_order():
        click_at(*w.centre(w.memo1))
        wait_for(lambda: w.focused() == w.memo1, 5, "Memo1 focused")
        for expected in (w.edit1, w.button1, w.memo2, w.memo1):
            key("Tab")
            wait_for(lambda: w.focused() == expected, 5, "focus on " + expected.name)
            # The memo alone reports its focus, not its inner parts as well.
            inner = [d for d in descendants(expected) if d.getState().contains(w.at.STATE_FOCUSED)]
            equal([d.getRoleName() for d in inner], [], "focused parts of " + expected.name)
    run.check("Tab order Memo1, Edit1, Button1, Memo2", tab_order)

    def keys_on_button():
        nonlocal line
        enter_and_click(w, "3")
        wait_for(lambda: w.label2.name == "5 Rational numbers found", 5, "Label2 for N = 3")
        line += expected_line(3)
        click_at(*w.centre(w.edit1))
        key("ctrl+a")
        type_text("2")
        key("Return")  # Enter in the input box presses nothing...
        key("Tab")
        wait_for(lambda: w.focused() == w.button1, 5, "focus on the button")
        key("Return")  # ...Enter on the button does, once
        wait_for(lambda: w.label2.name == "3 Rational numbers found", 5, "Label2 after Enter")
        line += expected_line(2)
        # Had Enter in the box pressed the button, its list would be here too.
        wait_for(lambda: w.read(w.memo2) == line, 5, "Memo2 with one list for N = 2")
        key("space")
        line += expected_line(2)
        wait_for(lambda: w.read(w.memo2) == line, 5, "Memo2 after Space on the button")
    run.check("Enter in Edit1 presses nothing; Enter and Space on the button do", keys_on_button)

    def text_events_carry_only_the_change():
        nonlocal line
        from gi.repository import GLib
        events = []

        def heard(event):
            events.append((event.type, event.source, event.detail1, event.any_data))
        kinds = ("object:text-changed:insert", "object:text-changed:delete")
        w.at.Registry.registerEventListener(heard, *kinds)

        def pump(condition):
            def check():
                while GLib.MainContext.default().iteration(False):
                    pass
                return condition()
            return check
        try:
            click_with(7)
            before_a = len(line)
            del events[:]
            # Click A, then click B: B's insert into Memo2 comes after
            # anything click A told of Memo1.
            click_with(7)
            click_with(7)
            memo2_inserts = lambda: [e for e in events if e[1] == w.memo2 and e[0].endswith("insert")]
            wait_for(pump(lambda: len(memo2_inserts()) >= 2), 10, "Memo2's two inserts")
            first, second = memo2_inserts()[:2]
            equal((first[2], first[3]), (before_a, expected_line(7)), "click A's insert into Memo2")
            equal(second[2], before_a + len(expected_line(7)), "click B's insert offset")
            until_b = events[:events.index(second)]
            equal([e[0] for e in until_b if e[1] == w.memo1], [], "events for Memo1 showing the same rows")
            equal([e[0] for e in until_b if e[1] == w.memo2 and not e[0].endswith("insert")], [],
                  "anything but inserts for Memo2")
        finally:
            w.at.Registry.deregisterEventListener(heard, *kinds)
    run.check("screen readers hear only what changed: nothing for the same rows, the appended list",
              text_events_carry_only_the_change)

    def seven_for_the_docs():
        enter_and_click(w, "7")
        wait_for(lambda: w.label2.name == "19 Rational numbers found", 5, "Label2 for N = 7")
        # A click into each memo drops the selections of the copy checks;
        # Ctrl+Home brings the start of the text back into view.
        for memo in (w.memo2, w.memo1):
            click_at(*w.centre(memo))
            key("ctrl+Home")
        screenshot(shots, "screen-n7-1x.png")
        screenshot(shots, "ordanex-n7.png", window_id)
    run.check("window after N = 7", seven_for_the_docs)

    def resize_keeps_memo1_at_bottom():
        xdotool("windowsize", "--sync", window_id, 800, 600)
        x, y, width, height = wait_for(lambda: w.extents(w.form)[2:] == (800, 600)
                                       and w.extents(w.form), 5, "the new size")
        mx, my, mw, mh = wait_for(lambda: w.extents(w.memo1)[2] == 800 and w.extents(w.memo1),
                                  5, "Memo1 to follow")
        equal((mx, my + mh, mw, mh), (x, y + height, 800, 269), "Memo1 after resize")
        screenshot(shots, "resized-1x.png")
        xdotool("windowsize", "--sync", window_id, CLIENT_W, CLIENT_H)
    run.check("Memo1 stays on the bottom edge after a resize", resize_keeps_memo1_at_bottom)


def scaled_checks(run, w, pid, shots):
    window_id = xwindow(pid, "Ordanex")
    xdotool("windowactivate", "--sync", window_id)

    def client_area_doubles():
        x, y, width, height = window_geometry(window_id)
        equal((width, height), (2 * CLIENT_W, 2 * CLIENT_H), "client area at 2x")
        # Qt reports accessible extents in its own, unscaled pixels: the
        # controls keep their stored places relative to the form.
        ox, oy = w.extents(w.form)[:2]
        stored = {"Edit1": (w.edit1, (272, 16, 49, 21)),
                  "Button1": (w.button1, (16, 40, 177, 33)),
                  "Memo2": (w.memo2, (216, 136, 393, 65)),
                  "Memo1": (w.memo1, (0, 208, 633, 269))}
        for name, (obj, (sx, sy, sw, sh)) in stored.items():
            ex, ey, ew, eh = w.extents(obj)
            equal((ex - ox, ey - oy, ew, eh), (sx, sy, sw, sh), name + " at 2x")
    run.check("at scale 2 the whole form doubles", client_area_doubles)

    def click_at_scale():
        enter_and_click(w, "7")
        wait_for(lambda: w.label2.name == "19 Rational numbers found", 10, "Label2 at 2x")
        equal(w.read(w.memo2), expected_line(7), "Memo2 at 2x")
        screenshot(shots, "screen-n7-2x.png")
        screenshot(shots, "ordanex-n7-2x.png", window_id)
    run.check("a click at scale 2", click_at_scale)


# The system's fonts without Carlito, the font the layout is measured for.
NO_CARLITO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fonts",
                          "no-carlito.conf")


def other_font_checks(run, w, pid, shots, scale):
    window_id = xwindow(pid, "Ordanex")
    xdotool("windowactivate", "--sync", window_id)

    def captions_fit():
        enter_and_click(w, "100")
        wait_for(lambda: w.label2.name == "3045 Rational numbers found", 10, "Label2 for N = 100")
        label1, label2, label3 = (w.extents(label) for label in (w.label1, w.label2, w.label3))
        edit1, memo2 = w.extents(w.edit1), w.extents(w.memo2)
        if label1[0] + label1[2] > edit1[0]:
            raise AssertionError("Label1 %r runs under Edit1 %r" % (label1, edit1))
        if label2[0] + label2[2] > label3[0] and label2[1] + label2[3] > label3[1]:
            raise AssertionError("Label2 %r runs into Label3 %r" % (label2, label3))
        if label3[1] + label3[3] > memo2[1]:
            raise AssertionError("Label3 %r runs into Memo2 %r" % (label3, memo2))
        screenshot(shots, "no-carlito-%sx.png" % scale, window_id)
    run.check("without Carlito, at scale %s, every caption fits its room" % scale, captions_fit)


def run_program(processes, program, extra_env, body, log):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    env.pop("QT_QPA_PLATFORMTHEME", None)
    env.update(extra_env)
    process = processes.start([program], env=env, log=log)
    import pyatspi
    w = Window(pyatspi, process, float(extra_env.get("QT_SCALE_FACTOR", 1)))
    body(w, process.pid)
    return process


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    shots = sys.argv[2] if len(sys.argv) > 2 else None
    # What the program prints goes next to the screenshots, or nowhere.
    log = os.path.join(shots, "program.log") if shots else None
    if shots:
        os.makedirs(shots, exist_ok=True)
        open(log, "w").close()
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        print("run me under dbus-run-session")
        return 2

    processes = Processes()
    run = Run()
    try:
        start_desktop(processes)
        # The program registers with the accessibility registry as it starts:
        # have the bus and the registry up before it does.
        import pyatspi
        wait_for(lambda: pyatspi.Registry.getDesktop(0) is not None, 10,
                 "the accessibility registry")

        process = run_program(processes, program, {},
                              lambda w, pid: desktop_checks(run, w, pid, shots, processes), log)

        def close_exits_zero():
            xdotool("windowactivate", "--sync", xwindow(process.pid, "Ordanex"))
            key("alt+F4")
            equal(process.wait(10), 0, "exit code after closing the window")
        run.check("closing the window ends the program with exit code 0", close_exits_zero)

        scaled = run_program(processes, program, {"QT_SCALE_FACTOR": "2"},
                             lambda w, pid: scaled_checks(run, w, pid, shots), log)
        processes.stop(scaled)

        for scale in ("1", "2"):
            other = run_program(processes, program,
                                {"FONTCONFIG_FILE": NO_CARLITO, "QT_SCALE_FACTOR": scale},
                                lambda w, pid: other_font_checks(run, w, pid, shots, scale), log)
            processes.stop(other)
    except Exception:
        run.fail("setting up the desktop")
        if log:
            with open(log, errors="replace") as output:
                print("program output:\n" + output.read()[-4000:])
    finally:
        processes.stop_all()

    return run.exit_code()


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
