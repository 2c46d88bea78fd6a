"""References in a study note as links on the real desktop: Ctrl+click on one in the note box
shows its verse's page, Alt+Left returns, and the note stays as it was typed; in My Notes,
Ctrl+Enter follows the reference of the note chosen."""

import unittest

from desktop import DesktopTest, wait_for

GENESIS_1_1 = 2
JOHN_3_16 = 26138


class NoteLinksTest(DesktopTest):
    def wait_page(self, app, reference):
        wait_for(lambda: app.title() == f"Lectoria [{reference}] ", 10, f"the page of {reference}")

    def test_ctrl_click_on_a_reference_in_the_note(self):
        app = self.launch()
        self.wait_page(app, "Genesis 1:1")
        app.focus_control("txtNote", "frmMain")
        app.type("see Rom 8:28")
        wait_for(lambda: app.note(GENESIS_1_1) == "see Rom 8:28 ", 10, "the note to be stored")

        # The caret put after "see Ro" shows where the reference stands on the screen.
        app.key("Home", *(["Right"] * 6))
        wait_for(lambda: app.control("txtNote", "frmMain")["caretX"] > app.control("txtNote", "frmMain")["x"],
                 10, "the caret in the note")
        box = app.control("txtNote", "frmMain")
        x, y = box["caretX"] + 3, box["caretY"] + box["caretH"] // 2
        app.desktop.xdotool("mousemove", "--sync", x, y)

        # A click without Ctrl only places the caret.
        app.desktop.xdotool("click", "1")
        wait_for(lambda: app.focus() == "txtNote", 10, "the keyboard in the note box")
        self.wait_page(app, "Genesis 1:1")

        app.desktop.xdotool("keydown", "ctrl")
        try:
            app.desktop.xdotool("click", "1")
        finally:
            app.desktop.xdotool("keyup", "ctrl")
        self.wait_page(app, "Romans 8:28")
        self.assertEqual(app.note(GENESIS_1_1), "see Rom 8:28 ")

        # Back returns to the note, intact.
        app.key("alt+Left")
        self.wait_page(app, "Genesis 1:1")
        wait_for(lambda: app.text("txtNote", "frmMain") == "see Rom 8:28", 10, "the note in the box again")
        self.assertEqual(app.note(GENESIS_1_1), "see Rom 8:28 ")
        self.assertEqual(app.message_boxes(), [])

    def test_ctrl_enter_in_my_notes(self):
        app = self.launch(start=False)
        app.set_note(JOHN_3_16, "cf. 1 Cor 13:4-7 ")
        app.start()
        self.wait_page(app, "Genesis 1:1")
        app.key("ctrl+m")
        wait_for(lambda: app.window("frmMyNotes", visible=True), 10, "My Notes to open")
        wait_for(lambda: app.focus() == "txtFilter", 10, "the keyboard in the filter")
        app.key("ctrl+Return")
        self.wait_page(app, "Corinthians I 13:4")
        self.assertTrue(app.window("frmMyNotes", visible=True))
        # Enter alone still shows the verse of the note; Back returns through both.
        app.key("Return")
        self.wait_page(app, "John 3:16")
        app.key("Escape")
        wait_for(lambda: not app.window("frmMyNotes", visible=True), 10, "My Notes to close")
        app.key("alt+Left")
        self.wait_page(app, "Corinthians I 13:4")
        app.key("alt+Left")
        self.wait_page(app, "Genesis 1:1")
        self.assertEqual(app.note(JOHN_3_16), "cf. 1 Cor 13:4-7 ")

    def test_pointing_at_a_long_note_leaves_the_program_answering(self):
        # The references of the note are read when the pointer first comes over it: over a long
        # note with many numbers that reading once took time growing with the square of its length.
        app = self.launch(start=False)
        app.set_note(GENESIS_1_1, "Gen 1:2 " * 80000)
        app.start()
        self.wait_page(app, "Genesis 1:1")
        box = app.control("txtNote", "frmMain")
        for dx in (20, 40, 60):
            app.desktop.xdotool("mousemove", "--sync", box["x"] + dx, box["y"] + 10)
            app.state()  # an answer within the probe's 5 s, or a timeout that fails the test
        self.assertEqual(app.title(), "Lectoria [Genesis 1:1] ")


if __name__ == "__main__":
    unittest.main()
