"""The command line: help, version, a wrong option, and a verse database named for one run."""

import os
import re
import shutil
import sqlite3
import subprocess
import tempfile
import unittest

from desktop import BIN, BIBLE_DB, DesktopTest


def run_headless(*args):
    """The program run from a terminal without a display."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    return subprocess.run([BIN, *args], env=env, capture_output=True, text=True, timeout=30)


class OptionsTest(unittest.TestCase):
    def setUp(self):
        if not BIN or not os.path.exists(BIN):
            self.skipTest("LECTORIA_BIN is not set")

    def test_help_lists_the_options_without_a_display(self):
        for option in ("--help", "-h"):
            with self.subTest(option=option):
                r = run_headless(option)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn("Usage:", r.stdout)
                for name in ("--version", "--help", "FILE"):
                    self.assertIn(name, r.stdout)

    def test_version(self):
        r = run_headless("--version")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertRegex(r.stdout.strip(), r"^lectoria \d+\.\d+(\.\d+)?$")

    def test_wrong_use_gets_the_usage_and_status_2(self):
        cases = {
            "unknown option": ["--frobnicate"],
            "unknown short option": ["-z"],
            "unknown single-dash word": ["-frobnicate"],
            "two files": ["a.mdb", "b.mdb"],
            "missing file": ["/nonexistent/folder/bible.mdb"],
        }
        for name, args in cases.items():
            with self.subTest(name):
                r = run_headless(*args)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertEqual(r.stdout, "")
                self.assertIn("Usage:", r.stderr)
        self.assertIn("frobnicate", run_headless("--frobnicate").stderr)
        self.assertIn("/nonexistent/folder/bible.mdb", run_headless("/nonexistent/folder/bible.mdb").stderr)


class NamedDatabaseTest(DesktopTest):
    def test_file_named_opens_for_this_run_only(self):
        other_dir = tempfile.mkdtemp(prefix="lectoria-other-")
        self.addCleanup(shutil.rmtree, other_dir, True)
        other = os.path.join(other_dir, "other.mdb")
        shutil.copyfile(BIBLE_DB, other)
        os.chmod(other, 0o644)
        con = sqlite3.connect(other)
        con.execute("UPDATE tblMain SET Body='Another text of the first verse' WHERE ID=2")
        con.commit()
        con.close()

        app = self.launch(start=False)
        app.start(args=[other])
        self.assertIn("Another text of the first verse", app.text("txtMain"))
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)
        self.assertNotIn("other.mdb", app.settings_text())
        self.assertNotIn(other_dir, app.settings_text())

        app.start(args=["-platform", "xcb"])  # the toolkit's own options pass through; no file named
        # the next run without a file opens the data folder's database again
        page = app.text("txtMain")
        self.assertNotIn("Another text", page)
        self.assertIn("In the beginning", page)


if __name__ == "__main__":
    unittest.main()
