"""The report's preview window: its pages, their count, paging and zoom, as a user works them."""

import unittest

from desktop import DesktopTest, wait_for

# A page of 21 verses in 20 point type with a one-inch margin: a report of several pages.
SETTINGS = """[Lectoria]
VersesPerPage=20
PrintFontSize=20
PrintPaperMarginSize=0
OptionNumPagesToPrint=0
"""


def wait_settled(app, name, timeout=10):
    """Waits until the window `name` is shown, active and keeps its place."""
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


class PreviewTest(DesktopTest):
    def open_preview(self, app):
        app.click("cmdMain0")  # the toolbar's Print button
        wait_settled(app, "frmPrintSetup")
        app.click("cmdPrint", "frmPrintSetup")
        wait_settled(app, "ReportPreview", 30)

    def page_shown(self, app):
        return app.text("txtPage", "ReportPreview")

    def test_pages_are_counted_paged_and_zoomed(self):
        app = self.launch(settings=SETTINGS)
        self.open_preview(app)
        count = app.text("lblPages", "ReportPreview")
        self.assertRegex(count, r"^of \d+$")
        pages = int(count.split()[1])
        self.assertGreater(pages, 2)
        self.assertEqual(self.page_shown(app), "1")
        # Fitted to the window, the page needs no scroll bar.
        self.assertFalse(app.control("pageScrollDown", "ReportPreview")["visible"])

        app.click("cmdLast", "ReportPreview")
        wait_for(lambda: self.page_shown(app) == str(pages), 10, "the last page")
        app.click("cmdPrevious", "ReportPreview")
        wait_for(lambda: self.page_shown(app) == str(pages - 1), 10, "the page before the last")
        app.click("cmdFirst", "ReportPreview")
        wait_for(lambda: self.page_shown(app) == "1", 10, "the first page")

        # A page number typed into the page box, then Enter.
        app.focus_control("txtPage", "ReportPreview")
        app.key("ctrl+a")
        app.type("2")
        app.key("Return")
        wait_for(lambda: self.page_shown(app) == "2", 10, "page 2")

        # Zoomed in past the window, the page scrolls down and across; the count stays.
        for _ in range(8):
            app.click("cmdZoomIn", "ReportPreview")
        wait_for(lambda: app.control("pageScrollDown", "ReportPreview")["visible"], 10, "a scroll bar")
        self.assertGreater(app.control("pageScrollDown", "ReportPreview")["max"], 0)
        self.assertGreater(app.control("pageScrollAcross", "ReportPreview")["max"], 0)
        self.assertEqual(app.text("lblPages", "ReportPreview"), count)
        self.assertEqual(self.page_shown(app), "2")
        for _ in range(8):
            app.click("cmdZoomOut", "ReportPreview")
        wait_for(lambda: not app.control("pageScrollDown", "ReportPreview")["visible"], 10,
                 "the page to fit again")

        app.click("cmdClose", "ReportPreview")
        wait_for(lambda: not app.window("ReportPreview", visible=True), 10, "the preview to close")


if __name__ == "__main__":
    unittest.main()
