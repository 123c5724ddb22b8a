#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The installed program, started as a user would on a desktop of the
test's own, lists the Farey sequence of its start value with one click.

    dbus-run-session -- python3 debian/tests/lists_fractions.py PROGRAM [LOG_DIR]

Uses the end-to-end tests' desktop and model (tests/e2e/e2e_support.py in
the source tree). Prints one line per check and "N passed, N failed".
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from e2e_support import (Processes, Run, click_at, equal, expected_count, expected_line,  # noqa: E402
                         expected_memo1, run_program, start_desktop, wait_for)


def main():
    if len(sys.argv) < 2 or "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        print(__doc__)
        return 2
    program = sys.argv[1]
    log = None
    if len(sys.argv) > 2 and sys.argv[2]:
        os.makedirs(sys.argv[2], exist_ok=True)
        log = os.path.join(sys.argv[2], "program.log")
    processes = Processes()
    run = Run()
    try:
        start_desktop(processes)
        import pyatspi
        wait_for(lambda: pyatspi.Registry.getDesktop(0) is not None, 10, "the accessibility registry")

        def click_lists_five(w, pid):
            def lists_five():
                equal(w.read(w.edit1), "5", "the start value")
                click_at(*w.centre(w.button1))
                wait_for(lambda: w.label2.name == "%d Rational numbers found" % expected_count(5), 10,
                         "the count for N = 5")
                equal(w.read(w.memo1), expected_memo1(5), "Memo1")
                equal(w.read(w.memo2), expected_line(5), "Memo2")
            run.check("a click lists the fractions up to the start value 5", lists_five)
        program_process = run_program(processes, program, {}, click_lists_five, log)
        processes.stop(program_process)
    except Exception:
        run.fail("setting up the desktop")
    finally:
        processes.stop_all()
    return run.exit_code()


if __name__ == "__main__":
    sys.exit(main())
