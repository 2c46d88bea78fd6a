"""Starting and closing the program as a user does."""

import unittest

from desktop import DesktopTest, holds_for, wait_for


class StartupTest(DesktopTest):
    def test_starts_on_genesis_and_closes_cleanly(self):
        app = self.launch()
        self.assertEqual(app.title(), "Lectoria [Genesis 1:1] ")
        wid = app.x_window_of("frmMain")
        self.assertFalse(app.x_minimized(wid))
        # The window manager takes Alt+F4 only once the window is active; ask again until then.
        def closed():
            app.desktop.run(["xdotool", "windowactivate", "--sync", wid], check=False)
            app.key("alt+F4")
            return holds_for(lambda: app.running(), 2) is False
        wait_for(closed, 20, "the program to close on Alt+F4")
        self.assertEqual(app.wait_exit(), 0)
        self.assertIn("[Lectoria]", app.settings_text())


if __name__ == "__main__":
    unittest.main()
