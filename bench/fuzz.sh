#!/usr/bin/env bash
# Builds a libFuzzer target with clang and runs it for a bounded time.
#
#   bench/fuzz.sh [seconds, default 600] [jobs, default 1] [target, default fuzz_leitor]
#
# Targets: fuzz_leitor (ticketing reader and record builders), fuzz_tabela
# (table loader), fuzz_revisao (the review's journal model). The build goes to build/fuzz (TARVO_FUZZ_BUILD to change
# it); each target's corpus grows in fuzz/corpus-run/TARGET (ignored by git),
# seeded from the fixture files. Findings (crash-*, leak-*, timeout-*) land
# in bench/out/fuzz/TARGET.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
segundos=${1:-600}
jobs=${2:-1}
alvo=${3:-fuzz_leitor}
build=${TARVO_FUZZ_BUILD:-$root/build/fuzz}
corpus=$root/fuzz/corpus-run/$alvo
achados=$root/bench/out/fuzz/$alvo

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVO_FUZZ=ON -DTARVO_GUI=OFF -DTARVO_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target "$alvo" >/dev/null

mkdir -p "$corpus" "$achados"
if [ -z "$(ls -A "$corpus")" ]; then
  i=0
  # The first byte chooses the piece size of the second reading, the kind
  # of table, or the filter and the kind of journal: table files are seeded
  # several ways.
  case "$alvo" in
  fuzz_leitor) padrao='tg*.txt' primeiros=('\x07') ;;
  *) padrao='*.crv' primeiros=('\x00' '\x01' '\x02' '\x07') ;;
  esac
  while IFS= read -r -d '' f; do
    for b in "${primeiros[@]}"; do
      { printf "$b"; cat "$f"; } >"$corpus/semente-$i"
      i=$((i + 1))
    done
  done < <(find "$root/tests/fixtures" -type f -iname "$padrao" -print0)
fi

cd "$achados"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
paralelo=()
if [ "$jobs" -gt 1 ]; then
  # Each job logs to fuzz-N.log here.
  paralelo=(-jobs="$jobs" -workers="$jobs")
fi
"$build/bin/$alvo" -max_total_time="$segundos" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 "${paralelo[@]}" "$corpus"
