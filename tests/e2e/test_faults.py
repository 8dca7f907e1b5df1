"""Faults that no handler can deal with end the program quietly: the text in the debugger output,
exit code 0, and no crash handling of the system (under Wine: no "Unhandled ..." and no debugger).

The debugger output is read from Wine's own trace of OutputDebugString on the standard error, so
these runs bypass wine-run.sh, which silences every trace. No debugger is attached: it would change
how unhandled faults are dispatched.
"""

import os
import re
import shutil
import subprocess
import unittest

from osd import PanelTest

ENTRY_TEXT = "Can not execute QmHarbexOSD.exe correctly."
CHILD_TEXT = "vcl_fault_child ended quietly."
FAKE_LANGLIBS = os.environ.get("OSD_FAKE_LANGLIB_DIR", "")
FAULT_CHILD = os.environ.get("OSD_FAULT_CHILD", "")
WINE64 = "/usr/lib/wine/wine64" if os.access("/usr/lib/wine/wine64", os.X_OK) else shutil.which("wine64")
# Wine 8 traces OutputDebugString on the seh channel, later versions on debugstr.
DEBUG_OUTPUT_TRACE = "-all,warn+seh,warn+debugstr"
# A run that ends as it should takes a few seconds; one that hangs is killed after this many.
RUN_TIMEOUT = 30


class Run:
    """One finished run: exit code, the texts written to the debugger output, the whole stderr.
    A run still going after RUN_TIMEOUT seconds is killed (by subprocess.run) and fails the test."""

    def __init__(self, test, env, *command):
        env = dict(env, WINEDEBUG=DEBUG_OUTPUT_TRACE, WINEDLLOVERRIDES="mscoree,mshtml=")
        try:
            result = subprocess.run([WINE64, *command], env=env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                    errors="replace", timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired as hung:
            stderr = hung.stderr.decode(errors="replace") if isinstance(hung.stderr, bytes) else hung.stderr
            test.fail("still running after %d s, killed; its stderr ends with:\n%s"
                      % (RUN_TIMEOUT, (stderr or "")[-2000:]))
        self.code = result.returncode
        self.stderr = result.stderr
        self.texts = re.findall(r':OutputDebugStringA "(.*)"', result.stderr)


class FaultTest(PanelTest):
    def assert_ended_quietly(self, run, text):
        self.assertEqual(run.code, 0, run.stderr[-2000:])
        self.assertEqual(run.texts, [text])
        self.assertNotIn("Unhandled", run.stderr)


class StartUpFaultTest(FaultTest):
    def test_a_language_library_that_faults_ends_the_program_with_the_entry_text(self):
        for fault in ("null", "divide", "overflow"):
            with self.subTest(fault=fault):
                panel = self.make_panel(settings={"BeforeFade": 60000})
                library = os.path.join(FAKE_LANGLIBS, "langlib_fault_" + fault, "images", "ZiDizezIraz.dll")
                shutil.copy(library, panel.path(os.path.join("images", "ZiDizezIraz.dll")))
                run = Run(self, panel.env, panel.exe, "-switch_wifi")
                self.assert_ended_quietly(run, ENTRY_TEXT)
                self.assertIsNone(panel.window())


class HandlerFaultTest(FaultTest):
    """A fault in an event handler ends the program the same way; the message loop does not go on.

    Wine calls paint messages, messages sent from other threads and timer callbacks under handlers
    of its own that swallow the exception: without the barrier of the window procedures, and with
    timers that tick through a callback, these faults went unseen and the program ran on until it
    gave up by itself after 10 s (exit code 3), or hung after the stack overflow.
    """

    CASES = [
        ("paint", "null"),
        ("paint", "overflow"),
        ("timer", "null"),
        ("timer", "divide"),
        ("sent", "null"),
        ("sent", "terminate"),
    ]

    def test_a_handler_that_faults_ends_the_program_at_once(self):
        panel = self.make_panel()
        for handler, fault in self.CASES:
            with self.subTest(handler=handler, fault=fault):
                run = Run(self, panel.env, FAULT_CHILD, handler, fault)
                self.assert_ended_quietly(run, CHILD_TEXT)


if __name__ == "__main__":
    unittest.main()
