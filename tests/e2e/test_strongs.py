"""Strong's numbers in the Study window on the real desktop: with the Greek and Hebrew lexicons
imported from the installed SWORD modules, a click on "loved" in John 3:16 shows the entry of G25
in the lexicon pane, "Find every verse with this number" lists its verses and "Show as a query"
takes the main window to the first of them; a click on "God" in Genesis 1:1 shows the Hebrew entry
of H430, right to left. Looked at on a desktop of ordinary density and on one of twice the
density."""

import os
import subprocess
import unittest

from desktop import ARTIFACTS, BIN, DesktopTest, wait_for

IMPORTER = os.path.join(os.path.dirname(BIN), "tools", "lectoria-import") if BIN else ""


class StrongsTest(DesktopTest):
    scale = 1

    def launch_with_lexicons(self, **kwargs):
        settings = "[Lectoria]\nWindowLeft=0\nWindowTop=0\nWindowWidth=9000\nWindowHeight=12000\n"
        app = self.launch(start=False, settings=settings, **kwargs)
        lexicons = os.path.join(app.data, "lexicons")
        os.makedirs(lexicons)
        for module in ("StrongsGreek", "StrongsHebrew"):
            subprocess.run([IMPORTER, "--sword", module, os.path.join(lexicons, module.lower() + ".sqlite")],
                           check=True, stdout=subprocess.DEVNULL)
        app.start()
        return app

    def screenshot(self, name):
        if ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            self.desktop.screenshot(os.path.join(ARTIFACTS, name))

    def go_to(self, app, reference):
        wait_for(lambda: (app.window("frmMain", visible=True) or {}).get("active"), 10, "the main window active")
        app.key("ctrl+g")
        wait_for(lambda: (app.window("frmGoToReference", visible=True) or {}).get("active"), 10,
                 "Go to Reference to be shown and active")
        wait_for(lambda: app.focus() == "txtReference", 10, "the focus in the reference box")
        app.type(reference)
        wait_for(lambda: app.text("txtReference", "frmGoToReference") == reference, 10, "the reference typed")
        app.key("Return")
        wait_for(lambda: not app.window("frmGoToReference", visible=True), 10, "Go to Reference to close")
        wait_for(lambda: app.title() == f"Lectoria [{reference}] ", 10, f"the main window at {reference}")

    def click_word(self, app, word, href):
        """Clicks the first link of the Study window's verses with the text `word`."""
        def link():
            for candidate in app.control("txtStudy", "frmStudy").get("links", []):
                if candidate["text"] == word:
                    return candidate
            return None
        found = wait_for(link, 10, f"the word {word!r} as a link")
        self.assertEqual(found["href"], href)
        # The probe gives places in the program's own pixels.
        self.desktop.xdotool("mousemove", "--sync", found["x"] * self.scale, found["y"] * self.scale)
        self.desktop.xdotool("click", 1)

    def click_control(self, app, name):
        c = app.control(name, "frmStudy")
        self.desktop.xdotool("mousemove", "--sync", (c["x"] + c["w"] // 2) * self.scale,
                             (c["y"] + c["h"] // 2) * self.scale)
        self.desktop.xdotool("click", 1)

    def lexicon_text(self, app):
        try:
            return app.text("txtLexicon", "frmStudy") or ""
        except KeyError:
            return ""

    def test_a_word_shows_its_entry_and_its_verses_become_a_query(self):
        app = self.launch_with_lexicons()
        self.go_to(app, "John 3:16")
        app.key("ctrl+t")
        wait_for(lambda: (app.window("frmStudy", visible=True) or {}).get("active"), 10, "the Study window")
        wait_for(lambda: app.window("frmStudy", visible=True)["title"] == "Study [John 3:16]", 10,
                 "the Study window at John 3:16")

        self.click_word(app, "loved", "strongs:G25")
        wait_for(lambda: "ἀγαπάω" in self.lexicon_text(app), 10, "the entry of G25")
        self.assertTrue(app.control("tabPanes", "frmStudy")["visible"])
        text = self.lexicon_text(app)
        self.assertIn("agapáō", text)
        self.assertIn("to love", text)
        self.screenshot(f"strongs-greek-{self.scale}x.png")

        self.click_control(app, "btnFindVerses")
        wait_for(lambda: app.text("lblVerses", "frmStudy").endswith("verses with G25"), 10, "the verses of G25")
        rows = app.control("lstVerses", "frmStudy")["rows"]
        self.assertTrue(rows[0].startswith("Matthew 5:43"), rows[0])
        self.click_control(app, "btnShowAsQuery")
        wait_for(lambda: app.title() == "Lectoria [Matthew 5:43] ", 10, "the main window at the first verse")
        wait_for(lambda: app.window("frmStudy", visible=True)["title"] == "Study [Matthew 5:43]", 10,
                 "the Study window at the first verse")

        # The Hebrew lexicon for a word of the Old Testament, after the query ends (UnQuery).
        wait_for(lambda: (app.window("frmMain", visible=True) or {}).get("active"), 10, "the main window forward")
        app.key("ctrl+a")
        self.go_to(app, "Genesis 1:1")
        wait_for(lambda: app.window("frmStudy", visible=True)["title"] == "Study [Genesis 1:1]", 10,
                 "the Study window at Genesis 1:1")
        self.click_word(app, "God", "strongs:H430")
        wait_for(lambda: "אלהים" in self.lexicon_text(app), 10, "the entry of H430")
        self.assertIn("'ĕlôhîym", self.lexicon_text(app))
        # The numbers after the tagged words, in the Study window only.
        self.click_control(app, "chkStrongsNumbers")
        wait_for(lambda: "God\u2009H430" in app.text("txtStudy", "frmStudy"), 10, "the numbers shown")
        self.assertNotIn("H430", app.text("txtMain", "frmMain"))
        self.screenshot(f"strongs-hebrew-{self.scale}x.png")
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)


class StrongsAtTwiceTheDensityTest(StrongsTest):
    scale = 2
    desktop_args = {"width": 2560, "height": 2048}

    def launch(self, **kwargs):
        return super().launch(extra_env={"QT_SCALE_FACTOR": "2"}, **kwargs)


if __name__ == "__main__":
    unittest.main()
