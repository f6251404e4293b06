#!/usr/bin/env bash
# The send run's speed, against a reception server on this machine
# (tarvo-receptor answering ACK at once):
#
#   bench/envio.sh [records, default 20000] [rounds, default 5]
#     times `tarvo-cli enviar` over an accepted journal of that many ready
#     records (its load and write-back included) against a plain POSIX client
#     doing the same exchange (cliente_posix: connected UDP socket, send and
#     recv with a 1 s time-out) against the same server, in the same run;
#     prints each round, both rates and the median ratio of the rates
#     (enviar / POSIX).
#
#   bench/envio.sh --gravacao [journal lines, default 1000000] [rounds, default 3]
#     what the write-backs during a run cost on a big journal
#     (bench_gravacao): the pieces, and whole runs with the write-back every
#     30 s, every 3 s and never, the three in turn in each round; the cost of
#     one write-back follows from the runs every 3 s.
#
# The Release build goes to build/bench-envio (TARVO_BENCH_ENVIO_BUILD to
# change it); the journals to bench/out/envio-N (ignored by git). The
# journal is put back as it was after every run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
gravacao=0
if [ "${1:-}" = "--gravacao" ]; then
  gravacao=1
  shift
  linhas=${1:-1000000}
  set -- "$linhas" "${2:-3}"
else
  linhas=${1:-20000}
fi
rodadas=${2:-5}
build=${TARVO_BENCH_ENVIO_BUILD:-$root/build/bench-envio}
out=$root/bench/out
arvore=$out/envio-$linhas

cmake -S "$root/bench/envio" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 2 --target tarvo-cli tarvo-arvore tarvo-receptor cliente_posix \
  bench_gravacao >/dev/null
cli=$build/bin/tarvo-cli

# A journal of exactly that many records, all ready to send: a synthetic
# ticketing tree through tarvo-cli gerar, cut to size.
mkdir -p "$out"
if [ ! -f "$arvore/periodo" ]; then
  rm -rf "$arvore"
  usos=$((linhas + linhas / 5 + 1000))
  echo "gerando um diário de $linhas registros em $arvore ..."
  "$build/bin/tarvo-arvore" --destino "$arvore" --usos "$usos" --semente 42 >"$arvore.periodo.tmp"
  read -r inicio fim _ <"$arvore.periodo.tmp"
  "$cli" gerar --sistema "$arvore/sistema" --origem "$arvore/origem" --inicio "$inicio" \
    --fim "$fim" >/dev/null
  diario=$(ls "$arvore"/saida/TVL_ACEITOS_*.CRV)
  head -n "$linhas" "$diario" >"$arvore/original.CRV"
  rm -rf "$arvore/origem"
  mv "$arvore.periodo.tmp" "$arvore/periodo"
fi
read -r inicio fim _ <"$arvore/periodo"
diario=$(ls "$arvore"/saida/TVL_ACEITOS_*.CRV)
original=$arvore/original.CRV

# The server, on a free port of the loopback.
rm -f "$out/receptor.txt"
"$build/bin/tarvo-receptor" --porta 0 --regra ack >"$out/receptor.txt" &
receptor=$!
trap 'kill "$receptor" 2>/dev/null || true; cp "$original" "$diario"' EXIT
porta=
for _ in $(seq 1 300); do
  porta=$(sed -n 's/.*escutando em [^:]*:\([0-9][0-9]*\).*/\1/p' "$out/receptor.txt" 2>/dev/null)
  [ -n "$porta" ] && break
  sleep 0.1
done
if [ -z "$porta" ]; then
  echo "o simulador não começou a escutar" >&2
  exit 1
fi
printf '[Registro]\r\nCnpjFixo=99888777000166\r\n[Recepcao]\r\nHostDetro=127.0.0.1\r\nPortaDetro=%s\r\nHostConecta=127.0.0.1\r\nPortaConecta=%s\r\n' \
  "$porta" "$porta" >"$arvore/sistema/TARVOCONFIG.INI"
bytes=$(stat -c %s "$original")
echo "diário: $(wc -l <"$original") registros, $((bytes / 1048576)) MiB; servidor na porta $porta"

if [ "$gravacao" = 1 ]; then
  cp "$original" "$diario"
  "$build/bench_gravacao" --diario "$diario" --porta "$porta" --rodadas "$rodadas"
  exit 0
fi

agora() { date +%s.%N; }
mediana() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
razoes=()
posix() {
  local t0 t1
  t0=$(agora)
  "$build/cliente_posix" "$original" "$porta" >"$out/posix.txt"
  t1=$(agora)
  tposix=$(echo "$t1 - $t0" | bc -l)
}
enviar() {
  local t0 t1
  cp "$original" "$diario"
  cat "$diario" >/dev/null
  t0=$(agora)
  "$cli" enviar --sistema "$arvore/sistema" --inicio "$inicio" --fim "$fim" >"$out/enviar.txt"
  t1=$(agora)
  tcli=$(echo "$t1 - $t0" | bc -l)
}
for i in $(seq 1 "$rodadas"); do
  cp "$original" "$diario"
  cat "$diario" >/dev/null
  # Which goes first changes from round to round.
  if [ $((i % 2)) = 1 ]; then
    posix
    enviar
  else
    enviar
    posix
  fi
  razao=$(echo "$tposix / $tcli" | bc -l)
  razoes+=("$razao")
  printf 'rodada %d: POSIX %.3f s (%.0f/s), enviar %.3f s (%.0f/s), razão das taxas %.2f\n' \
    "$i" "$tposix" "$(echo "$linhas / $tposix" | bc -l)" "$tcli" \
    "$(echo "$linhas / $tcli" | bc -l)" "$razao"
done
echo "POSIX: $(cat "$out/posix.txt"); enviar: $(tr '\n' ' ' <"$out/enviar.txt")"
printf 'mediana da razão das taxas enviar/POSIX: %.2f\n' "$(printf '%s\n' "${razoes[@]}" | mediana)"
