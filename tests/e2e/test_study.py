"""The Study window on the real desktop: Tools, Study (Ctrl+T) opens it beside the main window with
the King James Version and a second translation side by side; a step, a jump and a switch of
translation in the main window show in it at once, and a second Ctrl+T raises the same window. It
is looked at on a desktop of ordinary density and on one of twice the density."""

import os
import subprocess
import unittest

from desktop import ARTIFACTS, BIN, SOURCE_DIR, DesktopTest, wait_for

IMPORTER = os.path.join(os.path.dirname(BIN), "tools", "lectoria-import") if BIN else ""
FIXTURE = os.path.join(SOURCE_DIR, "tests", "data", "bible-fixture.osis.xml")


class StudyTest(DesktopTest):
    scale = 1

    def launch_with_second_translation(self, **kwargs):
        # The main window where it leaves room at its right (10,500 twips wide on a screen of 1,280
        # pixels).
        settings = "[Lectoria]\nWindowLeft=0\nWindowTop=0\nWindowWidth=10500\nWindowHeight=12000\n"
        app = self.launch(start=False, settings=settings, **kwargs)
        os.makedirs(os.path.join(app.data, "bibles"))
        subprocess.run([IMPORTER, "--osis", FIXTURE, os.path.join(app.data, "bibles", "tst.mdb")], check=True,
                       stdout=subprocess.DEVNULL)
        app.start()
        return app

    def open_study(self, app):
        app.key("ctrl+t")
        wait_for(lambda: (app.window("frmStudy", visible=True) or {}).get("active"), 10,
                 "the Study window to be shown and active")
        return app.window("frmStudy", visible=True)

    def agree(self, app, reference):
        """Waits until the main window and the Study window both show the page of `reference`."""
        wait_for(lambda: app.title() == f"Lectoria [{reference}] ", 10, f"the main window at {reference}")
        wait_for(lambda: app.window("frmStudy", visible=True)["title"] == f"Study [{reference}]", 10,
                 f"the Study window at {reference}")

    def study_text(self, app):
        return app.text("txtStudy", "frmStudy")

    def go_to(self, app, reference):
        app.key("ctrl+g")
        wait_for(lambda: (app.window("frmGoToReference", visible=True) or {}).get("active"), 10,
                 "Go to Reference to be shown and active")
        wait_for(lambda: app.focus() == "txtReference", 10, "the focus in the reference box")
        app.type(reference)
        wait_for(lambda: app.text("txtReference", "frmGoToReference") == reference, 10, "the reference typed")
        app.key("Return")
        wait_for(lambda: not app.window("frmGoToReference", visible=True), 10, "Go to Reference to close")

    def assert_on_screen_beside(self, app, study):
        main = app.window("frmMain", visible=True)
        width, height = 1280 * self.scale, 1024 * self.scale
        # The probe gives places in the program's own pixels.
        right, bottom = (study["x"] + study["w"]) * self.scale, (study["y"] + study["h"]) * self.scale
        self.assertTrue(study["x"] >= 0 and study["y"] >= 0 and right <= width and bottom <= height, study)
        self.assertTrue(study["x"] >= main["x"] + main["w"] or study["x"] + study["w"] <= main["x"],
                        (main, study))

    def screenshot(self, name):
        if ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            self.desktop.screenshot(os.path.join(ARTIFACTS, name))

    def test_the_study_window_follows_a_step_a_jump_and_a_switch(self):
        app = self.launch_with_second_translation()
        study = self.open_study(app)
        self.assert_on_screen_beside(app, study)
        self.agree(app, "Genesis 1:1")
        wait_for(lambda: "En el principio creó Dios" in self.study_text(app), 10, "the second translation")
        self.assertIn("In the beginning God created the heaven and the earth.", self.study_text(app))

        app.click("SpinQueryForward", "frmMain")  # a step
        self.agree(app, "Genesis 1:2")
        self.assertTrue(app.text("txtMain").startswith("Genesis 1:2"))

        wait_for(lambda: (app.window("frmMain", visible=True) or {}).get("active"), 10, "the main window active")
        self.go_to(app, "John 3:16")  # a jump
        self.agree(app, "John 3:16")
        text = self.study_text(app)
        self.assertIn("For God so loved the world", text)
        self.assertIn("Porque de tal manera amó Dios al mundo", text)
        self.screenshot(f"study-{self.scale}x.png")

        app.menu("alt+f", "b")  # File, Open Bible..., the second translation
        wait_for(lambda: (app.window("dlgChooseItem", visible=True) or {}).get("active"), 10, "the list")
        app.key("End")
        wait_for(lambda: app.text("cboChooseItem", "dlgChooseItem").startswith("TST"), 5, "the second entry")
        app.key("Return")
        wait_for(lambda: app.text("lblTranslation").startswith("TST"), 10, "the second translation read")
        self.agree(app, "John 3:16")
        wait_for(lambda: "For God so loved the world" in self.study_text(app), 10, "the King James column")
        self.assertIn("Porque de tal manera amó Dios al mundo", self.study_text(app))

        app.click("SpinQueryBack", "frmMain")  # a step in the second translation
        wait_for(lambda: app.title() != "Lectoria [John 3:16] ", 10, "the step back")
        self.agree(app, app.title()[len("Lectoria ["):-2])

        # A second Ctrl+T from the main window raises the one Study window.
        wait_for(lambda: (app.window("frmMain", visible=True) or {}).get("active"), 10, "the main window active")
        self.open_study(app)
        self.assertEqual(len([w for w in app.windows() if w["name"] == "frmStudy"]), 1)
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)
        self.assertRegex(app.settings_text(), r"(?m)^StudyWindow=\d+ \d+ \d+ \d+$")
        # The files read were left clean, with no log beside them.
        self.assertEqual(sorted(os.listdir(os.path.join(app.data, "bibles"))), ["tst.mdb"])


class StudyAtTwiceTheDensityTest(StudyTest):
    scale = 2
    desktop_args = {"width": 2560, "height": 2048}

    def launch(self, **kwargs):
        return super().launch(extra_env={"QT_SCALE_FACTOR": "2"}, **kwargs)

    def test_the_study_window_follows_a_step_a_jump_and_a_switch(self):
        app = self.launch_with_second_translation()
        study = self.open_study(app)
        self.assert_on_screen_beside(app, study)
        # The desktop's pointer is in its own pixels, twice the program's: the main window is
        # brought forward through the window manager instead.
        self.desktop.xdotool("windowactivate", str(app.x_window_of("frmMain")))
        wait_for(lambda: (app.window("frmMain", visible=True) or {}).get("active"), 10, "the main window active")
        self.go_to(app, "John 3:16")
        self.agree(app, "John 3:16")
        self.screenshot(f"study-{self.scale}x.png")


if __name__ == "__main__":
    unittest.main()
