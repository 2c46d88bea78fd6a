"""tools/check_layers.py on small source trees: includes along the arrows pass, one against them
fails the check and is named with its file, line, header and the rule it breaks."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.environ.get("LECTORIA_CHECK_LAYERS",
                         str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "check_layers.py"))


def check(files):
    """Runs the checker on a tree of src/ files {path: text}; returns (status, stderr, stamped)."""
    with tempfile.TemporaryDirectory() as root:
        src = pathlib.Path(root) / "src"
        for name, text in files.items():
            (src / name).parent.mkdir(parents=True, exist_ok=True)
            (src / name).write_text(text)
        stamp = pathlib.Path(root) / "checked"
        run = subprocess.run([sys.executable, CHECKER, str(src), str(stamp)], capture_output=True, text=True)
        return run.returncode, run.stderr, stamp.exists()


ALONG_THE_ARROWS = {
    "store/Database.h": "#pragma once\n#include <QString>\n",
    "store/jet/Value.h": '#include "store/Database.h"\n',
    "app/AppState.h": '#include "store/Database.h"\n#include "platform/Platform.h"\n',
    "platform/Platform.h": "#pragma once\n",
    "reader/frmMain.cpp": '#include "reader/frmMain.h"\n#include "app/AppState.h"\n#include <QMainWindow>\n',
    "reader/frmMain.h": "#pragma once\n",
    "reader/ReaderWindow.h": "#pragma once\n",
    "search/frmQuery.cpp": '#include "frmQuery.h"\n#include "../reader/ReaderWindow.h"\n',
    "search/frmQuery.h": "#pragma once\n",
    "main/Wiring.cpp": '#include "search/frmQuery.h"\n#include "reader/frmMain.h"\n',
}


class TestCheckLayers(unittest.TestCase):
    def test_includes_along_the_arrows_pass(self):
        status, errors, stamped = check(ALONG_THE_ARROWS)
        self.assertEqual((status, errors), (0, ""))
        self.assertTrue(stamped)

    def test_include_against_the_arrows_fails(self):
        cases = {
            "store uses the main window": ("store/jet/Bad.cpp", '#include "reader/frmMain.h"\n', "store/",
                                           "reader/frmMain.h"),
            "window uses a sibling window": ("search/Bad.cpp", '\n#  include <main/Wiring.h>\n', "search/",
                                             "main/Wiring.h"),
            "relative path into a sibling": ("options/Bad.cpp", '#include "../search/frmQuery.h"\n', "options/",
                                             "../search/frmQuery.h"),
        }
        for row, (name, text, layer, header) in cases.items():
            with self.subTest(row):
                status, errors, stamped = check({**ALONG_THE_ARROWS, name: text})
                self.assertEqual(status, 1)
                self.assertFalse(stamped)
                self.assertIn(f'src/{name}:{text.count(chr(10))}: error: includes "{header}"', errors)
                self.assertIn(f"against the layers, {layer} may include", errors)
                self.assertEqual(len(errors.splitlines()), 1)

    def test_main_window_header_is_for_reader_and_main_only(self):
        cases = {
            "a window": ("search/Bad.cpp", '#include "reader/frmMain.h"\n'),
            "a window, by a relative path": ("output/Bad.cpp", '#include "../reader/frmMain.h"\n'),
        }
        for row, (name, text) in cases.items():
            with self.subTest(row):
                status, errors, stamped = check({**ALONG_THE_ARROWS, name: text})
                self.assertEqual(status, 1)
                self.assertFalse(stamped)
                self.assertIn(f'src/{name}:1: error: includes "', errors)
                self.assertIn("only main, reader may include it", errors)
                self.assertEqual(len(errors.splitlines()), 1)

    def test_folder_without_a_layer_fails(self):
        status, errors, stamped = check({**ALONG_THE_ARROWS, "extras/Thing.cpp": "\n"})
        self.assertEqual(status, 1)
        self.assertIn("extras/ is no layer", errors)
        self.assertFalse(stamped)


if __name__ == "__main__":
    unittest.main()
