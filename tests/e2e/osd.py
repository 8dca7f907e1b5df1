"""Runs the real QmHarbexOSD.exe the way a user would, for the end-to-end tests.

Each Panel works on a fresh copy of the distribution folder, runs the executable under Wine on the
test session's virtual display (or the 3840 x 2160 one), and looks at it from outside: the probe
tool for the Win32 side, xdotool for the pointer and the X window, ImageMagick for screenshots.
Everything a Panel starts is stopped by its process id when the test ends.
"""

import hashlib
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

DIST = os.environ.get("OSD_DIST_DIR", "")
BUILD = os.environ.get("OSD_BUILD_DIR", "")
PROBE = os.environ.get("OSD_PROBE", "")
WINE_RUN = os.path.join(BUILD, "wine-run.sh")
SCREENSHOTS = os.path.join(BUILD, "screenshots")

WS_EX_TOPMOST = 0x8
WS_EX_TOOLWINDOW = 0x80
WS_EX_APPWINDOW = 0x40000
WS_EX_LAYERED = 0x80000


def session_env(four_k=False):
    env = dict(os.environ)
    if four_k:
        env["DISPLAY"] = os.environ["OSD_DISPLAY_4K"]
        env["WINEPREFIX"] = os.environ["OSD_WINEPREFIX_4K"]
    else:
        env["WINEPREFIX"] = os.path.join(BUILD, "wineprefix")
    return env


def region_pixels(png, x, y, w, h, form="rgb"):
    """The 8-bit pixels of a region of a PNG, row by row: three bytes each for "rgb", one for "gray"."""
    colours = ["-colorspace", "gray"] if form == "gray" else []
    return subprocess.run(["/usr/bin/convert", png, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", *colours,
                           "-depth", "8", form + ":-"], capture_output=True, check=True, timeout=60).stdout


def wait_until(predicate, timeout, step=0.05):
    """Polls predicate until it gives a true value or the time is up; returns its last value."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


class WindowFacts:
    def __init__(self, line):
        fields = dict(item.split("=", 1) for item in line.split())
        self.class_name = fields["class"]
        self.ex_style = int(fields["exstyle"], 16)
        self.left, self.top, self.right, self.bottom = (int(v) for v in fields["rect"].split(","))
        self.iconic = fields["iconic"] == "1"
        self.visible = fields["visible"] == "1"
        self.screen_width, self.screen_height = (int(v) for v in fields["screen"].split(","))

    @property
    def width(self):
        return self.right - self.left

    @property
    def height(self):
        return self.bottom - self.top


class Panel:
    """One copy of the distribution folder and the program runs made from it."""

    def __init__(self, settings=None, four_k=False):
        self.four_k = four_k
        self.env = session_env(four_k)
        self.folder = tempfile.mkdtemp(prefix="osd-e2e-")
        shutil.copytree(DIST, self.folder, dirs_exist_ok=True)
        self.exe = os.path.join(self.folder, "QmHarbexOSD.exe")
        if settings is not None:
            self.write_settings(settings)
        self.processes = []

    # ---- the folder ----
    def write_settings(self, settings):
        lines = ["[Setting]"] + ["%s=%s" % (k, v) for k, v in settings.items()]
        with open(os.path.join(self.folder, "Setting.ini"), "w", newline="\r\n") as f:
            f.write("\n".join(lines) + "\n")

    def path(self, name):
        return os.path.join(self.folder, name)

    def status(self):
        """The value of Main/Select in Status.txt, or None."""
        try:
            with open(self.path("Status.txt"), "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return None
        text = data.decode("utf-16") if data[:2] in (b"\xff\xfe", b"\xfe\xff") else data.decode("latin-1")
        match = re.search(r"Select=(\S*)", text)
        return match.group(1) if match else None

    # ---- runs ----
    def start(self, *args):
        process = subprocess.Popen([WINE_RUN, self.exe, *args], env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def run(self, *args, timeout=60):
        """Runs the program to its end and gives its exit code."""
        process = self.start(*args)
        return process.wait(timeout=timeout)

    def probe(self, *args):
        result = subprocess.run([WINE_RUN, PROBE, *args], env=self.env, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=60)
        return result.stdout.strip()

    def install_help_program(self):
        """Puts the stand-in help program beside the executable."""
        shutil.copy(PROBE, self.path("QmHarbexHelpForm.exe"))

    def window(self):
        """The running panel's window facts, or None."""
        line = self.probe("window")
        return WindowFacts(line) if line.startswith("class=") else None

    def wait_for_window(self, timeout=30):
        return wait_until(self.window, timeout, step=0.2)

    # ---- X side ----
    def x(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=30).stdout.strip()

    def x_window_id(self):
        ids = self.x("search", "--name", "^HarbexDockOSDForm$").split()
        return ids[0] if ids else None

    def click(self, x, y, button=1):
        """A real click at screen point (x, y)."""
        self.x("mousemove", "--sync", str(x), str(y))
        time.sleep(0.15)
        self.x("click", str(button))
        time.sleep(0.3)

    def move(self, x, y):
        self.x("mousemove", "--sync", str(x), str(y))
        time.sleep(0.2)

    def drag(self, x, y, dx, dy, button=1):
        """A drag with a button held from screen point (x, y) by (dx, dy), in small steps."""
        self.press(x, y, button)
        self.pull(x, y, dx, dy)
        self.release(button)

    def press(self, x, y, button=1):
        """The pointer to screen point (x, y), and a button pressed there and held."""
        self.move(x, y)
        self.x("mousedown", str(button))
        time.sleep(0.3)

    def pull(self, x, y, dx, dy):
        """The pointer from screen point (x, y) by (dx, dy), in small steps, whatever is held."""
        steps = 10
        for i in range(1, steps + 1):
            self.x("mousemove", "--sync", str(x + dx * i // steps), str(y + dy * i // steps))
            time.sleep(0.05)
        time.sleep(0.3)

    def release(self, button=1):
        self.x("mouseup", str(button))
        time.sleep(0.3)

    def click_panel(self, facts, x, y, scale=1):
        """A click at a point of the panel given in layout units."""
        self.click(facts.left + x * scale, facts.top + y * scale)

    def panel_shot(self, name, facts):
        """A screenshot of the panel's area, cut from the whole screen."""
        whole = self.screenshot(name + "-screen")
        path = os.path.join(SCREENSHOTS, name + ".png")
        subprocess.run(["/usr/bin/convert", whole, "-crop", "%dx%d+%d+%d" % (facts.width, facts.height,
                        facts.left, facts.top), "+repage", path], check=True, timeout=60)
        os.remove(whole)
        return path

    def region_signature(self, png, x, y, w, h):
        """A short digest of a region of a PNG, for telling two pictures apart."""
        return hashlib.sha1(region_pixels(png, x, y, w, h)).hexdigest()

    def grab(self, facts, area=None):
        """The 8-bit RGB bytes of the screen inside the panel's rectangle, or inside an area (x, y, w, h)
        of the panel, as they are now."""
        x, y, w, h = area or (0, 0, facts.width, facts.height)
        return subprocess.run(["/usr/bin/import", "-window", "root", "-crop", "%dx%d+%d+%d" % (
            w, h, facts.left + x, facts.top + y), "-depth", "8", "rgb:-"], env=self.env,
            capture_output=True, check=True, timeout=60).stdout

    def screenshot(self, name):
        os.makedirs(SCREENSHOTS, exist_ok=True)
        path = os.path.join(SCREENSHOTS, name + ".png")
        subprocess.run(["/usr/bin/import", "-window", "root", path], env=self.env, check=True, timeout=60)
        return path

    def pixel(self, png, x, y):
        """(r, g, b) of a pixel of a PNG file."""
        out = subprocess.run(["/usr/bin/convert", png, "-format", "%[fx:int(255*p{%d,%d}.r)],"
                              "%%[fx:int(255*p{%d,%d}.g)],%%[fx:int(255*p{%d,%d}.b)]" % (x, y, x, y, x, y),
                              "info:"], capture_output=True, text=True, check=True).stdout
        return tuple(int(v) for v in out.strip().split(","))

    # ---- the end ----
    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    pass
        # A panel left behind by a killed Wine loader would disturb the next test.
        wait_until(lambda: self.window() is None, 10, step=0.2) or self.probe("close")
        shutil.rmtree(self.folder, ignore_errors=True)


def closest_scene(shot, background, references):
    """Which reference picture a grab shows, at whatever opacity the panel has: the name whose
    picture, less the background, points most nearly the same way as the grab less the background.
    None when the grab is (nearly) only background."""
    seen = [a - b for a, b in zip(shot, background)]
    if sum(v * v for v in seen) < len(seen):  # less than one level of difference a byte
        return None

    def likeness(reference):
        ref = [a - b for a, b in zip(reference, background)]
        dot = sum(a * b for a, b in zip(seen, ref))
        return dot / ((sum(v * v for v in ref) or 1) ** 0.5)

    return max(references, key=lambda name: likeness(references[name]))


class PanelTest(unittest.TestCase):
    """A test case that makes panels and always cleans them up."""

    def make_panel(self, **kwargs):
        panel = Panel(**kwargs)
        self.addCleanup(panel.close)
        return panel
