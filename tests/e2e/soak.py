"""A random reader: the real program on an Xvfb desktop under openbox, driven by seeded, weighted
random actions with real keys and mouse, and checked after every action against a model of the
notes the reader typed.

    python3 soak.py --minutes 3                 # a fresh seed, printed first
    python3 soak.py --seed 42 --actions 120     # the first 120 actions of seed 42 again
    python3 soak.py --replay actions.json       # a recorded (or shortened) list of actions

The actions of a seed depend on the seed alone (never on what the program shows), so a seed and a
count replay a run exactly as far as it went. An action adapts to the screen when it runs (a
note is typed only on a verse the model can name). On a failure the runner prints the last
actions and the replay command, then shortens the list by delta debugging: each candidate list
is replayed in a fresh program on a fresh desktop, and a candidate that fails the same way is
kept. The short list is written to a file and its replay command printed.

The model: the note the reader typed on each verse of each translation, by reference. After
each action: the caption, the note label and the verse the note box writes to name one verse,
and the box shows the model's note for it; every note in every verse database equals the model's
(none lost, none on another verse, no stray blank or line break); no more windows than expected
are open; the process's memory stays under a bound; the probe answers in time (a hang fails).
After kill -9 every note checked before it is still in the file, and each file passes
PRAGMA integrity_check.
"""

import argparse
import json
import os
import signal
import random
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import traceback

from desktop import ARTIFACTS, BIN, SOURCE_DIR, Desktop, Lectoria, Timeout, holds_for, wait_for

IMPORTER = os.path.join(os.path.dirname(BIN), "tools", "lectoria-import") if BIN else ""
MEMORY_BOUND_KB = 900 * 1024   # resident and proportional set size of the program
ANSWER_BOUND_S = 8             # an answer slower than this is reported, with where the program was
HANG_BOUND_S = 30              # no answer for this long is a hang
EXPECTED_WINDOWS = {"frmMain", "frmMyNotes", "frmHelp", "helpViewer"}

WORDS = ["God", "love", "faith", "light", "LORD", "water", "zzqx", "the", "and", "it's", '"said"',
         "a%b", "x_y", "shepherd", "Jesus", "o'er"]
REFERENCES = ["John 3:16", "jn 3.16", "Ps 23", "1 Cor 13", "Gen 1:1", "rev22:21", "Song of Solomon 2:1",
              "John I 1:1", "Tob 1:1", "John 22:1", "Jude 2:1", "Ps 151", "Xyz 1:1", "J 1:1", "Ju 1",
              "1:1", "'", '"', "Matt 5:3-9", "Gen 50:27", "Mark 16:20"]
GOTO_TARGETS = {"John 3:16": "John 3:16", "jn 3.16": "John 3:16", "Gen 1:1": "Genesis 1:1",
                "rev22:21": "Revelation 22:21", "Song of Solomon 2:1": "Song of Solomon 2:1",
                "Mark 16:20": "Mark 16:20"}
NOTE_PIECES = ["hi", " ", "amen", "it's", '"q"', "a&b", "x\ny", "1:2", "%", "__", "ok", "Note ", "--"]
# Typed with xdotool, a letter beyond the keyboard's map is sometimes lost on Xvfb: such letters
# come through the clipboard instead.


class Failure(AssertionError):
    def __init__(self, kind, detail):
        super().__init__(f"{kind}: {detail}")
        self.kind = kind


def book_names():
    """The book names as the program shows them, book 1 first (read from its book table)."""
    with open(os.path.join(SOURCE_DIR, "src", "store", "BookTable.cpp")) as f:
        return re.findall(r'\{"([^"]+)", \d+, \d+\}', f.read())


# -- the actions ------------------------------------------------------------------------------------

WEIGHTS = {
    "type_note": 14, "paste_note": 6, "middle_paste": 4, "cut_note": 3, "undo": 3, "redo": 2,
    "spin": 8, "scroll": 8, "find": 6, "find_again": 4, "query": 3, "unquery": 3, "testament": 3,
    "advanced_find": 2, "index": 2, "note_search": 2, "locator": 2, "goto": 6, "my_notes": 4,
    "back_forward": 5, "open_bible": 4, "export_notes": 2, "import_notes": 2, "restore_notes": 1,
    "options": 2, "preview": 1, "help": 1, "minimise": 2, "close_box": 2, "exit_restart": 1,
    "kill_restart": 2, "import_pipe": 1, "export_markdown": 1, "import_bible": 1,
}


def generate(rng):
    """The next action: a dict that names it and holds every choice it makes."""
    names = sorted(WEIGHTS)
    name = rng.choices(names, [WEIGHTS[n] for n in names])[0]
    a = {"a": name}
    if name == "type_note":
        a["text"] = "".join(rng.choice(NOTE_PIECES) for _ in range(rng.randint(1, 3)))
    elif name in ("paste_note", "middle_paste"):
        a["clip"] = rng.choice(["empty", "small", "small", "large"])
        a["text"] = rng.choice(NOTE_PIECES) + rng.choice(["", "é", "»", "ü"]) + str(rng.randint(0, 99))
        a["how"] = rng.choice(["shift+Insert", "popup"])
        a["dx"] = rng.randint(2, 200)
    elif name in ("undo", "redo"):
        a["how"] = rng.choice(["keys", "popup"])
        a["times"] = rng.randint(1, 3)
    elif name == "spin":
        a["button"] = rng.choice(["SpinQueryForward", "SpinQueryBack"])
        a["times"] = rng.randint(1, 4)
    elif name == "scroll":
        a["how"] = rng.choice(["arrow_up", "arrow_down", "trough_up", "trough_down", "drag", "wheel_up",
                               "wheel_down"])
        a["frac"] = rng.random()
        a["times"] = rng.randint(1, 3)
    elif name == "find":
        a["text"] = rng.choice(WORDS)
    elif name == "find_again":
        a["key"] = rng.choice(["ctrl+n", "ctrl+r"])
    elif name == "query":
        a["words"] = rng.sample(WORDS, rng.randint(1, 3))
        a["ops"] = [rng.choice(["AND", "OR"]) for _ in range(2)]
        a["ok"] = rng.random() < 0.85
    elif name == "testament":
        a["index"] = rng.randint(0, 2)
    elif name == "advanced_find":
        a["text"] = rng.choice(WORDS)
        a["ok"] = rng.random() < 0.8
    elif name == "index":
        a["go"] = rng.random() < 0.5
        a["row"] = rng.randint(0, 30)
    elif name == "note_search":
        a["text"] = rng.choice(NOTE_PIECES[:6] + ["zzqx"])
    elif name == "locator":
        a["book"] = rng.randint(1, 66)
        a["ok"] = rng.random() < 0.8
    elif name == "goto":
        a["ref"] = rng.choice(REFERENCES)
    elif name == "my_notes":
        a["filter"] = rng.choice(["", "", "a", "hi", "zzqx", "LOVE"])
        a["go"] = rng.random() < 0.6
        a["close"] = rng.random() < 0.5
    elif name == "back_forward":
        a["key"] = rng.choice(["alt+Left", "alt+Right"])
        a["times"] = rng.randint(1, 3)
    elif name == "open_bible":
        a["index"] = rng.randint(0, 2)
    elif name == "import_notes":
        a["ok"] = rng.random() < 0.8
    elif name == "restore_notes":
        a["row"] = rng.randint(0, 3)
        a["ok"] = rng.random() < 0.7
    elif name == "options":
        a["ok"] = rng.random() < 0.5
    elif name == "help":
        a["how"] = rng.choice(["escape", "close_box"])
    elif name == "close_box":
        a["which"] = rng.choice(["frmMyNotes", "frmHelp", "helpViewer", "frmMain"])
    elif name == "import_bible":
        a["source"] = rng.choice(["sword", "osis"])
        a["cancel"] = rng.random() < 0.5
    return a


def action_stream(seed):
    rng = random.Random(seed)
    while True:
        yield generate(rng)


# -- one run ----------------------------------------------------------------------------------------

class Run:
    """One program on one fresh desktop, the model of its notes, and the checks."""

    def __init__(self, bibles_cache, log=print):
        self.log = log
        self.names = book_names()
        self.folder = tempfile.mkdtemp(prefix="lectoria-soak-files-")
        self.desktop = Desktop()
        try:
            self.app = Lectoria(self.desktop)
            bibles = os.path.join(self.app.data, "bibles")
            os.makedirs(bibles)
            for name in os.listdir(bibles_cache):
                shutil.copyfile(os.path.join(bibles_cache, name), os.path.join(bibles, name))
        except BaseException:
            self.desktop.stop()  # a desktop left running would outlive the run
            shutil.rmtree(self.folder, ignore_errors=True)
            raise
        self.notes = {}          # database file name -> {reference: stored note}
        self.exported = None     # (path, the file's notes by reference)
        self.ever = {}           # database file name -> every (reference, note) it has held
        self.matched = {}        # file -> (its stamp, the model's notes) when they last matched
        self.history = []        # what the box held since it was last filled, for undo and redo
        self.history_ref = None
        self.counts = {"actions": 0, "restarts": 0, "kills": 0, "checks": 0, "messages": 0, "slow": 0}
        try:
            self.app.start(wait=True)
            self.check()
        except BaseException:
            self.close()  # a desktop left running would outlive the run
            raise

    def close(self):
        self.app.kill()
        self.desktop.stop()
        shutil.rmtree(self.app.home, ignore_errors=True)
        shutil.rmtree(self.folder, ignore_errors=True)

    # -- reading ----------------------------------------------------------------------------------

    def state(self):
        first = time.monotonic()
        stacks = None
        while True:
            try:
                answer = self.app.state()
            except OSError as e:
                if not self.app.running():
                    raise Failure("ended", f"the program ended with status {self.app.proc.returncode}")
                if stacks is None:
                    stacks = self.stacks()  # where the program is while it does not answer
                waited = time.monotonic() - first
                if waited > HANG_BOUND_S:
                    raise Failure("hang", f"the probe did not answer for {waited:.0f} s ({e}); the program "
                                          f"was at:\n{stacks}")
                continue
            took = time.monotonic() - first
            if took > ANSWER_BOUND_S:
                # A machine that stalls every process (memory or disk pressure) slows the answer
                # too: reported with the program's stacks, so that a wait of its own shows.
                self.counts["slow"] += 1
                self.log(f"    slow: the probe answered after {took:.1f} s; the program was at:\n{stacks}")
            return answer

    def stacks(self):
        """The program's threads' stacks, innermost frames first, as gdb reads them."""
        try:
            out = subprocess.run(["gdb", "-p", str(self.app.proc.pid), "-batch", "-nx", "-ex", "thread apply all bt 15"],
                                 capture_output=True, text=True, timeout=60).stdout
        except (OSError, subprocess.TimeoutExpired) as e:
            return f"(no stacks: {e})"
        lines = [l for l in out.splitlines() if l.startswith(("Thread ", "#"))]
        return "\n".join("      " + l[:160] for l in lines[:120])

    def main(self, state):
        for w in state["windows"]:
            if w["name"] == "frmMain":
                return w
        raise Failure("windows", "no main window")

    def control(self, window, name):
        for c in window["controls"]:
            if c["name"] == name:
                return c
        raise Failure("windows", f"no control {name}")

    def database_files(self):
        files = [self.app.database]
        bibles = os.path.join(self.app.data, "bibles")
        files += sorted(os.path.join(bibles, n) for n in os.listdir(bibles) if n.endswith(".mdb"))
        return files

    def key_of(self, path):
        return os.path.relpath(path, self.app.data)

    def stored_notes(self, path):
        con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
        try:
            rows = con.execute("SELECT Book, Chapter, Verse, Note FROM tblMain WHERE Note IS NOT NULL").fetchall()
        finally:
            con.close()
        notes = {}
        for book, chapter, verse, note in rows:
            if note == " ":
                continue  # a box that was emptied
            name = self.names[book - 1] if 1 <= book <= len(self.names) else f"book {book}"
            notes[f"{name} {chapter}:{verse}"] = note
        return notes

    def current_reference(self, state=None):
        main = self.main(state or self.state())
        # A toolbar button under the pointer adds its tip after the reference (":Print").
        m = re.fullmatch(r"Lectoria \[(.+)\] (:.*)?", main["title"])
        return m.group(1) if m else None

    def current_database(self, state=None):
        return self.key_of(self.main(state or self.state())["database"])

    def box_text(self, state=None):
        return self.control(self.main(state or self.state()), "txtNote")["text"]

    # -- the checks ---------------------------------------------------------------------------------

    def settle_messages(self):
        """Closes the message boxes that an action left (each a clear message to the user); a
        box that keeps coming back is a failure."""
        for handled in range(6):
            boxes = [w for w in self.state()["windows"] if w["visible"] and w["class"] == "QMessageBox"]
            if not boxes:
                return handled
            self.counts["messages"] += 1
            self.log(f"    message: {boxes[0].get('text', '')[:100]!r}")
            self.press_default(boxes[0])
            time.sleep(0.05)
            try:
                wait_for(lambda: not any(w["visible"] and w["class"] == "QMessageBox" and w["text"] == boxes[0]["text"]
                                         and w["x"] == boxes[0]["x"] for w in self.state()["windows"]), 5,
                         "the message box to close")
            except Timeout:
                pass
        raise Failure("messages", "message boxes keep coming")

    def press_default(self, box):
        wid = self.x_window_by_title(box["title"])
        if wid:
            self.desktop.run(["xdotool", "windowactivate", "--sync", wid], check=False)
        buttons = [b for b in box.get("buttons", []) if b["visible"]]
        if buttons:
            b = buttons[-1] if len(buttons) > 1 and any(x["text"].replace("&", "") == "Cancel" for x in buttons) \
                else buttons[0]
            for x in buttons:
                if x["text"].replace("&", "") in ("OK", "Close", "No"):
                    b = x
            self.desktop.xdotool("mousemove", "--sync", b["x"] + b["w"] // 2, b["y"] + b["h"] // 2)
            self.desktop.xdotool("click", 1)
        else:
            self.app.key("Return")

    def x_window_by_title(self, title):
        for wid, name in self.app.x_windows():
            if name.strip() == title.strip():
                return wid
        return None

    def check(self):
        """Every invariant, after an action."""
        self.counts["checks"] += 1
        if not self.app.running():
            raise Failure("ended", f"the program ended with status {self.app.proc.returncode}")
        state = self.state()
        main = self.main(state)
        # The windows open: the main window and those the reader may leave open.
        shown = [w for w in state["windows"] if w["visible"] and w["class"] not in ("QTipLabel",)]
        unexpected = [w["name"] or w["class"] for w in shown if w["name"] not in EXPECTED_WINDOWS]
        if unexpected:
            raise Failure("windows", f"windows left open: {unexpected}")
        if not main["visible"]:
            raise Failure("windows", "the main window is hidden")
        # One verse named by the caption, the note label and the box's binding.
        ref = self.current_reference(state)
        label = self.control(main, "lblCurrentNote")["text"]
        if ref is None or label != f"Your note for: {ref}" or main.get("noteVerse") != ref:
            raise Failure("verse", f"caption {main['title']!r}, label {label!r}, note box bound to "
                                   f"{main.get('noteVerse')!r}")
        db = self.current_database(state)
        expected = self.notes.get(db, {}).get(ref, "")
        shown_note = self.control(main, "txtNote")["text"]
        if shown_note != box_form(expected):
            raise Failure("note box", f"{db} {ref}: the box shows {difference(shown_note, box_form(expected))}")
        self.check_files()
        kb = memory_kb(self.app.proc.pid)
        if kb > MEMORY_BOUND_KB:
            raise Failure("memory", f"{kb} kB")

    def check_files(self, timeout=5):
        def equal():
            for path in self.database_files():
                key = self.key_of(path)
                model = self.notes.get(key, {})
                # A file unchanged since it last matched the same model is not read again.
                seen = (file_stamp(path), sorted(model.items()))
                if self.matched.get(path) == seen:
                    continue
                if self.stored_notes(path) != model:
                    return False
                self.matched[path] = seen
            return True
        try:
            wait_for(equal, timeout, "the files to hold the model's notes", interval=0.1)
        except Timeout:
            lines = []
            for path in self.database_files():
                key = self.key_of(path)
                stored, model = self.stored_notes(path), self.notes.get(key, {})
                for r in sorted(set(stored) | set(model)):
                    if stored.get(r) != model.get(r):
                        lines.append(f"{key} {r}: file {stored.get(r)!r}, model {model.get(r)!r}")
            raise Failure("notes", "; ".join(lines[:6]))

    def check_integrity(self):
        for path in self.database_files():
            con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
            try:
                result = con.execute("PRAGMA integrity_check").fetchone()[0]
            finally:
                con.close()
            if result != "ok":
                raise Failure("integrity", f"{self.key_of(path)}: {result}")

    # -- helpers for actions ----------------------------------------------------------------------

    def activate_main(self):
        state = self.state()
        if state["active"] == "frmMain" and not self.main(state)["minimized"]:
            return
        wid = wait_for(lambda: self.app.x_window_of("frmMain"), 10, "the main window's X window")
        minimised = self.app.x_minimized(wid)
        if minimised:
            self.desktop.run(["xdotool", "windowmap", wid], check=False)
        self.desktop.run(["xdotool", "windowactivate", "--sync", wid], check=False)
        wait_for(lambda: self.state()["active"] == "frmMain", 10, "the main window to be active")
        if minimised:
            self.wait_shown_whole()

    def wait_shown_whole(self):
        """Waits until the window manager shows the program's windows whole after a restore.
        Being mapped and active is not enough: openbox first slides the title bar alone into
        place, and a click meant for the window lands on the bare desktop, which takes the
        focus from every window (the program never hears of the click)."""
        wait_for(lambda: all(self.app.x_shown_whole(wid) for wid, _ in self.app.x_windows()), 10,
                 "the restored windows to show whole")

    def wait_window(self, name, timeout=15):
        """Waits until the window shows and is active: True; or until a message box shows
        instead (closed here): False."""
        last = {}

        def shown():
            state = self.state()
            for w in state["windows"]:
                if w["visible"] and w["class"] == "QMessageBox":
                    return "message"
                if name in (w["name"], w["class"]) and w["visible"] and w["active"]:
                    # Shown, and keeping its place (a window may be laid out or maximised after).
                    place = (w["x"], w["y"], w["w"], w["h"])
                    still = last.get("place") == place
                    last["place"] = place
                    return "window" if still else None
            return None
        if wait_for(shown, timeout, f"{name} to show and be active", interval=0.15) == "message":
            self.settle_messages()
            return False
        return True

    def choose_file(self, path):
        """Types `path` into the file dialog; False when a message box comes instead."""
        if not self.wait_window("QFileDialog"):
            return False
        wait_for(lambda: self.app.focus() == "fileNameEdit", 10, "the keyboard in the file name box")
        self.type(path)
        wait_for(lambda: self.app.text("fileNameEdit") == path, 10, "the file name to be typed")
        self.app.key("Return")
        wait_for(lambda: not any(w["class"] == "QFileDialog" for w in self.app.windows()), 15,
                 "the file dialog to close")
        return True

    def wait_closed(self, name, timeout=15):
        wait_for(lambda: not self.app.window(name, visible=True), timeout, f"{name} to close")

    def wait_quiet(self):
        """Waits until no progress window shows."""
        wait_for(lambda: not self.app.window("frmWorking", visible=True), 60, "the work to end")

    def note_editable(self):
        """The reference of the verse the box shows when a note may be typed there (one the
        model can name in the file); None otherwise."""
        state = self.state()
        ref = self.current_reference(state)
        if ref is None or ref.rsplit(" ", 1)[0] not in self.names:
            return None
        return ref

    def type(self, text):
        """Types `text` as keys (read from standard input, so that a text may begin with a dash);
        a line break is the Return key (xdotool's type drops it)."""
        for i, line in enumerate(text.split("\n")):
            if i:
                self.app.key("Return")
            if line:
                self.desktop.run(["xdotool", "type", "--delay", "30", "--file", "-"], input=line)

    def edit_box(self):
        self.activate_main()
        # A click on a box that has the keyboard already is left out: two clicks in a row on the
        # same place are a double-click, which selects a word and makes it the X selection that
        # the middle button pastes.
        if self.app.focus() != "txtNote":
            self.app.focus_control("txtNote", "frmMain")
        self.app.key("ctrl+End")

    def remember(self, ref, box):
        db = self.current_database()
        notes = self.notes.setdefault(db, {})
        if box == "":
            notes.pop(ref, None)
        else:
            notes[ref] = box + " "
            self.ever.setdefault(db, set()).add((ref, box + " "))
        if self.history_ref != (db, ref):
            self.history_ref = (db, ref)
            self.history = []
        if box not in self.history:
            self.history.append(box)

    def start_history(self):
        db, ref = self.current_database(), self.current_reference()
        if self.history_ref != (db, ref):
            self.history_ref = (db, ref)
            self.history = [self.box_text()]

    def wait_box(self, text):
        try:
            wait_for(lambda: self.box_text() == text, 10, "the note box")
        except Timeout:
            raise Failure("note box", f"the box reads {difference(self.box_text(), text)}")

    def popup(self, key):
        self.app.move_to("lblCurrentNote", "frmMain")
        self.app.click("txtNote", "frmMain", button=3)
        wait_for(lambda: any(w["class"] == "QMenu" and w["visible"] for w in self.app.windows()), 10, "the pop-up menu")
        self.app.key(key)
        closed = lambda: not any(w["class"] == "QMenu" for w in self.app.windows())
        if not holds_for(lambda: not closed(), 0.5) is False:
            self.app.key("Escape")  # the item is off (Paste with nothing to paste)
        wait_for(closed, 10, "the pop-up menu to close")

    def dismiss(self, name, button=None):
        """Closes the window `name` if it still shows: activates it and clicks `button` or
        presses Escape."""
        if not self.app.window(name, visible=True):
            return
        wid = self.app.x_window_of(name)
        if wid:
            self.desktop.run(["xdotool", "windowactivate", "--sync", wid], check=False)
        wait_for(lambda: self.state()["active"] == name, 10, f"{name} to be active")
        if button:
            self.app.click(button, name)
        else:
            self.app.key("Escape")
        self.wait_closed(name)

    def close_box(self, name):
        """Clicks the close button at the right of the window's title bar."""
        wid = self.app.x_window_of(name)
        if not wid:
            return False
        x, y, w, h = self.app.x_frame(wid)
        self.desktop.run(["xdotool", "windowactivate", "--sync", wid], check=False)
        self.desktop.xdotool("mousemove", "--sync", x + w - 12, y + 10)
        self.desktop.xdotool("click", 1)
        return True

    def wait_exit(self):
        """Waits for the program to end after a close, answering the messages it shows meanwhile."""
        def ended():
            if not self.app.running():
                return True
            try:
                boxes = [w for w in self.app.state()["windows"] if w["visible"] and w["class"] == "QMessageBox"]
            except OSError:
                return False
            if boxes:
                self.log(f"    message: {boxes[0].get('text', '')[:100]!r}")
                self.press_default(boxes[0])
            return False
        try:
            wait_for(ended, 30, "the program to end", interval=0.2)
        except Timeout:
            raise Failure("exit", "the program did not end within 30 s of its close")
        if self.app.proc.returncode != 0:
            raise Failure("exit", f"status {self.app.proc.returncode}")

    def restart(self):
        self.app.start(wait=True)
        self.counts["restarts"] += 1
        self.history_ref = None

    # -- the actions ------------------------------------------------------------------------------

    def do(self, a):
        getattr(self, "act_" + a["a"])(a)

    def act_type_note(self, a):
        ref = self.note_editable()
        if not ref:
            return
        self.edit_box()
        self.start_history()
        before = self.box_text()
        self.type(a["text"])
        after = before + a["text"]
        self.wait_box(after)
        # Undo may step back to any text the box held on the way, key by key.
        self.history += [before + a["text"][:k] for k in range(1, len(a["text"]))]
        self.remember(ref, after)

    def _paste(self, a, middle):
        ref = self.note_editable()
        if not ref:
            return
        clip = {"empty": None, "small": a["text"], "large": (a["text"] + " ") * 4000}[a["clip"]]
        self.edit_box()
        self.desktop.set_selection(clip, "primary" if middle else "clipboard")
        self.start_history()
        before = self.box_text()
        if middle:
            self.app.click("txtNote", "frmMain", button=2, dx=a["dx"] % 100 + 2, dy=6)
        elif a["how"] == "popup":
            self.popup("p")
        else:
            self.app.key("shift+Insert")
        if not clip:
            if not holds_for(lambda: self.box_text() == before, 0.5):
                raise Failure("paste", f"an empty selection changed the box to {self.box_text()[:60]!r}")
            return
        after = wait_for(lambda: (lambda t: t if t != before else None)(self.box_text()), 10, "the paste")
        # The middle button pastes where the pointer stands: the old note around the pasted text.
        places = [i for i in range(len(before) + 1) if after == before[:i] + clip + before[i:]]
        if not places or (not middle and places[-1] != len(before)):
            raise Failure("paste", f"box {after[:80]!r} is not {before!r} with {clip[:20]!r} pasted")
        self.remember(ref, after)

    def act_paste_note(self, a):
        self._paste(a, False)

    def act_middle_paste(self, a):
        self._paste(a, True)

    def act_cut_note(self, a):
        ref = self.note_editable()
        if not ref:
            return
        self.edit_box()
        self.start_history()
        if self.box_text() == "":
            return
        self.app.key("ctrl+Home", "shift+ctrl+End")
        self.popup("t")
        self.wait_box("")
        self.remember(ref, "")

    def _undo_redo(self, a, undo):
        ref = self.note_editable()
        if not ref:
            return
        self.edit_box()
        self.start_history()
        for _ in range(a["times"]):
            if a["how"] == "popup":
                self.popup("u" if undo else "r")
            else:
                self.app.key("ctrl+z" if undo else "ctrl+shift+z")
        time.sleep(0.1)
        # Qt groups typed keys into steps of its own: the model does not follow the undo stack,
        # it takes the box's text, which must be one the box held on this verse since it was
        # filled; a text from another verse would not be.
        box = self.box_text()
        if box not in self.history:
            raise Failure("undo", f"{ref}: the box reads {box[:60]!r}, never typed on this verse "
                                  f"(held: {[h[:30] for h in self.history]})")
        self.remember(ref, box)

    def act_undo(self, a):
        self._undo_redo(a, True)

    def act_redo(self, a):
        self._undo_redo(a, False)

    def act_spin(self, a):
        self.activate_main()
        for _ in range(a["times"]):
            self.app.click(a["button"], "frmMain")
            self.settle_messages()

    def act_scroll(self, a):
        self.activate_main()
        c = self.app.control("scrMain", "frmMain")
        x, y, w, h = c["x"], c["y"], c["w"], c["h"]
        how = a["how"]
        for _ in range(a["times"]):
            if how == "arrow_up":
                self.app.click("scrMain", "frmMain", dy=4)
            elif how == "arrow_down":
                self.app.click("scrMain", "frmMain", dy=h - 4)
            elif how.startswith("trough"):
                span = max(h - 2 * w, 1)
                frac = a["frac"] * 0.5 if how == "trough_up" else 0.5 + a["frac"] * 0.5
                self.app.click("scrMain", "frmMain", dy=int(w + span * frac))
            elif how == "drag":
                value, top = c["value"], c["max"]
                span = max(h - 3 * w, 1)
                handle = int(w + span * (value - c["min"]) / max(top - c["min"], 1) + w / 2)
                self.app.press("scrMain", "frmMain", dy=min(max(handle, w), h - w))
                self.desktop.xdotool("mousemove", "--sync", x + w // 2, y + int(w + span * a["frac"]))
                self.app.release()
                break
            else:
                self.app.move_to("scrMain", "frmMain")
                self.desktop.xdotool("click", 4 if how == "wheel_up" else 5)
            self.settle_messages()

    def act_find(self, a):
        self.activate_main()
        self.app.focus_control("txtFind", "frmMain")
        self.app.key("End", "shift+Home")
        self.type(a["text"])
        wait_for(lambda: self.app.text("txtFind", "frmMain") == a["text"], 10, "the find text")
        self.app.key("Return")
        self.wait_quiet()

    def act_find_again(self, a):
        self.activate_main()
        self.app.key(a["key"])
        self.wait_quiet()

    def act_query(self, a):
        self.activate_main()
        self.app.key("ctrl+s")
        if not self.wait_window("frmQuery"):
            return
        for i, word in enumerate(a["words"]):
            self.app.focus_control(f"txtQuery{i}", "frmQuery")
            self.app.key("ctrl+a", "BackSpace")
            self.type(word)
        if a["ok"]:
            self.app.click("cmdQuery0", "frmQuery")
        else:
            self.app.click("cmdQuery2", "frmQuery")
        self.settle_messages()
        self.wait_quiet()
        self.dismiss("frmQuery", "cmdQuery2")

    def act_unquery(self, a):
        self.activate_main()
        self.app.key("ctrl+a")
        self.wait_quiet()

    def act_testament(self, a):
        self.activate_main()
        self.app.click("cmbTestament", "frmMain")
        popup = lambda: any(w["visible"] and w["class"] == "QComboBoxPrivateContainer" for w in self.app.windows())
        wait_for(popup, 10, "the testament list")
        self.app.key("Home", *["Down"] * a["index"], "Return")
        wait_for(lambda: not popup(), 10, "the testament list to close")
        self.settle_messages()
        self.wait_quiet()

    def act_advanced_find(self, a):
        self.activate_main()
        self.app.click("cmdMain4", "frmMain")
        if not self.wait_window("frmHolyTextFind"):
            return
        self.app.focus_control("txtFind0", "frmHolyTextFind")
        self.app.key("ctrl+a", "BackSpace")
        self.type(a["text"])
        self.app.click("cmdHolyTextFind0" if a["ok"] else "cmdHolyTextFind1", "frmHolyTextFind")
        self.settle_messages()
        self.wait_quiet()
        self.dismiss("frmHolyTextFind", "cmdHolyTextFind1")

    def act_index(self, a):
        self.activate_main()
        page = self.current_reference()
        self.app.key("ctrl+i")
        wait_for(lambda: self.app.window("frmIndex", visible=True) and not self.app.window("frmWorking", visible=True)
                 and self.app.control("lstIndex", "frmIndex")["count"] > 0, 60, "the index")
        if not self.wait_window("frmIndex"):
            return
        if a["go"]:
            lst = self.app.control("lstIndex", "frmIndex")
            self.app.focus_control("lstIndex", "frmIndex")
            for _ in range(min(a["row"], lst["count"] - 1)):
                self.app.key("Down")
            self.app.click("CmdIndex1", "frmIndex")
        else:
            self.app.click("CmdIndex0", "frmIndex")
        if self.settle_messages() and self.app.window("frmIndex", visible=True):
            # Go with no verse chosen (the click that gave the list the keyboard fell below its
            # only row): the index asks for a verse and stays, and the reader leaves it.
            self.app.click("CmdIndex0", "frmIndex")
            a = dict(a, go=False)
        wait_for(lambda: self.app.window("frmMain", visible=True) and not self.app.window("frmIndex", visible=True),
                 15, "the main window again")
        if not a["go"] and self.current_reference() != page:
            raise Failure("index", f"Exit moved the page from {page} to {self.current_reference()}")

    def act_note_search(self, a):
        self.activate_main()
        self.app.key("ctrl+y")
        if not self.wait_window("frmNoteSearch"):
            return
        self.app.focus_control("txtNoteSearch", "frmNoteSearch")
        self.app.key("ctrl+a", "BackSpace")
        self.type(a["text"])
        self.app.key("Return")
        self.settle_messages()
        self.wait_quiet()
        self.dismiss("frmNoteSearch", "cmdNoteSearch1")

    def act_locator(self, a):
        self.activate_main()
        self.app.click("cmdMain2", "frmMain")
        if not self.wait_window("frmChapterVerse"):
            return
        # Book n (1 to 66) is the button optBook{n - 1}.
        self.app.click(f"optBook{a['book'] - 1}", "frmChapterVerse", dx=7)
        self.app.click("cmdChoice0" if a["ok"] else "cmdChoice1", "frmChapterVerse")
        self.settle_messages()
        self.dismiss("frmChapterVerse", "cmdChoice1")

    def act_goto(self, a):
        self.activate_main()
        self.app.key("ctrl+g")
        if not self.wait_window("frmGoToReference"):
            return
        wait_for(lambda: self.app.focus() == "txtReference", 10, "the reference box")
        self.app.key("ctrl+a", "BackSpace")
        self.type(a["ref"])
        self.app.key("Return")
        wait_for(lambda: not self.app.window("frmGoToReference", visible=True) or self.app.message_boxes(), 10,
                 "the reference to be taken or refused")
        told = self.settle_messages()
        self.dismiss("frmGoToReference")
        # A reference every translation read has, taken without a word, shows its verse first.
        target = GOTO_TARGETS.get(a["ref"])
        if not told and target and self.current_reference() != target:
            raise Failure("goto", f"{a['ref']!r} shows {self.current_reference()} in {self.current_database()}")

    def act_my_notes(self, a):
        self.activate_main()
        self.app.key("ctrl+m")
        if not self.wait_window("frmMyNotes"):
            return
        self.app.focus_control("txtFilter", "frmMyNotes")
        self.app.key("ctrl+a", "BackSpace")
        # A note of white space only is stored as typed but is no note: My Notes leaves it out.
        count = sum(1 for n in self.notes.get(self.current_database(), {}).values() if n.strip())
        want = f"My Notes - {count} note" + ("" if count == 1 else "s")
        try:
            wait_for(lambda: self.app.window("frmMyNotes")["title"] == want, 5, "the count of notes")
        except Timeout:
            raise Failure("my notes", f"the caption reads {self.app.window('frmMyNotes')['title']!r}, "
                                      f"the model has {count} notes")
        if a["filter"]:
            self.type(a["filter"])
        if a["go"]:
            self.app.key("Return")
            self.settle_messages()
        if a["close"]:
            self.dismiss("frmMyNotes")

    def act_back_forward(self, a):
        self.activate_main()
        for _ in range(a["times"]):
            self.app.key(a["key"])
        self.wait_quiet()

    def act_open_bible(self, a):
        self.activate_main()
        self.app.key("alt+f", "b")
        wait_for(lambda: (self.app.window("dlgChooseItem", visible=True) or {}).get("active"), 10, "the list")
        self.app.key("Home")
        for _ in range(a["index"]):
            self.app.key("Down")
        self.app.key("Return")
        self.settle_messages()
        self.wait_closed("dlgChooseItem")
        self.wait_quiet()

    def act_export_notes(self, a):
        self.activate_main()
        path = os.path.join(self.folder, f"notes{self.counts['actions']}.json")
        self.app.key("alt+f", "o")
        if not self.choose_file(path):
            return
        self.settle_messages()
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                exported = json.load(f)
            notes = {}
            for n in exported["notes"]:
                name = self.names[n["book"] - 1] if 1 <= n["book"] <= len(self.names) else f"book {n['book']}"
                notes[f"{name} {n['chapter']}:{n['verse']}"] = n["note"]
            # A note of white space only is no note: Export leaves it out.
            model = {r: v for r, v in self.notes.get(self.current_database(), {}).items() if v.strip()}
            mine = {r: v for r, v in notes.items() if v != " "}
            if mine != model:
                raise Failure("export", f"the file holds {sorted(mine.items())[:4]}, the model "
                                        f"{sorted(model.items())[:4]}")
            self.exported = (path, notes)

    def act_export_markdown(self, a):
        self.activate_main()
        path = os.path.join(self.folder, f"notes{self.counts['actions']}.md")
        self.app.key("alt+f", "o")
        if not self.choose_file(path):
            return
        self.settle_messages()
        if not os.path.exists(path):
            raise Failure("export", f"no file {path} after Export Notes")
        with open(path, encoding="utf-8") as f:
            headings = {line[3:].rstrip("\n") for line in f if line.startswith("## ")}
        model = {r for r, n in self.notes.get(self.current_database(), {}).items() if n.strip()}
        if headings != model:
            raise Failure("export", f"the Markdown file names {sorted(headings)[:4]}, the model {sorted(model)[:4]}")

    def act_import_pipe(self, a):
        """Import Notes given a named pipe: refused with a message, and nothing changes (a
        pipe opened for reading would wait for ever for a writer)."""
        self.activate_main()
        pipe = os.path.join(self.folder, f"pipe{self.counts['actions']}.json")
        os.mkfifo(pipe)
        self.app.key("alt+f", "i")
        if not self.choose_file(pipe):
            return
        boxes = wait_for(self.app.message_boxes, 30, "the program's answer to a named pipe")
        if "not a regular file" not in boxes[0].get("text", ""):
            raise Failure("import", f"a named pipe was answered with {boxes[0].get('text', '')[:100]!r}")
        self.settle_messages()

    def act_import_bible(self, a):
        """File, Import Bible from the WEB's SWORD module or a small OSIS file, cancelled at
        once or let run: either a whole new verse database in bibles/ or none, never a partial one."""
        self.activate_main()
        self.app.key("alt+f", "l")
        wait_for(lambda: (self.app.window("dlgChooseItem", visible=True) or {}).get("active"), 10, "the list")
        prefix = "engWEB2015eb" if a["source"] == "sword" else "An OSIS XML file"
        self.app.key("Home")
        for _ in range(12):
            shown = self.app.text("cboChooseItem", "dlgChooseItem")
            if shown.startswith(prefix):
                break
            self.app.key("Down")
            wait_for(lambda: self.app.text("cboChooseItem", "dlgChooseItem") != shown, 5, "the next entry")
        else:
            raise Failure("import bible", f"no entry {prefix!r} in the list")
        self.app.key("Return")
        self.wait_closed("dlgChooseItem")
        if a["source"] == "osis":
            if not self.choose_file(os.path.join(SOURCE_DIR, "tests", "data", "bible-fixture.osis.xml")):
                return
        if a["cancel"]:
            try:
                wait_for(lambda: self.app.message_boxes() or (self.app.window("frmWorking", visible=True) and
                                                              self.app.control("cmdCancel", "frmWorking")["visible"]),
                         10, "the progress window")
            except Timeout:
                pass  # done before its window showed
            if self.app.window("frmWorking", visible=True) and not self.app.message_boxes():
                self.app.click("cmdCancel", "frmWorking")
        wait_for(lambda: self.app.message_boxes() or not self.app.window("frmWorking", visible=True), 120,
                 "the import to end")
        self.settle_messages()
        self.wait_quiet()
        bibles = os.path.join(self.app.data, "bibles")
        partial = [n for n in os.listdir(bibles) if ".partial" in n]
        if partial:
            raise Failure("import bible", f"left behind: {partial}")
        self.check_integrity()

    def act_import_notes(self, a):
        if not self.exported:
            return
        path, notes = self.exported
        self.activate_main()
        db = self.current_database()
        before = dict(self.notes.get(db, {}))
        self.app.key("alt+f", "i")
        if not self.choose_file(path):
            return
        boxes = wait_for(self.app.message_boxes, 30, "the program's answer to the file")
        if "were written for the" in boxes[0].get("text", ""):
            # A file of another translation: the program asks first whether to go on.
            self.answer(boxes[0], a["ok"], "were written for the")
            if not a["ok"]:
                self.settle_messages()
                return
            boxes = wait_for(lambda: [b for b in self.app.message_boxes()
                                      if "were written for the" not in b.get("text", "")], 30,
                             "the program's answer after the translation's question")
        if "Import notes from" not in boxes[0].get("text", ""):
            self.settle_messages()  # nothing to import, or a file it cannot read: said, and nothing changes
            return
        self.answer(boxes[0], a["ok"], "Import notes from")
        self.settle_messages()
        self.wait_quiet()
        if not a["ok"]:
            return
        # What a merge makes of a different note is the program's to say: the model takes the
        # file's notes after the import, but only where the imported file had a note, and each
        # must be the note imported, the note kept, or both (the kept one first).
        after = self.stored_notes(self.app.data + "/" + db)
        for ref in set(before) | set(after):
            old, new = before.get(ref), after.get(ref)
            if old == new:
                continue
            if ref not in notes:
                raise Failure("import", f"{ref} changed from {old!r} to {new!r}, not in the file")
            incoming = notes[ref]
            if old is None and new != incoming:
                raise Failure("import", f"{ref}: {new!r} added for {incoming!r}")
            if old is not None and not (new.startswith(old.rstrip()) and incoming.strip() in new):
                raise Failure("import", f"{ref}: {old!r} and {incoming!r} became {new!r}")
        self.notes[db] = after
        self.ever.setdefault(db, set()).update(after.items())
        # A merged note is shown afresh: undo starts from it.
        self.history_ref = None

    def answer(self, box, ok, containing):
        """Answers the question `box` (OK or Yes when `ok`, else Cancel or No)."""
        buttons = [b.get("text", "").replace("&", "") for b in box.get("buttons", [])]
        self.app.press_message_button(("OK" if ok else "Cancel") if "OK" in buttons else ("Yes" if ok else "No"),
                                      containing)
        wait_for(lambda: not any(containing in b.get("text", "") for b in self.app.message_boxes()), 15,
                 "the question to close")

    def act_restore_notes(self, a):
        self.activate_main()
        db = self.current_database()
        self.app.key("alt+f", "t")
        self.settle_messages()
        if not self.app.window("frmRestoreNotes", visible=True):
            return
        self.wait_window("frmRestoreNotes")
        lst = self.app.control("lstBackups", "frmRestoreNotes")
        if lst["count"] == 0 or not a["ok"]:
            self.app.click("cmdClose", "frmRestoreNotes")
            self.wait_closed("frmRestoreNotes")
            return
        self.app.focus_control("lstBackups", "frmRestoreNotes")
        self.app.key("Home")
        for _ in range(min(a["row"], lst["count"] - 1)):
            self.app.key("Down")
        self.app.click("cmdRestore", "frmRestoreNotes")
        time.sleep(0.3)
        self.settle_messages()
        self.dismiss("frmRestoreNotes", "cmdClose")
        # The notes of a backup replace the notes: the model takes them from the file, and the
        # other files must not change (checked next).
        restored = self.stored_notes(self.app.data + "/" + db)
        foreign = [(r, n) for r, n in restored.items() if (r, n) not in self.ever.get(db, set())]
        if foreign:
            raise Failure("restore", f"{db} got notes it never had: {foreign[:3]}")
        self.notes[db] = restored
        self.history_ref = None

    def act_options(self, a):
        self.activate_main()
        self.app.key("ctrl+o")
        if not self.wait_window("frmOptions"):
            return
        self.app.click("cdmOption0" if a["ok"] else "cdmOption1", "frmOptions")
        self.settle_messages()
        self.wait_closed("frmOptions")

    def act_preview(self, a):
        self.activate_main()
        self.app.click("cmdMain0", "frmMain")
        if not self.wait_window("frmPrintSetup"):
            return
        self.app.click("cmdPrint", "frmPrintSetup")
        self.settle_messages()
        if self.app.window("frmPrintSetup", visible=True) and not self.app.window("ReportPreview", visible=True):
            wait_for(lambda: self.app.window("ReportPreview", visible=True) or not self.app.window("frmPrintSetup", visible=True),
                     60, "the preview")
        if self.app.window("ReportPreview", visible=True):
            self.wait_window("ReportPreview", 60)
            self.app.click("cmdClose", "ReportPreview")
            self.wait_closed("ReportPreview")
        if self.app.window("frmPrintSetup", visible=True):
            self.app.click("cmdCancel", "frmPrintSetup")
            self.wait_closed("frmPrintSetup")

    def act_help(self, a):
        self.activate_main()
        self.app.key("alt+h", "c")
        time.sleep(0.3)
        self.settle_messages()
        for name in ("helpViewer", "frmHelp"):
            if self.app.window(name, visible=True):
                if name == "helpViewer" and a["how"] != "close_box":
                    continue  # a window of its own, with no Escape: it may stay open
                if a["how"] == "close_box":
                    self.close_box(name)
                else:
                    self.desktop.run(["xdotool", "windowactivate", "--sync", self.app.x_window_of(name)], check=False)
                    self.app.key("Escape")
                wait_for(lambda: not self.app.window(name, visible=True), 10, f"{name} to close")

    def act_minimise(self, a):
        wid = self.app.x_window_of("frmMain")
        self.desktop.run(["xdotool", "windowminimize", "--sync", wid], check=False)
        wait_for(lambda: self.app.x_minimized(wid), 10, "the main window to be minimised")
        self.desktop.run(["xdotool", "windowactivate", "--sync", wid], check=False)
        wait_for(lambda: not self.app.x_minimized(wid) and self.state()["active"] == "frmMain", 10,
                 "the main window to be restored")
        self.wait_shown_whole()

    def act_close_box(self, a):
        name = a["which"]
        if not self.app.window(name, visible=True):
            return
        self.close_box(name)
        if name == "frmMain":
            self.wait_exit()
            self.check_files()
            self.restart()
        else:
            self.wait_closed(name)

    def act_exit_restart(self, a):
        self.activate_main()
        db, ref = self.current_database(), self.current_reference()
        self.app.key("ctrl+x")
        self.wait_exit()
        self.check_files()
        self.check_integrity()
        self.restart()
        # A start reads the translation read at the close, at the page of the close.
        state = self.state()
        if (self.current_database(state), self.current_reference(state)) != (db, ref):
            raise Failure("restart", f"closed at {db} {ref}, started at {self.current_database(state)} "
                                     f"{self.current_reference(state)}")

    def act_kill_restart(self, a):
        self.app.kill()
        self.counts["kills"] += 1
        # Every note was in its file at the last check; a kill must lose none of them.
        self.check_files(timeout=0.5)
        self.check_integrity()
        self.restart()


def difference(shown, expected):
    """Where two texts part: the common start's length and the rest of each, shortened."""
    i = 0
    while i < min(len(shown), len(expected)) and shown[i] == expected[i]:
        i += 1
    return f"{shown[i:i + 60]!r} where {expected[i:i + 60]!r} was expected (after {i} equal characters, " \
           f"{len(shown)} against {len(expected)})"


def box_form(stored):
    """What the note box shows for a stored note: the note less the blank the writer adds."""
    return stored[:-1] if stored.endswith(" ") else stored


def file_stamp(path):
    """Changes whenever the database file or its journal is written."""
    stamp = []
    for p in (path, path + "-wal", path + "-journal"):
        try:
            st = os.stat(p)
            stamp.append((st.st_mtime_ns, st.st_size, st.st_ino))
        except FileNotFoundError:
            stamp.append(None)
    return tuple(stamp)


def memory_kb(pid):
    """The larger of the resident and the proportional set size, in kB."""
    kb = 0
    for path, key in ((f"/proc/{pid}/status", "VmRSS:"), (f"/proc/{pid}/smaps_rollup", "Pss:")):
        try:
            with open(path) as f:
                for line in f:
                    if line.startswith(key):
                        kb = max(kb, int(line.split()[1]))
        except OSError:
            pass
    return kb


def make_bibles(folder):
    """The other translations, made once per run of the soak: the World English Bible and a copy
    of it under another name (the same verse layout, its own notes)."""
    os.makedirs(folder, exist_ok=True)
    web = os.path.join(folder, "web.mdb")
    if not os.path.exists(web):
        subprocess.run([IMPORTER, "--sword", "engWEB2015eb", web], check=True, stdout=subprocess.DEVNULL)
        copy = os.path.join(folder, "webcopy.mdb")
        shutil.copyfile(web, copy)
        con = sqlite3.connect(copy)
        con.execute("UPDATE tblTranslation SET Name='World English Bible copy', Abbreviation='WEC'")
        con.commit()
        con.close()
    return folder


# -- running, replaying and shortening ---------------------------------------------------------------

def execute(actions, bibles, deadline=None, log=print, verbose=True):
    """Runs `actions` (an iterator) in a fresh program; returns (done, counts, failure), where
    `done` lists the actions performed, the failing one last."""
    done = []
    run = None
    try:
        run = Run(bibles, log=log if verbose else (lambda *_: None))
        for a in actions:
            if deadline and time.monotonic() > deadline:
                break
            done.append(a)
            run.counts["actions"] += 1
            if verbose:
                log(f"{len(done):5d} {json.dumps(a)}")
            try:
                run.do(a)
                run.settle_messages()
            except Failure:
                raise
            except Timeout as e:
                # A wait that met the probe's silence: where the program is, as for a hang.
                stacks = f"; the program was at:\n{run.stacks()}" if "timed out)" in str(e) else ""
                raise Failure("stuck", str(e) + stacks)
            run.check()
        return done, run.counts, None
    except Failure as f:
        return done, run.counts if run else {}, f
    except Exception as e:  # a fault of the soak's own or of the desktop: reported as it is
        return done, run.counts if run else {}, Failure("error", "".join(traceback.format_exception(e))[-800:])
    finally:
        if run:
            if ARTIFACTS and verbose:
                try:
                    os.makedirs(ARTIFACTS, exist_ok=True)
                    run.desktop.screenshot(os.path.join(ARTIFACTS, "soak-last.png"))
                except Exception:
                    pass
            run.close()


def fails_alike(actions, kind, bibles):
    _, _, failure = execute(iter(actions), bibles, verbose=False)
    return failure is not None and failure.kind == kind


def shorten(actions, kind, bibles, budget_s, log=print):
    """Delta debugging over the list: drops chunks of actions while the rest still fails the same
    way, each candidate replayed in a fresh program; stops when no chunk can go or time is up."""
    deadline = time.monotonic() + budget_s
    current = list(actions)
    n = 2
    while len(current) >= 2 and time.monotonic() < deadline:
        chunk = max(len(current) // n, 1)
        reduced = False
        for start in range(0, len(current), chunk):
            if time.monotonic() > deadline:
                break
            candidate = current[:start] + current[start + chunk:]
            # The failing action stays last: the failure is what it finds.
            if not candidate or candidate[-1] is not current[-1]:
                continue
            if fails_alike(candidate, kind, bibles):
                current = candidate
                n = max(n - 1, 2)
                reduced = True
                log(f"  shortened to {len(current)} actions")
                break
        if not reduced:
            if chunk == 1:
                break
            n = min(n * 2, len(current))
    return current


def out_dir():
    path = ARTIFACTS or tempfile.gettempdir()
    os.makedirs(path, exist_ok=True)
    return path


def replay_command():
    here = os.path.dirname(os.path.abspath(__file__))
    return f"cd {here} && LECTORIA_BIN={BIN} LECTORIA_BIBLE_DB={os.environ.get('LECTORIA_BIBLE_DB', '')} " \
           f"LECTORIA_SOURCE_DIR={SOURCE_DIR} python3 soak.py"


def report_failure(done, failure, seed, number, total):
    """Prints a failure, the last actions and the commands that replay it."""
    print(f"soak: FAILED at action {len(done)} of this program ({total} in all): {failure}", flush=True)
    print("soak: the last actions:")
    for i, a in enumerate(done[-8:], len(done) - min(len(done), 8) + 1):
        print(f"  {i:5d} {json.dumps(a)}")
    path = os.path.join(out_dir(), f"soak-{seed or 'replay'}-{number}-actions.json")
    with open(path, "w") as f:
        json.dump(done, f)
    if seed is not None and number == 1:
        print(f"soak: replay: {replay_command()} --seed {seed} --actions {len(done)}")
    print(f"soak: replay: {replay_command()} --replay {path}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--minutes", type=float, default=3)
    parser.add_argument("--seed", type=int)
    parser.add_argument("--actions", type=int, help="perform this many actions of the seed and stop")
    parser.add_argument("--replay", help="a JSON file of actions to perform")
    parser.add_argument("--shrink-minutes", type=float, default=10)
    parser.add_argument("--keep-going", action="store_true",
                        help="after a failure go on in a fresh program until the time is up")
    args = parser.parse_args()
    if not BIN or not os.path.exists(BIN):
        print("soak: LECTORIA_BIN is not set", file=sys.stderr)
        return 2
    # Ended from outside (CTest's timeout): the desktops and programs are stopped on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(3))
    cache = tempfile.mkdtemp(prefix="lectoria-soak-bibles-")
    try:
        bibles = make_bibles(cache)
        if args.replay:
            with open(args.replay) as f:
                actions = json.load(f)
            seed = None
            stream = iter(actions)
            deadline = None
            print(f"soak: replaying {len(actions)} actions from {args.replay}", flush=True)
        else:
            seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1, 2**31)
            print(f"soak: seed {seed}", flush=True)
            stream = action_stream(seed)
            if args.actions:
                stream = (a for a, _ in zip(stream, range(args.actions)))
            deadline = None if args.actions else time.monotonic() + args.minutes * 60
        started = time.monotonic()
        totals = {}
        failures = []  # (the actions since the program started, the failure)
        while True:
            done, counts, failure = execute(stream, bibles, deadline, log=lambda s: print(s, flush=True))
            for k, v in counts.items():
                totals[k] = totals.get(k, 0) + v
            if failure:
                failures.append((done, failure))
                report_failure(done, failure, seed, len(failures), totals.get("actions", 0))
            if not failure or not args.keep_going or args.replay or \
                    (deadline and time.monotonic() > deadline):
                break
            if not done:
                print("soak: a fresh program cannot even start: stopping", flush=True)
                break
            print("soak: going on in a fresh program", flush=True)
        took = time.monotonic() - started
        print(f"soak: {totals.get('actions', 0)} actions, {totals.get('restarts', 0)} restarts, "
              f"{totals.get('kills', 0)} kills, {totals.get('checks', 0)} checks, "
              f"{totals.get('messages', 0)} messages, {totals.get('slow', 0)} slow answers in {took:.0f} s; "
              f"{len(failures)} failures"
              + (f" ({', '.join(f.kind for _, f in failures)})" if failures else ""), flush=True)
        if not failures:
            return 0
        if args.shrink_minutes > 0:
            shrunk = set()
            for n, (done, failure) in enumerate(failures, 1):
                if failure.kind in shrunk or len(done) < 2:
                    continue
                shrunk.add(failure.kind)
                print(f"soak: shortening the {len(done)} actions of failure {n} (at most {args.shrink_minutes:g} "
                      "minutes)...", flush=True)
                short = shorten(done, failure.kind, bibles, args.shrink_minutes * 60)
                path = os.path.join(out_dir(), f"soak-{seed or 'replay'}-{n}-short.json")
                with open(path, "w") as f:
                    json.dump(short, f, indent=0)
                print(f"soak: {len(short)} actions still fail ({failure.kind}):")
                for a in short:
                    print(f"  {json.dumps(a)}")
                print(f"soak: replay: {replay_command()} --replay {path}", flush=True)
        return 1
    finally:
        shutil.rmtree(cache, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
