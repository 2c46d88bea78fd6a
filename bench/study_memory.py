#!/usr/bin/env python3
"""The memory of the program on the real desktop (Xvfb with openbox, as the end-to-end tests)
with the Study window open: the King James and two more translations (the WEB and a copy of it),
a commentary (MHCC) and both Strong's lexicons imported with lectoria-import.

    bench/study_memory.py BUILD_DIR

It prints the resident and proportional set sizes (kB, from /proc/PID/smaps_rollup) with the
first page shown, with the Study window open, and after six steps and a jump in the main window.
Each is read once the resident size has stood still for half a second.
"""
import os
import shutil
import subprocess
import sys
import time

BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else sys.exit(__doc__)
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
os.environ.setdefault("LECTORIA_BIN", os.path.join(BUILD, "lectoria"))
os.environ.setdefault("LECTORIA_BIBLE_DB", os.path.join(BUILD, "bible.mdb"))
os.environ.setdefault("LECTORIA_SOURCE_DIR", SOURCE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
from desktop import Desktop, Lectoria, wait_for  # noqa: E402

IMPORTER = os.path.join(BUILD, "tools", "lectoria-import")


def sizes(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        fields = {line.split(":")[0]: int(line.split()[1]) for line in f if line.rstrip().endswith(" kB")}
    return f"RSS {fields['Rss']} kB, PSS {fields['Pss']} kB"


def settled(app):
    """Waits until the resident size stays the same for half a second."""
    last = None
    for _ in range(40):
        now = sizes(app.proc.pid)
        if now == last:
            return now
        last = now
        time.sleep(0.5)
    return last


def main():
    desktop = Desktop()
    app = Lectoria(desktop)
    try:
        data = app.data
        for name, folder, out in (("engWEB2015eb", "bibles", "web.mdb"), ("MHCC", "commentaries", "MHCC.sqlite"),
                                  ("StrongsGreek", "lexicons", "StrongsGreek.sqlite"),
                                  ("StrongsHebrew", "lexicons", "StrongsHebrew.sqlite")):
            os.makedirs(os.path.join(data, folder), exist_ok=True)
            subprocess.run([IMPORTER, "--sword", name, os.path.join(data, folder, out)], check=True,
                           stdout=subprocess.DEVNULL)
        shutil.copyfile(os.path.join(data, "bibles", "web.mdb"), os.path.join(data, "bibles", "webcopy.mdb"))
        app.start(wait=True)
        print("first page shown:", settled(app))
        app.key("ctrl+t")
        wait_for(lambda: (app.window("frmStudy", visible=True) or {}).get("active"), 15, "the Study window")
        print("Study window open (three translations, the commentary):", settled(app))
        desktop.run(["xdotool", "windowactivate", "--sync", app.x_window_of("frmMain")], check=False)
        wait_for(lambda: app.state()["active"] == "frmMain", 10, "the main window")
        for _ in range(6):
            app.click("SpinQueryForward", "frmMain")
        app.key("ctrl+g")
        wait_for(lambda: app.focus() == "txtReference", 10, "the reference box")
        app.type("John 3:16")
        app.key("Return")
        wait_for(lambda: app.title() == "Lectoria [John 3:16] ", 10, "John 3:16")
        print("after six steps and a jump:", settled(app))
    finally:
        app.kill()
        desktop.stop()


if __name__ == "__main__":
    main()
