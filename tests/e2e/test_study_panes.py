"""The panes of the Study window on the real desktop: Matthew Henry's Concise Commentary, imported
with lectoria-import into the data folder, shows the entry of Genesis 1:1 when the window opens
and follows the steps of the main window; a topic of Nave's, typed with completion, opens its
first passage in the main window as a jump that Back undoes. Looked at on a desktop of ordinary
density and on one of twice the density."""

import os
import subprocess
import unittest

from desktop import ARTIFACTS, BIN, DesktopTest, wait_for

IMPORTER = os.path.join(os.path.dirname(BIN), "tools", "lectoria-import") if BIN else ""


class StudyPanesTest(DesktopTest):
    scale = 1

    def launch_with_works(self, modules, **kwargs):
        settings = "[Lectoria]\nWindowLeft=0\nWindowTop=0\nWindowWidth=10500\nWindowHeight=12000\n"
        app = self.launch(start=False, settings=settings, **kwargs)
        for module, folder, name in modules:
            os.makedirs(os.path.join(app.data, folder), exist_ok=True)
            subprocess.run([IMPORTER, "--sword", module, os.path.join(app.data, folder, name)], check=True,
                           stdout=subprocess.DEVNULL)
        app.start()
        return app

    def open_study(self, app):
        app.key("ctrl+t")
        wait_for(lambda: (app.window("frmStudy", visible=True) or {}).get("active"), 10,
                 "the Study window to be shown and active")

    def commentary(self, app):
        return app.text("txtCommentary", "frmStudy") or ""

    def screenshot(self, name):
        if ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            self.desktop.screenshot(os.path.join(ARTIFACTS, name))

    def test_the_commentary_follows_the_page(self):
        app = self.launch_with_works([("MHCC", "commentaries", "mhcc.sqlite")])
        self.open_study(app)
        wait_for(lambda: "Genesis is a name taken from the Greek" in self.commentary(app), 10,
                 "the entry of Genesis 1:1")
        text = self.commentary(app)
        self.assertTrue(text.lstrip().startswith("Genesis 1:1-2"), text[:200])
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
        wait_for(lambda: self.commentary(app).lstrip().startswith("Genesis 1:3-5"), 10, "the pane at Genesis 1:3")
        self.assertIn("God said, Let there be light", self.commentary(app))
        self.screenshot(f"study-commentary-step-{self.scale}x.png")
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)

    def test_a_topic_opens_its_passage_in_the_main_window(self):
        app = self.launch_with_works([("Nave", "lexicons", "nave.sqlite")])
        wait_for(lambda: app.title() == "Lectoria [Genesis 1:1] ", 10, "the main window at Genesis 1:1")
        self.open_study(app)
        app.key("alt+t")  # the Topics tab
        wait_for(lambda: (app.control("txtTopic", "frmStudy") or {}).get("visible"), 10, "the topic box")
        self.click(app, "txtTopic", "frmStudy")
        wait_for(lambda: app.focus() == "txtTopic", 10, "the focus in the topic box")
        app.type("faith")
        wait_for(lambda: app.text("txtTopic", "frmStudy") == "faith", 10, "the topic typed")
        app.key("Down")  # the first name offered: FAITH
        app.key("Return")
        wait_for(lambda: (app.text("txtTopicEntry", "frmStudy") or "").startswith("FAITH"), 10, "the topic shown")
        self.screenshot(f"study-topic-{self.scale}x.png")

        # Its first passage, reached with the keyboard, opens in the main window as a jump.
        self.click(app, "txtTopicEntry", "frmStudy")
        wait_for(lambda: app.focus() == "txtTopicEntry", 10, "the focus in the topic")
        app.key("Tab")
        app.key("Return")
        wait_for(lambda: app.title().endswith(" 22:31] "), 10, "the main window at 2 Samuel 22:31")
        self.desktop.xdotool("windowactivate", str(app.x_window_of("frmMain")))
        wait_for(lambda: (app.window("frmMain", visible=True) or {}).get("active"), 10, "the main window active")
        app.key("alt+Left")  # Back
        wait_for(lambda: app.title() == "Lectoria [Genesis 1:1] ", 10, "Back at Genesis 1:1")
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)

    def click(self, app, name, window):
        app.click(name, window)

    def step(self, app):
        self.click(app, "SpinQueryForward", "frmMain")


class StudyPanesAtTwiceTheDensityTest(StudyPanesTest):
    scale = 2
    desktop_args = {"width": 2560, "height": 2048}

    def launch(self, **kwargs):
        return super().launch(extra_env={"QT_SCALE_FACTOR": "2"}, **kwargs)

    def click(self, app, name, window):
        # The desktop's pointer is in its own pixels, twice the program's.
        c = app.control(name, window)
        self.desktop.xdotool("mousemove", "--sync", 2 * (c["x"] + c["w"] // 2), 2 * (c["y"] + c["h"] // 2))
        self.desktop.xdotool("click", "1")


if __name__ == "__main__":
    unittest.main()
