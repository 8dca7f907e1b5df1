"""The program's entry from outside: options, exit codes, the window, hold and fade, the hand-over."""

import subprocess
import time
import unittest

from osd import (PROBE, WINE_RUN, WS_EX_APPWINDOW, WS_EX_LAYERED, WS_EX_TOOLWINDOW, WS_EX_TOPMOST, PanelTest,
                 closest_scene, wait_until)

# Short timings so that a whole panel life takes about a second.
SHORT = {"Alpha_Start": 235, "BeforeFade": 300, "Total": 600, "Interval": 50}
# Long enough that the panel is still there while the test looks at it.
LONG = {"Alpha_Start": 235, "BeforeFade": 60000, "Total": 5000, "Interval": 100}


class OptionsTest(PanelTest):
    def test_anything_but_a_whole_option_ends_at_once_without_a_panel(self):
        panel = self.make_panel(settings=LONG)
        for args in ([], ["-wrong"], ["-switch_wifi", "now"], ["/switch_wifi"]):
            with self.subTest(args=args):
                start = time.monotonic()
                self.assertEqual(panel.run(*args), 0)
                self.assertLess(time.monotonic() - start, 20)
                self.assertIsNone(panel.window())

    def test_option_in_any_letter_case_shows_the_panel(self):
        panel = self.make_panel(settings=SHORT)
        process = panel.start("-SWITCH_Wifi")
        self.assertIsNotNone(panel.wait_for_window())
        self.assertEqual(process.wait(timeout=60), 0)


class PanelWindowTest(PanelTest):
    def test_window_is_a_topmost_layered_tool_window_at_the_bottom_right(self):
        panel = self.make_panel(settings=LONG)
        panel.start("-connected")
        facts = panel.wait_for_window()
        self.assertIsNotNone(facts)
        self.assertEqual(facts.class_name, "TPanelForm")
        # The layered style comes with the first frame.
        facts = wait_until(lambda: (lambda f: f if f and f.ex_style & WS_EX_LAYERED else None)(panel.window()), 20)
        self.assertIsNotNone(facts)
        self.assertTrue(facts.ex_style & WS_EX_TOOLWINDOW)
        self.assertTrue(facts.ex_style & WS_EX_TOPMOST)
        self.assertFalse(facts.ex_style & WS_EX_APPWINDOW)
        self.assertEqual(facts.right, facts.screen_width)
        self.assertEqual(facts.bottom, facts.screen_height - 46)

    def test_hold_and_fade_end_the_process_on_time(self):
        panel = self.make_panel(settings=SHORT)
        start = time.monotonic()
        process = panel.start("-no_power")
        self.assertIsNotNone(panel.wait_for_window())
        self.assertEqual(process.wait(timeout=60), 0)
        elapsed = time.monotonic() - start
        # Hold 0.3 s, 13 steps of 50 ms, 0.1 s before the close: about a second after start-up.
        self.assertGreater(elapsed, 0.9)
        self.assertLess(elapsed, 30)

    def test_hold_is_kept_before_the_fade(self):
        panel = self.make_panel(settings={"BeforeFade": 4000, "Total": 200, "Interval": 50})
        process = panel.start("-no_power")
        self.assertIsNotNone(panel.wait_for_window())
        time.sleep(2)
        self.assertIsNone(process.poll(), "the panel ended during its hold")
        self.assertEqual(process.wait(timeout=60), 0)


class HandOverTest(PanelTest):
    def test_second_run_hands_its_event_over_and_ends(self):
        panel = self.make_panel(settings=LONG)
        first = panel.start("-switch_wifi")
        self.assertIsNotNone(panel.wait_for_window())
        self.assertEqual(panel.run("-switch_lan"), 0)
        # Still one panel, still running.
        self.assertIsNone(first.poll())
        self.assertIsNotNone(panel.window())
        self.assertEqual(panel.run("-switch_lan"), 0)
        self.assertIsNone(first.poll())

    def test_minimised_panel_is_only_restored(self):
        panel = self.make_panel(settings=LONG)
        panel.start("-connected")
        facts = panel.wait_for_window()
        self.assertIsNotNone(facts)
        time.sleep(1)
        before = panel.panel_shot("minimised-before", facts)
        panel.probe("minimize")
        self.assertTrue(wait_until(lambda: panel.window().iconic, 10))
        self.assertEqual(panel.run("-no_power"), 0)
        self.assertTrue(wait_until(lambda: not panel.window().iconic, 10))
        time.sleep(1)
        # The event was not passed on: the scene is the one from before.
        after = panel.panel_shot("minimised-after", facts)
        area = (0, 40, 440, 280)
        self.assertEqual(panel.region_signature(before, *area), panel.region_signature(after, *area))


    def test_hand_over_near_the_end_of_the_fade_is_never_lost(self):
        """Second runs arrive at many moments across the last fade steps and the close: each event must
        reach the screen, in the old panel or in a panel of its own, and the second run must end with 0."""
        panel = self.make_panel(settings=LONG)
        facts = None
        references = {}
        for option in ("-no_power", "-connected"):
            process = panel.start(option)
            facts = panel.wait_for_window()
            self.assertIsNotNone(facts)
            time.sleep(1.0)
            references[option] = panel.grab(facts)
            process.kill()
            process.wait(timeout=30)
            wait_until(lambda: panel.window() is None, 30, step=0.2)
        background = panel.grab(facts)
        self.assertIsNone(closest_scene(background, background, references))

        # The last step comes about 1.3 s after the window appears; a second run needs a few tenths of
        # a second to look for the panel, and its start varies by about as much.
        panel.write_settings({"Alpha_Start": 235, "BeforeFade": 800, "Total": 500, "Interval": 100})
        for step in range(17):
            offset = 0.5 + 0.05 * step
            with self.subTest(offset=offset):
                first = panel.start("-no_power")
                self.assertIsNotNone(panel.wait_for_window())
                time.sleep(offset)
                second = panel.start("-connected")

                def outcome():
                    if closest_scene(panel.grab(facts), background, references) == "-connected":
                        return "shown"
                    return "ended" if first.poll() is not None and second.poll() is not None else None

                self.assertEqual(wait_until(outcome, 20, step=0.05), "shown",
                                 "the handed-over event never reached the screen")
                self.assertEqual(second.wait(timeout=60), 0)
                self.assertEqual(first.wait(timeout=60), 0)


    def fake_panel(self, panel, kind):
        """A stand-in panel that refuses every hand-over; its output lists what it was sent."""
        fake = subprocess.Popen([WINE_RUN, PROBE, "fake-panel", kind, "20"], env=panel.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(lambda: fake.poll() is None and fake.kill())
        self.assertIsNotNone(panel.wait_for_window())
        return fake

    def test_a_panel_that_refuses_because_it_closes_is_replaced_by_the_second_run(self):
        panel = self.make_panel(settings=SHORT)
        fake = self.fake_panel(panel, "closing")
        second = panel.start("-connected")
        # The second run shows the event itself: its own (layered) panel appears and ends after its fade.
        def real_panel():
            facts = panel.window()
            return facts is not None and bool(facts.ex_style & WS_EX_LAYERED)

        self.assertTrue(wait_until(lambda: second.poll() is not None or real_panel(), 30))
        self.assertIsNone(second.poll(), "the second run ended without a panel of its own")
        self.assertEqual(second.wait(timeout=60), 0)
        fake.kill()
        self.assertEqual(fake.communicate(timeout=30)[0].split(), ["got", "4"])

    def test_a_panel_that_refuses_and_stays_is_sent_the_event_once(self):
        # An answer from an older panel: the event went there, and the second run ends.
        panel = self.make_panel(settings=SHORT)
        fake = self.fake_panel(panel, "older")
        self.assertEqual(panel.run("-connected", timeout=30), 0)
        self.assertIsNotNone(panel.window())
        fake.kill()
        self.assertEqual(fake.communicate(timeout=30)[0].split(), ["got", "4"])


if __name__ == "__main__":
    unittest.main()
