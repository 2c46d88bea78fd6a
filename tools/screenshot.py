#!/usr/bin/env python3
"""Makes the screenshot that the AppStream metainfo shows: the real program on an Xvfb desktop
(tests/e2e/desktop.py), in a fresh HOME with the pristine verse database, its main window grabbed
as the X server draws it.

    tools/screenshot.py BUILD_DIR [OUT.png]     (default OUT: data/screenshots/main-window.png)

LECTORIA_SCALE=2 (or 1.5) runs the program at that QT_SCALE_FACTOR on a desktop as much larger,
to look at it as on a high-density screen.
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                          os.path.join(ROOT, "data", "screenshots", "main-window.png"))
    os.environ.update(LECTORIA_BIN=os.path.join(build, "lectoria"),
                      LECTORIA_BIBLE_DB=os.path.join(build, "bible.mdb"), LECTORIA_SOURCE_DIR=ROOT)
    import desktop  # reads the environment above

    scale = float(os.environ.get("LECTORIA_SCALE", "1"))
    screen = desktop.Desktop(int(1280 * scale), int(1024 * scale))
    app = None
    try:
        settings = "[Lectoria]\nWindowLeft=1500\nWindowTop=1500\nWindowWidth=13500\nWindowHeight=9750\n"
        extra = {"QT_SCALE_FACTOR": str(scale)} if scale != 1 else None
        app = desktop.Lectoria(screen, settings=settings, extra_env=extra).start()
        wid = app.x_window_of("frmMain")
        desktop.wait_for(lambda: app.focus() == "txtFind", 10, "the quick-find box to take the focus")
        screen.run(["import", "-window", str(wid), out])
        print(out)
    finally:
        if app:
            app.kill()
        screen.stop()


if __name__ == "__main__":
    main()
