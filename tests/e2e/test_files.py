"""Files that misbehave around the program, as a user meets them: a second copy started on the
same verse database, a backup copied back after a crash, the database moved away or damaged while
the program runs, and named pipes or endless files where the program expects its own files."""

import os
import shutil
import sqlite3
import stat
import unittest

from desktop import DesktopTest, holds_for, wait_for

DAMAGE = b"\xff\x00\x13\x37" * 1024 * 20  # over the pages that lead to the first verse


def words(text):
    """The text with its runs of blanks made one and no blank at either end."""
    return " ".join(text.split())


class FilesTest(DesktopTest):

    # -- helpers ---------------------------------------------------------------------------------

    def wait_note_warning(self, app, containing):
        """Waits for the line above the note box to tell a failed write whose description holds
        `containing`, and returns it."""
        def warning():
            c = app.control("lblNoteWarning", "frmMain")
            return c["text"] if c.get("visible") and containing in c.get("text", "") else None
        return wait_for(warning, 30, f"the note warning saying '{containing}'")

    def answer_message(self, app, containing):
        """Waits for a message box of `app` whose text holds `containing`, presses its OK button
        with the keyboard, and returns its text."""
        box = wait_for(lambda: [b for b in app.message_boxes() if containing in b.get("text", "")],
                       30, f"a message saying '{containing}'")[0]
        wid = wait_for(lambda: next((w for w, name in app.x_windows() if name.strip() == box["title"].strip()),
                                    None), 10, "the message's window")
        app.desktop.xdotool("windowactivate", "--sync", wid)
        app.key("Return")
        wait_for(lambda: not app.running() or not app.message_boxes(), 10, "the message to close")
        return box["text"]

    def type_note(self, app, text):
        """Types at the end of the note box: a click below its one line puts the caret there (a
        key that moves the caret would be a key stroke that writes the note). A note box that has
        the focus keeps its caret where the last key left it."""
        if app.focus() != "txtNote":
            app.desktop.xdotool("mousemove", 0, 0)  # a pointer already in place would stall the click
            app.focus_control("txtNote")
        app.type(text)

    def wait_note_stored(self, app, ending):
        """Waits until the first verse's note in the file is what the note box shows (and the
        blank the program adds), its words ending in those of `ending`; returns it."""
        def stored():
            note = app.note(2)
            return note if note is not None and note == app.text("txtNote") + " " and \
                words(note).endswith(words(ending)) else None
        return wait_for(stored, 15, f"the note ending in '{ending}' to be stored")

    def close_normally(self, app):
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)

    def beside_database(self, app):
        return sorted(n for n in os.listdir(app.data) if n.startswith("bible.mdb") and n != "bible.mdb")

    # -- one copy per verse database ---------------------------------------------------------------

    def test_second_copy_on_the_same_database_is_refused(self):
        first = self.launch()
        self.type_note(first, "first copy")
        self.wait_note_stored(first, "first copy ")

        second = self.launch(home=first.home, start=False,
                             extra_env={"LECTORIA_PROBE": first.probe_path + "-second"})
        second.start(wait=False)
        text = self.answer_message(second, "already running")
        self.assertIn(first.database, text)
        self.assertNotEqual(second.wait_exit(), 0)

        # The first copy runs on, and its notes are its own.
        self.assertTrue(first.running())
        self.type_note(first, " goes on")
        self.wait_note_stored(first, "first copy goes on")

    # -- the write-ahead log -----------------------------------------------------------------------

    def test_backup_restored_after_a_crash_stays_as_it_was(self):
        app = self.launch()
        self.type_note(app, "in the backup")
        self.wait_note_stored(app, "in the backup ")
        self.close_normally(app)
        self.assertEqual(self.beside_database(app), [])  # bible.mdb alone: safe to copy
        backup = os.path.join(app.home, "backup.mdb")
        shutil.copyfile(app.database, backup)

        # A run that does not end normally leaves its log beside the file ...
        app.start()
        self.type_note(app, " after the backup")
        self.wait_note_stored(app, "in the backup after the backup ")
        app.kill()
        self.assertGreater(os.path.getsize(app.database + "-wal"), 32)
        # ... and the user copies the backup back, as the help file says.
        shutil.copyfile(backup, app.database)

        app.start(wait=False)
        text = self.answer_message(app, "moved to")
        app.wait_main_window()
        aside = [n for n in os.listdir(app.data) if n.startswith("bible.mdb-wal.set-aside-")]
        self.assertEqual(len(aside), 1)
        self.assertIn(os.path.join(app.data, aside[0]), text)
        self.assertEqual(words(app.text("txtNote")), "in the backup")
        self.assertEqual(words(app.note(2)), "in the backup")

    def test_log_of_a_crash_is_applied_without_a_word(self):
        app = self.launch()
        self.type_note(app, "before the crash")
        self.wait_note_stored(app, "before the crash ")
        app.kill()
        app.start()
        self.assertTrue(holds_for(lambda: not app.message_boxes(), 1.0))
        self.assertEqual(words(app.text("txtNote")), "before the crash")

    # -- the file changes under the running program ------------------------------------------------

    def test_database_moved_away_takes_no_notes_until_put_back(self):
        app = self.launch()
        self.type_note(app, "saved")
        self.wait_note_stored(app, "saved ")
        away = app.database + ".away"
        os.rename(app.database, away)

        app.type("x")
        self.wait_note_warning(app, "deleted or replaced")
        self.assertTrue(words(app.text("txtNote")).endswith("savedx"))  # the note box keeps the text

        os.rename(away, app.database)
        self.type_note(app, "y")
        self.wait_note_stored(app, "savedxy ")

    def test_damaged_file_put_back_takes_notes_again(self):
        # The file is damaged under the running program where Exodus lies, pages that SQLite no
        # longer holds in memory once the whole Bible has been read at start.
        app = self.launch()
        with sqlite3.connect(f"file:{app.database}?mode=ro", uri=True) as con:
            exodus = con.execute("SELECT ID FROM tblMain WHERE Book=2 AND Chapter=1 AND Verse=1").fetchone()[0]
        with open(app.database, "rb") as f:
            sound = f.read()
        with open(app.database, "r+b") as f:
            f.seek(4096 * 40)
            f.write(b"\xff\x00\x13\x37" * 1024 * 300)

        app.click("cmdMain2")
        wait_for(lambda: (app.window("frmChapterVerse", visible=True) or {}).get("active"), 10, "the locator")
        app.click("optBook1", "frmChapterVerse")
        app.click("cmdChoice0", "frmChapterVerse")
        wait_for(lambda: app.title() == "Lectoria [Exodus 1:1] ", 10, "Exodus 1:1")
        wait_for(lambda: not app.window("frmChapterVerse", visible=True), 10, "the locator to close")
        self.type_note(app, "a")
        self.wait_note_warning(app, "malformed")
        with open(app.database, "r+b") as f:
            f.write(sound)

        for typed, stored in (("b", "ab "), ("c", "abc ")):
            self.type_note(app, typed)
            wait_for(lambda: app.note(exodus) == stored, 15, f"the note {stored!r} stored on Exodus 1:1")
        self.assertIsNone(app.note(2))

    # -- named pipes and endless files -------------------------------------------------------------

    def test_help_file_that_is_a_named_pipe(self):
        app = self.launch(start=False)
        help_file = os.path.join(app.data, "lectoria.hlp")
        os.remove(help_file)
        os.mkfifo(help_file)
        app.start()
        app.click("cmdMain10", window="frmMain")  # the quick help
        wait_for(lambda: app.window("frmHelp", visible=True), 10, "the quick help")
        app.click("cmdHelp", window="frmHelp")  # More Help
        text = self.answer_message(app, "not a regular file")
        self.assertIn(help_file, text)
        self.assertTrue(app.running())

    def test_settings_file_that_is_a_named_pipe(self):
        app = self.launch(start=False)
        os.makedirs(os.path.dirname(app.settings), exist_ok=True)
        os.mkfifo(app.settings)
        app.start(wait=False)
        text = self.answer_message(app, "not a regular file")
        self.assertIn(app.settings, text)
        app.wait_main_window()
        self.close_normally(app)
        self.assertTrue(stat.S_ISFIFO(os.lstat(app.settings).st_mode))

    def test_staging_name_taken_by_a_named_pipe_at_close(self):
        app = self.launch()
        staging = os.path.join(app.data, "holytext.MDB")
        os.mkfifo(staging)
        self.close_normally(app)
        self.assertTrue(stat.S_ISFIFO(os.lstat(staging).st_mode))

    def test_endless_and_huge_help_files(self):
        app = self.launch(start=False)
        help_file = os.path.join(app.data, "lectoria.hlp")
        os.remove(help_file)
        os.symlink("/dev/zero", help_file)
        app.start()
        app.click("cmdMain10", window="frmMain")
        wait_for(lambda: app.window("frmHelp", visible=True), 10, "the quick help")
        app.click("cmdHelp", window="frmHelp")
        self.answer_message(app, "not a regular file")
        self.assertLess(app.memory_kb(), 400 * 1024)
        self.close_normally(app)

        os.remove(help_file)
        with open(help_file, "wb") as f:
            f.truncate(5 << 30)  # 5 GB, sparse
        app.start()
        app.menu("alt+h", "c")  # Help, Contents
        self.answer_message(app, "larger than")
        self.assertLess(app.memory_kb(), 400 * 1024)
        self.assertTrue(app.running())


if __name__ == "__main__":
    unittest.main()
