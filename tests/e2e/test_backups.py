"""The backups of the notes belong to one verse database: the data folder's bible.mdb and a
translation in bibles/bible.mdb, of the same file name and with other IDs for the same verses,
each keep their own backups, and Restore Notes lists and restores those of the Bible read, also
when it stays open while File, Open Bible switches."""

import glob
import os
import shutil
import sqlite3
import unittest

import test_bibles
from desktop import DesktopTest, wait_for

JOHN_3_16 = 26138  # its ID in the King James Version


class BackupsTest(DesktopTest):
    list_dialog = test_bibles.BiblesTest.list_dialog
    list_text = test_bibles.BiblesTest.list_text
    choose = test_bibles.BiblesTest.choose
    open_bible = test_bibles.BiblesTest.open_bible

    def prepare(self):
        """A run with notes on Genesis 1:1 and John 3:16 of the King James Version, and another
        translation in bibles/bible.mdb that lacks Genesis 1, so that its ID 2 is Genesis 2:1,
        with a note there."""
        app = self.launch(start=False)
        app.set_note(2, "kjv on Genesis 1:1 ")
        app.set_note(JOHN_3_16, "kjv on John 3:16 ")
        other = os.path.join(app.data, "bibles", "bible.mdb")
        os.makedirs(os.path.dirname(other))
        shutil.copyfile(app.database, other)
        con = sqlite3.connect(other)
        try:
            con.executescript(
                "UPDATE tblTranslation SET Name = 'Test Version', Abbreviation = 'TST';"
                "UPDATE tblMain SET Note = NULL;"
                "DELETE FROM tblMain WHERE Book = 1 AND Chapter = 1;"
                "UPDATE tblMain SET ID = ID + 1000000;"
                "UPDATE tblMain SET ID = ID - 1000031;"
                "UPDATE tblMain SET Note = 'tst on Genesis 2:1 ' WHERE ID = 2;")
        finally:
            con.close()
        app.other = other
        return app

    def backups(self, app, label):
        """The backups in the folder of the translation `label` ("KJV"), by name."""
        return sorted(os.path.basename(p) for p in
                      glob.glob(os.path.join(app.data, "backups", f"{label}-*", "*.mdb")))

    def all_backups(self, app):
        """Every backup under backups/, in any folder."""
        return glob.glob(os.path.join(app.data, "backups", "**", "*.mdb"), recursive=True)

    def notes(self, path):
        con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
        try:
            return dict(con.execute("SELECT ID, Note FROM tblMain WHERE Note IS NOT NULL AND Note <> ''"))
        finally:
            con.close()

    def restore_rows(self, app):
        dialog = app.window("frmRestoreNotes", visible=True)
        if not dialog:
            return None
        return app.control("lstBackups", "frmRestoreNotes")["rows"]

    def activate(self, app, name):
        app.desktop.xdotool("windowactivate", "--sync", wait_for(lambda: app.x_window_of(name), 10, name))
        wait_for(lambda: app.window(name)["active"], 10, f"{name} to be active")

    def restore_newest(self, app, question):
        """Return in Restore Notes, OK to the question; returns the message that follows."""
        self.activate(app, "frmRestoreNotes")
        wait_for(lambda: app.focus() == "lstBackups", 10, "the list of backups to take the focus")
        app.key("Return")
        text = app.press_message_button("OK", "Replace your")
        self.assertIn(question, text)
        box = wait_for(lambda: [b for b in app.message_boxes() if "restored from the backup" in b.get("text", "")],
                       20, "the message of the restore")[0]
        app.press_message_button("OK", "restored from the backup")
        wait_for(lambda: not app.message_boxes(), 10, "the message to close")
        return box["text"]

    def assert_own_notes(self, app):
        self.assertEqual(self.notes(app.other), {2: "tst on Genesis 2:1 "})
        self.assertEqual(self.notes(app.database), {2: "kjv on Genesis 1:1 ", JOHN_3_16: "kjv on John 3:16 "})

    def test_each_bible_keeps_its_own_backups(self):
        app = self.prepare()
        app.start()
        wait_for(lambda: len(self.all_backups(app)) == 1, 15, "the start's backup")

        self.open_bible(app, "TST")
        wait_for(lambda: app.title().startswith("Lectoria [Genesis 2:1]"), 10, "the other translation's page")
        wait_for(lambda: len(self.all_backups(app)) == 2, 15, "the backup of the Bible opened")
        self.assertEqual(len(self.backups(app, "KJV")), 1)
        self.assertEqual(len(self.backups(app, "TST")), 1)

        app.menu("alt+f", "t")  # File, Restore Notes...
        rows = wait_for(lambda: self.restore_rows(app), 10, "Restore Notes with its backups")
        self.assertEqual(len(rows), 1, rows)
        self.assertTrue(rows[0].endswith("\u2014 1 note"), rows)
        self.restore_newest(app, "Replace your 1 note with the 1 note")
        self.assert_own_notes(app)

        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)
        self.assert_own_notes(app)

    def test_restore_notes_follows_open_bible(self):
        app = self.prepare()
        app.start()
        wait_for(lambda: len(self.all_backups(app)) == 1, 15, "the start's backup")
        app.menu("alt+f", "t")  # File, Restore Notes...
        rows = wait_for(lambda: self.restore_rows(app), 10, "Restore Notes with its backups")
        self.assertTrue(len(rows) == 1 and rows[0].endswith("\u2014 2 notes"), rows)

        # Restore Notes stays open; the main window opens the other translation.
        self.activate(app, "frmMain")
        self.open_bible(app, "TST")
        wait_for(lambda: app.title().startswith("Lectoria [Genesis 2:1]"), 10, "the other translation's page")
        rows = wait_for(lambda: (lambda r: r if r and r[0].endswith("\u2014 1 note") else None)(self.restore_rows(app)),
                        15, "Restore Notes to list the backups of the Bible opened")
        self.assertEqual(len(rows), 1, rows)
        self.assertEqual(len(self.backups(app, "TST")), 1)

        message = self.restore_newest(app, "Replace your 1 note with the 1 note")
        self.assertTrue(message.startswith("1 note was restored"), message)
        self.assert_own_notes(app)


if __name__ == "__main__":
    unittest.main()
