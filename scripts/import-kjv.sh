#!/bin/sh
# Maintainers only: regenerates data/kjv.tsv.gz and data/kjv-words.tsv.gz (the words of each
# verse with their Strong's numbers) from the installed SWORD module engKJV2006eb
# (Debian packages sword-text-kjv and libsword-utils).
#
#   scripts/import-kjv.sh [build folder]
#
# The build folder (default: build) must hold a built lectoria-import; it is built there if not.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}

command -v mod2imp >/dev/null 2>&1 || {
    echo "import-kjv.sh: mod2imp not found (install libsword-utils and sword-text-kjv)" >&2
    exit 1
}
if [ ! -x "$build/tools/lectoria-import" ]; then
    [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build"
    cmake --build "$build" --target lectoria-import
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# With its markup: the plain export (-s) drops the canonical Psalm titles.
mod2imp engKJV2006eb >"$work/kjv.imp"
"$build/tools/lectoria-import" --from-imp "$work/kjv.imp" --out "$work/kjv.tsv" --words "$work/kjv-words.tsv"
gzip -9 -n -c "$work/kjv.tsv" >"$work/kjv.tsv.gz"
gzip -9 -n -c "$work/kjv-words.tsv" >"$work/kjv-words.tsv.gz"
mv "$work/kjv.tsv.gz" "$root/data/kjv.tsv.gz"
mv "$work/kjv-words.tsv.gz" "$root/data/kjv-words.tsv.gz"
echo "wrote $root/data/kjv.tsv.gz ($(wc -l <"$work/kjv.tsv") verses)"
echo "wrote $root/data/kjv-words.tsv.gz ($(wc -l <"$work/kjv-words.tsv") verses with words)"
