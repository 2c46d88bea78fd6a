"""Another Bible: imported from its SWORD module through File, Import Bible, read at the verse
being read through File, Open Bible, searched, and left again for the King James Version; typed
references, the history and the next start read the one chosen. An import that cannot end (a pipe
given as the OSIS file, an importer that stalls) is refused or stopped: Cancel and File, Exit end
it and leave nothing behind. A commentary is imported the same way, into commentaries/, and only
once."""

import os
import shutil
import signal
import sqlite3
import stat
import subprocess
import unittest

from desktop import ARTIFACTS, BIN, SOURCE_DIR, DesktopTest, wait_for

IMPORTER = os.path.join(os.path.dirname(BIN), "tools", "lectoria-import") if BIN else ""

# An importer that stalls, found on the PATH by a copy of the program that has no importer beside
# it: it lists no module, and an import begins its database, reports a little progress and then
# waits for ever, deaf to SIGTERM.
STALLING_IMPORTER = """#!/bin/sh
[ "$1" = "--list" ] && exit 0
for out; do :; done
: > "$out.partial-stalled"
echo $$ > "$STALLED_PID"
echo "progress 10"
trap '' TERM
exec sleep 600
"""


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(") ")[1][0] != "Z"
    except FileNotFoundError:
        return False


class BiblesTest(DesktopTest):
    def list_dialog(self, app):
        return app.window("dlgChooseItem", visible=True)

    def list_text(self, app):
        dialog = self.list_dialog(app)
        if not dialog or not dialog["active"]:
            return None
        return app.text("cboChooseItem", "dlgChooseItem")

    def choose(self, app, prefix):
        """Picks the entry that begins with `prefix` in the list that the program shows, with the
        keys Home and Down, and takes it with Return."""
        wait_for(lambda: self.list_text(app) is not None, 10, "the list to choose from")
        app.key("Home")
        wait_for(lambda: self.list_text(app) is not None, 5, "the list's first entry")
        for _ in range(10):
            shown = self.list_text(app)
            if shown.startswith(prefix):
                break
            app.key("Down")
            wait_for(lambda: self.list_text(app) != shown, 5, "the next entry of the list")
        else:
            self.fail(f"no entry begins with {prefix!r}")
        app.key("Return")
        wait_for(lambda: self.list_dialog(app) is None, 10, "the list to close")

    def find(self, app, text):
        """Types `text` into the find box in place of what it holds and finds the next verse."""
        app.focus_control("txtFind")
        app.key("End", "shift+Home")
        app.type(text)
        wait_for(lambda: app.text("txtFind") == text, 5, "the find box to hold the text")
        app.key("Return")

    def open_bible(self, app, prefix):
        app.menu("alt+f", "b")  # File, Open Bible...
        self.choose(app, prefix)

    def leftovers(self, app):
        bibles = os.path.join(app.data, "bibles")
        return sorted(os.listdir(bibles)) if os.path.isdir(bibles) else []

    def import_osis(self, app, path):
        app.menu("alt+f", "l")  # File, Import Bible...
        self.choose(app, "An OSIS XML file")
        app.choose_file(path)

    def launch_with_stalling_importer(self):
        """The program copied to a folder of its own, so that the importer it runs is the stalling
        one on the PATH; returns it started and the file that will hold the importer's ID."""
        app = self.launch(start=False)
        folder = os.path.join(app.home, "bin")
        os.makedirs(folder)
        app.program = os.path.join(folder, "lectoria")
        shutil.copy2(BIN, app.program)
        tools = os.path.join(app.home, "tools")
        os.makedirs(tools)
        standin = os.path.join(tools, "lectoria-import")
        with open(standin, "w") as f:
            f.write(STALLING_IMPORTER)
        os.chmod(standin, stat.S_IRWXU)
        pid_file = os.path.join(app.home, "stalled.pid")
        app.env.update(PATH=tools + os.pathsep + app.env.get("PATH", os.defpath), STALLED_PID=pid_file)
        app.start()
        return app, pid_file

    def stalled_import(self, app, pid_file):
        """Starts an import that stalls; returns the importer's process ID once it is waiting and
        the progress window shows."""
        self.import_osis(app, os.path.join(SOURCE_DIR, "tests", "data", "bible-fixture.osis.xml"))
        wait_for(lambda: os.path.exists(pid_file) and open(pid_file).read().strip(), 15, "the importer to start")
        pid = int(open(pid_file).read())
        self.addCleanup(lambda: alive(pid) and os.kill(pid, signal.SIGKILL))
        wait_for(lambda: app.window("frmWorking", visible=True), 10, "the progress window")
        self.assertEqual(self.leftovers(app), ["bible-fixture-osis.mdb.partial-stalled"])
        return pid

    def test_a_pipe_given_as_the_osis_file_is_refused(self):
        app = self.launch()
        pipes = os.path.join(app.home, "pipes")
        os.makedirs(pipes)
        pipe = os.path.join(pipes, "bible.xml")
        os.mkfifo(pipe)
        self.import_osis(app, pipe)
        boxes = wait_for(app.message_boxes, 30, "the importer's answer")
        self.assertIn("is not a regular file", boxes[0]["text"])
        app.close_message()
        wait_for(lambda: not app.message_boxes(), 10, "the message to close")
        self.assertFalse(app.window("frmWorking", visible=True))
        self.assertEqual(self.leftovers(app), [])
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)

    def test_cancel_ends_an_import_that_stalls(self):
        app, pid_file = self.launch_with_stalling_importer()
        pid = self.stalled_import(app, pid_file)
        wait_for(lambda: app.control("cmdCancel", "frmWorking")["visible"], 10, "the Cancel button")
        app.click("cmdCancel", "frmWorking")
        wait_for(lambda: not app.window("frmWorking", visible=True), 15, "the progress window to close")
        wait_for(lambda: not alive(pid), 10, "the importer to end")
        self.assertEqual(self.leftovers(app), [])
        self.assertFalse(app.message_boxes())
        # The window answers again.
        self.find(app, "so loved the world")
        wait_for(lambda: app.title() == "Lectoria [John 3:16] ", 10, "John 3:16 found")
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)

    def test_file_exit_during_an_import_that_stalls_ends_both(self):
        app, pid_file = self.launch_with_stalling_importer()
        pid = self.stalled_import(app, pid_file)
        app.desktop.run(["xdotool", "windowactivate", "--sync", app.x_window_of("frmMain")], check=False)
        wait_for(lambda: app.active_x_window() == app.x_window_of("frmMain"), 10, "the main window to be active")
        app.menu("alt+f", "x")  # File, Exit
        self.assertEqual(app.wait_exit(), 0)
        wait_for(lambda: not alive(pid), 10, "the importer to end")
        self.assertEqual(self.leftovers(app), [])

    def test_import_switch_at_the_verse_find_and_switch_back(self):
        app = self.launch()
        self.assertEqual(app.text("lblTranslation"), "KJV  King James Version")

        app.menu("alt+f", "l")  # File, Import Bible...
        self.choose(app, "engWEB2015eb")
        boxes = wait_for(app.message_boxes, 30, "the summary of the import")
        self.assertTrue(boxes[0]["text"].startswith("Imported 66 books, 1189 chapters and 31095 verses."),
                        boxes[0]["text"])
        self.assertIn("Tob", boxes[0]["text"])
        wait_for(lambda: any(b["active"] for b in app.message_boxes()), 10, "the summary to take the focus")
        app.close_message()
        wait_for(lambda: not app.message_boxes(), 10, "the summary to close")
        web = os.path.join(app.data, "bibles", "engWEB2015eb.mdb")
        self.assertTrue(os.path.isfile(web))

        self.find(app, "so loved the world")
        wait_for(lambda: app.title() == "Lectoria [John 3:16] ", 10, "John 3:16 in the King James Version")

        self.open_bible(app, "WEB")
        wait_for(lambda: "only born Son" in app.text("txtMain"), 10, "the World English Bible's page")
        self.assertEqual(app.title(), "Lectoria [John 3:16] ")
        self.assertTrue(app.text("txtMain").startswith("John 3:16"), app.text("txtMain")[:80])
        self.assertEqual(app.text("lblTranslation"), "WEB  World English Bible with Deuterocanon")
        self.assertEqual(app.text("txtFind"), "so loved the world")

        self.find(app, "only born")
        wait_for(lambda: app.title() == "Lectoria [John 3:18] ", 10, "the next verse with the words")

        self.open_bible(app, "KJV")
        wait_for(lambda: "only begotten Son" in app.text("txtMain"), 10, "the King James Version's page")
        self.assertEqual(app.title(), "Lectoria [John 3:18] ")
        self.assertEqual(app.text("lblTranslation"), "KJV  King James Version")

        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)
        self.assertNotRegex(app.settings_text(), r"(?m)^Bible=.")  # the King James Version

    def test_a_commentary_is_imported_into_commentaries_once(self):
        app = self.launch()
        app.menu("alt+f", "l")  # File, Import Bible...
        self.choose(app, "MHCC (en): Matthew Henry's Concise Commentary on the Whole Bible \u2014 commentary")
        boxes = wait_for(app.message_boxes, 30, "the summary of the import")
        mhcc = os.path.join(app.data, "commentaries", "MHCC.sqlite")
        text = boxes[0]["text"]
        self.assertTrue(text.startswith("Imported 4047 entries of Matthew Henry's Concise Commentary"), text)
        self.assertIn(f"It was saved as {mhcc}. The Study window will show it in a version to come.", text)
        wait_for(lambda: any(b["active"] for b in app.message_boxes()), 10, "the summary to take the focus")
        app.close_message()
        wait_for(lambda: not app.message_boxes(), 10, "the summary to close")
        self.assertEqual(sorted(os.listdir(os.path.join(app.data, "commentaries"))), ["MHCC.sqlite"])
        con = sqlite3.connect(f"file:{mhcc}?mode=ro", uri=True, timeout=10)
        try:
            self.assertEqual(con.execute("SELECT Kind, Module FROM tblWork").fetchone(), ("commentary", "MHCC"))
        finally:
            con.close()
        self.assertEqual(self.leftovers(app), [])  # nothing among the Bibles

        app.menu("alt+f", "l")
        self.choose(app, "MHCC")
        boxes = wait_for(app.message_boxes, 30, "the answer to a second import")
        self.assertEqual(boxes[0]["text"], f"MHCC is imported already, as {mhcc}. Nothing was changed.")
        wait_for(lambda: any(b["active"] for b in app.message_boxes()), 10, "the answer to take the focus")
        app.close_message()
        wait_for(lambda: not app.message_boxes(), 10, "the answer to close")
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)

    def import_web(self, app):
        os.makedirs(os.path.join(app.data, "bibles"), exist_ok=True)
        web = os.path.join(app.data, "bibles", "web.mdb")
        subprocess.run([IMPORTER, "--sword", "engWEB2015eb", web], check=True, stdout=subprocess.DEVNULL)
        return web

    def verse_id(self, path, book, chapter, verse):
        con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
        try:
            return con.execute("SELECT ID FROM tblMain WHERE Book=? AND Chapter=? AND Verse=?",
                               (book, chapter, verse)).fetchone()[0]
        finally:
            con.close()

    def go_to(self, app, reference):
        """Ctrl+G, the reference typed and Enter; waits until Go to Reference has closed."""
        app.key("ctrl+g")
        wait_for(lambda: (app.window("frmGoToReference", visible=True) or {}).get("active"), 10,
                 "Go to Reference to be shown and active")
        wait_for(lambda: app.focus() == "txtReference", 10, "the focus in the reference box")
        app.type(reference)
        wait_for(lambda: app.text("txtReference", "frmGoToReference") == reference, 10, "the reference typed")
        app.key("Return")
        wait_for(lambda: not app.window("frmGoToReference", visible=True) or app.message_boxes(), 10,
                 "Go to Reference to close")
        self.assertEqual(app.message_boxes(), [])

    def wait_page(self, app, reference):
        wait_for(lambda: app.title() == f"Lectoria [{reference}] ", 10, f"the page of {reference}")
        self.assertTrue(app.text("txtMain").startswith(reference), app.text("txtMain")[:80])

    def test_the_bible_opened_is_read_by_references_the_history_and_the_next_start(self):
        app = self.launch(start=False)
        web = self.import_web(app)
        app.start()
        self.go_to(app, "Ps 23")  # read against the King James Version
        self.wait_page(app, "Psalms 23:1")

        self.open_bible(app, "WEB")
        wait_for(lambda: app.text("lblTranslation").startswith("WEB"), 10, "the World English Bible")
        label = app.control("lblTranslation", "frmMain")
        self.assertGreaterEqual(label["w"], label["hintW"], "the translation's name is cut")
        self.assertEqual(label["tip"], "WEB  World English Bible with Deuterocanon")
        if ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            self.desktop.screenshot(os.path.join(ARTIFACTS, "translation-name.png"))

        # References are read against the World English Bible now.
        self.go_to(app, "John 3:16")
        self.wait_page(app, "John 3:16")
        self.assertIn("only born Son", app.text("txtMain"))
        self.go_to(app, "Rev 22:21")
        self.wait_page(app, "Revelation 22:21")

        # Back and forward find the places in it, Psalm 23 left in the King James Version too.
        app.key("alt+Left")
        self.wait_page(app, "John 3:16")
        app.key("alt+Left")
        self.wait_page(app, "Psalms 23:1")
        self.assertIn("Yahweh is my shepherd", app.text("txtMain"))
        app.key("alt+Right")
        self.wait_page(app, "John 3:16")

        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)
        self.assertRegex(app.settings_text(), r"(?m)^Bible=bibles/web.mdb$")

        # The next start reads it, and a note typed goes into its file.
        app.start()
        self.assertEqual(app.text("lblTranslation"), "WEB  World English Bible with Deuterocanon")
        self.wait_page(app, "John 3:16")
        app.focus_control("txtNote", "frmMain")
        app.type("The gift")
        john = self.verse_id(web, 43, 3, 16)
        wait_for(lambda: app.note(john, web) == "The gift ", 10, "the note stored in the World English Bible")
        self.assertIsNone(app.note(self.verse_id(app.database, 43, 3, 16)))
        app.key("alt+Left")
        self.wait_page(app, "Psalms 23:1")
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)

    def test_the_translation_chosen_last_is_read_at_start(self):
        app = self.launch(start=False, settings="[Lectoria]\nBible=bibles/web.mdb\n")
        os.makedirs(os.path.join(app.data, "bibles"))
        subprocess.run([IMPORTER, "--sword", "engWEB2015eb", os.path.join(app.data, "bibles", "web.mdb")],
                       check=True, stdout=subprocess.DEVNULL)
        app.start()
        self.assertEqual(app.text("lblTranslation"), "WEB  World English Bible with Deuterocanon")
        self.assertTrue(app.text("txtMain").startswith("Genesis 1:1In the beginning, God created the heavens"),
                        app.text("txtMain")[:80])
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)
        self.assertRegex(app.settings_text(), r"(?m)^Bible=bibles/web.mdb$")


if __name__ == "__main__":
    unittest.main()
