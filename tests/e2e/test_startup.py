"""Starting and closing the program as a user does."""

import unittest

from desktop import DesktopTest


class StartupTest(DesktopTest):
    def test_starts_on_genesis_and_closes_cleanly(self):
        app = self.launch()
        self.assertEqual(app.title(), "Lectoria [Genesis 1:1] ")
        self.assertFalse(app.x_minimized(app.x_window_of("frmMain")))
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)
        self.assertIn("[Lectoria]", app.settings_text())


if __name__ == "__main__":
    unittest.main()
