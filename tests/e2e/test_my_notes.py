"""My Notes on the real desktop: notes typed in the main window, the list opened with its
shortcut, narrowed by typing, following a note typed while it is open, and Enter showing the
verse's page in the main window; and keys meant for Go to Reference never reaching the note box
while the list is open."""

import unittest

from desktop import DesktopTest, holds_for, wait_for

GENESIS_1_1 = 2
JOHN_3_16 = 26138


class MyNotesTest(DesktopTest):
    def wait_page(self, app, reference):
        wait_for(lambda: app.title() == f"Lectoria [{reference}] ", 10, f"the page of {reference}")

    def rows(self, app):
        return app.control("lstNotes", "frmMyNotes")["rows"]

    def test_list_filter_and_jump(self):
        app = self.launch(start=False)
        app.set_note(JOHN_3_16, "For God so loved the world ")
        app.start()
        app.focus_control("txtNote", "frmMain")
        app.type("In the beginning was a garden")
        wait_for(lambda: app.note(GENESIS_1_1) == "In the beginning was a garden ", 10, "the note to be stored")

        app.key("ctrl+m")
        wait_for(lambda: app.window("frmMyNotes", visible=True), 10, "My Notes to open")
        wait_for(lambda: app.window("frmMyNotes")["title"] == "My Notes - 2 notes", 10, "the caption with 2 notes")
        self.assertEqual(self.rows(app), ["Genesis 1:1", "John 3:16"])
        wait_for(lambda: app.focus() == "txtFilter", 10, "the keyboard in the filter")

        # Narrowed as the user types, whatever the case.
        app.type("LOVED")
        wait_for(lambda: self.rows(app) == ["John 3:16"], 10, "the list narrowed to John 3:16")
        self.assertEqual(app.window("frmMyNotes")["title"], "My Notes - 1 of 2 notes")

        # Enter shows the verse's page in the main window; the list stays open.
        app.key("Return")
        self.wait_page(app, "John 3:16")
        self.assertTrue(app.window("frmMyNotes", visible=True))

        # A note typed while the list is open joins it.
        app.focus_control("txtNote", "frmMain")
        app.key("ctrl+End")
        app.type(" much")
        wait_for(lambda: app.note(JOHN_3_16) == "For God so loved the world much ", 10, "the longer note stored")
        app.focus_control("txtFilter", "frmMyNotes")
        app.key("ctrl+a", "BackSpace")
        app.type("much")
        wait_for(lambda: self.rows(app) == ["John 3:16"], 10, "the list to find the new word")

        # Escape closes the list; the main window stays.
        app.key("Escape")
        wait_for(lambda: not app.window("frmMyNotes", visible=True), 10, "My Notes to close")
        self.wait_page(app, "John 3:16")

    def go_to_references_with_my_notes_open(self, held):
        """Ctrl+M, the main window taken back to the front, then Ctrl+G, a reference and Enter,
        twice: Enter pressed, or `held` past the keyboard's repeat delay, so that its press
        closes the dialog and its repeats come to the main window, whose note box has the
        keyboard. The notes stay as they were. Returns the started program."""
        app = self.launch(start=False)
        app.set_note(GENESIS_1_1, "In the beginning ")
        app.start()
        app.key("ctrl+m")
        wait_for(lambda: app.window("frmMyNotes", visible=True), 10, "My Notes to open")
        # The main window taken back to the front, as a click on it does.
        wid = wait_for(lambda: app.x_window_of("frmMain"), 10, "the main window's X window")
        app.desktop.xdotool("windowactivate", "--sync", wid)
        wait_for(lambda: app.state()["active"] == "frmMain", 10, "the main window to be active")
        app.focus_control("txtNote", "frmMain")
        for reference, verse_id, shown in (("Gen 1:1", GENESIS_1_1, "Genesis 1:1"),
                                           ("John 3:16", JOHN_3_16, "John 3:16")):
            app.key("ctrl+g")
            wait_for(lambda: (app.window("frmGoToReference", visible=True) or {}).get("active"), 10,
                     "Go to Reference to be shown and active")
            wait_for(lambda: app.focus() == "txtReference", 10, "the focus in the reference box")
            app.type(reference)
            wait_for(lambda: app.text("txtReference", "frmGoToReference") == reference, 10, "the reference typed")
            if held:
                app.desktop.xdotool("keydown", "Return")
            else:
                app.key("Return")
            try:
                self.wait_page(app, shown)
                wait_for(lambda: not app.window("frmGoToReference", visible=True), 10, "Go to Reference to close")
                if held:
                    wait_for(lambda: app.focus() == "txtNote", 10, "the keyboard back in the note box")
                # Held on well past the X server's repeat delay (660 ms).
                self.assertTrue(holds_for(lambda: app.text("txtNote", "frmMain") ==
                                          ("In the beginning" if verse_id == GENESIS_1_1 else ""),
                                          2.0 if held else 1.0),
                                repr(app.text("txtNote", "frmMain")))
            finally:
                if held:
                    app.desktop.xdotool("keyup", "Return")
        self.assertEqual(app.note(GENESIS_1_1), "In the beginning ")
        self.assertIsNone(app.note(JOHN_3_16))
        return app

    def test_enter_in_go_to_reference_leaves_the_notes_alone(self):
        self.go_to_references_with_my_notes_open(held=False)

    def test_enter_held_in_go_to_reference_leaves_the_notes_alone(self):
        app = self.go_to_references_with_my_notes_open(held=True)
        # A key held in the note box itself still repeats there.
        app.desktop.xdotool("keydown", "x")
        try:
            wait_for(lambda: app.text("txtNote", "frmMain").startswith("xxx"), 10, "x repeated in the note box")
        finally:
            app.desktop.xdotool("keyup", "x")
        wait_for(lambda: (app.note(JOHN_3_16) or "").startswith("xxx"), 10, "the repeated x stored")

if __name__ == "__main__":
    unittest.main()
