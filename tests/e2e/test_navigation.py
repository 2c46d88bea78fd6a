"""Moving through the verses with the mouse and the keyboard: the spin button at either end, the
scroll bar in query mode and from the keyboard, the testament list, and the scroll bar that
follows the page after a jump."""

import unittest

from desktop import DesktopTest, holds_for, wait_for

FIRST = "Lectoria [Genesis 1:1] "


class NavigationTest(DesktopTest):

    # -- helpers -------------------------------------------------------------------------------

    def wait_title(self, app, title):
        return wait_for(lambda: app.title() == title, 10, f"the caption {title!r}")

    def wait_one_message(self, app, text):
        """Waits for a message box, checks that it is the only one and says `text`, and closes
        it with the Return key once it has the focus."""
        boxes = wait_for(app.message_boxes, 10, "a message box")
        self.assertEqual([b["text"] for b in boxes], [text])
        wait_for(lambda: any(b["active"] for b in app.message_boxes()), 10, "the message box to take the focus")
        app.close_message()
        wait_for(lambda: not app.message_boxes(), 10, "the message box to close")

    def focus_scroll_bar(self, app):
        """Takes the keyboard focus to the scroll bar with the Tab key, from the find box."""
        app.focus_control("txtFind")
        for _ in range(8):
            before = app.focus()
            app.key("Tab")
            wait_for(lambda: app.focus() != before, 5, "Tab to move the focus")
            if app.focus() == "scrMain":
                return
            # The note box keeps a Tab as text: the scroll bar lies before it or nowhere.
            self.assertNotEqual(app.focus(), "txtNote", "the Tab key passed the scroll bar by")
        self.fail("the Tab key never reached the scroll bar")

    def wait_dialog(self, app, name):
        """Waits until the dialog `name` is the active window and stands still (it is centred
        once shown), so that a click lands where the probe says."""
        def settled():
            w = app.window(name, visible=True)
            if not w or not w["active"] or not app.x_window_of(name):
                return False
            place = (w["x"], w["y"])
            return holds_for(lambda: (app.window(name)["x"], app.window(name)["y"]) == place, 0.3)
        wait_for(settled, 10, f"the dialog {name} to be shown and active")

    def activate_main_window(self, app):
        """Makes the main window the active one, so that clicks land on it."""
        wid = wait_for(lambda: app.desktop.run(["xdotool", "search", "--all", "--pid", str(app.proc.pid),
                                                "--name", "^Lectoria \\["], check=False).split(), 10,
                       "the main window's X window")[0]
        app.desktop.xdotool("windowactivate", "--sync", wid)
        shown = lambda: app.x_window_of("frmMain") and app.state()["active"] == "frmMain"
        # The window manager takes a moment to bring it back; clicks wait until it stays shown.
        wait_for(lambda: shown() and holds_for(shown, 0.5), 10, "the main window to be shown and active")

    def click_bar_arrow(self, app, down):
        bar = app.control("scrMain")
        app.click("scrMain", dy=bar["h"] - 4 if down else 4)

    def pick_testament(self, app, moves):
        """Opens the testament list with the mouse and picks the entry `moves` below the one
        shown with the arrow keys and Return."""
        app.click("cmbTestament")
        wait_for(lambda: any(w["class"] == "QComboBoxPrivateContainer" for w in app.windows()), 10,
                 "the testament list to open")
        if moves:
            app.key(*["Down"] * moves)
        app.key("Return")
        wait_for(lambda: not any(w["class"] == "QComboBoxPrivateContainer" for w in app.windows()), 10,
                 "the testament list to close")

    def hold_spin_arrow(self, app, arrow, text):
        """Holds a spin arrow down for longer than any repeat delay, then lets go: one message,
        and nothing more after it is closed."""
        memory = app.memory_kb()
        app.press(arrow)
        try:
            self.assertTrue(holds_for(lambda: len(app.message_boxes()) <= 1, 1.5),
                            "messages stacked up while the arrow was held")
        finally:
            app.release()
        self.wait_one_message(app, text)
        self.assertTrue(holds_for(lambda: not app.message_boxes(), 1.0), "another message came")
        self.assertLess(app.memory_kb(), memory + 20000)

    # -- scenarios -----------------------------------------------------------------------------

    def test_back_arrow_held_on_the_first_verse_gives_one_message(self):
        app = self.launch()
        self.assertEqual(app.title(), FIRST)
        self.hold_spin_arrow(app, "SpinQueryBack", "You are at the beginning")
        self.assertEqual(app.title(), FIRST)
        # A second press gives a second message.
        app.click("SpinQueryBack")
        self.wait_one_message(app, "You are at the beginning")

    def test_forward_arrow_held_on_the_last_verse_gives_one_message(self):
        app = self.launch()
        self.focus_scroll_bar(app)
        app.key("End")
        self.wait_title(app, "Lectoria [Revelation 22:16] ")
        for verse in range(17, 22):
            app.click("SpinQueryForward")
            self.wait_title(app, f"Lectoria [Revelation 22:{verse}] ")
        self.hold_spin_arrow(app, "SpinQueryForward", "There are no more verses")
        self.assertEqual(app.title(), "Lectoria [Revelation 22:21] ")

    def test_one_refusal_for_each_click_on_the_bar_in_query_mode(self):
        app = self.launch()
        app.key("ctrl+s")
        self.wait_dialog(app, "frmQuery")
        app.focus_control("txtQuery0", "frmQuery")
        app.type("faith")
        app.key("Return")
        wait_for(lambda: not app.window("frmQuery", visible=True) and app.title() != FIRST, 20,
                 "the query's first page")
        self.activate_main_window(app)
        page = app.text("txtMain")
        refusal = ("In a query you can't use this control. Instead use the big black arrows on top. "
                   "To turn off the query, choose the button seventh from the left.")
        for clicks in (1, 2):
            self.click_bar_arrow(app, down=True)
            wait_for(app.message_boxes, 10, "the refusal")
            self.assertTrue(holds_for(lambda: len(app.message_boxes()) == 1, 1.5),
                            "refusals stacked up after one click")
            self.wait_one_message(app, refusal)
            self.assertTrue(holds_for(lambda: not app.message_boxes(), 1.0), "another refusal came")
        self.assertEqual(app.text("txtMain"), page)

    def test_choosing_the_testament_shown_keeps_the_page(self):
        app = self.launch()
        for verse in (2, 3, 4):
            app.click("SpinQueryForward")
            self.wait_title(app, f"Lectoria [Genesis 1:{verse}] ")
        self.pick_testament(app, 0)  # "Entire Bible" again
        self.assertTrue(holds_for(lambda: app.title() == "Lectoria [Genesis 1:4] ", 1.0),
                        "choosing the entry shown moved the page")
        self.pick_testament(app, 2)  # "Only New Test."
        self.wait_title(app, "Lectoria [Matthew 1:1] ")
        app.click("SpinQueryForward")
        self.wait_title(app, "Lectoria [Matthew 1:2] ")
        self.pick_testament(app, 0)  # "Only New Test." again
        self.assertTrue(holds_for(lambda: app.title() == "Lectoria [Matthew 1:2] ", 1.0),
                        "choosing the entry shown moved the page")
        self.assertEqual(app.control("cmbTestament")["index"], 2)

    def test_scroll_bar_from_the_keyboard(self):
        app = self.launch()
        self.focus_scroll_bar(app)
        app.key("Down")
        self.wait_title(app, "Lectoria [Genesis 1:2] ")
        self.assertEqual(app.control("scrMain")["value"], 3)
        app.key("Page_Down")
        self.wait_title(app, "Lectoria [Genesis 1:7] ")
        self.assertEqual(app.control("scrMain")["value"], 8)
        app.key("Up")  # back eleven rows from 7: as far as the first verse
        self.wait_title(app, FIRST)
        self.assertEqual(app.control("scrMain")["value"], 2)
        self.assertEqual(app.focus(), "scrMain")

    def test_bar_follows_a_jump_to_romans(self):
        app = self.launch()
        app.click("cmdMain2")
        self.wait_dialog(app, "frmChapterVerse")
        app.click("optBook44", "frmChapterVerse")
        app.click("cmdChoice0", "frmChapterVerse")
        self.wait_title(app, "Lectoria [Romans 1:1] ")
        wait_for(lambda: not app.window("frmChapterVerse", visible=True), 10, "the locator to close")
        self.activate_main_window(app)
        self.click_bar_arrow(app, down=True)
        self.wait_title(app, "Lectoria [Romans 1:2] ")
        self.click_bar_arrow(app, down=False)  # back eleven rows from Romans 1:1
        self.wait_title(app, "Lectoria [Acts 28:21] ")

    def test_leaving_the_index_keeps_the_place_for_the_next_step_and_find(self):
        app = self.launch()
        app.focus_control("txtFind")
        app.type("my shepherd")
        app.key("Return")
        self.wait_title(app, "Lectoria [Psalms 23:1] ")
        for leave in ("exit", "escape"):
            app.key("ctrl+i")
            wait_for(lambda: app.window("frmIndex", visible=True) and not app.window("frmWorking", visible=True)
                     and app.control("lstIndex", "frmIndex")["count"] > 0, 30, "the index window")
            if leave == "exit":
                app.click("CmdIndex0", "frmIndex")
            else:
                wait_for(lambda: app.window("frmIndex")["active"], 10, "the index to be active")
                app.key("Escape")
            wait_for(lambda: app.window("frmMain", visible=True) and not app.window("frmIndex", visible=True), 15,
                     "the main window again")
            self.wait_title(app, "Lectoria [Psalms 23:1] ")
        # The next step and the next find go on from the page shown, not from Genesis.
        app.click("SpinQueryForward")
        self.wait_title(app, "Lectoria [Psalms 23:2] ")
        app.focus_control("txtFind")
        app.key("End", "shift+Home")
        app.type("the LORD")
        app.key("Return")
        self.wait_title(app, "Lectoria [Psalms 23:6] ")


if __name__ == "__main__":
    unittest.main()
