"""Go to Reference from the keyboard: Ctrl+G, a typed reference and Enter show its page; one
that the book does not have gives one message and the page stays."""

import unittest

from desktop import DesktopTest, holds_for, wait_for


class ReferenceTest(DesktopTest):

    def activate_main_window(self, app):
        wid = wait_for(lambda: app.x_window_of("frmMain"), 10, "the main window's X window")
        app.desktop.xdotool("windowactivate", "--sync", wid)
        wait_for(lambda: app.state()["active"] == "frmMain", 10, "the main window to be active")

    def open_dialog(self, app):
        """Ctrl+G in the main window; waits until the dialog is active with the focus in its box."""
        self.activate_main_window(app)
        app.key("ctrl+g")
        wait_for(lambda: (app.window("frmGoToReference", visible=True) or {}).get("active"), 10,
                 "Go to Reference to be shown and active")
        wait_for(lambda: app.focus() == "txtReference", 10, "the focus in the reference box")

    def test_typed_reference_shows_its_page_and_a_missing_chapter_moves_nothing(self):
        app = self.launch()
        self.open_dialog(app)
        app.type("jn 3.16")
        wait_for(lambda: app.text("txtReference", "frmGoToReference") == "jn 3.16", 10, "the text typed")
        app.key("Return")
        wait_for(lambda: app.title() == "Lectoria [John 3:16] ", 10, "the page of John 3:16")
        wait_for(lambda: not app.window("frmGoToReference", visible=True), 10, "the dialog to close")
        self.assertTrue(app.text("txtMain").lstrip().startswith("John 3:16"), app.text("txtMain")[:80])
        self.assertEqual(app.message_boxes(), [])

        page = app.text("txtMain")
        self.open_dialog(app)
        app.type("John 22:1")
        wait_for(lambda: app.text("txtReference", "frmGoToReference") == "John 22:1", 10, "the text typed")
        app.key("Return")
        boxes = wait_for(app.message_boxes, 10, "a message box")
        self.assertEqual([b["text"] for b in boxes], ["John has 21 chapters."])
        self.assertTrue(holds_for(lambda: len(app.message_boxes()) == 1, 1.0), "a second message box came")
        wait_for(lambda: any(b["active"] for b in app.message_boxes()), 10, "the message box to take the focus")
        app.close_message()
        wait_for(lambda: not app.message_boxes(), 10, "the message box to close")
        self.assertEqual(app.title(), "Lectoria [John 3:16] ")
        self.assertEqual(app.text("txtMain"), page)
        self.assertTrue(app.window("frmGoToReference", visible=True))
        self.assertEqual(app.text("txtReference", "frmGoToReference"), "John 22:1")
        wait_for(lambda: (app.window("frmGoToReference", visible=True) or {}).get("active"), 10,
                 "the dialog to be active again")
        app.key("Escape")
        wait_for(lambda: not app.window("frmGoToReference", visible=True), 10, "the dialog to close")
        self.assertEqual(app.title(), "Lectoria [John 3:16] ")


if __name__ == "__main__":
    unittest.main()
