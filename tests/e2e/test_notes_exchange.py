"""Notes out to a file and into another copy of the verse database, through the File menu, the
real file dialogs (the path typed as a user types it) and the real question box. What is stored
is read from the database files and the exported file."""

import json
import os
import shutil
import stat
import tempfile
import unittest

from desktop import DesktopTest, wait_for

GENESIS_1_1 = 2


class NotesExchangeTest(DesktopTest):
    def test_note_exported_and_imported_into_a_fresh_copy(self):
        folder = tempfile.mkdtemp(prefix="lectoria-notes-")
        self.addCleanup(shutil.rmtree, folder, True)
        path = os.path.join(folder, "my notes.json")

        first = self.launch()
        first.focus_control("txtNote", "frmMain")
        first.type('light, "day" & night')
        wait_for(lambda: first.note(GENESIS_1_1) == 'light, "day" & night ', 10, "the note to be stored")

        first.menu("alt+f", "o")  # File, Export Notes...
        first.choose_file(path)
        text = first.press_message_button("OK", "written to")
        self.assertEqual(text, f"1 note written to {path} (Lectoria notes).")
        with open(path, encoding="utf-8") as f:
            exported = json.load(f)
        self.assertEqual(exported["format"], "lectoria-notes")
        # The note with the time it was written, in UTC.
        dates = {key: exported["notes"][0].pop(key) for key in ("created", "changed")}
        self.assertRegex(dates["created"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
        self.assertEqual(dates["changed"], dates["created"])
        self.assertEqual(exported["notes"], [{"book": 1, "bookName": "Genesis", "chapter": 1, "verse": 1,
                                              "note": 'light, "day" & night '}])
        first.kill()

        second = self.launch()
        self.assertIsNone(second.note(GENESIS_1_1))
        second.menu("alt+f", "i")  # File, Import Notes...
        second.choose_file(path)
        question = second.press_message_button("OK", "Import notes from")
        self.assertEqual(question, "Import notes from my notes.json? 1 added, 0 identical (skipped), 0 different "
                                   "(added below the existing note), 0 on verses this Bible does not have (left out).")
        wait_for(lambda: second.note(GENESIS_1_1) == 'light, "day" & night ', 10, "the imported note in the file")
        wait_for(lambda: second.text("txtNote", "frmMain") == 'light, "day" & night', 10,
                 "the note box to show the imported note")
        self.assertFalse(second.message_boxes())

    def test_import_of_a_named_pipe_is_refused(self):
        folder = tempfile.mkdtemp(prefix="lectoria-notes-")
        self.addCleanup(shutil.rmtree, folder, True)
        pipe = os.path.join(folder, "notes.json")
        os.mkfifo(pipe)

        app = self.launch()
        app.menu("alt+f", "i")  # File, Import Notes...
        app.choose_file(pipe)
        box = wait_for(lambda: [b for b in app.message_boxes() if "cannot be imported" in b.get("text", "")],
                       30, "the message that the file cannot be imported")[0]
        text = box["text"]
        self.assertEqual(text, "The notes in notes.json cannot be imported; nothing was changed.\n\n"
                               f"The file {pipe} cannot be read: it is not a regular file (it is a named pipe).")
        # The window still answers: the message closes with Enter, and a note typed now is stored.
        wid = wait_for(lambda: next((w for w, name in app.x_windows() if name.strip() == "Import Notes"), None),
                       10, "the message's window")
        app.desktop.xdotool("windowactivate", "--sync", wid)
        app.key("Return")
        wait_for(lambda: not app.message_boxes(), 10, "the message to close")
        app.focus_control("txtNote", "frmMain")
        app.type("still here")
        wait_for(lambda: app.note(GENESIS_1_1) == "still here ", 10, "the note to be stored")
        self.assertTrue(stat.S_ISFIFO(os.lstat(pipe).st_mode))


if __name__ == "__main__":
    unittest.main()
