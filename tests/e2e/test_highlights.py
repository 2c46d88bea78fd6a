"""Highlights on the real desktop: the verse that the note box names is given a colour with its
shortcut key and with the Edit menu, shown behind its line on the page (read from the screen),
kept in the verse database by reference, and shown again after a restart; the same colour again
takes it away. At the scale of 1 and of 2 (QT_SCALE_FACTOR)."""

import os
import sqlite3
import subprocess
import tempfile
import unittest

from desktop import ARTIFACTS, DesktopTest, wait_for

GENESIS_1_1 = 2


def pixels(path, x, y, width, height):
    """The colours (r, g, b) of the screenshot's rectangle at (x, y)."""
    out = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    return [tuple(out[i:i + 3]) for i in range(0, len(out) - 2, 3)]


def row_of_pixels(path, x, y, width):
    """The colours (r, g, b) of `width` points of the screenshot from (x, y) to the right."""
    out = subprocess.run(["convert", path, "-crop", f"{width}x1+{x}+{y}", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    return [tuple(out[i:i + 3]) for i in range(0, len(out) - 2, 3)]


class HighlightsTest(DesktopTest):
    scale = None

    def launch_scaled(self, **kwargs):
        env = {"QT_SCALE_FACTOR": str(self.scale)} if self.scale else None
        return self.launch(extra_env=env, **kwargs)

    def highlights(self, app):
        con = sqlite3.connect(f"file:{app.database}?mode=ro", uri=True, timeout=10)
        try:
            return con.execute("SELECT Book, Chapter, Verse, Colour FROM tblHighlight WHERE Colour > 0 "
                               "ORDER BY Book, Chapter, Verse").fetchall()
        except sqlite3.OperationalError:
            return []  # no table yet
        finally:
            con.close()

    def first_line_colours(self, app, name):
        """The colours of a row of points across the first line of the page, between and beside
        the letters, where the line's background shows."""
        page = app.control("txtMain", "frmMain")
        shot = os.path.join(tempfile.mkdtemp(prefix="lectoria-shot-"), f"{name}.png")
        app.desktop.screenshot(shot)
        if ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            app.desktop.run(["cp", shot, os.path.join(ARTIFACTS, f"highlight-{name}-x{self.scale or 1}.png")])
        scale = self.scale or 1
        x = max(0, page["x"] * scale + 4 * scale)
        width = min(page["w"] * scale - 8 * scale, 1280 - x)
        return row_of_pixels(shot, x, page["y"] * scale + 8 * scale, width)

    def focus(self, app, name):
        """Clicks control `name` of the main window near its top left, in the screen's points
        (the probe tells the program's own, which the scale multiplies), and waits for the focus."""
        scale = self.scale or 1
        c = app.control(name, "frmMain")
        app.desktop.xdotool("mousemove", "--sync", (c["x"] + 20) * scale, (c["y"] + 10) * scale)
        app.desktop.xdotool("click", 1)
        wait_for(lambda: app.focus() == name, 10, f"{name} to take the keyboard focus")

    def note_mark_shown(self, app, name):
        """Whether the red-orange wavy line of the note mark is drawn under the first verse's
        reference (the line's first 120 points, its lower half)."""
        page = app.control("txtMain", "frmMain")
        shot = os.path.join(tempfile.mkdtemp(prefix="lectoria-shot-"), f"{name}.png")
        app.desktop.screenshot(shot)
        if ARTIFACTS:
            app.desktop.run(["cp", shot, os.path.join(ARTIFACTS, f"highlight-{name}-x{self.scale or 1}.png")])
        scale = self.scale or 1
        area = pixels(shot, page["x"] * scale, page["y"] * scale + 10 * scale, 120 * scale, 16 * scale)
        return sum(1 for r, g, b in area if r > 180 and 50 < g < 140 and b < 90) > 5

    def yellow_behind(self, colours):
        # Yellow laid over the page's grey (or any neutral background): blue falls well below
        # red and green.
        return sum(1 for r, g, b in colours if r - b > 60 and g - b > 50) > 20

    def test_mark_see_restart_see_again(self):
        app = self.launch_scaled()
        wait_for(lambda: app.title() == "Lectoria [Genesis 1:1] ", 10, "the first page")
        self.assertFalse(self.yellow_behind(self.first_line_colours(app, "before")))

        self.focus(app, "txtMain")
        app.key("ctrl+1")
        wait_for(lambda: self.highlights(app) == [(1, 1, 1, 1)], 10, "Genesis 1:1 stored as yellow")
        wait_for(lambda: self.yellow_behind(self.first_line_colours(app, "marked")), 10, "yellow behind the line")
        # Formatting only: the page's text is as it was.
        self.assertTrue(app.text("txtMain", "frmMain").startswith("Genesis 1:1In the beginning"))

        app.close_main_window()
        app.wait_exit()
        app.start()
        wait_for(lambda: app.title() == "Lectoria [Genesis 1:1] ", 10, "the first page again")
        wait_for(lambda: self.yellow_behind(self.first_line_colours(app, "restarted")), 10, "yellow after a restart")

        # A note typed marks the verse's reference; the page's text stays as it was.
        self.assertFalse(self.note_mark_shown(app, "no-note"))
        self.focus(app, "txtNote")
        app.type("Light")
        wait_for(lambda: app.note(GENESIS_1_1) == "Light ", 10, "the note to be stored")
        wait_for(lambda: self.note_mark_shown(app, "noted"), 10, "the note mark under the reference")
        self.assertTrue(app.text("txtMain", "frmMain").startswith("Genesis 1:1In the beginning"))

        # The Edit menu's Highlight, Yellow again: the highlight goes.
        self.focus(app, "txtMain")
        app.menu("alt+e", "h", "y")
        wait_for(lambda: self.highlights(app) == [], 10, "the highlight taken away")
        wait_for(lambda: not self.yellow_behind(self.first_line_colours(app, "removed")), 10, "the line white again")


class HighlightsAtScale2Test(HighlightsTest):
    scale = 2

if __name__ == "__main__":
    unittest.main()
