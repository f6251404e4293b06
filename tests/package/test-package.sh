#!/usr/bin/env bash
# The Debian package as a user gets it: made by scripts/package (lintian
# included), unpacked with dpkg -x into a temporary root, and its programs
# run from there with a fresh HOME each time.
#   test-package.sh SOURCE_DIR
set -euo pipefail
src=$1

fixture=$src/tests/fixtures/geracao/exemplo

falha() {
  echo "FALHA: $*" >&2
  exit 1
}
# The file holds the text (a fixed string, whole line).
tem_linha() { grep -qxF -- "$2" "$1" || falha "$1 sem a linha '$2'"; }

# No "_" anywhere in the path: it would count in the collection dates of
# the ticketing tree.
tmp=$(mktemp -d /tmp/tarvopkg.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
# Nothing from the caller's environment chooses the folders.
unset TARVO_SISTEMA XDG_DATA_HOME XDG_CONFIG_HOME XDG_DATA_DIRS TARVO_TESTE_PRIMEIROS_PASSOS

inicio=$SECONDS
deb=$("$src/scripts/package" "$tmp/dist" | tail -n 1)
echo "pacote: $deb ($((SECONDS - inicio)) s com a compilação e o lintian)"
[ -f "$deb" ] || falha "pacote não gerado"

# The control fields: a version from the project, libraries from the binaries.
versao=$(sed -n 's/^project(TarvoLite VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ "$(dpkg-deb -f "$deb" Version)" = "$versao" ] || falha "versão $(dpkg-deb -f "$deb" Version) != $versao"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libc6 libqt6core6 libqt6widgets6 libqt6charts6 libstdc++6 qt6-qpa-plugins; do
  [[ ", $depends," == *", $d "* || ", $depends," == *", $d,"* ]] || falha "Depends sem $d: $depends"
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || falha "sem Maintainer"

root=$tmp/root
dpkg -x "$deb" "$root"
for f in usr/bin/tarvo-lite usr/bin/tarvo-cli \
  usr/share/tarvo-lite/TARVOEMPRESAS.CRV usr/share/tarvo-lite/TARVOCONFIG.INI.exemplo \
  usr/share/applications/tarvo-lite.desktop \
  usr/share/man/man1/tarvo-cli.1.gz usr/share/man/man1/tarvo-lite.1.gz \
  usr/share/doc/tarvo-lite/copyright usr/share/doc/tarvo-lite/changelog.gz; do
  [ -f "$root/$f" ] || falha "falta $f"
done
desktop=$root/usr/share/applications/tarvo-lite.desktop
tem_linha "$desktop" "Exec=tarvo-lite"
tem_linha "$desktop" "Icon=tarvo-lite"
tem_linha "$desktop" "Categories=Office;"
for n in 16 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${n}x${n}/apps/tarvo-lite.png
  file -b "$png" | grep -q "^PNG image data, $n x $n," || falha "ícone $n: $(file -b "$png")"
done
# The manual page is the --help text.
zcat "$root/usr/share/man/man1/tarvo-cli.1.gz" | grep -q 'TARVO_SISTEMA' || falha "manual sem TARVO_SISTEMA"
zcat "$root/usr/share/man/man1/tarvo-cli.1.gz" | grep -q 'reprocessar' || falha "manual sem as opções"

cli=$root/usr/bin/tarvo-cli
gui=$root/usr/bin/tarvo-lite
"$cli" --help >"$tmp/ajuda.txt"
grep -q -- '--sistema PASTA' "$tmp/ajuda.txt" || falha "--help sem --sistema"
# The window program's usage needs no display.
env -u DISPLAY -u QT_QPA_PLATFORM "$gui" --help >"$tmp/ajuda.txt" || falha "tarvo-lite --help"
grep -q -- '--sistema PASTA' "$tmp/ajuda.txt" || falha "tarvo-lite --help sem --sistema"

# gerar with its files in a fresh HOME's data folder, found without --sistema.
export HOME=$tmp/home1
dados=$HOME/.local/share/tarvo-lite
mkdir -p "$dados" "$tmp/saida1" "$tmp/origem"
cp "$fixture"/sistema/* "$dados/"
cp -r "$fixture"/origem/* "$tmp/origem/"
parametros() { # Pasta_Entrada
  printf 'Empresa_Codigo|015\r\nEmpresa_Nome|X\r\nCNPJ|11222333000181\r\nPasta_Saida|%s\r\nPasta_Entrada|%s\r\nAmbiente|0\r\n' \
    "$dados/" "$1"
}
parametros "$tmp/saida1/" >"$dados/TARVOPARAMETROS.CRV"
periodo=(--origem "$tmp/origem" --inicio 01/01/2024 --fim 29/02/2024)
"$cli" gerar "${periodo[@]}" >"$tmp/saida.txt" 2>"$tmp/erro.txt" || falha "gerar: $(cat "$tmp/erro.txt")"
cmp "$tmp/saida.txt" "$fixture/esperado/saida.txt" || falha "resumo diferente"
for j in TVL_ACEITOS_20240101_20240229.CRV TVL_REJEITADOS_20240101_20240229.CRV; do
  cmp "$tmp/saida1/$j" "$fixture/esperado/$j" || falha "$j diferente"
done

# TARVO_SISTEMA beats the data folder, and --sistema beats TARVO_SISTEMA.
mkdir -p "$tmp/vazia"
set +e
TARVO_SISTEMA=$tmp/vazia "$cli" gerar "${periodo[@]}" >/dev/null 2>"$tmp/erro.txt"
codigo=$?
set -e
[ "$codigo" = 2 ] || falha "TARVO_SISTEMA vazia: código $codigo"
grep -qF "$tmp/vazia/TARVOPARAMETROS.CRV" "$tmp/erro.txt" || falha "TARVO_SISTEMA ignorada: $(cat "$tmp/erro.txt")"
TARVO_SISTEMA=$tmp/vazia "$cli" gerar --sistema "$dados" "${periodo[@]}" --reprocessar >/dev/null 2>&1 ||
  falha "--sistema não venceu TARVO_SISTEMA"

# The window program, offscreen, in a fresh HOME: the set-up opens, nothing
# is written while it is open, and finishing it writes the parameters under
# the HOME's data folder with the roster shipped in /usr/share.
export QT_QPA_PLATFORM=offscreen
janela() { # HOME, parar|concluir, arguments
  local home=$1 modo=$2
  shift 2
  HOME=$home TARVO_TESTE_PRIMEIROS_PASSOS="$modo:$tmp/entrada/" timeout 60 "$gui" "$@" \
    >"$tmp/janela.txt" 2>"$tmp/janela-erro.txt" ||
    falha "tarvo-lite ($modo): $(cat "$tmp/janela.txt" "$tmp/janela-erro.txt")"
}
mkdir -p "$tmp/entrada"
janela "$tmp/home2" parar
tem_linha "$tmp/janela.txt" "roteiro: assistente aberto"
tem_linha "$tmp/janela.txt" "roteiro: última página"
[ ! -e "$tmp/home2/.local/share/tarvo-lite" ] || falha "gravado antes de concluir: $(ls -R "$tmp/home2/.local/share")"

janela "$tmp/home2" concluir
tem_linha "$tmp/janela.txt" "roteiro: concluído"
p=$tmp/home2/.local/share/tarvo-lite/TARVOPARAMETROS.CRV
[ -f "$p" ] || falha "sem $p"
tr -d '\r' <"$p" >"$tmp/p.txt"
tem_linha "$tmp/p.txt" "Empresa_Codigo|015"
tem_linha "$tmp/p.txt" "Pasta_Saida|$tmp/home2/.local/share/tarvo-lite/"
tem_linha "$tmp/p.txt" "Pasta_Entrada|$tmp/entrada/"
tem_linha "$tmp/p.txt" "Ambiente|0"
[ "$(wc -l <"$tmp/home2/.local/share/tarvo-lite/TARVOAPLICACOES.CRV")" = 38 ] || falha "semente de aplicações"

# A roster of the user's own wins over the shipped one.
mkdir -p "$tmp/home3/.local/share/tarvo-lite"
printf '999|MINHA EMPRESA\r\n' >"$tmp/home3/.local/share/tarvo-lite/TARVOEMPRESAS.CRV"
janela "$tmp/home3" concluir
tr -d '\r' <"$tmp/home3/.local/share/tarvo-lite/TARVOPARAMETROS.CRV" >"$tmp/p.txt"
tem_linha "$tmp/p.txt" "Empresa_Codigo|999"
tem_linha "$tmp/p.txt" "Empresa_Nome|MINHA EMPRESA"

# The window program takes --sistema too, and it beats TARVO_SISTEMA.
TARVO_SISTEMA=$tmp/variavel janela "$tmp/home4" concluir --sistema "$tmp/opcao"
tr -d '\r' <"$tmp/opcao/TARVOPARAMETROS.CRV" >"$tmp/p.txt"
tem_linha "$tmp/p.txt" "Pasta_Saida|$tmp/opcao/"
[ ! -e "$tmp/variavel" ] && [ ! -e "$tmp/home4" ] || falha "gravado fora da pasta de --sistema"

echo "pacote instalado e verificado em $((SECONDS - inicio)) s"
