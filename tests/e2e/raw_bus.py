# SPDX-License-Identifier: MIT
"""The program's accessible objects over raw D-Bus calls on the accessibility
bus, for the tests that send it what no screen reader would: the bus, the
program's connection on it, what each object declares, and the tree."""

import os
import random
import re
import shutil
import sys

import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import scaled  # noqa: E402

ROOT = "/org/a11y/atspi/accessible/root"
ATSPI = "org.a11y.atspi."
PROPERTIES = "org.freedesktop.DBus.Properties"
# A request answered later than this is a stall (a second at the suite's
# time scale 1).
DEADLINE_MS = int(scaled(1) * 1000)
# What ctest takes for a test that could not run here.
SKIPPED = 77
# AT-SPI's role numbers (Accessible.GetRole), the same in every libatspi; the
# names of roles are not: trixie's calls a push button "button".
ROLE_ALERT, ROLE_DIALOG, ROLE_LABEL, ROLE_PUSH_BUTTON, ROLE_SCROLL_BAR, ROLE_TEXT = 2, 16, 29, 43, 48, 61
SANITIZER = re.compile(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer")


class Program:
    """The program's connection on the accessibility bus, called raw."""

    def __init__(self, bus, name):
        self.bus = bus
        self.name = name

    def call(self, path, interface, method, signature, args, timeout=DEADLINE_MS):
        """The reply's values, or the D-Bus error it answered with; raises
        TimeoutError when no answer came in time."""
        # (A message of its own rather than call_sync, which insists on an
        # interface: a method call may name none.)
        message = Gio.DBusMessage.new_method_call(self.name, path, interface, method)
        if signature:
            message.set_body(GLib.Variant("(%s)" % signature, tuple(args)))
        message.set_flags(Gio.DBusMessageFlags.NO_AUTO_START)
        try:
            reply, _ = self.bus.send_message_with_reply_sync(message, Gio.DBusSendMessageFlags.NONE,
                                                             timeout, None)
            reply.to_gerror()
        except GLib.Error as error:
            if error.matches(Gio.io_error_quark(), Gio.IOErrorEnum.TIMED_OUT):
                shown = repr(tuple(args))
                if len(shown) > 300:
                    shown = shown[:300] + "... (%d characters)" % len(shown)
                raise TimeoutError("%s.%s%s on %s: no answer in %d ms"
                                   % (interface, method, shown, path, timeout))
            return error
        body = reply.get_body()
        # The types the reply came with, for a check of its shape.
        self.last_signature = reply.get_signature()
        return body.unpack() if body is not None else ()

    def atspi(self, path, interface, method, signature="", *args):
        result = self.call(path, ATSPI + interface, method, signature, args)
        if isinstance(result, GLib.Error):
            raise AssertionError("%s.%s on %s: %s" % (interface, method, path, result.message))
        return result


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        return int(re.search(r"VmRSS:\s+(\d+)", status.read()).group(1))


def peak_resident_kib(pid):
    """The most the process has held in memory at once, from its start."""
    with open("/proc/%d/status" % pid) as status:
        return int(re.search(r"VmHWM:\s+(\d+)", status.read()).group(1))


def a11y_bus():
    reply = Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync(
        "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, None,
        Gio.DBusCallFlags.NONE, 5000, None)
    address = reply.unpack()[0]
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
             Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def program_on_bus(bus, pid):
    names = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "ListNames", None, None, Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    for name in names:
        if not name.startswith(":"):
            continue
        try:
            owner = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                  GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE,
                                  5000, None).unpack()[0]
        except GLib.Error:
            continue
        if owner == pid:
            program = Program(bus, name)
            # On the bus once the application object answers.
            program.atspi(ROOT, "Accessible", "GetRole")
            return program
    return None


# --- What the program exposes -----------------------------------------------

class Method:
    def __init__(self, interface, name, signature, answers=""):
        self.interface = interface
        self.name = name
        self.signature = signature
        self.answers = answers  # the types of what it returns


def declared_methods(program, path):
    """Every method of the object's AT-SPI interfaces, as its introspection
    declares them, and its properties as (interface, name, type, writable)."""
    xml = program.call(path, "org.freedesktop.DBus.Introspectable", "Introspect", "", ())[0]
    node = Gio.DBusNodeInfo.new_for_xml(xml)
    methods, properties = [], []
    for interface in node.interfaces:
        if not interface.name.startswith(ATSPI):
            continue
        for method in interface.methods:
            methods.append(Method(interface.name, method.name,
                                  "".join(arg.signature for arg in method.in_args),
                                  "".join(arg.signature for arg in method.out_args)))
        for prop in interface.properties:
            properties.append((interface.name, prop.name, prop.signature,
                               bool(prop.flags & Gio.DBusPropertyInfoFlags.WRITABLE)))
    return methods, properties


def tree(program):
    """Every object's path, role and name, depth first from the root."""
    objects, todo = [], [ROOT]
    while todo:
        path = todo.pop()
        role = program.atspi(path, "Accessible", "GetRole")[0]
        name = program.call(path, PROPERTIES, "Get", "ss", (ATSPI + "Accessible", "Name"))
        objects.append((path, role, "" if isinstance(name, GLib.Error) else name[0]))
        todo.extend(p for _, p in program.atspi(path, "Accessible", "GetChildren")[0])
    return objects


def command_line(usage, default_seconds):
    """PROGRAM, LOG_DIR, SECONDS and SEED of a test that throws requests at the
    program, from its command line (a new seed when none is given); or the
    exit code where it cannot run: its usage, no D-Bus session of its own, or
    the desktop's tools missing (skipped)."""
    if len(sys.argv) < 2:
        print(usage)
        return 2
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        print("run me under dbus-run-session")
        return 2
    missing = [tool for tool in ("Xvfb", "openbox", "/usr/libexec/at-spi-bus-launcher")
               if not shutil.which(tool)]
    if missing:
        print("skipped: %s not installed" % ", ".join(missing))
        return SKIPPED
    program_path = os.path.abspath(sys.argv[1])
    logs = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else "/tmp"
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else default_seconds
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else random.SystemRandom().randrange(2 ** 32)
    os.makedirs(logs, exist_ok=True)
    return program_path, logs, seconds, seed


def seeded_run(usage, default_seconds, body):
    """The frame of a test that throws requests at the program with a seed:
    its command line (command_line), the seed said first, a desktop of its
    own with the accessibility bus, body(run, processes, bus, program_path,
    logs, seconds, seed), and the command that reruns a failure with the
    same seed. Returns the test's exit code."""
    from e2e_support import Processes, Run, start_desktop, wait_for

    arguments = command_line(usage, default_seconds)
    if isinstance(arguments, int):
        return arguments
    program_path, logs, seconds, seed = arguments
    print("seed %d, %.0f s" % (seed, seconds))
    sys.stdout.flush()

    processes = Processes()
    run = Run()
    try:
        start_desktop(processes)
        bus = wait_for(a11y_bus, 10, "the accessibility bus")
        body(run, processes, bus, program_path, logs, seconds, seed)
    except Exception:
        run.fail("setting up the desktop (seed %d)" % seed)
    finally:
        processes.stop_all()
    if run.failed:
        print("failing seed: %d (rerun: %s PROGRAM LOG_DIR %.0f %d)" % (seed, sys.argv[0], seconds, seed))
    return run.exit_code()
