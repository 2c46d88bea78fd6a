#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer that its own layer may not use.

Every folder right under src/ is a layer; LAYERS says which other layers each one may include.
The arrows point one way:

    platform   store
        ^        ^
        +-- app -+
             ^
           reader
             ^
    search  output  options  help  study
             ^
           main

The main window's own header (reader/frmMain.h) is for reader/ and main/ only: the other windows
see the main window through reader/ReaderWindow.h.

Usage: check_layers.py SRC_DIR [STAMP]. Prints one line per include against the arrows and exits
with 1; with none, touches STAMP (when given) and exits with 0.
"""

import pathlib
import re
import sys

BELOW_WINDOWS = {"reader", "app", "store", "platform"}

# Each layer and the layers it may include besides itself.
LAYERS = {
    "platform": set(),
    "store": set(),
    "app": {"store", "platform"},
    "reader": {"app", "store", "platform"},
    "search": BELOW_WINDOWS,
    "output": BELOW_WINDOWS,
    "options": BELOW_WINDOWS,
    "help": BELOW_WINDOWS,
    "study": BELOW_WINDOWS,
    "main": {"reader", "app", "store", "platform", "search", "output", "options", "help", "study"},
}

# Headers that only some layers may include, though their layer is below: the main window's own
# header is for its layer and the composition root; the other windows see it as a ReaderWindow.
RESTRICTED = {
    "reader/frmMain.h": ({"reader", "main"}, "the other windows see the main window through reader/ReaderWindow.h"),
}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def layer_of(path, src):
    """The layer of a file inside src, or None for one outside it."""
    try:
        return path.resolve().relative_to(src).parts[0]
    except (ValueError, IndexError):
        return None


def included_layer(name, including, src):
    """The layer of the header that `#include name` in file `including` names, or None."""
    beside = including.parent / name
    if beside.exists():
        return layer_of(beside, src)
    first = pathlib.PurePosixPath(name).parts[0]
    return first if first in LAYERS else None


def included_path(name, including, src):
    """The path inside src of the header that `#include name` in file `including` names."""
    beside = including.parent / name
    if beside.exists():
        try:
            return beside.resolve().relative_to(src).as_posix()
        except ValueError:
            return None
    return pathlib.PurePosixPath(name).as_posix()


def rule(layer):
    allowed = sorted(LAYERS[layer])
    return f"{layer}/ may include {', '.join(allowed) if allowed else 'nothing but itself'}"


def violations(given):
    src = given.resolve()
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        own = layer_of(path, src)
        shown = given / path.relative_to(src)
        if own not in LAYERS:
            found.append(f"{shown}: error: {own}/ is no layer; add it to LAYERS in {__file__}")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            other = included_layer(match.group(1), path, src)
            if other is not None and other != own and other not in LAYERS[own]:
                found.append(f'{shown}:{number}: error: includes "{match.group(1)}" of {other}/; '
                             f"against the layers, {rule(own)}")
                continue
            restricted = RESTRICTED.get(included_path(match.group(1), path, src))
            if restricted is not None and own not in restricted[0]:
                found.append(f'{shown}:{number}: error: includes "{match.group(1)}"; only '
                             f"{', '.join(sorted(restricted[0]))} may include it: {restricted[1]}")
    return found


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    found = violations(pathlib.Path(argv[1]))
    for line in found:
        print(line, file=sys.stderr)
    if found:
        return 1
    if len(argv) == 3:
        pathlib.Path(argv[2]).touch()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
