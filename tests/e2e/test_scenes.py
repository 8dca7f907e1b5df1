"""The whole panel from outside: each event's scene, its place at both scales, and what the user's
pointer does to it (network choice, close, help, driver page, holding the fade, dragging)."""

import os
import stat
import subprocess
import tempfile
import time
import unittest

from osd import WINE_RUN, PanelTest, region_pixels, wait_until

# The panel stays until the test ends it.
LONG = {"Alpha_Start": 235, "BeforeFade": 60000, "Total": 5000, "Interval": 100}
# A whole panel life of about two seconds.
SHORT = {"Alpha_Start": 235, "BeforeFade": 300, "Total": 1500, "Interval": 50}

EVENTS = ["-no_power", "-switch_lan", "-switch_wifi", "-connected", "-nb_dock_nolink", "-download_notify"]

# Points of the panel in layout units (doubled at 4K).
LAN_RADIO = (108, 108)
WIFI_RADIO = (38, 108)
CLOSE_BUTTON = (423, 17)
HELP_BUTTON = (388, 17)
LINK = (60, 115)
TITLE = (60, 20)
BARE_BACKGROUND = (422, 100)  # right of every label, below the buttons
ICON_AREA = (0, 175, 440, 140)
LINK_LABEL = (30, 105, 375, 45)


def blue_text_lines(png, x, y, w, h):
    """The lines of blue text in a region of a PNG, as the ink width of each band of rows that has
    blue pixels (bands split at two or more rows without any)."""
    rgb = region_pixels(png, x, y, w, h)
    rows = []
    for r in range(h):
        pixels = [rgb[3 * (r * w + c):3 * (r * w + c) + 3] for c in range(w)]
        blue = [c for c, (red, green, b) in enumerate(pixels) if b - max(red, green) > 60]
        rows.append((min(blue), max(blue)) if len(blue) >= 3 else None)
    lines, blank = [], 2
    for row in rows:
        if row is None:
            blank += 1
            continue
        if blank >= 2:
            lines.append(list(row))
        lines[-1] = [min(lines[-1][0], row[0]), max(lines[-1][1], row[1])]
        blank = 0
    return [right - left + 1 for left, right in lines]


class SceneTest(PanelTest):
    def start_panel(self, option, settings=LONG, four_k=False):
        panel = self.make_panel(settings=settings, four_k=four_k)
        process = panel.start(option)
        facts = panel.wait_for_window()
        self.assertIsNotNone(facts, "no panel for " + option)
        time.sleep(1.0)  # the first frames
        return panel, process, facts

    def test_every_scene_at_both_scales_sits_at_the_bottom_right(self):
        for four_k, scale in ((False, 1), (True, 2)):
            for option in EVENTS:
                with self.subTest(option=option, four_k=four_k):
                    panel, process, facts = self.start_panel(option, four_k=four_k)
                    self.assertEqual((facts.width, facts.height), (440 * scale, 320 * scale))
                    self.assertEqual(facts.right, facts.screen_width)
                    self.assertEqual(facts.bottom, facts.screen_height - 46)
                    self.assertEqual(facts.screen_width, 3840 if four_k else 1920)
                    shot = panel.panel_shot("scene%s-%s" % (option, "4k" if four_k else "1920"), facts)
                    panel.close()
                    if option != "-download_notify":
                        continue
                    # The driver address stands on two lines of the link label, as with Windows' fonts:
                    # a wider font wraps it onto a third, which the label cuts off, and leaves a short
                    # second line.
                    lines = blue_text_lines(shot, *(v * scale for v in LINK_LABEL))
                    self.assertEqual(len(lines), 2, lines)
                    self.assertGreater(lines[1], lines[0] // 2, lines)

    def test_radio_buttons_switch_icon_and_record_the_choice(self):
        panel, _, facts = self.start_panel("-switch_wifi")
        self.assertEqual(panel.status(), "0")
        before = panel.panel_shot("wifi-before", facts)
        panel.click_panel(facts, *LAN_RADIO)
        self.assertEqual(wait_until(lambda: panel.status() == "1", 10), True)
        time.sleep(0.5)
        lan = panel.panel_shot("wifi-lan-chosen", facts)
        self.assertNotEqual(panel.region_signature(before, *ICON_AREA), panel.region_signature(lan, *ICON_AREA))
        panel.click_panel(facts, *WIFI_RADIO)
        self.assertEqual(wait_until(lambda: panel.status() == "0", 10), True)
        time.sleep(0.5)
        wifi = panel.panel_shot("wifi-wifi-chosen", facts)
        self.assertEqual(panel.region_signature(before, *ICON_AREA), panel.region_signature(wifi, *ICON_AREA))

    def test_read_only_status_file_is_still_rewritten(self):
        panel = self.make_panel(settings=LONG)
        status = panel.path("Status.txt")
        with open(status, "w") as f:
            f.write("[Main]\r\nSelect=1\r\n")
        os.chmod(status, stat.S_IREAD)
        panel.start("-switch_wifi")
        self.assertIsNotNone(panel.wait_for_window())
        self.assertEqual(wait_until(lambda: panel.status() == "0", 10), True)

    def test_close_button_ends_at_once(self):
        panel, process, facts = self.start_panel("-switch_lan")
        start = time.monotonic()
        panel.click_panel(facts, *CLOSE_BUTTON)
        self.assertEqual(process.wait(timeout=30), 0)
        self.assertLess(time.monotonic() - start, 15)

    def test_a_press_pulled_out_of_the_panel_is_released_on_its_control(self):
        """The panel keeps the mouse while a button is held, so the release outside still reaches
        the pressed control: it is clicked, and its look follows the press."""
        pulled_out = (-300, -200)  # from the control to a point left of and above the panel

        panel, _, facts = self.start_panel("-switch_wifi")
        panel.press(facts.left + LAN_RADIO[0], facts.top + LAN_RADIO[1])
        panel.pull(facts.left + LAN_RADIO[0], facts.top + LAN_RADIO[1], *pulled_out)
        panel.release()
        self.assertEqual(wait_until(lambda: panel.status() == "1", 10), True, "the LAN choice was not recorded")
        panel.close()

        panel, process, facts = self.start_panel("-switch_lan")
        panel.press(facts.left + CLOSE_BUTTON[0], facts.top + CLOSE_BUTTON[1])
        panel.pull(facts.left + CLOSE_BUTTON[0], facts.top + CLOSE_BUTTON[1], *pulled_out)
        self.assertIsNone(process.poll(), "the press alone ended the program")
        panel.release()
        self.assertEqual(process.wait(timeout=30), 0)
        panel.close()

        # The help button has an image for each look. The event does not fade on the pointer.
        panel, process, facts = self.start_panel("-switch_lan")
        panel.install_help_program()
        button = (HELP_BUTTON[0] - 8, HELP_BUTTON[1] - 8, 16, 16)
        help_x, help_y = facts.left + HELP_BUTTON[0], facts.top + HELP_BUTTON[1]

        def settled_look():
            """The button's look once two grabs half a second apart agree."""
            last = panel.grab(facts, button)
            for _ in range(10):
                time.sleep(0.5)
                now = panel.grab(facts, button)
                if now == last:
                    return now
                last = now
            return last

        panel.move(facts.left + BARE_BACKGROUND[0], facts.top + BARE_BACKGROUND[1])
        raised = settled_look()
        panel.move(help_x, help_y)
        hovered = settled_look()
        panel.press(help_x, help_y)
        sunken = settled_look()
        self.assertEqual(len({raised, hovered, sunken}), 3, "the three looks cannot be told apart")

        panel.pull(help_x, help_y, *pulled_out)
        self.assertEqual(settled_look(), sunken, "pulled out with the button held, it should look pressed")
        panel.release()
        self.assertTrue(wait_until(lambda: os.path.exists(panel.path("HelpStarted.txt")), 20), "no click")
        self.assertEqual(settled_look(), hovered, "released outside, it should look hovered")
        panel.move(facts.left + BARE_BACKGROUND[0], facts.top + BARE_BACKGROUND[1])
        self.assertEqual(settled_look(), raised, "the next move over the panel should take the hover away")
        self.assertIsNone(process.poll())

    def test_help_button_starts_the_help_program_when_it_is_there(self):
        panel, process, facts = self.start_panel("-switch_lan")
        panel.click_panel(facts, *HELP_BUTTON)
        time.sleep(2)
        self.assertIsNone(process.poll())
        self.assertFalse(os.path.exists(panel.path("HelpStarted.txt")))

        panel.install_help_program()
        panel.click_panel(facts, *HELP_BUTTON)
        self.assertTrue(wait_until(lambda: os.path.exists(panel.path("HelpStarted.txt")), 20))
        self.assertIsNone(process.poll())

    def test_link_opens_the_driver_page_and_does_not_drag(self):
        record = os.path.join(tempfile.mkdtemp(prefix="osd-browser-"), "opened.txt")
        browser = os.path.join(os.path.dirname(record), "browser.sh")
        with open(browser, "w") as f:
            f.write('#!/bin/sh\necho "$1" >> "%s"\n' % record)
        os.chmod(browser, 0o755)
        panel = self.make_panel(settings=LONG)
        subprocess.run([WINE_RUN, "reg", "add", r"HKCU\Software\Wine\WineBrowser", "/v", "Browsers", "/t",
                        "REG_SZ", "/d", browser, "/f"], env=panel.env, capture_output=True, timeout=60, check=True)
        panel.start("-download_notify")
        facts = panel.wait_for_window()
        time.sleep(1.0)
        # Pressed and pulled away: a drag would take the panel along.
        panel.drag(facts.left + LINK[0], facts.top + LINK[1], -150, -100)
        self.assertTrue(wait_until(lambda: os.path.exists(record), 20), "no page was opened")
        with open(record) as f:
            address = f.read().strip()
        self.assertTrue(address.endswith("/en/product/USBEthernet/Super-Speed_USB_Ethernet/AX88179"), address)
        self.assertTrue(address.startswith("https://"), address)
        after = panel.window()
        self.assertEqual((after.left, after.top), (facts.left, facts.top))

    def test_pointer_on_bare_background_holds_the_fade_in_the_choice_and_notice_only(self):
        for option, holds in (("-switch_wifi", True), ("-download_notify", True), ("-connected", False)):
            with self.subTest(option=option):
                panel, process, facts = self.start_panel(option, settings=SHORT)
                panel.move(facts.left + BARE_BACKGROUND[0], facts.top + BARE_BACKGROUND[1])
                panel.move(facts.left + BARE_BACKGROUND[0] + 2, facts.top + BARE_BACKGROUND[1])
                time.sleep(4)
                if not holds:
                    self.assertIsNotNone(process.poll(), "the fade was held in " + option)
                    panel.move(10, 10)
                    panel.close()
                    continue
                self.assertIsNone(process.poll(), "the fade was not held in " + option)
                # Leaving the panel starts the fade again at once, without the hold.
                panel.move(10, 10)
                self.assertEqual(process.wait(timeout=30), 0)
                panel.close()

    def test_left_drag_moves_the_panel_and_later_frames_keep_the_place(self):
        panel, _, facts = self.start_panel("-connected")
        panel.drag(facts.left + TITLE[0], facts.top + TITLE[1], -300, -200)
        moved = wait_until(lambda: (lambda f: f if f and f.left != facts.left else None)(panel.window()), 10)
        self.assertIsNotNone(moved, "the panel did not move")
        self.assertLess(abs(moved.left - (facts.left - 300)), 30)
        self.assertLess(abs(moved.top - (facts.top - 200)), 30)
        # A new scene is a new frame: the panel stays where it was put.
        panel.run("-nb_dock_nolink")
        time.sleep(1)
        later = panel.window()
        self.assertEqual((later.left, later.top), (moved.left, moved.top))

    def test_right_button_drag_does_not_move_the_panel(self):
        panel, _, facts = self.start_panel("-connected")
        panel.drag(facts.left + TITLE[0], facts.top + TITLE[1], -150, -100, button=3)
        after = panel.window()
        self.assertEqual((after.left, after.top), (facts.left, facts.top))

    def test_hand_over_switches_the_scene_on_screen(self):
        panel, process, facts = self.start_panel("-connected")
        before = panel.panel_shot("handover-before", facts)
        self.assertEqual(panel.run("-nb_dock_nolink"), 0)
        time.sleep(1)
        after = panel.panel_shot("handover-after", facts)
        area = (0, 114, 440, 200)
        self.assertNotEqual(panel.region_signature(before, *area), panel.region_signature(after, *area))
        self.assertIsNone(process.poll())


if __name__ == "__main__":
    unittest.main()
