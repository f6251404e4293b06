#!/usr/bin/env bash
# Builds the libFuzzer target of the review's journal model with clang and
# runs it for a bounded time.
#
#   bench/fuzz-revisao.sh [seconds, default 600] [jobs, default 1]
#
# The build goes to build/fuzz (TARVO_FUZZ_BUILD to change it); the corpus
# grows in fuzz/corpus-run/revisao (ignored by git), seeded from the
# journals among the fixtures. Findings (crash-*, leak-*, timeout-*) land in
# bench/out/fuzz-revisao.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
segundos=${1:-600}
jobs=${2:-1}
build=${TARVO_FUZZ_BUILD:-$root/build/fuzz}
corpus=$root/fuzz/corpus-run/revisao
achados=$root/bench/out/fuzz-revisao

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVO_FUZZ=ON -DTARVO_GUI=OFF -DTARVO_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target fuzz_revisao >/dev/null

mkdir -p "$corpus" "$achados"
if [ -z "$(ls -A "$corpus")" ]; then
  i=0
  while IFS= read -r -d '' f; do
    # The first byte chooses the filter and the kind: each seed four ways.
    for b in '\x00' '\x01' '\x02' '\x07'; do
      { printf "$b"; cat "$f"; } >"$corpus/semente-$i"
      i=$((i + 1))
    done
  done < <(find "$root/tests/fixtures" -type f -name 'TVL_*.CRV' -print0)
  # Replies already stored, blank lines, a lone CR and a line without "|".
  printf '\x03%s\r\n\r\n%s|ACK|d|l|v|c|a|Ok\r%s\n' "$(printf 'P%.0s' {1..90})" \
    "$(printf '0%.0s' {1..85})" "$(printf '1%.0s' {1..84})0" >"$corpus/semente-$i"
fi

cd "$achados"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
paralelo=()
if [ "$jobs" -gt 1 ]; then
  paralelo=(-jobs="$jobs" -workers="$jobs")
fi
"$build/bin/fuzz_revisao" -max_total_time="$segundos" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 "${paralelo[@]}" "$corpus"
