#!/usr/bin/env bash
# Builds the libFuzzer targets of the SQL dialect, the Like matcher, the notes file, the OSIS reader
# and the reference reader with clang and runs them all at once, each for a bounded time
# (FUZZ_SECONDS, 60 by default) on a copy of its seeds in fuzz/corpus/; FUZZ_TARGETS names some
# of them ("FuzzReference") to build and run only those. The committed corpus is never written:
# each run works in a fresh temporary copy, and the new inputs it finds are merged into
# build-fuzz/corpus/<target>/ (or $LECTORIA_FUZZ_BUILD_DIR/corpus/), which the next run reads
# too. A finding fails the script and prints the fuzzer's report and the input that reproduces it
# (kept in build-fuzz/). With --build-only as its first argument it only builds.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LECTORIA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"

LECTORIA_FUZZ=1 "$root/scripts/install-deps.sh"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLECTORIA_FUZZ=ON >/dev/null
targets="${FUZZ_TARGETS:-FuzzLike FuzzCriterion FuzzStatement FuzzNotesFile FuzzOsis FuzzReference}"
# shellcheck disable=SC2086 # the names are separate words
cmake --build "$build" -j"$(nproc)" --target $targets
if [ "${1:-}" = --build-only ]; then
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pids=()
for target in $targets; do
  seeds="$root/fuzz/corpus/$(echo "${target#Fuzz}" | tr '[:upper:]' '[:lower:]')"
  kept="$build/corpus/$target"
  corpus="$work/$target"
  mkdir -p "$kept" "$corpus"
  rm -f "$build/$target"-*
  cp "$seeds"/* "$corpus"/
  cp -n "$kept"/* "$corpus"/ 2>/dev/null || true
  (cd "$build" && exec "./fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$build/$target-" "$corpus" >"$build/$target.log" 2>&1) &
  pids+=($!)
done

status=0
i=0
merges=()
for target in $targets; do
  log="$build/$target.log"
  if wait "${pids[$i]}"; then
    result="no finding"
    # What the run found that is new is kept for the next run, outside the repository.
    "$build/fuzz/$target" -merge=1 "$build/corpus/$target" "$work/$target" >"$build/$target.merge.log" 2>&1 &
    merges+=($!)
  else
    result="FINDING"
    status=1
  fi
  i=$((i + 1))
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
  echo "$target: ${runs:-?} inputs in ${seconds} s, $result"
  if [ "$result" = FINDING ]; then
    echo "---- $log (last 60 lines)"
    tail -n 60 "$log"
    for input in "$build/$target"-*; do
      [ -e "$input" ] || continue
      echo "---- reproducer: $input (replay: $build/fuzz/$target $input), as base64:"
      base64 "$input" | head -c 20000
      echo
    done
  fi
done
for pid in "${merges[@]}"; do
  wait "$pid" || true
done
exit $status
