#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Ordanex as a native Wayland client, on a headless Weston of its own.

A Wayland compositor lets no client inject input into another, so the test
drives the program the way assistive technology does: it types into Edit1
through AT-SPI's EditableText and presses buttons through AT-SPI actions, and
reads the window back through AT-SPI. What the program asks of the compositor
(the dialog's parent) is read from its Wayland protocol log. Run it under
dbus-run-session:

    dbus-run-session -- /usr/bin/python3 e2e_wayland.py PROGRAM [LOG_DIR]

Prints one line per check and "N passed, N failed" at the end; the exit code is
non-zero when any check failed.
"""

import os
import re
import shutil
import signal
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (CLIENT_H, CLIENT_W, Processes, Run, Window, descendants, equal,  # noqa: E402
                         expected_count, expected_line, expected_memo1, program_and_logs,
                         start_accessibility_bus, wait_for)


def start_weston(processes, runtime, logs):
    socket = "wayland-ordanex"
    processes.start(["weston", "--backend=headless-backend.so", "--socket=" + socket,
                     "--idle-time=0", "--width=1280", "--height=1024", "--no-config"],
                    log=os.path.join(logs, "weston.log"))
    wait_for(lambda: os.path.exists(os.path.join(runtime, socket)), 10, "Weston's socket")
    return socket


def press(obj, name="Press"):
    action = obj.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if name not in names:
        raise AssertionError("%s offers no %s: %r" % (obj.name, name, names))
    action.doAction(names.index(name))


def type_into(w, value):
    w.edit1.queryEditableText().setTextContents(value)
    wait_for(lambda: w.read(w.edit1) == value, 5, "the input to read %r" % value)


def wayland_checks(run, w, protocol_log):
    line = ""

    def start():
        equal(w.read(w.edit1), "5", "Edit1")
        equal(w.label2.name, "0 Rational numbers found", "Label2")
        equal(w.read(w.memo1), "", "Memo1")
        # The compositor places the window; its size and the layout inside
        # it are the program's own.
        equal(w.extents(w.form)[2:], (CLIENT_W, CLIENT_H), "the window's size")
        ox, oy = w.extents(w.form)[:2]
        for obj, stored in ((w.edit1, (272, 16, 49, 21)), (w.button1, (16, 40, 177, 33)),
                            (w.memo2, (216, 136, 393, 65)), (w.memo1, (0, 208, 633, 269))):
            x, y, width, height = w.extents(obj)
            equal((x - ox, y - oy, width, height), stored, obj.name)
    run.check("the window opens on Wayland with its stored layout", start)

    def click(n):
        nonlocal line
        type_into(w, str(n))
        press(w.button1)
        wait_for(lambda: w.label2.name == "%d Rational numbers found" % expected_count(n), 10,
                 "Label2 for N = %d" % n)
        line += expected_line(n)
        equal(w.read(w.memo1), expected_memo1(n), "Memo1 for N = %d" % n)
        equal(w.read(w.memo2), line, "Memo2 after N = %d" % n)
    for n in (7, 100):
        run.check("a click with %d" % n, lambda n=n: click(n))

    def message(value, text):
        before = (w.read(w.memo2), w.label2.name)
        type_into(w, value)
        press(w.button1)
        dialog = wait_for(lambda: (w.dialogs() or [None])[0], 10, "a message dialog")
        try:
            equal(dialog.name, "Ordanex", "the dialog's caption")
            labels = [c.name for c in descendants(dialog) if c.getRole() == w.at.ROLE_LABEL]
            if text not in labels:
                raise AssertionError("dialog labels %r lack %r" % (labels, text))
            if w.button1.getState().contains(w.at.STATE_SENSITIVE):
                raise AssertionError("Button1 is enabled behind the dialog")
            # The dialog told the compositor which window it belongs to.
            with open(protocol_log, errors="replace") as f:
                if not re.search(r"xdg_toplevel@\d+\.set_parent\(xdg_toplevel@\d+\)", f.read()):
                    raise AssertionError("the dialog's toplevel has no parent")
        finally:
            (ok,) = [c for c in descendants(dialog) if c.getRole() == w.at.ROLE_PUSH_BUTTON]
            press(ok)
        wait_for(lambda: not w.dialogs(), 5, "the dialog to close")
        wait_for(lambda: w.button1.getState().contains(w.at.STATE_SENSITIVE), 5,
                 "the window to be enabled again")
        return before
    run.check("letters give \"Please correct the data\", then N = 0",
              lambda: (message("abc", "Please correct the data"),
                       wait_for(lambda: w.label2.name == "1 Rational numbers found", 5,
                                "Label2 for N = 0"),
                       equal(w.read(w.memo1), "(0/1)   \n\n", "Memo1 for N = 0"),
                       equal(w.read(w.memo2), line, "Memo2 unchanged")))

    def refused():
        before = message("101", "please, enter a number between 1 and 100")
        equal((w.read(w.memo2), w.label2.name), before, "the window after the refusal")
    run.check("101 is refused and changes nothing", refused)


def main():
    arguments = program_and_logs(__doc__)
    if not arguments:
        return 2
    program, logs = arguments

    processes = Processes()
    run = Run()
    runtime = tempfile.mkdtemp(prefix="ordanex-wayland-")
    os.chmod(runtime, 0o700)
    # Weston's socket goes there, and the accessibility bus's too: without
    # a display to tell them apart, every launcher of the user's puts its
    # socket at the same place in ~/.cache, and runs side by side take each
    # other's.
    os.environ["XDG_RUNTIME_DIR"] = runtime
    protocol_log = os.path.join(logs, "program.log")
    try:
        socket = start_weston(processes, runtime, logs)
        start_accessibility_bus(processes, logs)
        import pyatspi
        wait_for(lambda: pyatspi.Registry.getDesktop(0) is not None, 10,
                 "the accessibility registry")
        # No X display at all: the program can only be a Wayland client.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORMTHEME")}
        env.update(WAYLAND_DISPLAY=socket, QT_QPA_PLATFORM="wayland",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", WAYLAND_DEBUG="client")
        open(protocol_log, "w").close()
        process = processes.start([program], env=env, log=protocol_log)
        w = Window(pyatspi, process, 1.0)
        wayland_checks(run, w, protocol_log)
        equal(process.poll(), None, "the program still running")
    except Exception:
        run.fail("setting up Weston")
    finally:
        processes.stop_all()
        shutil.rmtree(runtime, ignore_errors=True)

    return run.exit_code()


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
