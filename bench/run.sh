#!/usr/bin/env bash
# Times `tarvo-cli gerar` against the machine's limit, `cat` of the same TG
# files into one file, on one synthetic tree, several times in one run.
# Prints each round, the median ratio (gerar / cat) and the peak resident
# memory of tarvo-cli.
#
#   bench/run.sh [card uses, default 1000000] [rounds, default 5]
#
# The Release build goes to build/bench, the tree and outputs to bench/out
# (both ignored by git). Set TARVO_BENCH_BUILD to use another build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usos=${1:-1000000}
rodadas=${2:-5}
build=${TARVO_BENCH_BUILD:-$root/build/bench}
out=$root/bench/out
arvore=$out/arvore-$usos

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF \
  -DTARVO_GUI=OFF >/dev/null
cmake --build "$build" -j 2 --target tarvo-cli tarvo-arvore >/dev/null
cli=$build/bin/tarvo-cli

mkdir -p "$out"
if [ ! -f "$arvore/periodo" ]; then
  rm -rf "$arvore"
  echo "gerando árvore de $usos usos de cartão em $arvore ..."
  "$build/bin/tarvo-arvore" --destino "$arvore" --usos "$usos" --semente 42 >"$arvore.periodo.tmp"
  mv "$arvore.periodo.tmp" "$arvore/periodo"
fi
read -r inicio fim arquivos <"$arvore/periodo"
lista=$out/lista-$usos
(cd "$arvore/origem" && find . -type f -iname 'tg*.txt' -print0 | sort -z) >"$lista"
bytes=$(cd "$arvore/origem" && xargs -0 cat <"$lista" | wc -c)
echo "árvore: $arquivos arquivos, $usos usos de cartão, $((bytes / 1048576)) MiB; período $inicio a $fim"

agora() { date +%s.%N; }
mediana() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
razoes=()
razoesSync=()
picos=()
for i in $(seq 1 "$rodadas"); do
  # Every output starts absent, so that no run pays for freeing another's.
  rm -f "$out/cat.out" "$arvore"/saida/*.CRV
  sync
  t0=$(agora)
  (cd "$arvore/origem" && xargs -0 cat <"$lista" >"$out/cat.out")
  t1=$(agora)
  # The journals reach the disk before gerar ends (a safe replace); the
  # same for cat's output gives the second reference.
  sync -d "$out/cat.out"
  t2=$(agora)
  sync
  t3=$(agora)
  /usr/bin/time -v -o "$out/time.txt" "$cli" gerar --sistema "$arvore/sistema" \
    --origem "$arvore/origem" --inicio "$inicio" --fim "$fim" >/dev/null
  t4=$(agora)
  tcat=$(echo "$t1 - $t0" | bc -l)
  tcatsync=$(echo "$t2 - $t0" | bc -l)
  tcli=$(echo "$t4 - $t3" | bc -l)
  razao=$(echo "$tcli / $tcat" | bc -l)
  razaoSync=$(echo "$tcli / $tcatsync" | bc -l)
  pico=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$out/time.txt")
  razoes+=("$razao")
  razoesSync+=("$razaoSync")
  picos+=("$pico")
  printf 'rodada %d: cat %.3f s (com sync %.3f s), gerar %.3f s, razão %.2f (%.2f), pico %d KiB\n' \
    "$i" "$tcat" "$tcatsync" "$tcli" "$razao" "$razaoSync" "$pico"
done
rm -f "$out/cat.out"
pico=$(printf '%s\n' "${picos[@]}" | sort -n | tail -1)
printf 'mediana da razão gerar/cat: %.2f\n' "$(printf '%s\n' "${razoes[@]}" | mediana)"
printf 'mediana da razão gerar/(cat + sync da saída): %.2f\n' "$(printf '%s\n' "${razoesSync[@]}" | mediana)"
printf 'pico de memória residente do tarvo-cli: %d KiB (%.1f MiB)\n' "$pico" "$(echo "$pico / 1024" | bc -l)"
