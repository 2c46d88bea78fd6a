"""Reading continuity on the real desktop: Back and Forward after a jump with the locator, by the
toolbar and by the keys, and a new start opening on the page of the last close."""

import unittest

from desktop import DesktopTest, wait_for


class ContinuityTest(DesktopTest):
    def wait_page(self, app, reference):
        wait_for(lambda: app.title() == f"Lectoria [{reference}] ", 10, f"the page of {reference}")

    def locate(self, app, book_button, reference):
        app.click("cmdMain2", "frmMain")
        wait_for(lambda: (app.window("frmChapterVerse", visible=True) or {}).get("active"), 10, "the locator")
        app.click(book_button, "frmChapterVerse", dx=7)
        app.click("cmdChoice0", "frmChapterVerse")
        wait_for(lambda: not app.window("frmChapterVerse", visible=True), 10, "the locator to close")
        self.wait_page(app, reference)

    def test_back_and_forward_after_a_locator_jump(self):
        app = self.launch()
        self.wait_page(app, "Genesis 1:1")
        self.assertFalse(app.control("cmdBack", "frmMain")["enabled"])
        app.click("SpinQueryForward", "frmMain")  # a step, not a jump
        self.wait_page(app, "Genesis 1:2")
        self.locate(app, "optBook42", "John 1:1")

        # Back on the toolbar returns to the page left, and Forward comes again.
        wait_for(lambda: app.control("cmdBack", "frmMain")["enabled"], 10, "Back to be offered")
        app.click("cmdBack", "frmMain")
        self.wait_page(app, "Genesis 1:2")
        wait_for(lambda: not app.control("cmdBack", "frmMain")["enabled"], 10, "nothing more behind")
        app.click("cmdForward", "frmMain")
        self.wait_page(app, "John 1:1")

        # The same with the keys, wherever the focus is in the window.
        app.focus_control("txtFind", "frmMain")
        app.key("alt+Left")
        self.wait_page(app, "Genesis 1:2")
        app.key("alt+Right")
        self.wait_page(app, "John 1:1")

    def test_a_new_start_opens_where_the_last_one_closed(self):
        app = self.launch()
        app.focus_control("txtFind", "frmMain")
        app.type("all things work together")
        app.key("Return")
        self.wait_page(app, "Romans 8:28")
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)

        app.start()
        self.wait_page(app, "Romans 8:28")
        self.assertEqual(app.text("txtFind", "frmMain"), "all things work together")
        # The find was a jump: Back returns to the first page.
        app.click("cmdBack", "frmMain")
        self.wait_page(app, "Genesis 1:1")

    def test_a_start_after_unquery_under_a_testament_opens_at_the_verse_of_the_close(self):
        # "UnQuery pages" reopens the whole Bible but leaves the testament list as it was: the
        # page may then show a verse outside the testament the list names.
        app = self.launch()
        app.click("cmbTestament", "frmMain")
        listed = lambda: any(w["visible"] and w["class"] == "QComboBoxPrivateContainer" for w in app.windows())
        wait_for(listed, 10, "the testament list")
        app.key("Home", "Down", "Down", "Return")
        self.wait_page(app, "Matthew 1:1")
        app.key("ctrl+a")  # UnQuery pages
        app.key("ctrl+g")
        wait_for(lambda: app.focus() == "txtReference", 10, "the reference box")
        app.type("Gen 1:3")
        app.key("Return")
        self.wait_page(app, "Genesis 1:3")
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)

        app.start()
        self.wait_page(app, "Genesis 1:3")

    def test_a_start_after_a_testament_chosen_in_query_mode_opens_at_the_verse_of_the_close(self):
        # A testament chosen during a query shows the testament's verses while query mode stays
        # on: the verse of the close may be no verse of the query.
        app = self.launch()
        app.key("ctrl+s")
        wait_for(lambda: (app.window("frmQuery", visible=True) or {}).get("active"), 10, "the query dialog")
        app.focus_control("txtQuery0", "frmQuery")
        app.type("Eden")
        app.click("cmdQuery0", "frmQuery")
        self.wait_page(app, "Genesis 2:8")
        if app.window("frmQuery", visible=True):
            app.click("cmdQuery2", "frmQuery")
            wait_for(lambda: not app.window("frmQuery", visible=True), 10, "the query dialog to close")
        app.click("cmbTestament", "frmMain")
        listed = lambda: any(w["visible"] and w["class"] == "QComboBoxPrivateContainer" for w in app.windows())
        wait_for(listed, 10, "the testament list")
        app.key("Home", "Down", "Return")
        self.wait_page(app, "Genesis 1:1")
        app.click("SpinQueryForward", "frmMain")
        self.wait_page(app, "Genesis 1:2")
        app.close_main_window()
        self.assertEqual(app.wait_exit(), 0)

        app.start()
        self.wait_page(app, "Genesis 1:2")
        # The testament's verses again, not the query's: the next step is the next verse.
        app.click("SpinQueryForward", "frmMain")
        self.wait_page(app, "Genesis 1:3")


if __name__ == "__main__":
    unittest.main()
