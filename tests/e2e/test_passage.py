"""A typed passage out to a text file on the real desktop: the Text Output dialog from the
toolbar, the passage extent, "Ps 23", Export, the preview window's suitcase and the real save
dialog; the file holds the verses of Psalm 23 as the verse database holds them."""

import os
import shutil
import sqlite3
import tempfile
import unittest

from desktop import DesktopTest, holds_for, wait_for


def wait_settled(app, name, timeout=10):
    """Waits until the window `name` is shown, active and keeps its place, so that clicks land
    where the probe says its controls are."""
    last = {}

    def settled():
        w = app.window(name, visible=True)
        if not w or not w["active"]:
            return False
        place = (w["x"], w["y"], w["w"], w["h"])
        still = last.get("place") == place
        last["place"] = place
        return still

    wait_for(settled, timeout, f"{name} to settle", interval=0.15)


def psalm_23_lines(database):
    """The output lines of Psalm 23 built from the verse database's own rows."""
    con = sqlite3.connect(f"file:{database}?mode=ro", uri=True)
    try:
        rows = con.execute("SELECT Chapter, Verse, Body FROM tblMain WHERE Book = 19 AND Chapter = 23 "
                           "ORDER BY ID").fetchall()
    finally:
        con.close()
    return [f"Psalms  {chapter}:{verse} {body}" for chapter, verse, body in rows]


class PassageTest(DesktopTest):
    def open_dialog(self, app):
        app.click("cmdMain0")  # the toolbar's Print button
        wait_settled(app, "frmPrintSetup")

    def type_passage(self, app, text):
        app.click("optNumPrintedPages5", "frmPrintSetup")
        wait_for(lambda: app.control("optNumPrintedPages5", "frmPrintSetup").get("checked"), 10,
                 "the passage extent to be chosen")
        app.focus_control("txtPassage", "frmPrintSetup")
        app.key("ctrl+a", "BackSpace")
        app.type(text)
        wait_for(lambda: app.text("txtPassage", "frmPrintSetup") == text, 10, "the passage to be typed")

    def test_psalm_23_exported_to_a_text_file(self):
        folder = tempfile.mkdtemp(prefix="lectoria-passage-")
        self.addCleanup(shutil.rmtree, folder, True)
        path = os.path.join(folder, "psalm 23.txt")
        app = self.launch()

        # A range that ends before it starts: one message, and the dialog keeps the text.
        self.open_dialog(app)
        self.type_passage(app, "Ps 23:6-1")
        app.click("cmdExport", "frmPrintSetup")
        text = app.press_message_button("OK", "ends before it starts")
        self.assertEqual(text, '"Ps 23:6-1" ends before it starts.')
        self.assertTrue(holds_for(lambda: not app.message_boxes(), 1.0), "a second message came")
        self.assertTrue(app.window("frmPrintSetup", visible=True))
        self.assertIsNone(app.window("ReportPreview", visible=True))
        self.assertEqual(app.text("txtPassage", "frmPrintSetup"), "Ps 23:6-1")
        self.assertFalse(os.path.exists(os.path.join(app.data, "holytext.MDB")))

        wait_settled(app, "frmPrintSetup")
        self.type_passage(app, "Ps 23")
        app.click("cmdExport", "frmPrintSetup")
        app.press_message_button("OK", "small brown suitcase")
        wait_settled(app, "ReportPreview", 30)
        app.click("cmdExport", "ReportPreview")
        app.choose_file(path)
        wait_for(lambda: os.path.exists(path), 10, "the exported file")

        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        expected = psalm_23_lines(app.database)
        self.assertEqual(len(expected), 6)
        self.assertEqual(lines, expected)
        self.assertEqual(app.message_boxes(), [])
        # The page the reader was on stays.
        self.assertTrue(app.title().startswith("Lectoria [Genesis 1:1] "), app.title())


if __name__ == "__main__":
    unittest.main()
