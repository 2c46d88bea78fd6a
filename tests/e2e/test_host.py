"""Host services on the real desktop: the real font chooser, the real mail launcher."""

import os
import shutil
import tempfile
import unittest

from desktop import DesktopTest, holds_for, wait_for


def settings_values(app):
    """The [Lectoria] section of the settings file as a dictionary."""
    values = {}
    section = None
    for line in app.settings_text().splitlines():
        line = line.strip()
        if line.startswith("["):
            section = line
        elif section == "[Lectoria]" and "=" in line:
            key, value = line.split("=", 1)
            values[key.strip()] = value.strip().strip('"')
    return values


def top_window_of_class(app, cls):
    for w in app.windows():
        if w["class"] == cls:
            return w
    return None


def wait_settled(app, name, timeout=10):
    """Waits until the window `name` is shown, active and keeps its place (the window manager
    has placed it), so that clicks land where the probe says its controls are."""
    last = {}

    def settled():
        w = app.window(name, visible=True)
        if not w or not w["active"]:
            return False
        place = (w["x"], w["y"], w["w"], w["h"])
        still = last.get("place") == place
        last["place"] = place
        return still

    wait_for(settled, timeout, f"{name} to settle", interval=0.15)


def path_without(*programs):
    """A folder that holds every program of /usr/bin except `programs`: a PATH for a system
    without them."""
    folder = tempfile.mkdtemp(prefix="lectoria-path-")
    for name in os.listdir("/usr/bin"):
        if name not in programs:
            os.symlink(os.path.join("/usr/bin", name), os.path.join(folder, name))
    return folder


class FontChooserTest(DesktopTest):
    def test_ok_without_a_change_keeps_the_font(self):
        app = self.launch(settings="[Lectoria]\nMainBold=-1\nMainFontSize=9.75\nMainColor=8388608\n")
        app.click("cmdMain9")  # the toolbar's Options button
        wait_settled(app, "frmOptions")

        def open_chooser():
            app.click("cmdFontStyle0", "frmOptions")
            return wait_for(lambda: top_window_of_class(app, "QFontDialog"), 10, "the font chooser")

        # It opens on the face that "MS Sans Serif" is drawn in, in bold.
        chooser = open_chooser()
        self.assertTrue(chooser["font"]["family"].startswith("Nimbus Sans"), chooser["font"])
        self.assertEqual(chooser["font"]["style"], "Bold")
        self.assertTrue(chooser["font"]["bold"])
        app.key("Return")
        wait_for(lambda: top_window_of_class(app, "QColorDialog"), 10, "the colour chooser")
        app.key("Return")
        wait_for(lambda: not top_window_of_class(app, "QColorDialog"), 10, "the colour chooser to close")
        app.click("cdmOption0", "frmOptions")
        wait_for(lambda: not app.window("frmOptions", visible=True), 10, "the options dialog to close")

        # The dialog, opened again, offers the same font.
        app.click("cmdMain9")
        wait_settled(app, "frmOptions")
        chooser = open_chooser()
        self.assertTrue(chooser["font"]["family"].startswith("Nimbus Sans"), chooser["font"])
        self.assertEqual(chooser["font"]["style"], "Bold")
        app.key("Escape")
        wait_for(lambda: not top_window_of_class(app, "QFontDialog"), 10, "the font chooser to close")
        app.click("cdmOption1", "frmOptions")
        wait_for(lambda: not app.window("frmOptions", visible=True), 10, "the options dialog to close")

        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)
        values = settings_values(app)
        self.assertEqual(values.get("MainFontName"), "MS Sans Serif")
        for key, value in {"MainBold": -1, "MainFontSize": 9.75, "MainItalic": 0, "MainUnderline": 0,
                           "MainColor": 8388608}.items():
            self.assertEqual(float(values.get(key, "nan")), value, key)


class MailTest(DesktopTest):
    def mail_from_preview(self, app):
        app.click("cmdMain0")  # the toolbar's Print button
        wait_settled(app, "frmPrintSetup")
        app.click("cmdPrint", "frmPrintSetup")
        wait_settled(app, "ReportPreview", 30)
        app.click("cmdMail", "ReportPreview")

    def assert_failure_told(self, app):
        # The launcher gives up after trying every program it knows: that takes a few seconds.
        box = wait_for(lambda: app.message_boxes(), 60, "a message that the mail failed")[0]
        self.assertTrue(box["text"].startswith("Error in Output Attempt: \n\n"), box["text"])
        self.assertIn("small brown suitcase", box["text"])
        wait_for(lambda: app.message_boxes()[0]["active"], 10, "the message to take the focus")
        app.close_message()
        wait_for(lambda: not app.message_boxes(), 10, "the message to close")
        self.assertTrue(holds_for(lambda: not app.message_boxes(), 1.0))  # and no second one
        self.assertTrue(app.window("ReportPreview", visible=True))

    def test_no_mail_program_is_told(self):
        # The desktop has xdg-email but no mail program.
        app = self.launch()
        self.mail_from_preview(app)
        self.assert_failure_told(app)

    def test_no_mail_program_is_told_without_xdg_email(self):
        for missing in (("xdg-email",), ("xdg-email", "xdg-open")):
            with self.subTest(missing=missing):
                folder = path_without(*missing)
                self.addCleanup(shutil.rmtree, folder, True)
                app = self.launch(extra_env={"PATH": folder})
                self.mail_from_preview(app)
                self.assert_failure_told(app)
                app.kill()


if __name__ == "__main__":
    unittest.main()
