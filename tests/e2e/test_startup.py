"""Starting and closing the program as a user does."""

import unittest

from desktop import DesktopTest, wait_for


class StartupTest(DesktopTest):
    def test_starts_on_genesis_and_closes_cleanly(self):
        app = self.launch()
        self.assertEqual(app.title(), "Lectoria [Genesis 1:1] ")
        wid = app.x_window_of("frmMain")
        self.assertFalse(app.x_minimized(wid))
        app.desktop.xdotool("windowactivate", "--sync", wid)
        app.key("alt+F4")
        self.assertEqual(app.wait_exit(), 0)
        self.assertIn("[Lectoria]", app.settings_text())


if __name__ == "__main__":
    unittest.main()
