"""scripts/fresh-root.sh with the root-only tools stubbed: it runs CI of the commit that HEAD names,
also a detached HEAD's commit that no branch holds, and it undoes its mounts however CI ends.

The stubs keep the mounts in a file, one mount point a line; the stubbed chroot records which
commit it finds in the clone, then ends as the test says."""

import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from osd import wait_until

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

STUBS = {
    "id": "echo 0\n",
    "debootstrap": 'echo "debootstrap was not to run" >&2\nexit 1\n',
    # mount -t proc proc DIR, mount --rbind SRC DIR, mount --make-rslave DIR
    "mount": '[ "$1" = --make-rslave ] && exit 0\nfor last; do :; done\necho "$last" >> "{state}/mounted"\n',
    "mountpoint": 'grep -qxF "$2" "{state}/mounted"\n',
    # umount -R [-l] DIR
    "umount": 'for last; do :; done\ngrep -vxF "$last" "{state}/mounted" > "{state}/left"\n'
              'mv "{state}/left" "{state}/mounted"\n',
    "chroot": 'git -C "$1/ci/src" rev-parse HEAD > "{state}/seen"\n'
              'sleep "$(cat "{state}/chroot-sleep")"\nexit "$(cat "{state}/chroot-exit")"\n',
}


class FreshRootTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="osd-fresh-")
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        self.state = os.path.join(self.root, "state")
        self.bin = os.path.join(self.root, "bin")
        for folder in (self.state, self.bin):
            os.mkdir(folder)
        open(os.path.join(self.state, "mounted"), "w").close()
        for name, body in STUBS.items():
            path = os.path.join(self.bin, name)
            with open(path, "w") as f:
                f.write("#!/bin/sh\n" + body.replace("{state}", self.state))
            os.chmod(path, 0o755)
        # A base root as debootstrap leaves it, as far as the script looks.
        self.dir = os.path.join(self.root, "fresh")
        for sub in ("proc", "sys", "dev"):
            os.makedirs(os.path.join(self.dir, "base", sub))

        # A clone whose HEAD is detached at a commit of its own, with this tree's fresh-root.sh in it.
        self.clone = os.path.join(self.root, "clone")
        self.git("clone", "-q", REPO, self.clone, cwd=self.root)
        self.git("checkout", "-q", "--detach")
        shutil.copy(os.path.join(REPO, "scripts", "fresh-root.sh"), os.path.join(self.clone, "scripts"))
        self.git("add", "scripts/fresh-root.sh")
        self.git("-c", "user.name=test", "-c", "user.email=test@example.org", "commit", "-q", "--allow-empty",
                 "-m", "only on a detached HEAD")
        self.commit = self.git("rev-parse", "HEAD")
        self.assertEqual(self.git("for-each-ref", "--contains", self.commit, "refs/heads"), "")

    def git(self, *args, cwd=None):
        return subprocess.run(["git", *args], cwd=cwd or self.clone, check=True, capture_output=True, text=True,
                              timeout=120).stdout.strip()

    def read(self, name):
        with open(os.path.join(self.state, name)) as f:
            return f.read().strip()

    def start(self, chroot_exit=0, chroot_sleep=0):
        for name, value in (("chroot-exit", chroot_exit), ("chroot-sleep", chroot_sleep)):
            with open(os.path.join(self.state, name), "w") as f:
                f.write(str(value))
        env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ["PATH"])
        return subprocess.Popen(["bash", os.path.join(self.clone, "scripts", "fresh-root.sh"), self.dir], env=env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True, start_new_session=True)

    def test_ci_runs_the_detached_commit_and_the_mounts_are_undone_however_it_ends(self):
        for chroot_exit in (0, 3):
            with self.subTest(chroot_exit=chroot_exit):
                process = self.start(chroot_exit=chroot_exit)
                stderr = process.communicate(timeout=120)[1]
                self.assertEqual(process.returncode, chroot_exit, stderr)
                self.assertEqual(self.read("seen"), self.commit)
                self.assertIn("running .ci/run of detached HEAD at " + self.commit[:12], stderr)
                self.assertEqual(self.read("mounted"), "")

    def test_an_interrupted_run_undoes_its_mounts(self):
        process = self.start(chroot_sleep=60)
        self.assertTrue(wait_until(lambda: os.path.exists(os.path.join(self.state, "seen")), 60, step=0.1))
        self.assertNotEqual(self.read("mounted"), "")
        # As timeout(1) or Ctrl-C does: to the whole group.
        os.killpg(process.pid, signal.SIGTERM)
        process.communicate(timeout=30)
        self.assertNotEqual(process.returncode, 0)
        self.assertEqual(self.read("mounted"), "")


if __name__ == "__main__":
    unittest.main()
