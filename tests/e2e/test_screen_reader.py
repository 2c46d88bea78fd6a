"""What a screen reader reads of the main window, through the AT-SPI registry on the desktop's
own session bus."""

import json
import os
import shutil
import signal
import subprocess
import unittest

from desktop import DesktopTest, wait_for

SYSTEM_PYTHON = "/usr/bin/python3"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
HERE = os.path.dirname(os.path.abspath(__file__))

# Roles that a user acts on: each must be read out with a name.
ACTED_ON = {"push button", "toggle button", "check box", "radio button", "combo box", "text",
            "password text", "spin button", "scroll bar", "slider", "list", "table", "tree",
            "tree table", "page tab", "menu item"}


def atspi_available():
    if not (os.path.exists(SYSTEM_PYTHON) and os.path.exists(BUS_LAUNCHER) and shutil.which("dbus-daemon")):
        return False
    return subprocess.run([SYSTEM_PYTHON, "-c", "import pyatspi"], capture_output=True).returncode == 0


@unittest.skipUnless(atspi_available(), "needs dbus-daemon, at-spi2-core and python3-pyatspi")
class ScreenReaderTest(DesktopTest):
    def setUp(self):
        super().setUp()
        # A session bus of this desktop's own, and the accessibility bus and registry on it.
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                    env=self.desktop.env, stdout=subprocess.PIPE, text=True,
                                    start_new_session=True)
        self.addCleanup(self.stop, self.bus)
        address = self.bus.stdout.readline().strip()
        self.assertTrue(address, "the session bus did not start")
        self.env = dict(self.desktop.env, DBUS_SESSION_BUS_ADDRESS=address)
        self.launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=self.env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                         start_new_session=True)
        self.addCleanup(self.stop, self.launcher)

    @staticmethod
    def stop(proc):
        try:
            os.killpg(proc.pid, signal.SIGTERM)  # the launcher's own bus and registry with it
        except ProcessLookupError:
            pass
        proc.wait(10)

    def tree(self):
        r = subprocess.run([SYSTEM_PYTHON, os.path.join(HERE, "atspi_tree.py"), "Lectoria"], env=self.env,
                           capture_output=True, text=True, timeout=30)
        return json.loads(r.stdout) if r.returncode == 0 and r.stdout.strip() else []

    def test_main_window_reads_out(self):
        app = self.launch(start=False, extra_env={
            "DBUS_SESSION_BUS_ADDRESS": self.env["DBUS_SESSION_BUS_ADDRESS"],
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        app.set_note(2, "Light on the first day")
        app.start()

        def main_window_read():
            nodes = self.tree()
            frames = [n for n in nodes if n["role"] == "frame" and n["name"].startswith("Lectoria [Genesis 1:1]")]
            return nodes if frames and any(n["name"] == "Your note" for n in nodes) else None

        nodes = wait_for(main_window_read, 20, "the main window to be read through AT-SPI")
        # A text box's own scroll bars and a drop-down list's list are parts of a named control.
        nameless = [n for n in nodes
                    if n["role"] in ACTED_ON and n["showing"] and not n["name"].strip()
                    and not (n["role"] == "scroll bar" and n["above"][-1:] == ["filler"])
                    and "combo box" not in n["above"]]
        self.assertEqual(nameless, [])

        def node(role, name):
            found = [n for n in nodes if n["role"] == role and n["name"] == name]
            self.assertTrue(found, f"no {role} named {name!r}")
            return found[0]

        self.assertIn("In the beginning God created the heaven and the earth.", node("text", "Page of verses")["text"])
        self.assertEqual(node("text", "Your note")["text"], "Light on the first day")
        self.assertEqual(node("push button", "Print")["description"], "Print")
        node("text", "Simple verse finder")
        node("scroll bar", "Place in the text")


if __name__ == "__main__":
    unittest.main()
