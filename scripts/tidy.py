#!/usr/bin/env python3
"""Runs clang-tidy-14 (checks in .clang-tidy) over the sources of src/ and tools/, one process a
core, and fails on any finding.

Usage: scripts/tidy.py BUILD_DIR [FILE...]

It reads BUILD_DIR/compile_commands.json, which the build writes, so the moc output it includes
must be there: run it after a build. The files the moc and rcc generate and the sources of
tests/, bench/ and fuzz/ are left out, and only the headers of src/ and tools/ are reported. The
compile commands lose the precompiled header, which is GCC's and which clang cannot read: every
source includes what it uses. Only the reports of files with a finding are printed.
"""
import json
import os
import shlex
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TIDY = "clang-tidy-14"


def project_sources(build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    folders = tuple(os.path.join(ROOT, d) + os.sep for d in ("src", "tools"))
    kept = {}
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        if not path.startswith(folders) or "_autogen" in path:
            continue
        args = entry.get("arguments") or shlex.split(entry["command"])
        clean = args
        out = []
        i = 0
        while i < len(clean):
            arg = clean[i]
            # The precompiled header: "-include .../cmake_pch.hxx" and GCC's -Winvalid-pch.
            if arg == "-include" and i + 1 < len(clean) and "cmake_pch" in clean[i + 1]:
                i += 2
                continue
            if arg.startswith("-include") and "cmake_pch" in arg:
                i += 1
                continue
            if arg == "-Winvalid-pch":
                i += 1
                continue
            out.append(arg)
            i += 1
        # A source compiled into several targets (the fuzz build does, the normal build may)
        # is checked once.
        kept.setdefault(path, {"directory": entry["directory"], "file": path, "arguments": out})
    return kept


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    sources = project_sources(build)
    wanted = [os.path.abspath(f) for f in sys.argv[2:]]
    if wanted:
        sources = {p: e for p, e in sources.items() if p in wanted}
    if not sources:
        print("tidy: no sources of src/ or tools/ in the compile commands of " + build, file=sys.stderr)
        return 2
    database = os.path.join(build, "tidy")
    os.makedirs(database, exist_ok=True)
    with open(os.path.join(database, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(list(sources.values()), f, indent=1)

    header_filter = "^" + ROOT + "/(src|tools)/"

    def check(path):
        started = time.monotonic()
        proc = subprocess.run(
            [TIDY, "-p", database, "--quiet", "--header-filter=" + header_filter, path],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, cwd=ROOT)
        return path, proc.returncode, proc.stdout, time.monotonic() - started

    # The biggest files first, so that the run does not end on one of them alone.
    order = sorted(sources, key=lambda p: -os.path.getsize(p))
    started = time.monotonic()
    failed = []
    with ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0))) as pool:
        for path, code, output, _ in pool.map(check, order):
            if code != 0:
                failed.append(os.path.relpath(path, ROOT))
                # "N warnings generated." counts what the filters dropped: noise here.
                lines = [line for line in output.splitlines() if not line.endswith(" generated.")]
                print("\n".join(lines))
    took = time.monotonic() - started
    if failed:
        print(f"tidy: findings in {len(failed)} of {len(order)} files ({took:.0f} s): " + ", ".join(failed))
        return 1
    print(f"tidy: {len(order)} files, no finding ({took:.0f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
