"""The reading plan on the real desktop: Tools, "Reading Plan" opened by its shortcut, the New
Testament plan chosen with the keyboard, today's first chapter shown in the main window by Enter,
paged to its end with the spin button and so marked read, and still marked after a new start;
and the window at twice the scale."""

import datetime
import os
import unittest

from desktop import ARTIFACTS, DesktopTest, wait_for

WINDOW = "frmReadingPlan"


class ReadingPlanBase(DesktopTest):
    def wait_page(self, app, reference):
        wait_for(lambda: app.title() == f"Lectoria [{reference}] ", 10, f"the page of {reference}")

    def shot(self, name):
        if ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            self.desktop.screenshot(os.path.join(ARTIFACTS, name))

    def open_plan(self, app):
        wait_for(lambda: app.state()["active"] == "frmMain", 15, "the main window to be active")
        app.key("ctrl+shift+d")
        wait_for(lambda: (app.window(WINDOW, visible=True) or {}).get("active"), 15, "the Reading Plan window")
        wait_for(lambda: app.focus() == "lstToday", 10, "the keyboard in today's chapters")

    def today(self, app):
        control = app.control("lstToday", WINDOW)
        return list(zip(control["rows"], control.get("ticks", [])))

    def choose_new_testament(self, app):
        app.key("alt+p")  # the plan list, by its label's underlined letter
        wait_for(lambda: app.focus() == "cboPlan", 10, "the keyboard in the plan list")
        app.key("Down")
        wait_for(lambda: self.today(app) == [("Matthew 1", False), ("Matthew 2", False)], 10,
                 "the New Testament's first day")
        self.assertEqual(app.text("lblProgress", WINDOW), "0 of 260 chapters read (0.0 %)")


class ReadingPlanTest(ReadingPlanBase):
    def test_choose_the_new_testament_read_today_s_first_chapter_and_start_again(self):
        app = self.launch()
        self.wait_page(app, "Genesis 1:1")
        self.open_plan(app)
        # Opened for the first time: the whole Bible in a year, from today.
        self.assertEqual(app.text("dtStart", WINDOW), datetime.date.today().isoformat())
        wait_for(lambda: [r for r, _ in self.today(app)] == ["Genesis 1", "Genesis 2", "Genesis 3"], 10,
                 "the whole Bible's first day")

        self.choose_new_testament(app)
        self.shot("reading-plan-1x.png")

        # Enter on the first chapter shows it in the main window.
        app.key("alt+r")  # today's reading, by its label's underlined letter
        wait_for(lambda: app.focus() == "lstToday", 10, "the keyboard in today's chapters")
        app.key("Home", "Return")
        self.wait_page(app, "Matthew 1:1")
        app.key("Escape")
        wait_for(lambda: not app.window(WINDOW, visible=True), 10, "the window to close")

        # Page to the chapter's end: 25 verses, six on a page; the last step shows 1:25.
        for verse in range(2, 21):
            app.click("SpinQueryForward", "frmMain")
            self.wait_page(app, f"Matthew 1:{verse}")
        self.open_plan(app)
        wait_for(lambda: self.today(app) == [("Matthew 1", True), ("Matthew 2", False)], 10,
                 "Matthew 1 marked read")
        self.assertEqual(app.text("lblProgress", WINDOW), "1 of 260 chapters read (0.4 %)")
        self.shot("reading-plan-read-1x.png")

        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)
        today = datetime.date.today().isoformat()
        self.assertIn(f"ReadingPlan=NT90 {today} 40:1\n", app.settings_text())

        app.start()
        self.wait_page(app, "Matthew 1:20")
        self.open_plan(app)
        wait_for(lambda: self.today(app) == [("Matthew 1", True), ("Matthew 2", False)], 10,
                 "Matthew 1 still read")
        self.assertEqual(app.text("cboPlan", WINDOW), "The New Testament in 90 days")
        self.assertEqual(app.text("lblProgress", WINDOW), "1 of 260 chapters read (0.4 %)")


class ReadingPlanAtTwiceTheScaleTest(ReadingPlanBase):
    # The desktop's pointer is in its own pixels, twice the program's: the keyboard alone.
    desktop_args = {"width": 2560, "height": 2048}

    def launch(self, **kwargs):
        kwargs.setdefault("extra_env", {"QT_SCALE_FACTOR": "2"})
        return super().launch(**kwargs)

    def test_tick_and_untick_with_the_keyboard(self):
        app = self.launch()
        self.wait_page(app, "Genesis 1:1")
        self.open_plan(app)
        self.choose_new_testament(app)
        self.shot("reading-plan-2x.png")
        app.key("alt+r")
        wait_for(lambda: app.focus() == "lstToday", 10, "the keyboard in today's chapters")
        app.key("End", "space")
        wait_for(lambda: self.today(app) == [("Matthew 1", False), ("Matthew 2", True)], 10, "Matthew 2 ticked")
        self.assertEqual(app.text("lblProgress", WINDOW), "1 of 260 chapters read (0.4 %)")
        self.shot("reading-plan-read-2x.png")
        app.key("space")
        wait_for(lambda: self.today(app) == [("Matthew 1", False), ("Matthew 2", False)], 10, "Matthew 2 unticked")
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)
        self.assertIn(f"ReadingPlan=NT90 {datetime.date.today().isoformat()}\n", app.settings_text())


if __name__ == "__main__":
    unittest.main()
