"""The Commentary pane of the Study window on the real desktop: Matthew Henry's Concise Commentary,
imported with lectoria-import into the data folder, shows the entry of Genesis 1:1 when the
window opens, and follows the steps of the main window; looked at on a desktop of ordinary
density and on one of twice the density."""

import os
import subprocess
import unittest

from desktop import ARTIFACTS, BIN, DesktopTest, wait_for

IMPORTER = os.path.join(os.path.dirname(BIN), "tools", "lectoria-import") if BIN else ""


class StudyPanesTest(DesktopTest):
    scale = 1

    def launch_with_commentary(self, **kwargs):
        settings = "[Lectoria]\nWindowLeft=0\nWindowTop=0\nWindowWidth=10500\nWindowHeight=12000\n"
        app = self.launch(start=False, settings=settings, **kwargs)
        os.makedirs(os.path.join(app.data, "commentaries"))
        subprocess.run([IMPORTER, "--sword", "MHCC", os.path.join(app.data, "commentaries", "mhcc.sqlite")],
                       check=True, stdout=subprocess.DEVNULL)
        app.start()
        return app

    def commentary(self, app):
        return app.text("txtCommentary", "frmStudy") or ""

    def screenshot(self, name):
        if ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            self.desktop.screenshot(os.path.join(ARTIFACTS, name))

    def test_the_commentary_follows_the_page(self):
        app = self.launch_with_commentary()
        app.key("ctrl+t")
        wait_for(lambda: (app.window("frmStudy", visible=True) or {}).get("active"), 10,
                 "the Study window to be shown and active")
        wait_for(lambda: "Genesis is a name taken from the Greek" in self.commentary(app), 10,
                 "the entry of Genesis 1:1")
        text = self.commentary(app)
        self.assertTrue(text.startswith("Genesis 1:1-2"), text[:200])
        self.assertIn("Genesis 1:3-5", text)  # the next entry of the page, once for its range
        self.assertEqual(text.count("Genesis 1:3-5"), 1)
        self.screenshot(f"study-commentary-{self.scale}x.png")

        # Two steps in the main window: Genesis 1:3 is the current verse, the entry of 1:1-2 is
        # no longer of the page.
        self.desktop.xdotool("windowactivate", str(app.x_window_of("frmMain")))
        wait_for(lambda: (app.window("frmMain", visible=True) or {}).get("active"), 10, "the main window active")
        for reference in ("Genesis 1:2", "Genesis 1:3"):
            self.step(app)
            wait_for(lambda: app.title() == f"Lectoria [{reference}] ", 10, f"the main window at {reference}")
        wait_for(lambda: self.commentary(app).startswith("Genesis 1:3-5"), 10, "the pane at Genesis 1:3")
        self.assertIn("God said, Let there be light", self.commentary(app))
        self.screenshot(f"study-commentary-step-{self.scale}x.png")
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)

    def step(self, app):
        app.click("SpinQueryForward", "frmMain")


class StudyPanesAtTwiceTheDensityTest(StudyPanesTest):
    scale = 2
    desktop_args = {"width": 2560, "height": 2048}

    def launch(self, **kwargs):
        return super().launch(extra_env={"QT_SCALE_FACTOR": "2"}, **kwargs)

    def step(self, app):
        # The desktop's pointer is in its own pixels, twice the program's.
        c = app.control("SpinQueryForward", "frmMain")
        self.desktop.xdotool("mousemove", "--sync", 2 * (c["x"] + c["w"] // 2), 2 * (c["y"] + c["h"] // 2))
        self.desktop.xdotool("click", "1")


if __name__ == "__main__":
    unittest.main()
