#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A desktop of a test's own: Xvfb, the openbox window manager, a D-Bus
session bus (unless the caller runs in one already), the accessibility bus
with its registry and, when asked, a speech server.

Every part is waited for by its own sign of readiness: Xvfb by the display it
writes once it listens, the session bus by the address it prints, openbox by
its startup command and its check window on the root, the accessibility bus
by its launcher's name, its address and the registry answering on it, the
speech server by its socket taking a connection. A part that ends, or that is
not ready by the test's own deadline, ends the start at once with the tail of
its log: a slow part is waited for, a dead one is told from it.

As a command, it runs COMMAND on such a desktop and exits with its code:

    desktop.py [--screen WxH] -- COMMAND [ARGS...]

DISPLAY and DBUS_SESSION_BUS_ADDRESS are set for COMMAND. A missing tool
makes it say so and exit with 77 (ctest's "skipped").

Every deadline of the tests goes through one scale, ORDANEX_TIME_SCALE (a
sanitizer build takes twice as long); the desktop's own deadline is the
test's, ORDANEX_TEST_TIMEOUT seconds (set where ctest registers the test),
less the time the report needs.
"""

import atexit
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
TIME_SCALE = float(os.environ.get("ORDANEX_TIME_SCALE", "1") or 1)
# Seconds kept back from the test's deadline to print why the desktop failed.
REPORT_MARGIN = 10
LOG_TAIL = 4000
TOOLS = ["Xvfb", "openbox", "xprop", "dbus-daemon", "dbus-send", "/usr/libexec/at-spi-bus-launcher"]


def scaled(seconds):
    """A deadline of the tests, in seconds, for this build and machine."""
    return seconds * TIME_SCALE


def start_deadline():
    """How long a part of the desktop may take to come up: the test's own
    deadline less the report's margin, or two minutes where no test set one."""
    total = float(os.environ.get("ORDANEX_TEST_TIMEOUT", "120") or 120)
    return max(total - REPORT_MARGIN, 1.0)


def missing_tools():
    return [tool for tool in TOOLS if shutil.which(tool) is None]


class DesktopError(RuntimeError):
    """A part of the desktop ended or never came up; the message holds its log."""


class Processes:
    """Everything a test starts, ended by its id when the test ends."""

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


def tail(path):
    try:
        with open(path, errors="replace") as log:
            text = log.read()
    except OSError:
        return "(no log)"
    text = text[-LOG_TAIL:]
    return text if text.strip() else "(its log is empty)"


class Desktop:
    """The parts, started in order by start(); logs in logs (a folder of the
    caller's, or a temporary one removed by stop() when nothing failed)."""

    def __init__(self, processes, screen=(1280, 1024), logs=None, speech_home=None):
        self.processes = processes
        self.screen = screen
        self.own_logs = logs is None
        self.logs = logs or tempfile.mkdtemp(prefix="ordanex-desktop-")
        os.makedirs(self.logs, exist_ok=True)
        self.speech_home = speech_home
        self.deadline = time.monotonic() + start_deadline()
        self.failed = False
        self.speech = None
        if self.own_logs:
            atexit.register(self.remove_own_logs)

    def log(self, name):
        return os.path.join(self.logs, name + ".log")

    def fail(self, part, process, log, why):
        self.failed = True
        state = "ended with %s" % process.returncode if process and process.poll() is not None \
            else "still runs"
        raise DesktopError("desktop: %s %s (%s); %s says:\n%s" % (part, why, state, log, tail(log)))

    def wait(self, part, process, log, ready, poll=0.05):
        """Polls ready() until it answers, the part's process ends (said at
        once) or the desktop's deadline passes."""
        while True:
            value = ready()
            if value:
                return value
            if process is not None and process.poll() is not None:
                self.fail(part, process, log, "ended before it was ready")
            if time.monotonic() > self.deadline:
                self.fail(part, process, log, "was not ready within %.0f s" % start_deadline())
            time.sleep(poll)

    def start(self, speech=False):
        os.environ["DISPLAY"] = self.start_xvfb()
        if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.start_session_bus()
        self.start_window_manager()
        self.start_accessibility_bus()
        if speech:
            self.speech = self.start_speech()
        return self

    def stop(self):
        self.processes.stop_all()
        self.remove_own_logs()

    def remove_own_logs(self):
        """The temporary logs go, unless a part failed: then they are the
        report."""
        if self.own_logs and not self.failed:
            shutil.rmtree(self.logs, ignore_errors=True)

    # --- The parts -------------------------------------------------------

    def read_line(self, part, process, log, pipe):
        """The first line a part writes to pipe, its sign that it is up."""
        line = b""
        while not line.endswith(b"\n"):
            remaining = self.deadline - time.monotonic()
            if remaining <= 0:
                self.fail(part, process, log, "was not ready within %.0f s" % start_deadline())
            readable, _, _ = select.select([pipe], [], [], min(remaining, 0.5))
            if readable:
                chunk = os.read(pipe, 256)
                if not chunk:
                    self.fail(part, process, log, "closed its pipe before it was ready")
                line += chunk
            elif process.poll() is not None:
                self.fail(part, process, log, "ended before it was ready")
        return line.decode().strip()

    def start_xvfb(self):
        log = self.log("xvfb")
        read_end, write_end = os.pipe()
        width, height = self.screen
        xvfb = self.processes.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                     "%dx%dx24" % (width, height), "-nolisten", "tcp", "-dpi", "96"],
                                    log=log, pass_fds=(write_end,))
        os.close(write_end)
        try:
            display = self.read_line("Xvfb", xvfb, log, read_end)
        finally:
            os.close(read_end)
        return ":" + display

    def start_session_bus(self):
        log = self.log("session-bus")
        read_end, write_end = os.pipe()
        bus = self.processes.start(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                    "--print-address=%d" % write_end],
                                   log=log, pass_fds=(write_end,))
        os.close(write_end)
        try:
            return self.read_line("the session bus", bus, log, read_end)
        finally:
            os.close(read_end)

    def start_window_manager(self):
        """openbox runs its startup command once it manages the screen; a
        window mapped before that can be left unmanaged for good."""
        log = self.log("openbox")
        flag = os.path.join(self.logs, "openbox-ready")
        openbox = self.processes.start(["openbox", "--sm-disable", "--startup", "touch " + flag],
                                       log=log)

        def managing():
            if not os.path.exists(flag):
                return False
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                 capture_output=True, text=True).stdout
            return "window id" in out
        self.wait("openbox", openbox, log, managing)

    def start_accessibility_bus(self):
        """The launcher is waited for until it owns its name and the
        registry answers on the bus it gives: a client that asks for the bus
        sooner has D-Bus start a second launcher, and the two race; the loser
        can leave pyatspi or the program with no bus, or one that goes away."""
        log = self.log("at-spi-bus-launcher")
        launcher = self.processes.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                        log=log)

        def answers():
            # (NameHasOwner first: a call to the name before the launcher
            # owns it would have D-Bus start a launcher of its own.)
            address = bus_name_owned("org.a11y.Bus") and bus_address()
            return address and call(["--bus=" + address, "--dest=org.a11y.atspi.Registry",
                                     "/org/a11y/atspi/registry", "org.freedesktop.DBus.Peer.Ping"])
        self.wait("the accessibility bus", launcher, log, answers)

    def start_speech(self):
        """A speech-dispatcher of the test's own whose sound goes to ALSA's
        null device: with no sound server, the default one stops answering
        and Orca, which speaks synchronously, would block for good. HOME and
        XDG_RUNTIME_DIR are the speech home's."""
        home = self.speech_home
        runtime = os.environ["XDG_RUNTIME_DIR"]
        config = os.path.join(home, "speech-dispatcher")
        shutil.copytree("/etc/speech-dispatcher", config)
        with open(os.path.join(config, "speechd.conf"), "a") as conf:
            conf.write('\nAudioOutputMethod "alsa"\nDefaultModule espeak-ng\n')
        with open(os.path.join(home, ".asoundrc"), "w") as asoundrc:
            asoundrc.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        path = os.path.join(runtime, "speech-dispatcher", "speechd.sock")
        log = self.log("speech-dispatcher")
        server = self.processes.start(["speech-dispatcher", "--run-single", "--timeout", "0",
                                       "--config-dir", config, "--log-dir", home], log=log)
        self.wait("speech-dispatcher", server, log, lambda: accepts(path))
        return server


def call(args):
    """Whether a D-Bus call answers without an error."""
    return subprocess.run(["dbus-send", "--print-reply", "--reply-timeout=%d" % (scaled(5) * 1000)]
                          + args, capture_output=True).returncode == 0


def bus_address():
    """The accessibility bus's address, from its launcher on the session bus."""
    out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                          "--reply-timeout=%d" % (scaled(5) * 1000),
                          "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                         capture_output=True, text=True)
    if out.returncode != 0 or "string" not in out.stdout:
        return None
    return out.stdout.split('string "', 1)[1].rsplit('"', 1)[0] or None


def bus_name_owned(name):
    out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                          "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                          "string:" + name], capture_output=True, text=True).stdout
    return "boolean true" in out


def accepts(path):
    if not os.path.exists(path):
        return False
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
        try:
            probe.connect(path)
        except OSError:
            return False
    return True


def parse_arguments(argv):
    screen = (1280, 1024)
    while argv and argv[0] != "--":
        option = argv.pop(0)
        if option == "--screen" and argv:
            width, height = argv.pop(0).split("x")
            screen = (int(width), int(height))
        else:
            raise SystemExit(__doc__)
    if len(argv) < 2:
        raise SystemExit(__doc__)
    return screen, argv[1:]


def main(argv):
    screen, command = parse_arguments(argv)
    missing = missing_tools()
    if missing:
        print("skipped: %s is not installed" % ", ".join(missing))
        return SKIPPED
    processes = Processes()
    desktop = Desktop(processes, screen)
    # ctest ends a test that runs past its time with SIGTERM first: the
    # desktop goes with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    try:
        desktop.start()
        # (Started last, so ended first.)
        test = subprocess.Popen(command)
        processes.started.append(test)
        return test.wait()
    except DesktopError as error:
        print(error, file=sys.stderr)
        return 1
    finally:
        desktop.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
