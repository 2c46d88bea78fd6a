"""The install into a fresh prefix, checked as a desktop and a new account see it."""

import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import desktop  # noqa: E402

BUILD = os.environ.get("LECTORIA_BUILD_DIR", "")
APP_ID = "org.lectoria.Lectoria"
ICON_SIZES = (16, 32, 48, 64, 128, 256)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not BUILD:
            raise unittest.SkipTest("LECTORIA_BUILD_DIR is not set")
        cls.prefix = tempfile.mkdtemp(prefix="lectoria-prefix-")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_files_are_where_a_desktop_looks(self):
        share = self.path("share", "lectoria")
        for name in ("bin/lectoria", "bin/lectoria-import"):
            self.assertTrue(os.access(self.path(name), os.X_OK), name)
        for name in ("bible.mdb", "12normal.rpt", "8min.rpt", "20normal.rpt", "lectoria.hlp",
                     "icons/lectoria.svg", "icons/print.svg"):
            self.assertTrue(os.path.isfile(os.path.join(share, name)), name)
        hicolor = self.path("share", "icons", "hicolor")
        self.assertTrue(os.path.isfile(os.path.join(hicolor, "scalable", "apps", APP_ID + ".svg")))
        for size in ICON_SIZES:
            png = os.path.join(hicolor, f"{size}x{size}", "apps", APP_ID + ".png")
            self.assertEqual(png_size(png), (size, size))
        man = subprocess.run(["man", "-l", "-Tutf8", self.path("share", "man", "man1", "lectoria.1.gz")],
                             capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80"))
        self.assertEqual(man.returncode, 0, man.stderr)
        self.assertIn("--version", man.stdout.replace("\u2010", "-"))

    def test_install_never_overwrites_a_verse_database(self):
        # A prefix of ~/.local puts share/lectoria on the user's data folder, notes and all.
        db = self.path("share", "lectoria", "bible.mdb")
        con = sqlite3.connect(db)
        con.execute("UPDATE tblMain SET Note='a note of the user' WHERE ID=2")
        con.commit()
        con.close()
        subprocess.run(["cmake", "--install", BUILD, "--prefix", self.prefix], check=True,
                       stdout=subprocess.DEVNULL)
        con = sqlite3.connect(db)
        self.assertEqual(con.execute("SELECT Note FROM tblMain WHERE ID=2").fetchone()[0], "a note of the user")
        con.close()

    def test_desktop_entry_and_metainfo_validate(self):
        entry = self.path("share", "applications", APP_ID + ".desktop")
        r = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual((r.returncode, r.stdout + r.stderr), (0, ""))
        with open(entry) as f:
            text = f.read()
        self.assertIn("Exec=lectoria", text)
        self.assertIn(f"Icon={APP_ID}\n", text)
        meta = self.path("share", "metainfo", APP_ID + ".metainfo.xml")
        r = subprocess.run(["appstreamcli", "validate", "--no-net", meta], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)


class FirstStartTest(desktop.DesktopTest):
    """The installed program on a new account: no data folder, nothing in the current directory."""

    @classmethod
    def setUpClass(cls):
        if not BUILD:
            raise unittest.SkipTest("LECTORIA_BUILD_DIR is not set")
        cls.prefix = tempfile.mkdtemp(prefix="lectoria-prefix-")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       stdout=subprocess.DEVNULL)
        desktop.BIN = os.path.join(cls.prefix, "bin", "lectoria")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def fresh_account(self):
        # XDG_DATA_DIRS leads nowhere: the files can come only from the program's own prefix.
        app = self.launch(start=False, database=None, extra_env={"XDG_DATA_DIRS": "/nonexistent"})
        os.rmdir(app.data)
        return app

    def test_first_start_copies_the_pristine_files_and_never_overwrites(self):
        app = self.fresh_account()
        app.start()
        self.assertTrue(app.title().startswith("Lectoria [Genesis 1:1]"))
        for name in ("bible.mdb", "12normal.rpt", "lectoria.hlp"):
            self.assertTrue(os.path.isfile(os.path.join(app.data, name)), name)
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)
        self.assertIn(app.data, app.settings_text())

        # The user's notes and a report of their own stay as they are on the next start.
        app.set_note(2, "my own note")
        report = os.path.join(app.data, "12normal.rpt")
        with open(report, "w") as f:
            f.write("my own report")
        app.start()
        self.assertEqual(app.note(2), "my own note")
        with open(report) as f:
            self.assertEqual(f.read(), "my own report")
        pristine = sqlite3.connect(f"file:{self.prefix}/share/lectoria/bible.mdb?mode=ro", uri=True)
        self.assertEqual(pristine.execute("SELECT count(*) FROM tblMain WHERE Note <> ''").fetchone()[0], 0)
        pristine.close()


if __name__ == "__main__":
    unittest.main()
