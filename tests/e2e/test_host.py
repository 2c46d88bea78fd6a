"""Host services on the real desktop: the real font chooser."""

import unittest

from desktop import DesktopTest, wait_for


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

        app.desktop.xdotool("windowactivate", "--sync", app.x_window_of("frmMain"))
        app.key("alt+F4")
        self.assertEqual(app.wait_exit(), 0)
        values = settings_values(app)
        self.assertEqual(values.get("MainFontName"), "MS Sans Serif")
        for key, value in {"MainBold": -1, "MainFontSize": 9.75, "MainItalic": 0, "MainUnderline": 0,
                           "MainColor": 8388608}.items():
            self.assertEqual(float(values.get(key, "nan")), value, key)


if __name__ == "__main__":
    unittest.main()
