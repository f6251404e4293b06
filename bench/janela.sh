#!/usr/bin/env bash
# Opens the accepted records view (offscreen) on the journal that
# bench/revisao.sh makes, loads it under each filter and prints how long
# each load took and the longest time the window's event loop was kept
# from running (the longest freeze a user could see).
#
#   bench/janela.sh [journal lines, default 1000000]
#
# The Release build of the program and of the benchmark goes to
# build/bench-janela (TARVO_BENCH_JANELA_BUILD to change it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linhas=${1:-1000000}
build=${TARVO_BENCH_JANELA_BUILD:-$root/build/bench-janela}
arvore=$root/bench/out/revisao-$linhas

if [ ! -f "$arvore/periodo" ]; then
  "$root/bench/revisao.sh" "$linhas" 1 >/dev/null
fi
cmake -S "$root/bench/janela" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 2 --target bench_janela_revisao >/dev/null
read -r inicio fim _ <"$arvore/periodo"
mkdir -p "$root/bench/out/runtime" && chmod 700 "$root/bench/out/runtime"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$root/bench/out/runtime" \
  "$build/bench_janela_revisao" --sistema "$arvore/sistema" --inicio "$inicio" --fim "$fim" \
  2> >(grep -v propagateSizeHints >&2)
