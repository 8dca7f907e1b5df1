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

    def assert_ended_without_report(self, run, code):
        self.assertEqual((run.code, run.texts), (code, []), run.stderr[-2000:])


class StartUpFaultTest(FaultTest):
    """The stand-in libraries (tests/app_common): fault_* fault in QmGetLangNameAndPath, attach_fault_*
    in DllMain, inside LoadLibrary with the loader lock held.

    Endless recursion with small frames leaves Wine too little stack to handle the overflow on: it
    ends the main thread there and then, no handler of the program is called, and the program hung
    with no window until the reporter learned to watch the main thread.
    """

    LIBRARIES = [
        "fault_null",
        "fault_divide",
        "fault_overflow",
        "fault_recursion",
        "attach_fault_recursion",
    ]

    def test_a_language_library_that_faults_ends_the_program_with_the_entry_text(self):
        for kind in self.LIBRARIES:
            with self.subTest(library=kind):
                panel = self.make_panel(settings={"BeforeFade": 60000})
                library = os.path.join(FAKE_LANGLIBS, "langlib_" + kind, "images", "ZiDizezIraz.dll")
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
        ("timer", "recursion"),
        ("sent", "null"),
        ("sent", "terminate"),
        # The GUI thread ends with no exception at all; the message loop is gone with it.
        ("timer", "endthread"),
    ]

    def test_a_handler_that_faults_ends_the_program_at_once(self):
        panel = self.make_panel()
        for handler, fault in self.CASES:
            with self.subTest(handler=handler, fault=fault):
                run = Run(self, panel.env, FAULT_CHILD, handler, fault)
                self.assert_ended_quietly(run, CHILD_TEXT)


class NormalEndTest(FaultTest):
    """The end of the GUI thread means a fault only while the process lives on: a normal end
    (ExitProcess, which ends the other threads first) writes no report and keeps its exit code."""

    def test_a_normal_end_writes_no_report(self):
        panel = self.make_panel(settings={"Alpha_Start": 235, "BeforeFade": 300, "Total": 600, "Interval": 50})
        # The whole life of a panel, message loop and all.
        self.assert_ended_without_report(Run(self, panel.env, panel.exe, "-no_power"), 0)
        # An end soon after the install, with an exit code that a report would have turned into 0.
        self.assert_ended_without_report(Run(self, panel.env, FAULT_CHILD, "nowhere", "null"), 2)

    def test_a_second_run_that_hands_its_event_over_writes_no_report(self):
        panel = self.make_panel(settings={"BeforeFade": 60000})
        first = panel.start("-switch_wifi")
        self.assertIsNotNone(panel.wait_for_window())
        self.assert_ended_without_report(Run(self, panel.env, panel.exe, "-switch_lan"), 0)
        self.assertIsNone(first.poll())


if __name__ == "__main__":
    unittest.main()
