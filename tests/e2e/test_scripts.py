"""The scripts' Wine sessions: an interrupted prefix set-up leaves nothing half-made and the next run
recovers; scripts on one build wait for each other's prefixes and end only what they started; runs
of scripts/run.sh on one display share a prefix with the font stand-ins, so that the second hands
its event to the first panel.

The scripts run against a stand-in build folder: a small CMake project with this build's
wine-run.sh and a copy of the distribution folder, and two CTest tests that the sessions run. So
the session's own prefixes and servers are never touched, and nothing has to be built."""

import fcntl
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from osd import DIST, wait_until

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPTS = os.path.join(REPO, "scripts")
REPLACEMENTS = {"Segoe UI": "PT Sans", "MS UI Gothic": "IPAPGothic"}
# Long enough that the first panel still shows when the second run comes.
LONG = {"Alpha_Start": 235, "BeforeFade": 60000, "Total": 5000, "Interval": 100}
# Short, but long enough for run.sh's look for the window on its virtual screen.
BRIEF = {"Alpha_Start": 235, "BeforeFade": 1500, "Total": 500, "Interval": 50}
# What a session must not inherit from the session that runs these tests.
SESSION_VARIABLES = ("DISPLAY", "OSD_DISPLAY_4K", "OSD_WINEPREFIX_4K", "WINEPREFIX")

STAND_IN = """cmake_minimum_required(VERSION 3.16)
project(stand_in NONE)
configure_file({repo}/cmake/wine-run.sh.in ${{CMAKE_BINARY_DIR}}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
enable_testing()
add_test(NAME hold COMMAND sh {root}/hold.sh)
add_test(NAME wine COMMAND sh {root}/wine.sh)
set_tests_properties(hold PROPERTIES TIMEOUT 300)
set_tests_properties(wine PROPERTIES TIMEOUT 60)
"""
# A Windows program whose output a pipe takes, as CTest takes a test's: the pipe ends only if the
# session has started Wine's background services, which would otherwise inherit it.
WINE = """{build}/wine-run.sh cmd /c echo ok </dev/null 2>/dev/null | tr -d '\\r' >{root}/{result}
"""
# Holds its session until the test releases it (two minutes at most), then shows that the session's
# Wine still works.
HOLD = """touch {root}/hold-started
for _ in $(seq 1200); do [ -e {root}/release ] && break; sleep 0.1; done
""" + WINE


def wine_processes(under):
    """PIDs of the processes whose WINEPREFIX lies under a folder: every Wine process, servers included."""
    wanted = b"WINEPREFIX=" + os.fsencode(under)
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/environ" % name, "rb") as f:
                variables = f.read().split(b"\0")
        except OSError:
            continue
        if any(v == wanted or v.startswith(wanted + b"/") for v in variables):
            found.append(int(name))
    return found


def process_name(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return ""


def session_members(sid):
    """PIDs of the live processes in a session: what a script started stays in the script's session
    unless it makes one of its own."""
    members = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        # After the name: state, ppid, pgrp, session.
        if fields[0] != "Z" and int(fields[3]) == sid:
            members.append(int(name))
    return members


def lock_is_free(path):
    with open(path, "a") as f:
        try:
            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            return False
        fcntl.flock(f, fcntl.LOCK_UN)
        return True


def default_sigint():
    # A process started in the background of a script ignores Ctrl-C, and so would the scripts that
    # this test starts: bash cannot trap a signal that was ignored when it started.
    signal.signal(signal.SIGINT, signal.SIG_DFL)


class ScriptsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="osd-scripts-")
        cls.build = os.path.join(cls.root, "build")
        cls.tmp = os.path.join(cls.root, "tmp")
        os.mkdir(cls.tmp)
        source = os.path.join(cls.root, "src")
        os.mkdir(source)
        with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
            f.write(STAND_IN.format(repo=REPO, root=cls.root))
        for name, text, result in (("hold.sh", HOLD, "hold-wine"), ("wine.sh", WINE, "wine-result")):
            with open(os.path.join(cls.root, name), "w") as f:
                f.write(text.format(root=cls.root, build=cls.build, result=result))
        subprocess.run(["cmake", "-S", source, "-B", cls.build], check=True, capture_output=True, timeout=120)
        shutil.copytree(DIST, os.path.join(cls.build, "dist"))
        cls.started = []
        cls.xvfb = None

    @classmethod
    def tearDownClass(cls):
        # A failed test may leave scripts running: each is asked to clean up, and killed if it does not.
        open(os.path.join(cls.root, "release"), "w").close()
        for process in cls.started:
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait(timeout=30)
        # What a killed script left behind; the tests fail elsewhere when there is any.
        for pid in wine_processes(cls.root):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        if cls.xvfb is not None:
            cls.xvfb.kill()
            cls.xvfb.wait(timeout=30)
        shutil.rmtree(cls.root, ignore_errors=True)

    # ---- helpers ----
    def prefix(self, name):
        return os.path.join(self.build, name)

    def write_settings(self, settings):
        lines = ["[Setting]"] + ["%s=%s" % item for item in settings.items()]
        with open(os.path.join(self.build, "dist", "Setting.ini"), "w", newline="\r\n") as f:
            f.write("\n".join(lines) + "\n")

    def env(self, display=None, tmp=None):
        env = {k: v for k, v in os.environ.items() if k not in SESSION_VARIABLES}
        env["OSD_BUILD"] = self.build
        env["TMPDIR"] = tmp or self.tmp
        if display:
            env["DISPLAY"] = display
        return env

    def start(self, name, *args, display=None, tmp=None):
        """Starts a script in a session of its own; its standard error goes to a file that log() reads."""
        log = tempfile.NamedTemporaryFile(prefix=name + "-", suffix=".log", dir=self.root, delete=False)
        process = subprocess.Popen(["bash", os.path.join(SCRIPTS, name), *args], env=self.env(display, tmp),
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                   start_new_session=True, preexec_fn=default_sigint)
        log.close()
        process.log_path = log.name
        self.started.append(process)
        return process

    def log(self, process):
        with open(process.log_path, errors="replace") as f:
            return f.read()

    def finish(self, process, timeout):
        """Waits for a script and gives its exit code, or fails with its output."""
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.fail("%s still runs after %d s:\n%s" % (process.args[1], timeout, self.log(process)))

    def replacements(self, prefix, display=None):
        """The font replacements that Wine finds in a prefix, by asking Wine. A Wine server that the
        question had to start is stopped again."""
        running = bool(wine_processes(prefix))
        env = self.env(display)
        env["WINEPREFIX"] = prefix
        out = subprocess.run([os.path.join(self.build, "wine-run.sh"), "reg", "query",
                              r"HKCU\Software\Wine\Fonts\Replacements"], env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=120).stdout
        if not running:
            subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=60)
        found = {}
        for line in out.splitlines():
            if "REG_SZ" in line:
                name, data = line.split("REG_SZ")
                found[name.strip()] = data.strip()
        return found

    def start_display(self):
        if ScriptsTest.xvfb is None:
            read, write = os.pipe()
            ScriptsTest.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                                 "-nolisten", "tcp"], pass_fds=(write,),
                                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write)
            with os.fdopen(read) as f:
                ScriptsTest.display = ":" + f.readline().strip()
        return ScriptsTest.display

    def panel_windows(self, display):
        out = subprocess.run(["xdotool", "search", "--name", "^HarbexDockOSDForm$"], env=self.env(display),
                             capture_output=True, text=True, timeout=30).stdout
        return out.split()

    def assert_nothing_left(self, process, prefix):
        """Nothing that the script started runs any more, and its locks are free."""
        self.assertTrue(wait_until(lambda: not wine_processes(prefix), 20, step=0.2),
                        "Wine processes left: %s" % [process_name(p) for p in wine_processes(prefix)])
        self.assertTrue(wait_until(lambda: not session_members(process.pid), 10, step=0.2),
                        "processes left: %s" % [process_name(p) for p in session_members(process.pid)])
        for lock in ("build.lock", os.path.basename(prefix) + ".lock"):
            self.assertTrue(lock_is_free(os.path.join(self.build, lock)), lock + " is still held")

    # ---- the tests ----
    def test_an_interrupted_set_up_leaves_nothing_and_the_next_run_makes_the_prefix(self):
        prefix = self.prefix("wineprefix-run")
        self.write_settings(BRIEF)

        def interrupt_set_up(how, tmp=None):
            shutil.rmtree(prefix, ignore_errors=True)
            process = self.start("run.sh", "-connected", tmp=tmp)
            self.assertTrue(wait_until(lambda: os.path.isdir(prefix) or process.poll() is not None, 60, step=0.1))
            self.assertIsNone(process.poll(), self.log(process))
            time.sleep(3)
            how(process)
            start = time.monotonic()
            self.assertNotEqual(self.finish(process, 60), 0)
            return time.monotonic() - start, process

        # Ctrl-C reaches the whole foreground group, timeout(1) sends TERM to its group, kill(1) to
        # the script alone.
        for name, how in (("Ctrl-C", lambda p: os.killpg(p.pid, signal.SIGINT)),
                          ("timeout", lambda p: os.killpg(p.pid, signal.SIGTERM)),
                          ("kill", lambda p: p.terminate())):
            with self.subTest(interrupted_by=name):
                tmp = tempfile.mkdtemp(dir=self.root)
                elapsed, process = interrupt_set_up(how, tmp)
                self.assertLess(elapsed, 30)
                self.assert_nothing_left(process, prefix)
                self.assertFalse(os.path.exists(prefix), "a half-made prefix was left")
                self.assertEqual(os.listdir(tmp), [])

        # Killed outright, the script leaves a half-made prefix, and the Wine processes of the set-up
        # run on; they must not hold the script's locks.
        interrupt_set_up(lambda p: os.killpg(p.pid, signal.SIGKILL))
        self.assertTrue(os.path.isdir(prefix))
        self.assertTrue(wine_processes(prefix), "nothing of the set-up was left to run on")
        self.assertTrue(lock_is_free(prefix + ".lock"), "the killed script's Wine processes hold its lock")

        # The next run, here on a display, makes the prefix anew with the font stand-ins.
        display = self.start_display()
        process = self.start("run.sh", "-connected", display=display)
        self.assertEqual(self.finish(process, 180), 0, self.log(process))
        self.assertIn("[osd] making the Wine prefix %s anew" % prefix, self.log(process))
        self.assertTrue(os.path.isfile(os.path.join(prefix, "osd-setup-done")))
        self.assertEqual(self.replacements(prefix, display), REPLACEMENTS)
        self.assert_nothing_left(process, prefix)

    def test_display_runs_share_the_prefix_and_the_second_hands_over(self):
        display = self.start_display()
        prefix = self.prefix("wineprefix-run")
        self.write_settings(LONG)
        first = self.start("run.sh", "-switch_wifi", display=display)
        self.assertTrue(wait_until(lambda: self.panel_windows(display) or first.poll() is not None, 120, step=0.5))
        self.assertIsNone(first.poll(), self.log(first))

        # A panel of its own would hold for a minute: an exit within it is the hand-over.
        second = self.start("run.sh", "-switch_lan", display=display)
        self.assertEqual(self.finish(second, 50), 0, self.log(second))
        self.assertNotIn("waiting", self.log(second))
        self.assertIsNone(first.poll(), "the first panel ended with the second run:\n" + self.log(first))
        self.assertEqual(len(self.panel_windows(display)), 1)
        self.assertEqual(self.replacements(prefix, display), REPLACEMENTS)

        # Interrupted, the script ends its panel at once, and with it Wine's own server after a while.
        start = time.monotonic()
        first.terminate()
        self.assertNotEqual(self.finish(first, 30), 0)
        self.assertLess(time.monotonic() - start, 30)
        self.assertTrue(wait_until(lambda: not self.panel_windows(display), 20, step=0.2))
        self.assert_nothing_left(first, prefix)

    def test_sessions_on_one_build_wait_for_each_other_and_end_only_their_own(self):
        for name in ("hold-started", "hold-wine", "wine-result", "release"):
            if os.path.exists(os.path.join(self.root, name)):
                os.remove(os.path.join(self.root, name))
        self.write_settings(BRIEF)
        main = self.prefix("wineprefix")
        # Set-ups are the other tests' business: copies of a finished prefix spare two of them.
        finished = self.prefix("wineprefix-run")
        if os.path.isfile(os.path.join(finished, "osd-setup-done")) and not wine_processes(finished):
            for name in ("wineprefix", "wineprefix-4k"):
                shutil.rmtree(self.prefix(name), ignore_errors=True)
                shutil.copytree(finished, self.prefix(name), symlinks=True)

        first = self.start("test.sh", "-R", "hold")
        self.assertTrue(wait_until(lambda: os.path.exists(os.path.join(self.root, "hold-started"))
                                   or first.poll() is not None, 180, step=0.2))
        self.assertIsNone(first.poll(), self.log(first))
        servers = [p for p in wine_processes(main) if process_name(p).startswith("wineserver")]
        self.assertEqual(len(servers), 1, "the first session's Wine server")

        second = self.start("test.sh", "-R", "wine")
        self.assertTrue(wait_until(lambda: "[osd] waiting: another script is using the Wine prefix " + main
                                   in self.log(second) or second.poll() is not None, 60, step=0.2))
        self.assertIsNone(second.poll(), self.log(second))

        # A script on another prefix of the build runs meanwhile, and its end leaves the session be.
        shown = self.start("run.sh", "-switch_wifi")
        self.assertEqual(self.finish(shown, 180), 0, self.log(shown))
        self.assert_nothing_left(shown, self.prefix("wineprefix-run"))
        self.assertTrue(all(os.path.exists("/proc/%d" % pid) for pid in servers),
                        "run.sh stopped the first session's Wine server")
        self.assertIsNone(second.poll(), "the second session did not wait:\n" + self.log(second))

        open(os.path.join(self.root, "release"), "w").close()
        self.assertEqual(self.finish(first, 120), 0, self.log(first))
        self.assertEqual(self.finish(second, 180), 0, self.log(second))
        for name in ("hold-wine", "wine-result"):
            with open(os.path.join(self.root, name)) as f:
                self.assertEqual(f.read().strip(), "ok", name)
        for process in (first, second):
            self.assert_nothing_left(process, main)
            self.assert_nothing_left(process, self.prefix("wineprefix-4k"))


if __name__ == "__main__":
    unittest.main()
