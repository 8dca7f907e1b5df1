"""The distribution folder as a user copies it to Windows: what it holds and what the executable needs."""

import configparser
import os
import re
import subprocess
import unittest

from osd import DIST

OBJDUMP = "x86_64-w64-mingw32-objdump"
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "gdiplus.dll", "msimg32.dll", "msvcrt.dll",
               "shell32.dll", "shlwapi.dll", "advapi32.dll", "ole32.dll"}
IMAGES = ["main_bg_2.jpg", "close_normal.png", "close_click.png", "close_hover.png", "help_normal.png",
          "help_click.png", "help_hover.png", "radio_btn_normal.png", "radio_btn_hover.png",
          "radio_btn_selected.png", "radio_btn_selected_hover.png", "without_power.png", "wifi.png", "lan.png",
          "connect_ok.png", "nb_dock_no_link.png"]


def objdump(path):
    return subprocess.run([OBJDUMP, "-p", path], capture_output=True, text=True, check=True).stdout


def image_size(path):
    out = subprocess.run(["/usr/bin/identify", "-format", "%w %h", path], capture_output=True, text=True,
                         check=True).stdout
    return tuple(int(v) for v in out.split())


class PackageTest(unittest.TestCase):
    def test_executables_import_only_windows_system_dlls(self):
        for name in ("QmHarbexOSD.exe", os.path.join("images", "ZiDizezIraz.dll")):
            with self.subTest(name=name):
                imports = {m.lower() for m in re.findall(r"DLL Name: (\S+)", objdump(os.path.join(DIST, name)))}
                self.assertTrue(imports)
                self.assertLessEqual(imports, SYSTEM_DLLS)

    def test_executable_is_a_64_bit_gui_program_with_icon_version_and_dpi_awareness(self):
        exe = os.path.join(DIST, "QmHarbexOSD.exe")
        header = objdump(exe)
        self.assertIn("pei-x86-64", subprocess.run([OBJDUMP, "-f", exe], capture_output=True, text=True).stdout)
        self.assertRegex(header, r"Subsystem\s+00000002")  # Windows GUI
        data = open(exe, "rb").read()
        self.assertIn("Norvane Harbex Dock OSD".encode("utf-16-le"), data)  # version information
        self.assertIn(b"<dpiAware", data)
        self.assertIn("MAINICON".encode("utf-16-le"), data)

    def test_language_library_exports_its_functions_by_plain_name(self):
        exports = objdump(os.path.join(DIST, "images", "ZiDizezIraz.dll"))
        for name in ("QmGetLangNameAndPath", "QmTranslateStr", "QmTranslateStrW", "QmTranslateStrF",
                     "QmSetLangName", "QmGetLangName", "QmGetLangFolderPath", "QmCheckLangFileName"):
            self.assertRegex(exports, r"\b%s\b" % name)

    def test_settings_hold_the_defaults(self):
        ini = configparser.ConfigParser()
        ini.optionxform = str
        ini.read(os.path.join(DIST, "Setting.ini"))
        self.assertEqual(dict(ini["Setting"]),
                         {"Alpha_Start": "235", "BeforeFade": "3000", "Total": "5000", "Interval": "100"})

    def test_every_image_exists_at_both_scales_the_4k_one_twice_the_size(self):
        for name in IMAGES:
            with self.subTest(name=name):
                small = image_size(os.path.join(DIST, "images", "1920", name))
                large = image_size(os.path.join(DIST, "images", "4k", name))
                self.assertEqual(large, (small[0] * 2, small[1] * 2))

    def test_language_files_are_unicode_ini_files_with_translations(self):
        folder = os.path.join(DIST, "images", "LangFiles")
        for name in ("Japanese.ini", "Polish.ini", "Dutch.ini"):
            with self.subTest(name=name):
                data = open(os.path.join(folder, name), "rb").read()
                self.assertEqual(data[:2], b"\xff\xfe")
                text = data.decode("utf-16")
                self.assertIn("[Translations]", text)
                self.assertIn("Please select the network access=", text)


if __name__ == "__main__":
    unittest.main()
