"""The program's windows and dialogs under a real window manager: which window is in front and
has the keyboard, what is minimised, where windows stand, and that every box fits the screen."""

import os
import unittest

from desktop import ARTIFACTS, DesktopTest, MESSAGE_TITLE, holds_for, wait_for

SCREEN_W, SCREEN_H = 1280, 1024


class WindowsTest(DesktopTest):
    desktop_args = {"width": SCREEN_W, "height": SCREEN_H}

    # -- helpers ---------------------------------------------------------------------------------

    def open_by(self, app, how):
        """Runs a command as a user does: ("key", keys...) or ("click", control)."""
        if how[0] == "key":
            main = app.x_window_of("frmMain")
            app.desktop.xdotool("windowactivate", "--sync", main)
            app.key(*how[1:])
        else:
            app.click(how[1], "frmMain")

    def wait_window(self, app, name):
        return wait_for(lambda: app.window(name, visible=True) and app.x_window_of(name), 15,
                        f"{name} to show")

    def wait_active(self, app, name):
        wait_for(lambda: app.state()["active"] == name and
                 app.active_x_window() == app.x_window_of(name), 15, f"{name} to be the active window")

    def assert_main_shown_and_active(self, app):
        main = app.x_window_of("frmMain")
        self.assertTrue(holds_for(lambda: not app.x_minimized(main) and
                                  app.active_x_window() == main, 1.5),
                        "the main window is minimised or not the active window: "
                        + app.x_state(main))
        self.assertFalse(app.window("frmMain")["minimized"])

    def shot(self, name):
        if ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            self.desktop.screenshot(os.path.join(ARTIFACTS, name))

    # -- OK of the query dialog and of the locator -----------------------------------------------

    def test_query_ok_leaves_the_main_window_shown_and_active(self):
        app = self.launch()
        self.open_by(app, ("key", "ctrl+s"))
        self.wait_window(app, "frmQuery")
        app.focus_control("txtQuery0", "frmQuery")
        app.type("lovest")
        app.key("Return")
        wait_for(lambda: app.title().startswith("Lectoria [") and app.title() != "Lectoria [Genesis 1:1] "
                 and not app.window("frmQuery", visible=True), 20, "the first page of the query")
        self.assertEqual(app.title(), "Lectoria [Genesis 22:2] ")
        self.assert_main_shown_and_active(app)
        # The dialog comes back with the next command, in front of the main window.
        self.open_by(app, ("key", "ctrl+s"))
        query = self.wait_window(app, "frmQuery")
        self.wait_active(app, "frmQuery")
        self.assertFalse(app.x_minimized(query))
        self.assertEqual(app.text("txtQuery0", "frmQuery"), "lovest")

    def test_locator_ok_leaves_the_main_window_shown_and_active(self):
        app = self.launch()
        self.open_by(app, ("click", "cmdMain2"))
        self.wait_window(app, "frmChapterVerse")
        app.click("optBook42", "frmChapterVerse", dx=7)  # John, on its round button
        app.click("cmdChoice0", "frmChapterVerse")
        wait_for(lambda: app.title() == "Lectoria [John 1:1] " and
                 not app.window("frmChapterVerse", visible=True), 20, "the page of John 1:1")
        self.assert_main_shown_and_active(app)
        self.open_by(app, ("click", "cmdMain2"))
        locator = self.wait_window(app, "frmChapterVerse")
        self.wait_active(app, "frmChapterVerse")
        self.assertFalse(app.x_minimized(locator))

    # -- which window is in front ----------------------------------------------------------------

    def test_options_come_back_in_front_of_the_advanced_find(self):
        app = self.launch()
        self.open_by(app, ("click", "cmdMain4"))
        find = self.wait_window(app, "frmHolyTextFind")
        self.open_by(app, ("key", "alt+o", "m"))
        options = self.wait_window(app, "frmOptions")
        self.wait_active(app, "frmOptions")
        # The user clicks into the advanced find: it takes the focus, and the options come back
        # in front.
        active = self.desktop.spy_active_window()
        before = len(active())
        app.click("txtFind0", "frmHolyTextFind")
        # The spy reads the active window when it is told of a change: when the options take the
        # focus back at once, it may read them for both changes and never the advanced find.
        wait_for(lambda: find in active()[before:] or len(active()) >= before + 2, 10,
                 "the advanced find to take the focus")
        self.wait_active(app, "frmOptions")
        self.assertTrue(holds_for(lambda: app.active_x_window() == options, 1.0))
        self.shot("options-in-front.png")

    def test_about_opens_one_window(self):
        app = self.launch()
        self.open_by(app, ("key", "alt+h", "a"))
        about = self.wait_window(app, "frmAbout")
        self.wait_active(app, "frmAbout")
        self.open_by(app, ("key", "alt+h", "a"))
        self.wait_active(app, "frmAbout")
        self.assertTrue(holds_for(
            lambda: [w["name"] for w in app.windows()].count("frmAbout") == 1
            and [t for _, t in app.x_windows()].count("About") == 1, 1.0))
        self.assertEqual(app.x_window_of("frmAbout"), about)
        app.key("Return")
        wait_for(lambda: not app.window("frmAbout", visible=True), 10, "the about box to close")

    # -- where windows stand and what they show ---------------------------------------------------

    def test_advanced_find_stands_on_screen_at_the_bottom_right(self):
        app = self.launch()
        self.open_by(app, ("click", "cmdMain4"))
        wid = self.wait_window(app, "frmHolyTextFind")
        # Right edge on the screen's right edge, bottom edge 330 twips (22 pixels) above the
        # screen's bottom edge, frame included.
        x, y, w, h = wait_for(lambda: (lambda f: f if f[0] + f[2] == SCREEN_W else None)(app.x_frame(wid)),
                              5, "the window's frame to reach the right edge of the screen")
        self.assertEqual(y + h, SCREEN_H - 22)
        self.assertGreaterEqual(x, 0)
        self.assertGreaterEqual(y, 0)
        self.shot("advanced-find.png")

    # -- the keyboard goes where the user types -------------------------------------------------

    def test_windows_opened_by_a_command_take_the_typed_text(self):
        app = self.launch()
        cases = [
            (("key", "ctrl+y"), "frmNoteSearch", "txtNoteSearch"),
            (("click", "cmdMain3"), "frmNoteSearch", "txtNoteSearch"),
            (("click", "cmdMain4"), "frmHolyTextFind", "txtFind0"),
            (("key", "ctrl+s"), "frmQuery", "txtQuery0"),
        ]
        for how, window, box in cases:
            with self.subTest(command=how, window=window):
                self.open_by(app, how)
                self.wait_window(app, window)
                self.wait_active(app, window)
                wait_for(lambda: app.focus() == box, 5, f"{box} to take the keyboard focus")
                app.type("grace")
                wait_for(lambda: app.text(box, window) == "grace", 5, f"the text in {box}")
                self.assertIsNone(app.note(2))
                app.key("Escape")
                wait_for(lambda: not app.window(window, visible=True), 10, f"{window} to close")

        # Enter in the note search looks for the text typed.
        self.open_by(app, ("key", "ctrl+y"))
        self.wait_active(app, "frmNoteSearch")
        wait_for(lambda: app.focus() == "txtNoteSearch", 5, "the note search's text box to take the focus")
        app.type("zqxj")
        app.key("Return")
        box = wait_for(lambda: (app.message_boxes() or [None])[0], 10, "the note search's message")
        self.assertEqual(box["text"], "No more notes contain the text: \n\nzqxj")
        app.close_message()
        self.assertIsNone(app.note(2))

    # -- messages fit on the screen ------------------------------------------------------------

    def test_message_with_a_very_long_find_text_fits_the_screen(self):
        app = self.launch()
        long_text = "zqxj " * 6554  # about 32 KB, found nowhere
        self.desktop.set_clipboard(long_text)
        app.focus_control("txtFind", "frmMain")
        app.key("ctrl+v")
        wait_for(lambda: len(app.text("txtFind", "frmMain")) > 30000, 10, "the pasted text in the find box")
        app.key("Return")
        box = wait_for(lambda: (app.message_boxes() or [None])[0], 20, "the quick find's message")
        self.assertTrue(box["text"].startswith("After the current verse no other contained the text: \nzqxj"))
        self.assertLess(len(box["text"]), 2000)
        wid = wait_for(lambda: next((w for w, t in app.x_windows() if t == MESSAGE_TITLE), None), 10,
                       "the message box's X window")
        x, y, w, h = app.x_frame(wid)
        self.shot("long-message.png")
        self.assertGreaterEqual(y, 0)
        self.assertLessEqual(y + h, SCREEN_H)
        self.assertLessEqual(h, SCREEN_H)
        app.close_message()
        wait_for(lambda: not app.message_boxes(), 10, "the message to close")

    def test_error_message_with_a_very_long_text_fits_the_screen(self):
        # An unclosed "[" makes the advanced find's criterion fail, and the error's description
        # quotes the whole pattern.
        app = self.launch()
        self.desktop.set_clipboard("[" + "zqxj " * 6554)
        self.open_by(app, ("click", "cmdMain4"))
        self.wait_window(app, "frmHolyTextFind")
        app.focus_control("txtFind0", "frmHolyTextFind")
        app.key("ctrl+v")
        wait_for(lambda: len(app.text("txtFind0", "frmHolyTextFind")) > 30000, 10, "the pasted text")
        app.key("Return")
        box = wait_for(lambda: (app.message_boxes() or [None])[0], 20, "the advanced find's error message")
        self.assertTrue(box["text"].startswith("Error in Text Search: \n\n"))
        wid = wait_for(lambda: next((w for w, t in app.x_windows() if t == MESSAGE_TITLE), None), 10,
                       "the message box's X window")
        x, y, w, h = app.x_frame(wid)
        self.shot("long-error.png")
        self.assertGreaterEqual(y, 0)
        self.assertLessEqual(y + h, SCREEN_H)
        app.close_message()
        wait_for(lambda: not app.message_boxes(), 10, "the message to close")


class TwoScreensTest(DesktopTest):
    desktop_args = {"screens": [(1024, 768), (1024, 768)]}

    def test_window_place_on_the_second_screen_is_kept(self):
        # 15 twips to the pixel: left 1300, top 100, 700 by 500 pixels.
        settings = ("[Lectoria]\nWindowLeft=19500\nWindowTop=1500\n"
                    "WindowWidth=10500\nWindowHeight=7500\n")
        app = self.launch(settings=settings)
        wid = app.x_window_of("frmMain")
        x, y, w, h = wait_for(lambda: app.x_frame(wid), 10, "the main window's frame")
        self.assertEqual((x, y), (1300, 100))
        self.assertGreaterEqual(x, 1024)
        self.assertLessEqual(x + w, 2048)
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)
        self.assertIn("WindowLeft=19500", app.settings_text())

    def test_window_place_beyond_every_screen_comes_back_onto_one(self):
        settings = ("[Lectoria]\nWindowLeft=60000\nWindowTop=1500\n"
                    "WindowWidth=10500\nWindowHeight=7500\n")
        app = self.launch(settings=settings)
        wid = app.x_window_of("frmMain")
        x, y, w, h = app.x_frame(wid)
        self.assertGreaterEqual(x, 1024)
        self.assertLessEqual(x, 2048 - 100)


if __name__ == "__main__":
    unittest.main()
