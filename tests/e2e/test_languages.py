"""The network choice as people see it in each language the language library serves: the texts are
translated, and the Japanese text shows its glyphs, not the empty boxes that a font without them
draws."""

import os
import time
import unittest

from osd import PanelTest, region_pixels

LONG = {"Alpha_Start": 235, "BeforeFade": 60000, "Total": 5000, "Interval": 100}
LANGUAGES = ["Japanese", "Poland", "Dutch"]
# The message line of the network choice, above the radio buttons.
MESSAGE_AREA = (30, 58, 380, 34)
# Dozens for any line of text; a line of missing-glyph boxes has two or three (side, top-and-bottom).
MIN_DISTINCT_COLUMNS = 20


def distinct_ink_columns(png, x, y, w, h):
    """How many different columns of light pixels (the white text) a region of a PNG has."""
    gray = region_pixels(png, x, y, w, h, "gray")
    columns = set()
    for c in range(w):
        column = tuple(gray[r * w + c] > 128 for r in range(h))
        if any(column):
            columns.add(column)
    return len(columns)


class LanguageSceneTest(PanelTest):
    def shot_in(self, language):
        panel = self.make_panel(settings=LONG)
        with open(panel.path(os.path.join("images", "LangFiles", "Language.ini")), "w", newline="\r\n") as f:
            f.write("[Settings]\nLanguage=%s\n" % language)
        panel.start("-switch_wifi")
        facts = panel.wait_for_window()
        self.assertIsNotNone(facts, "no panel in " + language)
        time.sleep(1.0)  # the first frames
        shot = panel.panel_shot("lang-switch_wifi-" + language, facts)
        panel.close()
        return panel, shot

    def test_network_choice_is_translated_and_drawn_with_real_glyphs(self):
        panel, english = self.shot_in("English")
        english_message = panel.region_signature(english, *MESSAGE_AREA)
        self.assertGreaterEqual(distinct_ink_columns(english, *MESSAGE_AREA), MIN_DISTINCT_COLUMNS)
        seen = {english_message: "English"}
        for language in LANGUAGES:
            with self.subTest(language=language):
                _, shot = self.shot_in(language)
                message = panel.region_signature(shot, *MESSAGE_AREA)
                self.assertNotIn(message, seen, "%s shows the message of %s" % (language, seen.get(message)))
                seen[message] = language
                self.assertGreaterEqual(distinct_ink_columns(shot, *MESSAGE_AREA), MIN_DISTINCT_COLUMNS,
                                        "the %s message is drawn as boxes" % language)


if __name__ == "__main__":
    unittest.main()
