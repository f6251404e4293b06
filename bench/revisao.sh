#!/usr/bin/env bash
# Times the load of an accepted journal through the review's journal model
# (`tarvo-cli aceitos`, which reads, indexes, filters and totals it) against
# `wc -l` of the same file, with the file in the page cache, several times
# in one run. Prints each round, the median ratio (aceitos / wc -l) and the
# peak resident memory of tarvo-cli against the file's size.
#
#   bench/revisao.sh [journal lines, default 1000000] [rounds, default 5]
#
# The journal comes from a synthetic tree (tools/tarvo-arvore) through
# `tarvo-cli gerar`, cut to the number of lines asked for. The Release build
# goes to build/bench, the tree and journal to bench/out (both ignored by
# git). Set TARVO_BENCH_BUILD to use another build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linhas=${1:-1000000}
rodadas=${2:-5}
build=${TARVO_BENCH_BUILD:-$root/build/bench}
out=$root/bench/out
arvore=$out/revisao-$linhas

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF \
  -DTARVO_GUI=OFF >/dev/null
cmake --build "$build" -j 2 --target tarvo-cli tarvo-arvore >/dev/null
cli=$build/bin/tarvo-cli

mkdir -p "$out"
if [ ! -f "$arvore/periodo" ]; then
  rm -rf "$arvore"
  # About nine card uses in ten become accepted records; a tenth more
  # leaves room to cut the journal to the exact size.
  usos=$((linhas + linhas / 5 + 1000))
  echo "gerando árvore de $usos usos de cartão em $arvore ..."
  "$build/bin/tarvo-arvore" --destino "$arvore" --usos "$usos" --semente 42 >"$arvore.periodo.tmp"
  read -r inicio fim _ <"$arvore.periodo.tmp"
  "$cli" gerar --sistema "$arvore/sistema" --origem "$arvore/origem" --inicio "$inicio" \
    --fim "$fim" >/dev/null
  diario=$(ls "$arvore"/saida/TVL_ACEITOS_*.CRV)
  gerados=$(wc -l <"$diario")
  if [ "$gerados" -lt "$linhas" ]; then
    echo "a geração deu só $gerados linhas" >&2
    exit 1
  fi
  head -n "$linhas" "$diario" >"$diario.tmp"
  mv "$diario.tmp" "$diario"
  # The ticketing tree is no longer needed.
  rm -rf "$arvore/origem"
  mv "$arvore.periodo.tmp" "$arvore/periodo"
fi
read -r inicio fim _ <"$arvore/periodo"
diario=$(ls "$arvore"/saida/TVL_ACEITOS_*.CRV)
bytes=$(stat -c %s "$diario")
echo "diário: $(wc -l <"$diario") linhas, $((bytes / 1048576)) MiB; período $inicio a $fim"

agora() { date +%s.%N; }
mediana() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
razoes=()
picos=()
# The file in the page cache for both, as it is after a generation.
cat "$diario" >/dev/null
for i in $(seq 1 "$rodadas"); do
  t0=$(agora)
  wc -l "$diario" >/dev/null
  t1=$(agora)
  /usr/bin/time -v -o "$out/time.txt" "$cli" aceitos --sistema "$arvore/sistema" \
    --inicio "$inicio" --fim "$fim" >"$out/totais.txt"
  t2=$(agora)
  twc=$(echo "$t1 - $t0" | bc -l)
  tcli=$(echo "$t2 - $t1" | bc -l)
  razao=$(echo "$tcli / $twc" | bc -l)
  pico=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$out/time.txt")
  razoes+=("$razao")
  picos+=("$pico")
  printf 'rodada %d: wc -l %.3f s, aceitos %.3f s, razão %.2f, pico %d KiB\n' \
    "$i" "$twc" "$tcli" "$razao" "$pico"
done
tr '\n' ' ' <"$out/totais.txt"
echo
pico=$(printf '%s\n' "${picos[@]}" | sort -n | tail -1)
printf 'mediana da razão aceitos/(wc -l): %.2f\n' "$(printf '%s\n' "${razoes[@]}" | mediana)"
printf 'pico de memória residente do tarvo-cli: %d KiB (%.2f vezes o arquivo)\n' "$pico" \
  "$(echo "$pico * 1024 / $bytes" | bc -l)"
