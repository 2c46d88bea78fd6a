"""The study note box as a user works it: typing, pasting with the mouse and the pop-up menu,
keys that change nothing, visiting a verse again, a database file that refuses writes, and
pasting when there is nothing to paste. What is stored is read from the database file."""

import os
import sqlite3
import unittest

from desktop import DesktopTest, holds_for, wait_for

GENESIS_1_1 = 2
GENESIS_1_2 = 3


class NotesTest(DesktopTest):
    def verse_id(self, app, book, chapter, verse):
        con = sqlite3.connect(f"file:{app.database}?mode=ro", uri=True, timeout=10)
        try:
            return con.execute("SELECT ID FROM tblMain WHERE Book=? AND Chapter=? AND Verse=?",
                               (book, chapter, verse)).fetchone()[0]
        finally:
            con.close()

    def wait_page(self, app, reference):
        wait_for(lambda: app.title() == f"Lectoria [{reference}] ", 10, f"the page of {reference}")

    def wait_note_box(self, app, text):
        wait_for(lambda: app.text("txtNote", "frmMain") == text, 10, f"the note box to read {text!r}")

    def find(self, app, text, reference):
        """Goes to the next verse holding `text` with the quick find."""
        app.focus_control("txtFind")
        app.type(text)
        app.key("Return")
        self.wait_page(app, reference)

    def step(self, app, button, reference):
        app.click(button, "frmMain")
        self.wait_page(app, reference)

    def edit_note(self, app):
        """Puts the keyboard in the note box with the caret at the end of the note."""
        app.focus_control("txtNote", "frmMain")
        app.key("ctrl+End")

    def popup(self, app, *keys):
        """Picks an item of the note box's pop-up menu by its underlined letter."""
        # The pointer comes to the box afresh each time, as a hand on the mouse brings it.
        app.move_to("lblCurrentNote", "frmMain")
        app.click("txtNote", "frmMain", button=3)
        wait_for(lambda: any(w["class"] == "QMenu" for w in app.windows()), 10, "the pop-up menu")
        app.key(*keys)
        wait_for(lambda: not any(w["class"] == "QMenu" for w in app.windows()), 10, "the pop-up menu to close")

    def warning(self, app):
        c = app.control("lblNoteWarning", "frmMain")
        return c["text"] if c["visible"] else None

    def lock_database(self, app):
        """Another program holds the database for writing: every write of ours is refused."""
        lock = sqlite3.connect(app.database, timeout=10, isolation_level=None)
        lock.execute("BEGIN EXCLUSIVE")
        self.addCleanup(lock.close)
        return lock

    # -- the verse that the label names -----------------------------------------------------------

    def test_key_after_the_index_writes_the_verse_the_label_names(self):
        app = self.launch(start=False)
        john = self.verse_id(app, 43, 3, 16)
        app.set_note(john, "for the world ")
        app.start()
        self.find(app, "God so loved", "John 3:16")
        wait_for(lambda: app.text("txtNote", "frmMain").startswith("for the world"), 10, "John 3:16's note")

        # Tools, Make Index builds the list from the first verse; Exit shows the main window again
        # with the page it had.
        app.focus_control("txtMain", "frmMain")
        app.key("ctrl+i")
        wait_for(lambda: app.window("frmIndex", visible=True) and not app.window("frmWorking", visible=True)
                 and app.control("lstIndex", "frmIndex")["count"] > 0, 30, "the index window")
        app.click("CmdIndex0", "frmIndex")
        wait_for(lambda: app.window("frmMain", visible=True) and not app.window("frmIndex", visible=True), 15,
                 "the main window again")
        self.wait_page(app, "John 3:16")
        self.assertEqual(app.text("lblCurrentNote", "frmMain"), "Your note for: John 3:16")

        self.edit_note(app)
        app.type("!")
        wait_for(lambda: app.note(john) == "for the world! ", 10, "John 3:16's note to be stored")
        self.assertIsNone(app.note(GENESIS_1_1))

    # -- every change the user makes is stored ----------------------------------------------------

    def test_changes_made_with_the_mouse_are_stored(self):
        app = self.launch()
        self.desktop.set_selection("primary text", "primary")
        app.click("txtNote", "frmMain", button=2)
        wait_for(lambda: app.note(GENESIS_1_1) == "primary text ", 10, "the middle-click paste to be stored")

        self.desktop.set_selection(" and clipboard", "clipboard")
        self.edit_note(app)
        self.popup(app, "p")
        wait_for(lambda: app.note(GENESIS_1_1) == "primary text and clipboard ", 10, "the pasted text to be stored")
        self.assertEqual(app.text("txtNote", "frmMain"), "primary text and clipboard")

        # Cut everything from the pop-up menu, then take it back with Undo.
        self.edit_note(app)
        app.key("shift+ctrl+Home")
        self.popup(app, "t")
        wait_for(lambda: app.note(GENESIS_1_1) == " ", 10, "the cut to be stored")
        self.popup(app, "u")
        wait_for(lambda: app.note(GENESIS_1_1) == "primary text and clipboard ", 10, "the undo to be stored")

        # Paging on and back shows what is stored.
        self.step(app, "SpinQueryForward", "Genesis 1:2")
        self.wait_note_box(app, "")
        self.step(app, "SpinQueryBack", "Genesis 1:1")
        self.wait_note_box(app, "primary text and clipboard")
        self.assertIsNone(app.note(GENESIS_1_2))

    def test_keys_that_change_nothing_write_nothing(self):
        app = self.launch()
        self.edit_note(app)
        app.key("Right", "Left", "End", "Home", "shift", "ctrl", "Up", "Down")
        self.assertTrue(holds_for(lambda: app.note(GENESIS_1_1) is None, 1.0), app.note(GENESIS_1_1))
        # File, Exit with its shortcut: the keys are released in the note box as the program ends.
        app.key("ctrl+x")
        self.assertEqual(app.wait_exit(), 0)
        self.assertIsNone(app.note(GENESIS_1_1))

    def test_a_note_keeps_its_form_however_often_it_is_visited(self):
        app = self.launch()
        self.edit_note(app)
        app.type("hello")
        wait_for(lambda: app.note(GENESIS_1_1) == "hello ", 10, "the note to be stored")
        for _ in range(2):
            self.step(app, "SpinQueryForward", "Genesis 1:2")
            self.step(app, "SpinQueryBack", "Genesis 1:1")
            self.wait_note_box(app, "hello")
            self.edit_note(app)
            app.key("End", "Left", "Right")
            self.assertTrue(holds_for(lambda: app.note(GENESIS_1_1) == "hello ", 0.5), app.note(GENESIS_1_1))
        app.type(" world")
        wait_for(lambda: app.note(GENESIS_1_1) == "hello world ", 10, "the note to be stored")

    def test_note_changed_by_another_program_is_shown_and_kept(self):
        app = self.launch()
        self.edit_note(app)
        app.type("mine")
        wait_for(lambda: app.note(GENESIS_1_1) == "mine ", 10, "the note to be stored")
        app.set_note(GENESIS_1_1, "theirs ")
        self.step(app, "SpinQueryForward", "Genesis 1:2")
        self.step(app, "SpinQueryBack", "Genesis 1:1")
        self.wait_note_box(app, "theirs")
        self.edit_note(app)
        app.type("!")
        wait_for(lambda: app.note(GENESIS_1_1) == "theirs! ", 10, "the note to be stored")

    # -- a file that refuses writes ---------------------------------------------------------------

    def test_note_typed_while_the_file_refuses_writes_is_kept_and_stored_later(self):
        app = self.launch()
        self.edit_note(app)
        app.type("a")
        wait_for(lambda: app.note(GENESIS_1_1) == "a ", 10, "the first letter to be stored")

        lock = self.lock_database(app)
        app.type("bcd")
        wait_for(lambda: "locked" in (self.warning(app) or ""), 15, "the warning above the note")
        app.type("efg")
        # Every key went to the note box: nothing took the focus from it.
        self.wait_note_box(app, "abcdefg")
        self.assertEqual(app.message_boxes(), [])
        self.assertEqual(app.focus(), "txtNote")
        self.assertEqual(app.note(GENESIS_1_1), "a ")

        # Paging on and back does not lose the text typed.
        self.step(app, "SpinQueryForward", "Genesis 1:2")
        self.step(app, "SpinQueryBack", "Genesis 1:1")
        self.wait_note_box(app, "abcdefg")
        self.assertIn("locked", self.warning(app))

        # Once the file takes writes again the note is stored without another key, and the
        # user is told.
        lock.rollback()
        lock.close()
        wait_for(lambda: app.note(GENESIS_1_1) == "abcdefg ", 15, "the kept note to be stored")
        wait_for(lambda: "saved now" in (self.warning(app) or ""), 10, "word that the note is saved")
        self.assertIsNone(app.note(GENESIS_1_2))

    def test_notes_never_stored_are_rescued_at_close(self):
        app = self.launch()
        self.lock_database(app)
        self.edit_note(app)
        app.type("keep me")
        wait_for(lambda: self.warning(app), 15, "the warning above the note")
        self.step(app, "SpinQueryForward", "Genesis 1:2")
        self.edit_note(app)
        app.type("me too")
        wait_for(lambda: app.text("txtNote", "frmMain") == "me too", 10, "the second note")

        app.close_main_window(until=lambda: any(b["active"] for b in app.message_boxes()))
        box = wait_for(lambda: [b for b in app.message_boxes() if b["active"]], 15, "word of the rescued notes")[0]
        rescue = os.path.join(app.data, "unsaved notes.txt")
        self.assertIn(rescue, box["text"])
        with open(rescue, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("Genesis 1:1\nkeep me\n", text)
        self.assertIn("Genesis 1:2\nme too\n", text)
        app.close_message()
        self.assertEqual(app.wait_exit(), 0)
        self.assertIsNone(app.note(GENESIS_1_1))

    # -- nothing to paste -------------------------------------------------------------------------

    def test_paste_with_nothing_to_paste_keeps_the_program_running(self):
        app = self.launch()
        self.desktop.set_selection(None, "clipboard")
        self.desktop.set_selection(None, "primary")
        self.edit_note(app)
        app.key("ctrl+v")
        self.assertTrue(holds_for(app.running, 0.6), "Ctrl+V with an empty clipboard ended the program")
        app.click("txtNote", "frmMain", button=2)
        self.assertTrue(holds_for(app.running, 0.6), "a middle click with no selection ended the program")
        self.popup(app, "p", "Escape")  # Paste is offered greyed
        self.assertTrue(holds_for(app.running, 0.6), "Paste with an empty clipboard ended the program")
        app.click("txtMain", "frmMain", button=2)
        self.assertTrue(holds_for(app.running, 0.6), "a middle click on the page ended the program")

        # The program that copied has ended.
        copier = self.desktop.own_selection("gone soon")
        copier.terminate()
        copier.wait()
        self.edit_note(app)
        app.key("ctrl+v")
        self.assertTrue(holds_for(app.running, 0.6), "Ctrl+V after the copying program ended, ended the program")
        self.assertEqual(app.text("txtNote", "frmMain"), "")
        self.assertIsNone(app.note(GENESIS_1_1))

        # The options dialog's sample note and sample page.
        app.focus_control("txtMain", "frmMain")
        app.menu("alt+o", "n")
        wait_for(lambda: app.window("frmOptions", visible=True), 15, "the options dialog")
        app.click("txtNote", "frmOptions")
        app.key("ctrl+v")
        self.assertTrue(holds_for(app.running, 0.6), "Ctrl+V in the sample note ended the program")
        app.click("txtNote", "frmOptions", button=2)
        self.assertTrue(holds_for(app.running, 0.6), "a middle click in the sample note ended the program")
        self.assertEqual(app.text("txtNote", "frmOptions"), "This is your study note\n")


if __name__ == "__main__":
    unittest.main()
