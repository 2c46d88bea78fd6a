"""Prints, as JSON, what a screen reader reads of one application through AT-SPI: every
accessible object of the application named on the command line, with its role, name,
description, text, whether it is showing, and the roles of the objects above it.

Run with the system's Python, which has pyatspi (python3-pyatspi), on the session bus given by
DBUS_SESSION_BUS_ADDRESS. Prints [] while the application is not (yet) registered."""

import json
import sys

import pyatspi


def walk(acc, above, out, depth=0):
    try:
        entry = {"role": acc.getRoleName(), "name": acc.name or "", "description": acc.description or "",
                 "showing": acc.getState().contains(pyatspi.STATE_SHOWING), "above": above}
    except Exception:
        return
    try:
        text = acc.queryText()
        entry["text"] = text.getText(0, text.characterCount)
    except NotImplementedError:
        pass
    except Exception:
        pass
    out.append(entry)
    if depth < 30:
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None:
                walk(child, above + [entry["role"]], out, depth + 1)


def main():
    wanted = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    out = []
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == wanted:
            walk(app, [], out)
    print(json.dumps(out))


if __name__ == "__main__":
    main()
