"""The scripts' set-up path on a machine that has none of the packages: each README command must get
as far as the package install before it uses anything a package brings, and a failure must say in
one line what failed. The machine is simulated by a PATH that holds only a minimal system's tools,
with the package tools replaced by stubs that record their calls and install nothing."""

import os
import shutil
import subprocess
import tempfile
import unittest

from osd import wait_until

SCRIPTS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))

# What a minimal Debian root has: coreutils, grep, sed, findutils, bash, dash, util-linux.
BASE_TOOLS = ["bash", "sh", "cat", "dirname", "id", "mkdir", "mktemp", "nproc", "realpath", "rm", "rmdir", "seq", "tr",
              "sed", "grep", "find", "env", "tail", "head", "sleep", "flock"]

# Found nowhere on such a machine before the install.
PACKAGED_TOOLS = ["cmake", "make", "x86_64-w64-mingw32-g++-posix", "wine64", "wineserver", "Xvfb", "xdotool",
                  "python3"]


def write_stub(path, body):
    # A link to the real tool must not be written through.
    if os.path.lexists(path):
        os.remove(path)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body)
    os.chmod(path, 0o755)


class BareMachineTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="osd-bare-")
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        self.bin = os.path.join(self.root, "bin")
        os.mkdir(self.bin)
        for tool in BASE_TOOLS:
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))
        self.calls = os.path.join(self.root, "calls")
        self.build = os.path.join(self.root, "build")
        # Nothing is installed.
        write_stub(os.path.join(self.bin, "dpkg-query"), "exit 1\n")
        # Root needs no sudo, anyone else goes through it.
        write_stub(os.path.join(self.bin, "sudo"), 'echo "sudo $*" >> "%s"\nexec "$@"\n' % self.calls)

    def stub_apt_get(self, exit_code=0):
        write_stub(os.path.join(self.bin, "apt-get"), 'echo "apt-get $*" >> "%s"\nexit %d\n' % (self.calls, exit_code))

    def start_script(self, *args):
        env = {"PATH": self.bin, "HOME": self.root, "OSD_BUILD": self.build,
               "OSD_WINE_DIR": os.path.join(self.root, "no-wine"),
               "OSD_PACKAGES_LOCK": os.path.join(self.root, "packages.lock")}
        return subprocess.Popen(["bash", os.path.join(SCRIPTS, args[0]), *args[1:]], env=env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def recorded_calls(self):
        if not os.path.exists(self.calls):
            return []
        with open(self.calls) as f:
            return [line.split() for line in f.read().splitlines()]

    def run_script(self, *args):
        process = self.start_script(*args)
        stdout, stderr = process.communicate(timeout=60)
        result = subprocess.CompletedProcess(process.args, process.returncode, stdout, stderr)
        return result, self.recorded_calls()

    def last_line(self, stderr):
        lines = stderr.strip().splitlines()
        return lines[-1] if lines else ""

    def test_every_command_installs_first_then_names_what_is_still_missing(self):
        self.stub_apt_get()
        for args in (["test.sh"], ["run.sh", "-download_notify"], ["bench.sh"],
                     ["dev.sh", os.path.join(self.root, "dev"), "vcl_tests"]):
            with self.subTest(command=args[0]):
                if os.path.exists(self.calls):
                    os.remove(self.calls)
                result, calls = self.run_script(*args)
                self.assertNotEqual(result.returncode, 0)
                apt = [call[1:] for call in calls if call[0] == "apt-get"]
                self.assertGreaterEqual(len(apt), 2, "no install was tried:\n" + result.stderr)
                self.assertEqual(apt[0][0], "update", "the install ran before the package lists were fetched")
                self.assertIn("install", apt[1])
                for package in ("make", "cmake", "wine64", "g++-mingw-w64-x86-64-posix", "xvfb", "python3"):
                    self.assertIn(package, apt[1])
                # One line says which tools the install left missing, and nothing was built.
                line = self.last_line(result.stderr)
                self.assertIn("missing after the install", line)
                for tool in PACKAGED_TOOLS:
                    self.assertIn(" " + tool, line)
                self.assertFalse(os.path.exists(self.build))
                self.assertFalse(os.path.exists(os.path.join(self.root, "dev")))

    def test_a_failing_package_tool_is_named(self):
        self.stub_apt_get(exit_code=100)
        result, calls = self.run_script("test.sh")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(len([call for call in calls if call[0] == "apt-get"]), 1, "went on after a failed update")
        self.assertRegex(self.last_line(result.stderr), r"^\[osd\] FAILED: apt-get update")

    def test_two_scripts_that_install_at_once_take_turns(self):
        # Like the real apt-get, this one fails at once while another runs.
        busy = os.path.join(self.root, "apt-busy")
        write_stub(os.path.join(self.bin, "apt-get"),
                   'mkdir "%s" 2>/dev/null || { echo "overlap $*" >> "%s"; exit 100; }\n'
                   'echo "apt-get $*" >> "%s"\nsleep 1\nrmdir "%s"\n' % (busy, self.calls, self.calls, busy))
        first = self.start_script("test.sh")
        self.assertTrue(wait_until(lambda: self.recorded_calls() or first.poll() is not None, 30))
        second = self.start_script("run.sh")
        outputs = [process.communicate(timeout=60)[1] for process in (first, second)]
        calls = self.recorded_calls()
        self.assertNotIn("overlap", [call[0] for call in calls])
        self.assertEqual([call[1] for call in calls], ["update", "install", "update", "install"])
        self.assertIn("[osd] waiting: another script is using apt-get", outputs[1])
        for output in outputs:
            self.assertIn("missing after the install", self.last_line(output))

    def test_without_root_or_sudo_it_says_so(self):
        self.stub_apt_get()
        os.remove(os.path.join(self.bin, "sudo"))
        write_stub(os.path.join(self.bin, "id"), "echo 1000\n")
        result, calls = self.run_script("run.sh")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(calls, [])
        self.assertIn("needs root or sudo", self.last_line(result.stderr))


if __name__ == "__main__":
    unittest.main()
