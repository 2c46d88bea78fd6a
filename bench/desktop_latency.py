#!/usr/bin/env python3
"""Times what a user waits for on the real desktop (Xvfb with openbox, as the end-to-end tests):
from a key sent to the X server to the main window's caption changed, read as X reports it.

    bench/desktop_latency.py BUILD_DIR [ROUNDS]

It prints the median of ROUNDS (15 by default) of each, and the first of each a few seconds after
the first page against its repeats:
  - a page step (PageDown and PageUp on the scroll bar),
  - the query OK (Return in the query dialog, one word, alternating between two words),
  - Find Next (Return in the find box), the first one 3 s after the first page,
  - the query OK, the first one 3 s after the first page of a new start.

Keys go through XTest from this process, so the time starts when the key reaches the X server;
the caption is followed with `xprop -spy`. The program runs in a scratch home as in the tests.
"""
import ctypes
import os
import statistics
import subprocess
import sys
import threading
import time

BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else sys.exit(__doc__)
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 15
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
os.environ.setdefault("LECTORIA_BIN", os.path.join(BUILD, "lectoria"))
os.environ.setdefault("LECTORIA_BIBLE_DB", os.path.join(BUILD, "bible.mdb"))
os.environ.setdefault("LECTORIA_SOURCE_DIR", SOURCE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))

from desktop import Desktop, Lectoria, holds_for, wait_for  # noqa: E402

PAUSE = 3.0  # the reader's pause before the first find or query
KEYSYMS = {"Return": 0xFF0D, "Next": 0xFF56, "Prior": 0xFF55}


class Keys:
    """Key presses sent through XTest on the desktop's display."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open the display " + display)

    def press(self, name):
        """Sends the key and returns the time it was flushed to the server."""
        code = self.x.XKeysymToKeycode(self.dpy, KEYSYMS[name])
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.x.XFlush(self.dpy)
        return time.perf_counter()


class Caption:
    """The main window's caption as X reports its changes, each with the time it was read."""

    def __init__(self, app):
        wid = wait_for(lambda: app.x_window_of("frmMain"), 10, "the main window's X window")
        self.seen = []
        self.spy = subprocess.Popen(["stdbuf", "-oL", "xprop", "-spy", "-id", str(wid), "_NET_WM_NAME"],
                                    env=app.desktop.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                    text=True)
        threading.Thread(target=self._read, daemon=True).start()
        wait_for(lambda: self.seen, 10, "the first report of the caption")

    def _read(self):
        for line in self.spy.stdout:
            self.seen.append((time.perf_counter(), line.split("=", 1)[-1].strip().strip('"')))

    def page_after(self, sent, before):
        """Waits for a page's caption other than `before` read after `sent`; its delay in ms."""
        def found():
            for at, title in list(self.seen):
                if at >= sent and title.startswith("Lectoria [") and title != before:
                    return at, title
            return None
        at, title = wait_for(found, 20, "the caption to change", interval=0.001)
        return (at - sent) * 1000.0, title

    def last(self):
        return self.seen[-1][1]

    def stop(self):
        self.spy.kill()
        self.spy.wait()


def started(desktop):
    app = Lectoria(desktop)
    app.start()
    shown = time.perf_counter()
    app.keys = Keys(desktop.env["DISPLAY"])
    app.caption = Caption(app)
    return app, shown


def stop(app):
    app.caption.stop()
    app.kill()


def step(app, key):
    before = app.caption.last()
    return app.caption.page_after(app.keys.press(key), before)[0]


def query(app, word):
    """Opens the query dialog, puts `word` as its only word and times its OK (Return)."""
    app.key("ctrl+s")
    wait_for(lambda: (app.window("frmQuery", visible=True) or {}).get("active"), 10, "the query dialog")
    app.focus_control("txtQuery0", "frmQuery")
    app.key("ctrl+a")
    app.type(word)
    wait_for(lambda: app.text("txtQuery0", "frmQuery") == word, 5, "the word typed")
    before = app.caption.last()
    ms, _ = app.caption.page_after(app.keys.press("Return"), before)
    wait_for(lambda: not app.window("frmQuery", visible=True), 10, "the dialog to close")
    return ms


def find_next_series(desktop):
    app, shown = started(desktop)
    app.focus_control("txtFind", "frmMain")
    app.type("faith")
    time.sleep(max(0.0, shown + PAUSE - time.perf_counter()))
    times = [step(app, "Return") for _ in range(ROUNDS + 1)]
    stop(app)
    return times


def query_series(desktop):
    app, shown = started(desktop)
    time.sleep(max(0.0, shown + PAUSE - time.perf_counter()))
    times = [query(app, ("faith", "hope")[i % 2]) for i in range(ROUNDS + 1)]
    stop(app)
    return times


def page_steps(desktop):
    app, _ = started(desktop)
    # The scroll bar takes the focus from the keyboard only: Tab from the find box.
    app.focus_control("txtFind", "frmMain")
    for _ in range(8):
        if app.focus() == "scrMain":
            break
        before = app.focus()
        app.key("Tab")
        wait_for(lambda: app.focus() != before, 5, "Tab to move the focus")
    wait_for(lambda: holds_for(lambda: app.caption.last().startswith("Lectoria ["), 0.3), 10, "the page")
    times = [step(app, ("Next", "Prior")[i % 2]) for i in range(ROUNDS)]
    stop(app)
    return times


def main():
    desktop = Desktop()
    try:
        finds = find_next_series(desktop)
        queries = query_series(desktop)
        steps = page_steps(desktop)
    finally:
        desktop.stop()
    load = os.getloadavg()
    print(f"{os.environ['LECTORIA_BIN']}, {ROUNDS} rounds, load average {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}")
    print("key to caption changed, ms    first (3 s after the first page)   median of the repeats")
    print(f"Find Next (Return in the find box)  {finds[0]:9.2f}   {statistics.median(finds[1:]):9.2f}")
    print(f"query OK (one word)                 {queries[0]:9.2f}   {statistics.median(queries[1:]):9.2f}")
    print(f"page step (PageDown, PageUp)                    {statistics.median(steps):9.2f}")


if __name__ == "__main__":
    main()
