#!/usr/bin/env bash
# Kills `tarvo-cli gerar` at random moments while it replaces a period's
# journals, and checks the pair after each kill: both journals must be the
# earlier run's or both the new run's, each one whole, once the next command
# on the period has run (it finishes a replacement that was decided).
#
#   bench/kill.sh [kills, default 100] [card uses per tree, default 300000]
#
# Two trees of different seeds give two distinct pairs for the same period;
# each round generates the period from the other tree over the pair in place.
# The Release build goes to build/bench (TARVO_BENCH_BUILD to change it), the
# trees and journals to bench/out/kill. Exits non-zero on any mixed or torn
# pair, or on files left over after the next command.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mortes=${1:-100}
usos=${2:-300000}
build=${TARVO_BENCH_BUILD:-$root/build/bench}
out=$root/bench/out/kill

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF \
  -DTARVO_GUI=OFF >/dev/null
cmake --build "$build" -j 2 --target tarvo-cli tarvo-arvore >/dev/null
cli=$build/bin/tarvo-cli

rm -rf "$out"
mkdir -p "$out"
"$build/bin/tarvo-arvore" --destino "$out/a" --usos "$usos" --semente 1 >"$out/periodo"
"$build/bin/tarvo-arvore" --destino "$out/b" --usos "$usos" --semente 2 >/dev/null
read -r inicio fim _ <"$out/periodo"
sistema=$out/a/sistema
saida=$out/a/saida
ini=$(echo "$inicio" | awk -F/ '{print $3$2$1}')
f=$(echo "$fim" | awk -F/ '{print $3$2$1}')
aceitos=$saida/TVL_ACEITOS_${ini}_${f}.CRV
rejeitados=$saida/TVL_REJEITADOS_${ini}_${f}.CRV

gerar() { # origin tree, then extra arguments
  local arvore=$1
  shift
  # exec: run in the background, the function's process is tarvo-cli itself,
  # so that the kill reaches it.
  exec "$cli" gerar --sistema "$sistema" --origem "$out/$arvore/origem" --inicio "$inicio" \
    --fim "$fim" "$@"
}
par() { echo "$(md5sum <"$aceitos" | cut -c1-32) $(md5sum <"$rejeitados" | cut -c1-32)"; }

# The two reference pairs, and how long a whole run takes.
(gerar b --reprocessar >/dev/null 2>&1)
parB=$(par)
t0=$(date +%s.%N)
(gerar a --reprocessar >/dev/null 2>&1)
t1=$(date +%s.%N)
parA=$(par)
duracao=$(echo "$t1 - $t0" | bc -l)
[ "$parA" != "$parB" ] || {
  echo "as duas árvores dão o mesmo par" >&2
  exit 1
}
printf 'período %s a %s; uma geração leva %.2f s; %d mortes\n' "$inicio" "$fim" "$duracao" "$mortes"

atual=a
velhos=0
novos=0
misturados=0
sobras=0
for i in $(seq 1 "$mortes"); do
  outra=$([ "$atual" = a ] && echo b || echo a)
  # A moment anywhere in the run, its last sync and renames included, and
  # now and then after its end (a run under load takes longer than the
  # measured one).
  espera=$(awk -v d="$duracao" -v r="$RANDOM" 'BEGIN { printf "%.3f", d * 1.6 * r / 32767 }')
  gerar "$outra" --reprocessar >/dev/null 2>&1 &
  pid=$!
  sleep "$espera"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # The next command on the period: it finishes or clears what the kill left.
  (gerar "$outra" >/dev/null 2>&1) || true
  agora=$(par)
  if [ "$agora" = "$parA" ] || [ "$agora" = "$parB" ]; then
    novo=$([ "$agora" = "$parA" ] && echo a || echo b)
    if [ "$novo" = "$atual" ]; then velhos=$((velhos + 1)); else novos=$((novos + 1)); fi
    atual=$novo
  else
    misturados=$((misturados + 1))
    echo "morte $i após ${espera}s: par misturado ou arquivo partido: $agora" >&2
  fi
  resto=$(find "$saida" -name '*.novo' -o -name '*.troca' -o -name '*.lock' | wc -l)
  if [ "$resto" -ne 0 ]; then
    sobras=$((sobras + 1))
    echo "morte $i após ${espera}s: sobraram $(ls "$saida")" >&2
  fi
done
echo "pares antigos: $velhos; pares novos: $novos; misturados ou partidos: $misturados; sobras: $sobras"
[ "$misturados" -eq 0 ] && [ "$sobras" -eq 0 ]
