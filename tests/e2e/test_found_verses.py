"""Found Verses on the real desktop: a query typed in the query dialog, its count in the main
window's status line, the list opened with its shortcut, its tenth verse gone to with the keyboard
and shown in the main window, Back returning from it; and the window at twice the scale."""

import os
import unittest

from desktop import ARTIFACTS, DesktopTest, wait_for

FIRST = "Lectoria [Genesis 1:1] "


class FoundVersesTest(DesktopTest):
    def run_query(self, app, word):
        app.key("ctrl+s")
        wait_for(lambda: app.window("frmQuery", visible=True), 15, "the query dialog")
        app.focus_control("txtQuery0", "frmQuery")
        app.type(word)
        app.key("Return")
        wait_for(lambda: not app.window("frmQuery", visible=True) and app.title() != FIRST, 20,
                 "the query's first page")

    def open_found_verses(self, app):
        wait_for(lambda: app.state()["active"] == "frmMain", 15, "the main window to be active")
        app.key("ctrl+shift+f")
        wait_for(lambda: app.window("frmFoundVerses", visible=True), 15, "Found Verses to open")
        wait_for(lambda: app.focus() == "txtFilter", 10, "the keyboard in the filter")

    def shot(self, name):
        if ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            self.desktop.screenshot(os.path.join(ARTIFACTS, name))

    def test_query_count_and_go_to_the_tenth_verse(self):
        app = self.launch()
        self.run_query(app, "love")
        wait_for(lambda: app.text("lblFound", "frmMain") == "547 verses found", 10, "the count in the status line")
        first_page = app.title()

        self.open_found_verses(app)
        window = app.window("frmFoundVerses")
        self.assertEqual(window["title"], "Found Verses - 547 verses")
        self.assertEqual(app.text("lblCount", "frmFoundVerses"), "547 verses found for: love")
        verses = app.control("lstVerses", "frmFoundVerses")
        self.assertEqual(verses["count"], 547)
        self.assertEqual(verses["index"], 0)
        tenth = verses["rows"][9]
        self.shot("found-verses.png")

        # Down from the filter box moves through the list; Enter goes to the verse.
        for _ in range(9):
            app.key("Down")
        wait_for(lambda: app.control("lstVerses", "frmFoundVerses")["index"] == 9, 10, "the tenth row chosen")
        app.key("Return")
        wait_for(lambda: app.title() == f"Lectoria [{tenth}] ", 10, f"the page of {tenth}")
        self.assertTrue(app.window("frmFoundVerses", visible=True))

        # The go was a jump: Back returns to the query's first page.
        app.focus_control("txtFind", "frmMain")
        wait_for(lambda: app.state()["active"] == "frmMain", 15, "the main window to be active")
        app.key("alt+Left")
        wait_for(lambda: app.title() == first_page, 10, "Back to the query's first page")

        # The filter narrows the list, whatever the case.
        app.focus_control("txtFilter", "frmFoundVerses")
        app.type("JOHN 3:16")
        wait_for(lambda: app.control("lstVerses", "frmFoundVerses")["rows"] == ["John 3:16"], 10,
                 "the list narrowed to John 3:16")
        self.assertEqual(app.window("frmFoundVerses")["title"], "Found Verses - 1 of 547 verses")
        app.key("Escape")
        wait_for(lambda: not app.window("frmFoundVerses", visible=True), 10, "Found Verses to close")


class FoundVersesAtTwiceTheScaleTest(FoundVersesTest):
    def launch(self, **kwargs):
        kwargs.setdefault("extra_env", {"QT_SCALE_FACTOR": "2"})
        return super().launch(**kwargs)

    def shot(self, name):
        super().shot(name.replace(".png", "-2x.png"))


if __name__ == "__main__":
    unittest.main()
