"""The real desktop for end-to-end tests: an Xvfb display with the openbox window manager, the
real lectoria binary in a temporary HOME, real input through xdotool, and what a user sees read
back from the X server, the verse database and the settings file.

The program's probe (LECTORIA_PROBE) only tells where controls are and what they show; every
action goes through X as a user's would.
"""

import ctypes
import json
import os
import shutil
import signal
import socket
import sqlite3
import subprocess
import tempfile
import threading
import time
import unittest

BIN = os.environ.get("LECTORIA_BIN", "")
BIBLE_DB = os.environ.get("LECTORIA_BIBLE_DB", "")
SOURCE_DIR = os.environ.get("LECTORIA_SOURCE_DIR", "")
ARTIFACTS = os.environ.get("LECTORIA_E2E_ARTIFACTS", "")

MESSAGE_TITLE = "Lectoria for Windows 95"


class Timeout(AssertionError):
    pass


def wait_for(condition, timeout=15.0, what="condition", interval=0.05):
    """Polls `condition` until it returns something true, and returns that; fails after
    `timeout` seconds with `what` in the message."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except (OSError, ValueError, KeyError) as e:
            last_error = e
        if time.monotonic() > deadline:
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what}"
                          + (f" (last error: {last_error})" if last_error else ""))
        time.sleep(interval)


def holds_for(condition, duration, interval=0.05):
    """True when `condition` stays true for the whole of `duration` seconds: the check for
    something that must not happen, such as a second message box."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if not condition():
            return False
        time.sleep(interval)
    return condition()


class _MonitorInfo(ctypes.Structure):
    _fields_ = [("name", ctypes.c_ulong), ("primary", ctypes.c_int), ("automatic", ctypes.c_int),
                ("noutput", ctypes.c_int), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int), ("mwidth", ctypes.c_int),
                ("mheight", ctypes.c_int), ("outputs", ctypes.POINTER(ctypes.c_ulong))]


class _ScreenResources(ctypes.Structure):
    _fields_ = [("timestamp", ctypes.c_ulong), ("configTimestamp", ctypes.c_ulong),
                ("ncrtc", ctypes.c_int), ("crtcs", ctypes.POINTER(ctypes.c_ulong)),
                ("noutput", ctypes.c_int), ("outputs", ctypes.POINTER(ctypes.c_ulong)),
                ("nmode", ctypes.c_int), ("modes", ctypes.c_void_p)]


def _set_monitors(display, screens):
    """Divides the X screen of `display` into monitors of the sizes in `screens`, side by side
    from the left, the first the primary (RandR 1.5, what `xrandr --setmonitor` does). Programs
    and the window manager then see a desktop of several screens, through RandR and Xinerama."""
    x11 = ctypes.CDLL("libX11.so.6")
    xrandr = ctypes.CDLL("libXrandr.so.2")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xrandr.XRRGetScreenResourcesCurrent.restype = ctypes.POINTER(_ScreenResources)
    xrandr.XRRGetScreenResourcesCurrent.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xrandr.XRRFreeScreenResources.argtypes = [ctypes.POINTER(_ScreenResources)]
    xrandr.XRRSetMonitor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_MonitorInfo)]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError(f"cannot open display {display}")
    try:
        root = x11.XDefaultRootWindow(dpy)
        resources = xrandr.XRRGetScreenResourcesCurrent(dpy, root)
        # The first monitor takes the screen's one output, so that no monitor of the whole
        # screen stays beside the new ones; the others have none.
        output = (ctypes.c_ulong * 1)(resources.contents.outputs[0])
        xrandr.XRRFreeScreenResources(resources)
        left = 0
        for i, (w, h) in enumerate(screens):
            m = _MonitorInfo()
            m.name = x11.XInternAtom(dpy, f"SCREEN-{i}".encode(), 0)
            m.primary = 1 if i == 0 else 0
            m.noutput = 1 if i == 0 else 0
            m.outputs = ctypes.cast(output, ctypes.POINTER(ctypes.c_ulong)) if i == 0 else None
            m.x, m.y, m.width, m.height = left, 0, w, h
            m.mwidth, m.mheight = w * 254 // 960, h * 254 // 960  # 96 dots per inch
            xrandr.XRRSetMonitor(dpy, root, ctypes.byref(m))
            left += w
        x11.XSync(dpy, 0)
    finally:
        x11.XCloseDisplay(dpy)


def _selection_owner(display, selection):
    """The X window that owns `selection` ("CLIPBOARD", "PRIMARY") on `display`, or 0."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetSelectionOwner.restype = ctypes.c_ulong
    x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        return 0
    try:
        return x11.XGetSelectionOwner(dpy, x11.XInternAtom(dpy, selection.encode(), 0))
    finally:
        x11.XCloseDisplay(dpy)


class Desktop:
    """An Xvfb server and openbox on a display of their own; `screens`, a list of (width,
    height), makes a desktop of several screens side by side, the first the primary."""

    def __init__(self, width=1280, height=1024, screens=None):
        self.width, self.height = width, height
        self.procs = []
        read_fd, write_fd = os.pipe()
        args = ["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp", "-noreset"]
        if screens:
            # Side by side, left to right, the first the primary: one X screen that covers them
            # all, divided into monitors (set below, before the window manager starts).
            self.width = sum(w for w, _ in screens)
            self.height = max(h for _, h in screens)
            width, height = self.width, self.height
        args += ["-screen", "0", f"{width}x{height}x24"]
        xvfb = subprocess.Popen(args, pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.procs.append(xvfb)
        number = b""
        with os.fdopen(read_fd, "rb") as r:
            while not number.endswith(b"\n"):
                chunk = r.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        if screens:
            _set_monitors(self.display, screens)
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(wm)
        wait_for(self._wm_running, 15, "openbox to manage the display")

    def _wm_running(self):
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id" in out

    def run(self, args, check=True, input=None):
        result = subprocess.run(args, env=self.env, capture_output=True, text=True, input=input,
                                timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError(f"{args[0]} failed: {result.stderr.strip()}")
        return result.stdout

    def xdotool(self, *args):
        return self.run(["xdotool", *[str(a) for a in args]])

    def set_selection(self, text, selection="clipboard"):
        """Makes `text` the X selection ("clipboard" or "primary"), owned by xsel as a copying
        program would own it; None clears the selection (no owner, nothing to paste)."""
        if text is None:
            self.run(["xsel", f"--{selection}", "--clear"])
            return
        # xsel stays in the background to serve the selection: it must not hold our pipes.
        subprocess.run(["xsel", f"--{selection}", "--input"], env=self.env, input=text.encode(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30, check=True)

    def own_selection(self, text, selection="clipboard"):
        """Makes `text` the X selection, owned by an xsel that stays in the foreground: the
        returned process is the copying program, and ending it leaves the selection ownerless."""
        proc = subprocess.Popen(["xsel", f"--{selection}", "--input", "--nodetach"], env=self.env,
                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        proc.stdin.write(text.encode())
        proc.stdin.close()
        self.procs.append(proc)
        wait_for(lambda: self.run(["xsel", f"--{selection}", "--output"], check=False) == text, 10,
                 f"the {selection} selection to hold the text")
        return proc

    def screenshot(self, path):
        self.run(["import", "-window", "root", path])
        return path

    def spy_active_window(self):
        """Starts recording which X window is the active one, each time that changes; returns a
        function that gives the window ids recorded so far, oldest first (decimal, as xdotool
        gives them). The recording ends when the desktop stops."""
        spy = subprocess.Popen(["xprop", "-root", "-spy", "_NET_ACTIVE_WINDOW"], env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.procs.insert(1, spy)
        seen = []

        def read():
            with spy.stdout:
                for line in spy.stdout:
                    value = line.rsplit("#", 1)[-1].strip().split(",")[0]
                    if value.startswith("0x"):
                        seen.append(str(int(value, 16)))

        threading.Thread(target=read, daemon=True).start()
        wait_for(lambda: seen, 10, "the first report of the active window")
        return lambda: list(seen)

    def set_clipboard(self, text):
        """Puts `text` on the clipboard, as a user's copy in another program would; the owner
        process lives until another program takes the clipboard or the desktop stops."""
        owner = subprocess.Popen(["xsel", "--clipboard", "--input", "--nodetach"], env=self.env,
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        owner.stdin.write(text.encode("utf-8"))
        owner.stdin.close()
        self.procs.insert(1, owner)
        # xsel takes the clipboard once it has read the whole text. (Reading the text back with
        # a second xsel would race with the owner, which dies of the reader's closed window.)
        wait_for(lambda: owner.poll() is None and _selection_owner(self.display, "CLIPBOARD"), 10,
                 "the clipboard to hold the text")

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.procs = []


class Lectoria:
    """The real program on a Desktop, in a temporary HOME with its own copy of the verse database
    in the user's data folder, the report files and the help file beside it."""

    def __init__(self, desktop, home=None, database=BIBLE_DB, settings=None, extra_env=None):
        self.desktop = desktop
        self.program = BIN  # or a copy of the program elsewhere, to find other tools beside it
        self.home = home or tempfile.mkdtemp(prefix="lectoria-e2e-")
        self.data = os.path.join(self.home, ".local", "share", "lectoria")
        self.config = os.path.join(self.home, ".config")
        os.makedirs(self.data, exist_ok=True)
        os.makedirs(self.config, exist_ok=True)
        runtime = os.path.join(self.home, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.database = os.path.join(self.data, "bible.mdb")
        if database and not os.path.exists(self.database):
            shutil.copyfile(database, self.database)
            os.chmod(self.database, 0o644)
        if SOURCE_DIR:
            data_dir = os.path.join(SOURCE_DIR, "data")
            for name in os.listdir(data_dir):
                if name.endswith(".rpt") or name == "lectoria.hlp":
                    shutil.copyfile(os.path.join(data_dir, name), os.path.join(self.data, name))
        self.settings = os.path.join(self.config, "Quorvel", "Quorvel.ini")
        if settings is not None:
            os.makedirs(os.path.dirname(self.settings), exist_ok=True)
            with open(self.settings, "w") as f:
                f.write(settings)
        self.probe_path = (extra_env or {}).get("LECTORIA_PROBE") or os.path.join(runtime, "probe")
        self.env = dict(desktop.env, HOME=self.home, XDG_CONFIG_HOME=self.config,
                        XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                        XDG_RUNTIME_DIR=runtime, XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                        QT_QPA_PLATFORM="xcb", LECTORIA_PROBE=self.probe_path, LC_ALL="C.UTF-8")
        self.env.pop("QT_QPA_PLATFORMTHEME", None)
        if extra_env:
            self.env.update(extra_env)
        self.proc = None
        self.log = os.path.join(self.home, "lectoria.log")

    # -- the process ---------------------------------------------------------------------------

    def start(self, wait=True, args=()):
        with open(self.log, "ab") as log:
            self.proc = subprocess.Popen([self.program, *args], cwd=os.path.dirname(self.data), env=self.env,
                                         stdout=log, stderr=subprocess.STDOUT)
        if wait:
            self.wait_main_window()
        return self

    def wait_main_window(self, timeout=30):
        return wait_for(lambda: self._main_ready(), timeout, "the main window to show its first page")

    def _main_ready(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"lectoria ended with status {self.proc.returncode}")
        main = self.window("frmMain")
        return main and main["visible"] and main["title"].startswith("Lectoria [") and \
            not self.window("frmWorking", visible=True) and self.x_window_of("frmMain")

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def wait_exit(self, timeout=20):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Timeout(f"lectoria did not end within {timeout} s")

    def kill(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()

    def memory_kb(self):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    # -- what the program shows ----------------------------------------------------------------

    def state(self):
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.settimeout(5)
        try:
            s.connect(self.probe_path)
            chunks = []
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                chunks.append(chunk)
        finally:
            s.close()
        return json.loads(b"".join(chunks).decode("utf-8"))

    def windows(self, visible=True):
        return [w for w in self.state()["windows"] if w["visible"] or not visible]

    def window(self, name, visible=False):
        for w in self.state()["windows"]:
            if w["name"] == name and (w["visible"] or not visible):
                return w
        return None

    def message_boxes(self):
        return [w for w in self.windows() if w["class"] == "QMessageBox"]

    def control(self, name, window=None):
        for w in self.state()["windows"]:
            if window and w["name"] != window:
                continue
            for c in w["controls"]:
                if c["name"] == name:
                    return c
        raise KeyError(f"no control named {name}")

    def text(self, name, window=None):
        return self.control(name, window).get("text")

    def title(self):
        return self.window("frmMain")["title"]

    def focus(self):
        return self.state()["focus"]

    # -- X: what the window manager knows --------------------------------------------------------

    def x_windows(self):
        """The visible top-level X windows of the program: (id, name)."""
        out = self.desktop.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                str(self.proc.pid), "--name", ".*"], check=False)
        result = []
        for wid in out.split():
            name = self.desktop.run(["xdotool", "getwindowname", wid], check=False).strip()
            result.append((wid, name))
        return result

    def x_window_of(self, name):
        """The X window id of the top-level window with objectName `name`, found by its title."""
        w = self.window(name)
        if not w:
            return None
        for wid, title in self.x_windows():
            if title.strip() == w["title"].strip():
                return wid
        return None

    def x_state(self, wid):
        out = self.desktop.run(["xprop", "-id", str(wid), "_NET_WM_STATE", "WM_STATE"], check=False)
        return out

    def x_minimized(self, wid):
        out = self.x_state(wid)
        return "_NET_WM_STATE_HIDDEN" in out or "Iconic" in out

    def x_shown_whole(self, wid):
        """True when the whole of X window `wid` shows on the screen: it is viewable and the
        top-level window that holds it (the window manager's frame) covers it. Openbox restores
        a minimised window with an animation of its title bar alone, which slides into place for
        up to 0.15 s after the window is mapped and active; until then the window's place is
        bare desktop, and a click there is a click on the desktop, which takes the keyboard
        focus from every window."""
        window = self._x_info(wid)
        if window.get("Map State") != "IsViewable":
            return False
        top = window
        while top["Parent window id"].split()[0] != top["Root window id"].split()[0]:
            top = self._x_info(top["Parent window id"].split()[0])

        def rect(info):
            return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
                    int(info["Width"]), int(info["Height"]))
        x, y, w, h = rect(window)
        fx, fy, fw, fh = rect(top)
        return fx <= x and fy <= y and x + w <= fx + fw and y + h <= fy + fh

    def _x_info(self, wid):
        """What xwininfo tells of X window `wid`, its geometry and its parent, by field name."""
        fields = {}
        out = self.desktop.run(["xwininfo", "-stats", "-children", "-id", str(wid)], check=False)
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            fields.setdefault(key, value.strip())
        return fields

    def x_frame(self, wid):
        """The place and size of an X window with its window-manager frame: (x, y, w, h)."""
        info = self.desktop.run(["xwininfo", "-id", str(wid)])
        fields = {}
        for line in info.splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                fields[key] = value.strip()
        x, y = int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"])
        w, h = int(fields["Width"]), int(fields["Height"])
        out = self.desktop.run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"], check=False)
        left = right = top = bottom = 0
        if "=" in out:
            left, right, top, bottom = (int(v) for v in out.split("=", 1)[1].split(","))
        return x - left, y - top, w + left + right, h + top + bottom

    def active_x_window(self):
        return self.desktop.run(["xdotool", "getactivewindow"], check=False).strip()

    # -- input ---------------------------------------------------------------------------------

    def _centre(self, name, window=None, dx=None, dy=None):
        c = self.control(name, window)
        x = c["x"] + (c["w"] // 2 if dx is None else dx)
        y = c["y"] + (c["h"] // 2 if dy is None else dy)
        return x, y

    def pointer(self):
        """Where the mouse pointer is on the screen: (x, y)."""
        out = self.desktop.xdotool("getmouselocation", "--shell")
        place = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(place["X"]), int(place["Y"])

    def move_to(self, name, window=None, dx=None, dy=None):
        x, y = self._centre(name, window, dx, dy)
        # --sync waits for the pointer to move, which takes 15 s when it is there already.
        if self.pointer() != (x, y):
            self.desktop.xdotool("mousemove", "--sync", x, y)

    def click(self, name, window=None, button=1, dx=None, dy=None):
        self.move_to(name, window, dx, dy)
        self.desktop.xdotool("click", button)

    def press(self, name, window=None, button=1, dx=None, dy=None):
        self.move_to(name, window, dx, dy)
        self.desktop.xdotool("mousedown", button)

    def release(self, button=1):
        self.desktop.xdotool("mouseup", button)

    def key(self, *keys):
        self.desktop.xdotool("key", "--delay", "40", *keys)

    def close_main_window(self, until=None, timeout=20):
        """Alt+F4 on the main window, as a user closes it. The window manager takes the key only
        once the window is active, so it is asked again until the program ended or `until()`
        holds (a question asked at close, say)."""
        wid = self.x_window_of("frmMain")

        def done():
            return not self.running() or (until is not None and until())

        def closed():
            self.desktop.run(["xdotool", "windowactivate", "--sync", wid], check=False)
            self.key("alt+F4")
            return holds_for(lambda: not done(), 2) is False
        wait_for(closed, timeout, "the main window to close on Alt+F4")

    def type(self, text):
        self.desktop.xdotool("type", "--delay", "30", text)

    def focus_control(self, name, window=None):
        self.click(name, window)
        wait_for(lambda: self.focus() == name, 10, f"{name} to take the keyboard focus")

    def menu(self, *path_keys):
        """Opens a menu with its Alt key and picks items by their underlined letters."""
        self.key(*path_keys)

    def close_message(self):
        self.key("Return")

    def press_message_button(self, text, containing=""):
        """Clicks the button `text` ("OK", "Cancel"; mnemonics ignored) of the message box whose
        text holds `containing`, once the box is on screen; returns the box's text."""
        def button():
            for box in self.message_boxes():
                if containing in box.get("text", ""):
                    for b in box.get("buttons", []):
                        if b["visible"] and b.get("text", "").replace("&", "") == text:
                            return box, b
            return None
        # The box is clicked where it stands once the window manager has placed it and given it
        # the keyboard: a click at the place it had on being mapped can miss it on a busy machine.
        seen = []

        def settled():
            found = button()
            if not found or not found[0].get("active"):
                seen.clear()
                return None
            place = (found[1]["x"], found[1]["y"])
            steady = seen == [place]
            seen[:] = [place]
            return found if steady else None
        box, b = wait_for(settled, 30, f"a message box saying '{containing}' with a button '{text}'")
        self.desktop.xdotool("mousemove", "--sync", b["x"] + b["w"] // 2, b["y"] + b["h"] // 2)
        self.desktop.xdotool("click", 1)
        return box["text"]

    def choose_file(self, path):
        """Types `path` into the file name box of the open or save dialog that is showing and
        presses Enter, as a user does; waits until the dialog has gone."""
        wait_for(lambda: any(w["class"] == "QFileDialog" for w in self.windows())
                 and self.focus() == "fileNameEdit", 30, "the file dialog with the keyboard in its name box")
        self.type(path)
        wait_for(lambda: self.text("fileNameEdit") == path, 10, "the file name to be typed")
        self.key("Return")
        wait_for(lambda: not any(w["class"] == "QFileDialog" for w in self.windows()), 15,
                 "the file dialog to close")

    # -- files ---------------------------------------------------------------------------------

    def note(self, verse_id, path=None):
        con = sqlite3.connect(f"file:{path or self.database}?mode=ro", uri=True, timeout=10)
        try:
            row = con.execute("SELECT Note FROM tblMain WHERE ID=?", (verse_id,)).fetchone()
        finally:
            con.close()
        return None if row is None else row[0]

    def set_note(self, verse_id, note):
        con = sqlite3.connect(self.database, timeout=10)
        try:
            con.execute("UPDATE tblMain SET Note=? WHERE ID=?", (note, verse_id))
            con.commit()
        finally:
            con.close()

    def settings_text(self):
        try:
            with open(self.settings) as f:
                return f.read()
        except FileNotFoundError:
            return ""


class DesktopTest(unittest.TestCase):
    """A scenario on a fresh desktop with a fresh copy of the program's files."""

    desktop_args = {}

    def setUp(self):
        if not BIN or not os.path.exists(BIN):
            self.skipTest("LECTORIA_BIN is not set")
        self.desktop = Desktop(**self.desktop_args)
        self.addCleanup(self.desktop.stop)
        self.apps = []

    def tearDown(self):
        outcome = getattr(self, "_outcome", None)
        failed = outcome is not None and any(
            err is not None for _, err in getattr(outcome.result, "errors", [])[-1:]
            + getattr(outcome.result, "failures", [])[-1:])
        if failed and ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            try:
                self.desktop.screenshot(os.path.join(ARTIFACTS, f"{self.id()}.png"))
            except Exception:
                pass
        for app in self.apps:
            app.kill()
            shutil.rmtree(app.home, ignore_errors=True)

    def launch(self, **kwargs):
        start = kwargs.pop("start", True)
        app = Lectoria(self.desktop, **kwargs)
        self.apps.append(app)
        if start:
            app.start()
        return app
