"""My Notes on the real desktop: notes typed in the main window, the list opened with its
shortcut, narrowed by typing, following a note typed while it is open, and Enter showing the
verse's page in the main window."""

import unittest

from desktop import DesktopTest, wait_for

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


if __name__ == "__main__":
    unittest.main()
