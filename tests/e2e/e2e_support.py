#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What the end-to-end tests share: the desktop they start (Xvfb, openbox,
the accessibility bus), the program started on it and its window found
through AT-SPI, real X input through xdotool, the clipboard, screenshots, an
independent model of what the window must show, and the tally of checks.

Imported by e2e_desktop, e2e_orca, e2e_wayland, e2e_hostile_client and
e2e_bus_messages; it runs nothing itself.
"""

import os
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


# --- Processes and the desktop -------------------------------------------------

# The desktop starter every test that needs a desktop shares, and its one
# scale for deadlines.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import Desktop, Processes, scaled  # noqa: E402,F401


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


class ProgramEnded(AssertionError):
    """What is waited for can no longer come: the program has ended."""


def wait_for(predicate, timeout=10.0, what="condition"):
    """predicate()'s first true value, polled until timeout seconds (at the
    suite's time scale) have passed."""
    deadline = time.monotonic() + scaled(timeout)
    last_error = None
    while time.monotonic() < deadline:
        try:
            value = predicate()
            if value:
                return value
        except ProgramEnded:
            raise
        except Exception as error:  # the accessibility tree may be changing
            last_error = error
        time.sleep(0.05)
    raise AssertionError("timed out waiting for %s%s" %
                         (what, " (%s)" % last_error if last_error else ""))


def start_desktop(processes, logs=None, speech_home=None):
    """A desktop of the test's own (tests/support/desktop.py: Xvfb, openbox,
    the accessibility bus and, with a speech home, speech-dispatcher) on a
    screen with room for the window at scale 2; DISPLAY is set to it. Its
    parts' logs go to logs, or to a temporary folder."""
    return Desktop(processes, (SCREEN_W, SCREEN_H), logs=logs,
                   speech_home=speech_home).start(speech=speech_home is not None)


def start_accessibility_bus(processes, logs=None):
    """The accessibility bus alone, waited for until its registry answers
    (for a desktop that is not X's)."""
    Desktop(processes, logs=logs).start_accessibility_bus()


# --- X input ------------------------------------------------------------------

def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True,
                          text=True).stdout.strip()


def key(*keys):
    xdotool("key", "--clearmodifiers", *keys)


def type_text(value):
    xdotool("type", "--delay", "20", value)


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


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                          text=True, timeout=scaled(5)).stdout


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
        # A program that has ended will not come: said at once, with how it
        # ended (a signal's number below nothing), not after the deadline.
        if self.process.poll() is not None:
            raise ProgramEnded("the program ended with %d before it came on the accessibility bus"
                               % self.process.returncode)
        for app in self.at.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def refresh(self):
        # By role, not by the role's name: libatspi's names change between
        # releases (trixie's calls a push button "button").
        children = [c for c in self.form]
        labels = [c for c in children if c.getRole() == self.at.ROLE_LABEL]
        texts = [c for c in children if c.getRole() == self.at.ROLE_TEXT]
        buttons = [c for c in children if c.getRole() == self.at.ROLE_PUSH_BUTTON]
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
        return [w for w in self.app if w is not None
                and w.getRole() in (self.at.ROLE_ALERT, self.at.ROLE_DIALOG)]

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
    labels = [c.name for c in descendants(dialog) if c.getRole() == w.at.ROLE_LABEL]
    buttons = [c.name.replace("&", "") for c in descendants(dialog)
               if c.getRole() == w.at.ROLE_PUSH_BUTTON]
    if expected_text not in labels:
        raise AssertionError("dialog labels %r lack %r" % (labels, expected_text))
    equal(buttons, ["OK"], "dialog buttons")
    key(close_key)
    wait_for(lambda: not w.dialogs(), 5, "the dialog to close")


def run_program(processes, program, extra_env, body, log):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    env.pop("QT_QPA_PLATFORMTHEME", None)
    env.update(extra_env)
    process = processes.start([program], env=env, log=log)
    import pyatspi
    w = Window(pyatspi, process, float(extra_env.get("QT_SCALE_FACTOR", 1)))
    body(w, process.pid)
    return process
