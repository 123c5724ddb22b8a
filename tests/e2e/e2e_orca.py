#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Ordanex read by the Orca screen reader on a real X display.

Starts its own Xvfb, openbox, accessibility bus, speech-dispatcher (sending
its audio nowhere) and Orca, starts the built program, drives it only with
real X keys (xdotool) and checks what Orca speaks: every utterance is a
"SPEECH OUTPUT:" line of Orca's debug log. Run it under dbus-run-session:

    dbus-run-session -- /usr/bin/python3 e2e_orca.py PROGRAM [LOG_DIR]

Prints one line per check and "N passed, N failed" at the end; the exit code is
non-zero when any check failed.
"""

import codecs
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (Processes, Run, Window, equal, expected_count, expected_line,  # noqa: E402
                         expected_rows, program_and_logs, scaled, start_desktop, wait_for, xdotool)

# How long the magnitude line grows before the focus goes round (to the last
# list of N = 100 that fits its 16 MiB, unless ORDANEX_ORCA_LONG_LINE says
# less), how soon each focus and each review command must be spoken then,
# and the longest utterance a person can take.
MEMO_CAPACITY = 16 << 20
LONG_LINE = int(os.environ.get("ORDANEX_ORCA_LONG_LINE", MEMO_CAPACITY))
# (Seconds at the suite's time scale 1: a sanitizer build may take
# ORDANEX_TIME_SCALE times as long; wait_for scales its deadline, a
# comparison with a time Orca logged scales them itself.)
FOCUS_SPOKEN = 1.0
REVIEW_SPOKEN = 1.0
# A command that makes Orca build its review of the window (the first one,
# the whole window, any after a caret move Orca heard late: its log says
# which) reads the whole text three times through the bus:
# twice to learn that it is text worth presenting, once as lines. At 16 MiB
# that alone takes 0.45 to 0.9 s on a quick machine, the program's share a
# third of it.
REVIEW_BUILT = 1.5
LONGEST_UTTERANCE = 2000

# The utterance, without the voice settings Orca may write after it (one
# voice, a list of them for an utterance made of several pieces, such as a
# flat review line, or None for its review of the whole window). An
# utterance may go on over several lines of the log.
SPEECH_MARK = "SPEECH OUTPUT: "
SPEECH = re.compile(re.escape(SPEECH_MARK) + r"'(.*?)'[ \t]*(?:\{[^\n]*\}|\[\{[^\n]*\}\]|None)?[ \t]*$",
                    re.DOTALL | re.MULTILINE)


SAID_ALL = re.compile(r"^(\d+):(\d+):([\d.]+) - DEFAULT SAY ALL: .*? '(.*)' \((\d+)-(\d+), current: -?\d+\)[ \t]*$",
                      re.MULTILINE)


def time_of_day():
    """Now, in seconds into the local day, as Orca's log counts its times."""
    now = time.time()
    local = time.localtime(now)
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + now % 1


def since(start, when):
    """Seconds from one time of day to another, across midnight too; less
    than none when the second came first."""
    return (when - start + 43200) % 86400 - 43200


# --- The desktop, the speech server and the screen reader ----------------------

ORCA_LAUNCHER = r"""
import builtins, runpy, sys
debug_file = sys.argv[1]
real_open = builtins.open
def open_line_buffered(file, mode="r", *args, **kwargs):
    # Orca's debug file is block-buffered: a line at a time, or it is cut.
    if file == debug_file and "w" in mode:
        kwargs["buffering"] = 1
    return real_open(file, mode, *args, **kwargs)
builtins.open = open_line_buffered
sys.argv = ["orca", "--debug-file", debug_file]
runpy.run_path("/usr/bin/orca", run_name="__main__")
"""


def other_orcas():
    out = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True,
                         text=True).stdout
    return out.split()


def name_of(pid):
    try:
        with open("/proc/%d/comm" % pid) as comm:
            return comm.read().strip()
    except OSError:
        return "(gone)"


def children_of(pid):
    out = subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True).stdout
    return [int(p) for p in out.split()]


class Speech:
    """What Orca has said, read from its debug log as it grows: each
    utterance with the time of day Orca logged it at."""

    def __init__(self, log):
        self.log = log
        self.mark = 0
        self.log_mark = 0
        # The processes whose state a timeout reports, by name.
        self.watched = {}
        self._reset()

    def _reset(self):
        self._read = 0  # bytes of the log read
        self._decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")
        self._said = []  # (seconds into the day, utterance), complete
        self._tail = ""  # from the line of the last utterance, which may go on

    def timed(self):
        try:
            with open(self.log, "rb") as f:
                if os.fstat(f.fileno()).st_size < self._read:
                    # Begun anew: read from the start again.
                    self._reset()
                f.seek(self._read)
                new = f.read()
        except FileNotFoundError:
            return []
        self._read += len(new)
        log = self._tail + self._decoder.decode(new)
        marks = [m.start() for m in re.finditer(re.escape(SPEECH_MARK), log)]
        if not marks:
            # The last line may be the start of one.
            self._tail = log[log.rfind("\n") + 1:]
            return list(self._said)
        # Every utterance but the last is complete: the next one follows it.
        for at, following in zip(marks, marks[1:]):
            self._said.append(self._parse(log, at, following))
        last = log.rfind("\n", 0, marks[-1]) + 1
        self._tail = log[last:]
        return self._said + [self._parse(self._tail, marks[-1] - last, len(self._tail))]

    @staticmethod
    def _parse(log, at, end):
        # The time of day the line starts with: "23:26:09.357580 - ".
        line = log.rfind("\n", 0, at) + 1
        hours, minutes, seconds = (log[line:at].split(" - ")[0].split(":") + ["0", "0", "0"])[:3]
        try:
            when = int(hours) * 3600 + int(minutes) * 60 + float(seconds)
        except ValueError:
            when = None
        m = SPEECH.match(log, at, end)
        if m:
            return when, m.group(1)
        # An utterance logged in a form the pattern does not know is kept to
        # the end of its line, rather than lost to the checks.
        stop = log.find("\n", at, end)
        return when, log[at + len(SPEECH_MARK):stop if stop >= 0 else end]

    def utterances(self):
        return [u for _, u in self.timed()]

    def since_mark(self):
        return self.utterances()[self.mark:]

    def set_mark(self):
        self.mark = len(self.utterances())
        self.log_mark = os.path.getsize(self.log) if os.path.exists(self.log) else 0

    def heard_key(self, kind, send):
        """Sends a key event with send() and waits until Orca has taken an
        event of that kind (PRESSED or RELEASED) after it, by its log."""
        start = os.path.getsize(self.log) if os.path.exists(self.log) else 0
        send()

        def heard():
            with open(self.log, errors="replace") as f:
                f.seek(start)
                return "vvvvv PROCESS ATSPI_KEY_%s_EVENT" % kind in f.read()
        wait_for(heard, 10, "Orca to hear a key %s" % kind.lower())

    def logged_since_mark(self):
        with open(self.log, errors="replace") as f:
            f.seek(self.log_mark)
            return f.read()

    def said_all(self):
        """The lines Orca's say all has taken to speak since the mark, as
        (text, start, end, time of day): its debug log names each as it
        goes."""
        log = self.logged_since_mark()
        return [(m.group(4), int(m.group(5)), int(m.group(6)),
                 int(m.group(1)) * 3600 + int(m.group(2)) * 60 + float(m.group(3)))
                for m in SAID_ALL.finditer(log)]

    def wait_for(self, wanted, timeout=10.0):
        """Waits until Orca has said something that contains every text of
        wanted (one utterance each, in order) since the mark; returns all it
        said since then."""
        def heard():
            said = self.since_mark()
            position = 0
            for text in wanted:
                while position < len(said) and text not in said[position]:
                    position += 1
                if position == len(said):
                    return None
                position += 1
            return said
        try:
            return wait_for(heard, timeout, "Orca to say %r" % (wanted,))
        except AssertionError as error:
            raise AssertionError("%s; it said %r\n%s" % (error, self.since_mark()[-12:], self.state()))

    def state(self):
        """For a failure: which of the watched processes still run, and the
        last of what Orca logged since the mark (its events, keys and
        speech), to tell a busy or stopped Orca from one that heard
        something else."""
        lines = ["      %s: %s" % (name, "running" if p.poll() is None else "exited with %s" % p.returncode)
                 for name, p in self.watched.items()]
        if "speech-dispatcher" in self.watched:
            modules = children_of(self.watched["speech-dispatcher"].pid)
            lines.append("      speech-dispatcher's modules: %s" % (", ".join(
                "%d %s" % (pid, name_of(pid)) for pid in modules) or "none"))
        logged = [line[:160] for line in self.logged_since_mark().splitlines()
                  if re.match(r"\d+:\d+:[\d.]+ - |KEYBOARD_EVENT|\s+(type|modifiers|event_string)=|vvvvv|\^\^\^\^\^",
                              line) and not re.search(r" - (BRAILLE|\s+VISIBLE)", line)]
        return "\n".join(lines + ["      Orca's log since the mark, its last %d lines:" % len(logged[-40:])]
                         + ["        " + line for line in logged[-40:]])


# --- Keys as a person presses them ---------------------------------------------

def press(speech, keys, held_until=None):
    """A key or a chord such as ctrl+Home, as a person presses it: each
    modifier held until Orca has heard it go down, the key until Orca has
    heard it come up, and the modifiers then until held_until() has
    returned, when it is given. Orca 43 takes the modifiers of a caret move
    from the last key event it heard, the modifier's release among them: a
    caret move it gets to after the release of Control is one of Home, not
    of Ctrl+Home."""
    *modifiers, key = keys.split("+")
    try:
        for modifier in modifiers:
            speech.heard_key("PRESSED", lambda modifier=modifier: xdotool("keydown", modifier))
        speech.heard_key("RELEASED", lambda: xdotool("key", key))
        return held_until() if held_until else None
    finally:
        for modifier in reversed(modifiers):
            xdotool("keyup", modifier)


def say_after(speech, keys, *wanted, timeout=10.0):
    """What Orca says after keys, with the chord held until it has."""
    speech.set_mark()
    return press(speech, keys, held_until=lambda: speech.wait_for(wanted, timeout))


# --- The checks ------------------------------------------------------------------

def orca_checks(run, w, speech, program):
    window_id = wait_for(lambda: xdotool("search", "--pid", w.process.pid, "--onlyvisible", "--name",
                                         "^Ordanex$").split()[-1:], 10, "the window")[0]
    xdotool("windowactivate", "--sync", window_id)

    def start():
        speech.mark = 0
        speech.wait_for(["Ordanex", "Fractions by numerator"])
    run.check("the start: Orca names the window and the focused memo", start)

    stops = ["Enter the maximum denominator between 1 and 100:",
             "Click here to show the rationals", "In magnitude order", "Fractions by numerator"]

    def type_into_input(value):
        # The input box has the focus: its text replaced by typing, as a
        # person does.
        press(speech, "ctrl+a")
        xdotool("type", value)
        wait_for(lambda: w.read(w.edit1) == value, 5, "the input to read " + value)

    def tab_round():
        for stop in stops:
            say_after(speech, "Tab", stop)
        for stop in reversed(stops[:-1]):
            say_after(speech, "shift+Tab", stop)
        say_after(speech, "shift+Tab", stops[-1])
    run.check("Tab and Shift+Tab round the four stops", tab_round)

    def click_with_seven():
        say_after(speech, "Tab", stops[0])
        type_into_input("7")
        say_after(speech, "Tab", stops[1])
        said = say_after(speech, "space", "%d Rational numbers found" % expected_count(7))
        print("      Orca said for the click: %r" % said)
        equal(w.read(w.memo2), expected_line(7), "Memo2")
    run.check("a click with 7, and Orca says the count", click_with_seven)

    rows = expected_rows(7)

    def reading_memo1():
        say_after(speech, "shift+Tab", stops[0])
        # The caret is at the start of the text: Orca reads its first line.
        say_after(speech, "shift+Tab", stops[3], rows[0].strip())
        say_after(speech, "Right", "0")
        say_after(speech, "Left", "(")
        say_after(speech, "Down", rows[1].split()[0])
        say_after(speech, "Down", rows[2].split()[0])
        say_after(speech, "Up", rows[1].split()[0])
        say_after(speech, "ctrl+End", "blank")
        say_after(speech, "ctrl+Home", rows[0].strip())
    run.check("Memo1 line by line and character by character", reading_memo1)

    def words_in_memo2():
        say_after(speech, "Tab", stops[0])
        say_after(speech, "Tab", stops[1])
        say_after(speech, "Tab", stops[2])
        # From the start, the first Ctrl+Right passes the two blanks before
        # the first fraction; Orca reads what the caret passed over.
        say_after(speech, "ctrl+Right", "  ")
        said = say_after(speech, "ctrl+Right", "(1/7)")
        said += say_after(speech, "ctrl+Right", "(1/6)")
        print("      Orca said for Ctrl+Right in Memo2: %r" % said)
    run.check("Ctrl+Right in Memo2 reads the fraction it passes", words_in_memo2)

    def messages():
        for value, text in (("abc", "Please correct the data"),
                            ("101", "please, enter a number between 1 and 100")):
            say_after(speech, "shift+Tab", stops[1])
            say_after(speech, "shift+Tab", stops[0])
            type_into_input(value)
            say_after(speech, "Tab", stops[1])
            say_after(speech, "space", text)
            say_after(speech, "Return", stops[1])
            wait_for(lambda: not w.dialogs(), 5, "the dialog to close")
            say_after(speech, "Tab", stops[2])
    run.check("both messages are read as they open and closed with Enter", messages)

    def current_line_command():
        # Orca's "current line" (flat review, KP_8 without Num Lock) reads
        # the line on screen at the caret: of a line wider than the view,
        # the display lines in view, not the whole line. With N = 100, in
        # Memo2 and in Memo1's unit row.
        say_after(speech, "shift+Tab", stops[1])
        say_after(speech, "shift+Tab", stops[0])
        type_into_input("100")
        say_after(speech, "Tab", stops[1])
        say_after(speech, "space", "%d Rational numbers found" % expected_count(100))

        def reads_the_lines_in_view(memo, line_start, line, name):
            # The display line at the start of the line, and the next, which
            # starts inside the window when the first fills the view.
            text = memo.queryText()
            first = text.getTextAtOffset(line_start, w.at.TEXT_BOUNDARY_LINE_START)[0]
            second = text.getTextAtOffset(line_start + len(first), w.at.TEXT_BOUNDARY_LINE_START)[0]
            # (What it says of the key itself has no fraction in it.)
            said = [u for u in say_after(speech, "KP_Up", first.split()[0]) if "/" in u]
            spoken = " ".join(said).split()
            print("      the current line in %s said %r" % (name, [u[:80] for u in said]))
            if spoken[:len(first.split())] != first.split() or (first + second).split()[:len(spoken)] != spoken:
                raise AssertionError("%s: %r is not what the view shows of %r..." % (name, said, line[:80]))
            if not len(spoken) < len(line.split()) // 2:
                raise AssertionError("%s: the current line read %d of the line's %d fractions"
                                     % (name, len(spoken), len(line.split())))

        say_after(speech, "Tab", stops[2])
        reads_the_lines_in_view(w.memo2, 0, w.read(w.memo2), "Memo2")
        say_after(speech, "Tab", stops[3])
        rows = expected_rows(100)
        say_after(speech, "Down", "(1/1)")
        reads_the_lines_in_view(w.memo1, len(rows[0]) + 1, rows[1], "Memo1's unit row")
        say_after(speech, "Up", "(0/1)")
        say_after(speech, "shift+Tab", stops[2])
    run.check("Orca's current line reads the display lines in view", current_line_command)

    def a_long_magnitude_line():
        # Memo2 filled, clicked through the accessibility bus while Orca
        # listens; then each focus is spoken at once, and in lines a
        # person can take (the whole line would be one utterance of that
        # size, and Orca would fall silent for good under it).
        say_after(speech, "shift+Tab", stops[1])
        w.edit1.queryEditableText().setTextContents("100")
        wait_for(lambda: w.read(w.edit1) == "100", 5, "the input to read 100")
        memo2 = w.memo2.queryText()
        length = memo2.characterCount
        per_click = len(expected_line(100))
        clicks = 0
        # Every click says the same count, and Orca may speak the last one
        # before the clicks are seen to end: heard since the first click.
        speech.set_mark()
        while length < LONG_LINE and length + per_click <= MEMO_CAPACITY:
            w.button1.queryAction().doAction(0)
            wait_for(lambda: memo2.characterCount == length + per_click, 10, "click %d" % clicks)
            length += per_click
            clicks += 1
        speech.wait_for(["%d Rational numbers found" % expected_count(100)])
        print("      %d clicks, Memo2 holds %d characters" % (clicks, length))
        for keys, stop in (("Tab", stops[2]), ("Tab", stops[3]), ("Tab", stops[0])):
            started = time.monotonic()
            said = say_after(speech, keys, stop, timeout=FOCUS_SPOKEN)
            print("      %s to %r spoken in %.2f s: %r"
                  % (keys, stop, time.monotonic() - started, [u[:80] for u in said]))
            if stop == stops[2]:
                # At the far end of the full line, words and characters are
                # read as at its start, as soon. (Of the text's very last
                # word, "(1/1)", which the memo gives whole, Orca 43 speaks
                # "(1/1": its debug log says it adjusts the word for its own
                # word navigation.)
                last, before_last = expected_line(100).split()[-1], expected_line(100).split()[-2]
                for keys, wanted in (("ctrl+End", last), ("ctrl+Left", last[:-1]),
                                     ("ctrl+Left", before_last), ("Right", before_last[1])):
                    started = time.monotonic()
                    said = say_after(speech, keys, wanted, timeout=FOCUS_SPOKEN)
                    print("      %s at the end of Memo2 spoken in %.2f s: %r"
                          % (keys, time.monotonic() - started, [u[:80] for u in said]))
            if stop == stops[3]:
                # Memo1's unit row for N = 100 is far wider than the view:
                # Down reads its first display line, not the whole row.
                unit_row = expected_rows(100)[1]
                said = say_after(speech, "Down", "(1/1)", timeout=FOCUS_SPOKEN)
                line = [u for u in said if "(1/1)" in u][-1]
                if not unit_row.startswith(line.rstrip()) or len(line) > len(unit_row) // 4:
                    raise AssertionError("Down in Memo1 said %r of a row of %d characters"
                                         % (line, len(unit_row)))
                print("      Down in Memo1 said %r" % line)
                say_after(speech, "Up", "(0/1)")
        # The input box, its text selected by the Tab, is spoken once: its
        # label, then its text, selected.
        said = speech.wait_for([stops[0], "100 selected"])
        before = said[:next(i for i, u in enumerate(said) if stops[0] in u)]
        if any("selected" in u or u == "100" for u in before):
            raise AssertionError("the input box's selection spoken before its focus: %r" % said)
        # Back to Memo2, where the next check starts.
        say_after(speech, "Tab", stops[1])
        say_after(speech, "Tab", stops[2])
    run.check("with Memo2 full, each focus is spoken within %.0f s" % scaled(FOCUS_SPOKEN),
              a_long_magnitude_line)

    def in_view(memo):
        """The memo's first row as far as its view shows it: the offsets at
        the view's left and right edges, asked of the memo as a screen
        reader asks."""
        text = memo.queryText()
        x, y, width, height = w.extents(memo)
        first = text.getCharacterExtents(0, w.at.DESKTOP_COORDS)
        row = first[1] + first[3] // 2
        left = text.getOffsetAtPoint(x + 5, row, w.at.DESKTOP_COORDS)
        right = text.getOffsetAtPoint(x + width - 20, row, w.at.DESKTOP_COORDS)
        # Past the end of the line, the view shows no character.
        return left, right if right >= 0 else text.characterCount

    def scroll_to_the_middle(memo):
        # By the memo's horizontal scroll bar, as a screen reader sets it.
        # (Each in a container of its own, as the scroll area keeps them.)
        bars = [d for c in memo if c is not None for d in [c] + list(c)
                if d is not None and d.getRole() == w.at.ROLE_SCROLL_BAR]
        horizontal = max(bars, key=lambda b: w.extents(b)[2])
        value = horizontal.queryValue()
        value.currentValue = value.maximumValue / 2
        wait_for(lambda: in_view(memo)[0] > memo.queryText().characterCount // 3, 5, "the view in the middle")

    def reads_the_view(memo, said, name):
        """What Orca said of the line is the display lines in view: every
        whole word the view shows, and nothing far from it."""
        left, right = in_view(memo)
        if left < 0 or right < 0:
            raise AssertionError("%s: no text at the view's edges (%d, %d)" % (name, left, right))
        text = memo.queryText()
        near = text.getText(max(0, left - 400), right + 400).split()
        shown = text.getText(left, right).split()[1:-1]
        spoken = " ".join(u for u in said if "/" in u).split()
        if not shown or " ".join(shown) not in " ".join(spoken) or " ".join(spoken) not in " ".join(near):
            raise AssertionError("%s: Orca said %r of a view that shows %r"
                                 % (name, [u[:80] for u in said], " ".join(shown)[:200]))
        return shown

    def review(keys, wanted, what, twice=False, deadline=REVIEW_SPOKEN):
        # How soon Orca speaks after the key is sent, by the time it logs
        # the utterance at: the log is read a moment later. A command
        # pressed twice counts from the second.
        speech.set_mark()
        if twice:
            press(speech, keys)
        pressed = time_of_day()
        press(speech, keys)
        said = speech.wait_for([wanted], timeout=REVIEW_BUILT + 10)
        when = next(t for t, u in speech.timed()[speech.mark:] if wanted in u)
        # Orca builds its review anew whenever something moved (a caret
        # event it hears late, say): then the command gets a build's time.
        if "on-screen objects found" in speech.logged_since_mark():
            deadline = REVIEW_BUILT
            what += ", the review built"
        print("      %s (%s) spoken in %.2f s: %r" % (keys, what, since(pressed, when), [u[:80] for u in said]))
        if since(pressed, when) > scaled(deadline):
            raise AssertionError("%s (%s) spoken after %.2f s" % (keys, what, since(pressed, when)))
        return said

    def reviews_the_view(name):
        # Current line, the line above and back below, the word and the
        # character: each from the review of the window, built anew.
        shown = in_view(w.memo2)
        text = w.memo2.queryText()
        middle = text.getText(*shown).split()[1:-1]
        said = review("KP_Up", middle[len(middle) // 2], "current line", deadline=REVIEW_BUILT)
        reads_the_view(w.memo2, said, name)
        review("KP_Home", "", "previous line")
        reads_the_view(w.memo2, review("KP_Page_Up", middle[len(middle) // 2], "next line"), name)
        review("KP_Begin", "", "current word")
        review("KP_Down", "", "current character")
        # Out of the review, so that the next one is built for the view then.
        review("KP_Subtract", "Leaving flat review", "flat review off")

    def text_caret_moved_back(memo):
        text = memo.queryText()
        return text.caretOffset < text.characterCount - len(expected_line(100).split()[-1])

    def review_commands():
        # Memo2 holds the full line and has the focus: at its start first,
        # where the list of the click with 7 stands.
        say_after(speech, "ctrl+Home", expected_line(7).split()[0])
        reviews_the_view("Memo2 at the start")
        # Scrolled to the middle of the line by its scroll bar.
        scroll_to_the_middle(w.memo2)
        reviews_the_view("Memo2 in the middle")
        # At the end.
        say_after(speech, "ctrl+End", expected_line(100).split()[-1][:-1])
        reviews_the_view("Memo2 at the end")
        # The whole window, the review's "say all" (KP_Add twice), reaches
        # Memo2's line in view as soon. (Its first press starts say all from
        # the caret, at the end, where there is nothing to say: else the
        # next key would only stop it.)
        middle = w.memo2.queryText().getText(*in_view(w.memo2)).split()[1:-1]
        said = review("KP_Add", middle[len(middle) // 2], "twice: the whole window, to Memo2", twice=True,
                      deadline=REVIEW_BUILT)
        reads_the_view(w.memo2, [u for u in said if middle[len(middle) // 2] in u], "the whole window")
        review("KP_Subtract", "Leaving flat review", "flat review off")
        # After words back from the end. (Each word spoken before the next
        # key: a caret move Orca hears later would make it build its review
        # anew in the middle of it.)
        for _ in range(3):
            say_after(speech, "ctrl+Left", "/")
        wait_for(lambda: text_caret_moved_back(w.memo2), 5, "the caret three words back")
        reviews_the_view("Memo2 three words from the end")
    run.check("Orca's review of Memo2 at %d characters, built within %.1f s, then each command within %.0f s"
              % (LONG_LINE, scaled(REVIEW_BUILT), scaled(REVIEW_SPOKEN)),
              review_commands)

    def say_all_from_the_middle():
        # The caret put in the middle of the line by a click there, then
        # Orca's say all (KP_Add): it starts at once, reads on in display
        # lines as it scrolls them into view, and the next key stops it.
        scroll_to_the_middle(w.memo2)
        x, y = w.centre(w.memo2)
        xdotool("mousemove", x, y - 10, "click", "1")
        text = w.memo2.queryText()
        wait_for(lambda: text.caretOffset > LONG_LINE // 3, 5, "the caret in the middle")
        caret = text.caretOffset
        speech.set_mark()
        xdotool("key", "KP_Add")
        pressed = time_of_day()
        first = wait_for(speech.said_all, REVIEW_SPOKEN + 10, "say all to start")
        print("      say all begun in %.2f s: %r" % (since(pressed, first[0][3]), first[:2]))
        if since(pressed, first[0][3]) > scaled(REVIEW_SPOKEN):
            raise AssertionError("say all began after %.2f s" % since(pressed, first[0][3]))
        if abs(first[0][1] - caret) > 200:
            raise AssertionError("say all began at %d, the caret at %d" % (first[0][1], caret))
        # It goes on line after line, each a display line, the view with it.
        lines = wait_for(lambda: speech.said_all()[3:] and speech.said_all(), 60, "say all to read on")
        print("      say all read on: %r" % [(u[:40], start, end) for u, start, end, _ in lines])
        for (_, _, end, _), (said, start, _, _) in zip(lines, lines[1:]):
            if start != end or len(said) > 2 * len(first[0][0]):
                raise AssertionError("say all went on with %r at %d after %d" % (said[:80], start, end))
        left, right = in_view(w.memo2)
        if not left <= lines[-1][1] <= right:
            raise AssertionError("the view shows %d-%d while say all reads at %d" % (left, right, lines[-1][1]))
        # The next key stops it, and say all speaks no more. (Control, which
        # moves no caret: Orca drops the caret moves it hears before its
        # speech server has answered the stop, so a Right pressed to stop
        # it may go unspoken.)
        speech.set_mark()
        press(speech, "Control_L")
        wait_for(lambda: "Switching active mode from say-all to focus-tracking" in speech.logged_since_mark(),
                 REVIEW_BUILT + 10, "Orca to stop say all")
        review("Right", "", "the first key after say all")
        review("Left", "", "one more key")
        if speech.said_all():
            raise AssertionError("say all went on after it stopped: %r" % speech.said_all())
    run.check("Orca's say all from the middle of Memo2 starts within %.0f s and stops on a key"
              % scaled(REVIEW_SPOKEN), say_all_from_the_middle)

    def still_answering():
        say_after(speech, "shift+Tab", stops[1])
        say_after(speech, "shift+Tab", stops[0])
        press(speech, "ctrl+a")
        xdotool("type", "2")
        say_after(speech, "Tab", stops[1])
        say_after(speech, "Return", "%d Rational numbers found" % expected_count(2))
        equal(w.label2.name, "%d Rational numbers found" % expected_count(2), "Label2")
    run.check("the program still answers at the end", still_answering)

    def no_utterance_drowns_the_user():
        longest = max(speech.utterances(), key=len)
        if len(longest) >= LONGEST_UTTERANCE:
            raise AssertionError("an utterance of %d characters: %r..." % (len(longest), longest[:120]))
    run.check("no utterance of %d characters or more in the whole test" % LONGEST_UTTERANCE,
              no_utterance_drowns_the_user)


def main():
    arguments = program_and_logs(__doc__)
    if not arguments:
        return 2
    program, logs = arguments
    if other_orcas():
        print("another Orca of this user is running (pids %s); Orca refuses to start beside it"
              % " ".join(other_orcas()))
        return 1

    processes = Processes()
    run = Run()
    home = tempfile.mkdtemp(prefix="ordanex-orca-")
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700)
    orca_log = os.path.join(logs, "orca-debug.out")
    # An earlier run's log is not this one's.
    if os.path.exists(orca_log):
        os.remove(orca_log)
    speech = Speech(orca_log)
    speechd = None
    try:
        os.environ.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=home + "/.config",
                          XDG_DATA_HOME=home + "/.local/share", GTK_A11Y="atspi",
                          QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        os.environ.pop("QT_QPA_PLATFORMTHEME", None)
        desktop = start_desktop(processes, logs, speech_home=home)
        speechd = desktop.speech
        import pyatspi
        wait_for(lambda: pyatspi.Registry.getDesktop(0) is not None, 10,
                 "the accessibility registry")
        speech.watched["Orca"] = processes.start(["/usr/bin/python3", "-c", ORCA_LAUNCHER, orca_log],
                                                 log=os.path.join(logs, "orca.out"))
        speech.watched["speech-dispatcher"] = speechd
        speech.wait_for(["Screen reader on"], 30)

        process = processes.start([program], log=os.path.join(logs, "program.log"))
        speech.watched["the program"] = process
        w = Window(pyatspi, process, 1.0)
        orca_checks(run, w, speech, program)
        equal(process.poll(), None, "the program still running")
    except Exception:
        run.fail("setting up the desktop")
    finally:
        # speech-dispatcher's output modules are its children.
        modules = children_of(speechd.pid) if speechd else []
        processes.stop_all()
        for pid in modules:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        shutil.rmtree(home, ignore_errors=True)

    return run.exit_code()


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
