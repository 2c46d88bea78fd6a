#!/usr/bin/env bash
# Builds the libFuzzer targets of the SQL dialect, the Like matcher, the notes file, the OSIS reader
# and the reference reader with clang and runs each for a bounded time (FUZZ_SECONDS, 60 by default);
# FUZZ_TARGETS names some of them ("FuzzReference") to build and run only those. New inputs go
# to build-fuzz/corpus/, never into the repository; a crash leaves its input in build-fuzz/ and
# fails the script.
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

status=0
for target in $targets; do
  seeds="$root/fuzz/corpus/$(echo "${target#Fuzz}" | tr '[:upper:]' '[:lower:]')"
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  log="$build/$target.log"
  if (cd "$build" && "./fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -print_final_stats=1 "$corpus" >"$log" 2>&1); then
    result="no finding"
  else
    result="FINDING (see $log)"
    status=1
  fi
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
  echo "$target: ${runs:-?} inputs in ${seconds} s, $result"
done
exit $status
