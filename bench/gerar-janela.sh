#!/usr/bin/env bash
# Runs a generation from the generation window (offscreen) and prints how
# live the windows stayed: the longest gap between the window thread's
# timer ticks (asked for every 5 ms), between the window's progress signals,
# and between moves of the progress bar while files are read, and the
# longest gap of the loop at the end (journals, summary and chart shown).
# Two runs: over a synthetic tree of N card uses, and over one ticketing file
# of about 1 GB. The goal is at most 100 ms for each gap.
#
#   bench/gerar-janela.sh [card uses of the tree, default 5000000]
#
# With TARVO_CAPTURAS=PASTA a third run, over the tree, saves the main window
# as PNG before, during and after the run, and with the chart shown.
# The Release build goes to build/bench-janela (TARVO_BENCH_JANELA_BUILD to
# change it), the trees to bench/out (both ignored by git).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usos=${1:-5000000}
build=${TARVO_BENCH_JANELA_BUILD:-$root/build/bench-janela}
out=$root/bench/out

cmake -S "$root/bench/janela" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 2 --target bench_janela_gerar tarvo-arvore >/dev/null
arvoreBin=$(find "$build" -name tarvo-arvore -type f -perm -u+x | head -1)

# arvore FOLDER ARGS...: makes the tree once; its period is in FOLDER/periodo.
arvore() {
  local destino=$1
  shift
  if [ ! -f "$destino/periodo" ]; then
    rm -rf "$destino"
    echo "gerando $destino ..."
    "$arvoreBin" --destino "$destino" --semente 42 "$@" >"$destino.periodo.tmp"
    mv "$destino.periodo.tmp" "$destino/periodo"
  fi
}

mkdir -p "$out/runtime" && chmod 700 "$out/runtime"
roda() { # FOLDER [capturas]
  local destino=$1 capturas=${2:-}
  read -r inicio fim arquivos <"$destino/periodo"
  bytes=$(find "$destino/origem" -type f -iname 'tg*.txt' -printf '%s\n' | awk '{s+=$1} END {print s}')
  echo "== $(basename "$destino"): $arquivos arquivo(s), $((bytes / 1048576)) MiB, período $inicio a $fim"
  # No journal before the run: nothing for the chart to count meanwhile.
  rm -f "$destino"/saida/*.CRV
  local extra=()
  [ -n "$capturas" ] && mkdir -p "$capturas" && extra=(--capturas "$capturas")
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$out/runtime" \
    "$build/bench_janela_gerar" --sistema "$destino/sistema" --origem "$destino/origem" \
    --inicio "$inicio" --fim "$fim" "${extra[@]}" 2> >(grep -v propagateSizeHints >&2)
}

arvore "$out/arvore-$usos" --usos "$usos"
# One file: more card uses a file than the tree has.
arvore "$out/arquivo-1g" --usos 5000000 --usos-por-arquivo 20000000
roda "$out/arvore-$usos"
roda "$out/arquivo-1g"
# The screenshots stop the loop while they are taken: a run of their own.
if [ -n "${TARVO_CAPTURAS:-}" ]; then
  roda "$out/arvore-$usos" "$TARVO_CAPTURAS"
fi
