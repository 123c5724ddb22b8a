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
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (CLIENT_H, CLIENT_W, SCREEN_H, SCREEN_W, Processes, Run,  # noqa: E402
                         answer_dialog, click_at, clipboard, descendants, enter_and_click, equal,
                         expected_count, expected_line, expected_memo1, key, run_program,
                         scaled, screenshot, stacking_order, start_desktop, type_text, wait_for,
                         window_geometry, wm_state, xdotool, xwindow)


class DesktopSteps:
    """The checks on one run of the program at scale 1, as named steps; what
    they share is the window and what Memo2 must hold by now (line)."""

    def __init__(self, w, pid, shots, processes):
        self.w, self.pid, self.shots, self.processes = w, pid, shots, processes
        self.window_id = xwindow(pid, "Ordanex")
        # What Memo2 holds: every list since the start, one after another.
        self.line = ""

    def run_all(self, run):
        # A new window gets the input focus from the window manager; under load
        # that can take a moment.
        xdotool("windowactivate", "--sync", self.window_id)
        run.check("start state", self.start_state)
        screenshot(self.shots, "start-1x.png")
        run.check("accessible names and relations", self.accessible_names)
        run.check("the window carries its icon in the sizes window managers show", self.window_icon)
        run.check("100,000 blanks pasted before a 7 list N = 7", self.long_paste)
        for n in (7, 1, 2, 100):
            run.check("click with %d" % n, lambda n=n: self.click_with(n))
        run.check("the memos answer every text-unit request, at offset 0 too", self.text_units_answered)
        run.check("the input box answers every text-unit request and keeps edits inside its text",
                  self.input_box_units_and_edits)
        run.check("a drag held below Memo1 keeps scrolling and selecting",
                  self.drag_held_below_memo1_scrolls_on)
        run.check("copy Memo1 with Ctrl+A, Ctrl+C",
                  lambda: self.copy_from_memo(self.w.memo1, expected_memo1(100)))
        run.check("copy Memo2 with Ctrl+A, Ctrl+C", lambda: self.copy_from_memo(self.w.memo2, self.line))
        run.check("memos are read-only", self.typing_into_memo_changes_nothing)
        run.check("letters give the message, closed by Escape", lambda: self.bad_input("abc", "Escape"))
        run.check("an empty box gives the message, closed by Enter", lambda: self.bad_input("", "Return"))
        run.check("101 is refused and changes nothing, closed by Space; the focus comes back",
                  lambda: self.refused("101", "space"))
        run.check("behind a dialog the window is disabled for screen readers, and Press does nothing",
                  self.modal_on_the_accessibility_bus)
        run.check("dialog centred on the screen above its window, which it belongs to, "
                  "and not minimisable", self.dialog_placement)
        run.check("Tab order Memo1, Edit1, Button1, Memo2", self.tab_order)
        run.check("Enter in Edit1 presses nothing; Enter and Space on the button do", self.keys_on_button)
        run.check("screen readers hear only what changed: nothing for the same rows, the appended list",
                  self.text_events_carry_only_the_change)
        run.check("window after N = 7", self.seven_for_the_docs)
        run.check("Memo1 stays on the bottom edge after a resize", self.resize_keeps_memo1_at_bottom)

    def start_state(self):
        equal(self.w.read(self.w.edit1), "5", "Edit1")
        equal(self.w.label2.name, "0 Rational numbers found", "Label2")
        equal(self.w.read(self.w.memo1), "", "Memo1")
        equal(self.w.read(self.w.memo2), "", "Memo2")
        wait_for(lambda: self.w.focused() == self.w.memo1, 5, "Memo1 to have the focus")
        x, y, width, height = window_geometry(self.window_id)
        equal((width, height), (CLIENT_W, CLIENT_H), "client area")

    def accessible_names(self):
        equal(self.w.edit1.name, "Enter the maximum denominator between 1 and 100:", "Edit1 name")
        equal([t.name for t in self.w.labelled_by(self.w.edit1)], [self.w.label1.name], "Edit1 labelled by")
        equal(self.w.memo2.name, "In magnitude order", "Memo2 name")
        equal([t.name for t in self.w.labelled_by(self.w.memo2)], [self.w.label3.name], "Memo2 labelled by")
        equal(self.w.memo1.name, "Fractions by numerator", "Memo1 name")
        equal(self.w.button1.name, "Click here to show the rationals", "Button1 name")
        for memo in (self.w.memo1, self.w.memo2):
            if not memo.getState().contains(self.w.at.STATE_READ_ONLY):
                raise AssertionError("%s is not announced as read-only" % memo.name)
            if memo.getState().contains(self.w.at.STATE_EDITABLE):
                raise AssertionError("%s is announced as editable" % memo.name)

    def window_icon(self):
        # What a window manager reads for the title bar and the window list.
        def sizes():
            out = subprocess.run(["xprop", "-id", self.window_id, "_NET_WM_ICON"], capture_output=True,
                                 text=True, errors="replace").stdout
            return re.findall(r"Icon \((\d+) x (\d+)\)", out)
        wait_for(lambda: sizes(), 5, "the window's icon")
        equal(sizes(), [(str(n), str(n)) for n in (16, 24, 32, 48, 64)], "icon sizes")

    def click_with(self, n):
        enter_and_click(self.w, str(n))
        wait_for(lambda: self.w.label2.name == "%d Rational numbers found" % expected_count(n), 10,
                 "Label2 for N = %d" % n)
        self.line += expected_line(n)
        equal(self.w.read(self.w.memo1), expected_memo1(n), "Memo1 for N = %d" % n)
        equal(self.w.read(self.w.memo2), self.line, "Memo2 after N = %d" % n)

    def long_paste(self):
        # A text past a line edit's usual 32,767 characters, pasted as a
        # user would, then a digit typed after it: all of it is kept.
        blanks = " " * 100000
        path = os.path.join(self.shots or "/tmp", "clipboard.txt")
        with open(path, "w") as f:
            f.write(blanks)
        owner = self.processes.start(["xclip", "-quiet", "-selection", "clipboard", "-in", path])
        try:
            wait_for(lambda: clipboard() == blanks, 5, "the clipboard to offer the blanks")
            click_at(*self.w.centre(self.w.edit1))
            key("ctrl+a")
            key("ctrl+v")
            type_text("7")
            wait_for(lambda: self.w.read(self.w.edit1) == blanks + "7", 10, "the input to hold it all")
        finally:
            self.processes.stop(owner)
        click_at(*self.w.centre(self.w.button1))
        wait_for(lambda: self.w.label2.name == "19 Rational numbers found", 10, "Label2 for N = 7")
        self.line += expected_line(7)
        equal(self.w.read(self.w.memo1), expected_memo1(7), "Memo1 for N = 7")
        equal(self.w.dialogs(), [], "dialogs")

    def text_units_answered(self):
        # What a screen reader asks as the caret reaches the start of a
        # memo, and then some more; a program that loops on one of these
        # never answers (the call times out).
        at = self.w.at
        memo1, memo2 = self.w.read(self.w.memo1), self.w.read(self.w.memo2)
        text1, text2 = self.w.memo1.queryText(), self.w.memo2.queryText()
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

    def input_box_units_and_edits(self):
        # Qt's own line edit never answers the word after "5"; this one
        # answers every unit at every offset in and around its text, and
        # an insertion far past the end neither pads nor grows the text.
        at = self.w.at
        text = self.w.edit1.queryText()
        value = self.w.read(self.w.edit1)
        equal(tuple(text.getTextAtOffset(len(value), at.TEXT_BOUNDARY_WORD_START)),
              (value, 0, len(value)), "the word at the end of the input")
        for boundary in range(7):
            for offset in range(-3, len(value) + 4):
                text.getTextAtOffset(offset, boundary)
                text.getTextBeforeOffset(offset, boundary)
                text.getTextAfterOffset(offset, boundary)
        editable = self.w.edit1.queryEditableText()
        editable.insertText(696079304, "0", 1)
        equal(self.w.read(self.w.edit1), value + "0", "the input after an insertion far past its end")
        editable.setTextContents(value)
        equal(self.w.read(self.w.edit1), value, "the input set back")

    def drag_held_below_memo1_scrolls_on(self):
        x, y = self.w.centre(self.w.memo1)
        ex, ey, ewidth, eheight = self.w.extents(self.w.memo1)
        xdotool("mousemove", "--sync", x, y)
        xdotool("mousedown", "1")
        try:
            xdotool("mousemove", "--sync", x, int((ey + eheight) * self.w.scale) + 30)
            text = self.w.memo1.queryText()

            def selected_to():
                return text.getSelection(0)[1] if text.getNSelections() else 0
            first = wait_for(selected_to, 5, "a selection")
            # The pointer stays where it is; the selection goes on growing.
            second = wait_for(lambda: selected_to() > first and selected_to(), 5,
                              "the selection to grow with the pointer held still")
            wait_for(lambda: selected_to() > second, 5, "it to grow again")
        finally:
            xdotool("mouseup", "1")

    def copy_from_memo(self, memo, expected):
        click_at(*self.w.centre(memo))
        key("ctrl+a")
        key("ctrl+c")
        wait_for(lambda: clipboard() == expected, 5, "the clipboard to hold the memo's text")

    def typing_into_memo_changes_nothing(self):
        click_at(*self.w.centre(self.w.memo1))
        type_text("abc")
        key("BackSpace")
        # Ctrl+End, which moves the caret, after them: once it has, the
        # memo has taken the keys before it too.
        key("ctrl+End")
        text = self.w.memo1.queryText()
        wait_for(lambda: text.caretOffset == text.characterCount, 5, "the caret at Memo1's end")
        equal(self.w.read(self.w.memo1), expected_memo1(100), "Memo1 after typing")

    def bad_input(self, value, close_key):
        enter_and_click(self.w, value)
        answer_dialog(self.w, "Please correct the data", close_key)
        wait_for(lambda: self.w.label2.name == "1 Rational numbers found", 5, "Label2 for N = 0")
        equal(self.w.read(self.w.memo1), "(0/1)   \n\n", "Memo1 for N = 0")
        equal(self.w.read(self.w.memo2), self.line, "Memo2 unchanged")

    def refused(self, value, close_key):
        self.click_with(5)
        before = (self.w.read(self.w.memo1), self.w.read(self.w.memo2), self.w.label2.name)
        enter_and_click(self.w, value)
        answer_dialog(self.w, "please, enter a number between 1 and 100", close_key)
        equal((self.w.read(self.w.memo1), self.w.read(self.w.memo2), self.w.label2.name), before, "window after refusal")
        wait_for(lambda: self.w.focused() == self.w.button1, 5, "the focus back on the button")

    def modal_on_the_accessibility_bus(self):
        def actions():
            action = self.w.button1.queryAction()
            return action, [action.getName(i) for i in range(action.nActions)]
        if "Press" not in actions()[1]:
            raise AssertionError("Button1 offers no Press: %r" % actions()[1])
        enter_and_click(self.w, "abc")
        wait_for(lambda: self.w.dialogs(), 10, "a message dialog")
        try:
            for obj in (self.w.memo1, self.w.edit1, self.w.button1, self.w.memo2):
                state = obj.getState()
                if state.contains(self.w.at.STATE_SENSITIVE) or state.contains(self.w.at.STATE_ENABLED):
                    raise AssertionError("%s is still enabled behind the dialog" % obj.name)
            # A screen reader's Press on the button behind the dialog, if the
            # button still offers it.
            action, names = actions()
            if "Press" in names:
                action.doAction(names.index("Press"))
        finally:
            answer_dialog(self.w, "Please correct the data", "Return")
        wait_for(lambda: self.w.focused() == self.w.button1, 5, "the focus back on the button")
        for obj in (self.w.memo1, self.w.edit1, self.w.button1, self.w.memo2):
            if not obj.getState().contains(self.w.at.STATE_SENSITIVE):
                raise AssertionError("%s stays disabled after the dialog" % obj.name)
        # Had the Press started a click of its own, its message would stand
        # in the way of this one, or its list would be in Memo2.
        enter_and_click(self.w, "2")
        wait_for(lambda: self.w.label2.name == "3 Rational numbers found", 10, "Label2 for N = 2")
        self.line += expected_line(2)
        equal(self.w.dialogs(), [], "dialogs")
        equal(self.w.read(self.w.memo2), self.line, "Memo2 after a Press behind the dialog")

    def dialog_placement(self):
        enter_and_click(self.w, "xyz")
        try:
            self.dialog_checks()
        finally:
            answer_dialog(self.w, "Please correct the data", "Return")

    def dialog_checks(self):
        dialog_id = wait_for(lambda: [i for i in xdotool("search", "--pid", self.pid, "--onlyvisible",
                                                         "--name", "^Ordanex$").split()
                                      if i != self.window_id], 10, "the dialog's window")[0]
        x, y, width, height = window_geometry(dialog_id)
        centre = (x + width // 2, y + height // 2)
        if abs(centre[0] - SCREEN_W // 2) > 40 or abs(centre[1] - SCREEN_H // 2) > 40:
            raise AssertionError("dialog centred at %r, screen centre %r" %
                                 (centre, (SCREEN_W // 2, SCREEN_H // 2)))
        transient = subprocess.run(["xprop", "-id", dialog_id, "WM_TRANSIENT_FOR"],
                                   capture_output=True, text=True).stdout
        equal(int(transient.split("#")[-1].strip(), 16), int(self.window_id), "the dialog's owner")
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
        wait_for(lambda: wm_state(dialog_id) == wm_state(self.window_id) == "Iconic", 5,
                 "the dialog and its window to be minimised together")
        xdotool("windowactivate", self.window_id)
        wait_for(lambda: wm_state(dialog_id) == wm_state(self.window_id) == "Normal", 5,
                 "both to come back")
        order = stacking_order()
        if int(dialog_id) in order and int(self.window_id) in order and \
                order.index(int(dialog_id)) < order.index(int(self.window_id)):
            raise AssertionError("the dialog is below the main window")
        screenshot(self.shots, "dialog-1x.png")

    def tab_order(self):
        click_at(*self.w.centre(self.w.memo1))
        wait_for(lambda: self.w.focused() == self.w.memo1, 5, "Memo1 focused")
        for expected in (self.w.edit1, self.w.button1, self.w.memo2, self.w.memo1):
            key("Tab")
            wait_for(lambda: self.w.focused() == expected, 5, "focus on " + expected.name)
            # The memo alone reports its focus, not its inner parts as well.
            inner = [d for d in descendants(expected) if d.getState().contains(self.w.at.STATE_FOCUSED)]
            equal([d.getRoleName() for d in inner], [], "focused parts of " + expected.name)

    def keys_on_button(self):
        enter_and_click(self.w, "3")
        wait_for(lambda: self.w.label2.name == "5 Rational numbers found", 5, "Label2 for N = 3")
        self.line += expected_line(3)
        click_at(*self.w.centre(self.w.edit1))
        key("ctrl+a")
        type_text("2")
        key("Return")  # Enter in the input box presses nothing...
        key("Tab")
        wait_for(lambda: self.w.focused() == self.w.button1, 5, "focus on the button")
        key("Return")  # ...Enter on the button does, once
        wait_for(lambda: self.w.label2.name == "3 Rational numbers found", 5, "Label2 after Enter")
        self.line += expected_line(2)
        # Had Enter in the box pressed the button, its list would be here too.
        wait_for(lambda: self.w.read(self.w.memo2) == self.line, 5, "Memo2 with one list for N = 2")
        key("space")
        self.line += expected_line(2)
        wait_for(lambda: self.w.read(self.w.memo2) == self.line, 5, "Memo2 after Space on the button")

    def text_events_carry_only_the_change(self):
        from gi.repository import GLib
        events = []

        def heard(event):
            events.append((event.type, event.source, event.detail1, event.any_data))
        kinds = ("object:text-changed:insert", "object:text-changed:delete")
        self.w.at.Registry.registerEventListener(heard, *kinds)

        def pump(condition):
            def check():
                while GLib.MainContext.default().iteration(False):
                    pass
                return condition()
            return check
        try:
            self.click_with(7)
            before_a = len(self.line)
            del events[:]
            # Click A, then click B: B's insert into Memo2 comes after
            # anything click A told of Memo1.
            self.click_with(7)
            self.click_with(7)
            memo2_inserts = lambda: [e for e in events if e[1] == self.w.memo2 and e[0].endswith("insert")]
            wait_for(pump(lambda: len(memo2_inserts()) >= 2), 10, "Memo2's two inserts")
            first, second = memo2_inserts()[:2]
            equal((first[2], first[3]), (before_a, expected_line(7)), "click A's insert into Memo2")
            equal(second[2], before_a + len(expected_line(7)), "click B's insert offset")
            until_b = events[:events.index(second)]
            equal([e[0] for e in until_b if e[1] == self.w.memo1], [], "events for Memo1 showing the same rows")
            equal([e[0] for e in until_b if e[1] == self.w.memo2 and not e[0].endswith("insert")], [],
                  "anything but inserts for Memo2")
        finally:
            self.w.at.Registry.deregisterEventListener(heard, *kinds)

    def seven_for_the_docs(self):
        enter_and_click(self.w, "7")
        wait_for(lambda: self.w.label2.name == "19 Rational numbers found", 5, "Label2 for N = 7")
        # A click into each memo drops the selections of the copy checks;
        # Ctrl+Home brings the start of the text back into view.
        for memo in (self.w.memo2, self.w.memo1):
            click_at(*self.w.centre(memo))
            key("ctrl+Home")
            text = memo.queryText()
            wait_for(lambda: text.caretOffset == 0 and not text.getNSelections(), 5,
                     "the caret at the memo's start")
        screenshot(self.shots, "screen-n7-1x.png")
        screenshot(self.shots, "ordanex-n7.png", self.window_id)

    def resize_keeps_memo1_at_bottom(self):
        xdotool("windowsize", "--sync", self.window_id, 800, 600)
        x, y, width, height = wait_for(lambda: self.w.extents(self.w.form)[2:] == (800, 600)
                                       and self.w.extents(self.w.form), 5, "the new size")
        mx, my, mw, mh = wait_for(lambda: self.w.extents(self.w.memo1)[2] == 800 and self.w.extents(self.w.memo1),
                                  5, "Memo1 to follow")
        equal((mx, my + mh, mw, mh), (x, y + height, 800, 269), "Memo1 after resize")
        screenshot(self.shots, "resized-1x.png")
        xdotool("windowsize", "--sync", self.window_id, CLIENT_W, CLIENT_H)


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
                              lambda w, pid: DesktopSteps(w, pid, shots, processes).run_all(run), log)

        def close_exits_zero():
            xdotool("windowactivate", "--sync", xwindow(process.pid, "Ordanex"))
            key("alt+F4")
            equal(process.wait(scaled(10)), 0, "exit code after closing the window")
        run.check("closing the window ends the program with exit code 0", close_exits_zero)

        at_scale_2 = run_program(processes, program, {"QT_SCALE_FACTOR": "2"},
                                 lambda w, pid: scaled_checks(run, w, pid, shots), log)
        processes.stop(at_scale_2)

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
