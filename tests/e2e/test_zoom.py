"""Zooming the page with the keyboard, and the size the next start keeps."""

import re
import unittest

from desktop import DesktopTest, wait_for


class ZoomTest(DesktopTest):
    def page_points(self, app):
        return app.control("txtMain", "frmMain")["pointSize"]

    def test_ctrl_plus_grows_the_page_and_the_next_start_keeps_it(self):
        app = self.launch()
        self.assertEqual(self.page_points(app), 12)
        app.focus_control("txtMain", "frmMain")
        app.key("ctrl+plus")
        wait_for(lambda: self.page_points(app) == 14, what="the page to grow to 14 points")
        app.key("ctrl+plus")
        wait_for(lambda: self.page_points(app) == 16, what="the page to grow to 16 points")
        self.assertTrue(app.title().endswith(":Text size 16 pt, notes 16 pt"), app.title())
        self.assertEqual(app.control("txtNote", "frmMain")["pointSize"], 16)
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)
        self.assertRegex(app.settings_text(), re.compile(r"^MainFontSize=16$", re.M))

        again = self.launch(home=app.home)
        self.assertEqual(self.page_points(again), 16)
        self.assertEqual(again.control("txtNote", "frmMain")["pointSize"], 16)
        # The keypad's minus makes it smaller again.
        again.focus_control("txtMain", "frmMain")
        again.key("ctrl+KP_Subtract")
        wait_for(lambda: self.page_points(again) == 14, what="the page to shrink to 14 points")


if __name__ == "__main__":
    unittest.main()
