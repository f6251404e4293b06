/*
 * Holds the core side of the first-run set-up: reading the operator roster, the CNPJ field's check
 * and mask helpers, the parameters page checks, and writing the two set-up files. The roster is
 * parsed with the table-file helpers (separaCampos, aparaBytes). The parameters text goes through
 * a GridTable and conteudoTabela, so it has the same "|" and CR LF layout as the other table
 * files. gravaConfiguracaoInicial writes the applications seed and then that parameters text, in
 * that order.
 */
#include "setup.h"

#include "appstate.h"
#include "cp1252.h"
#include "fieldrules.h"
#include "fileio.h"
#include "programfolders.h"
#include "tablefile.h"

#include <QDir>

QList<Empresa> carregaEmpresas(const QString &pastaSistema, const QString &pastaDados)
{
    QList<Empresa> out;
    const auto r = fileio::readWhole(locateShipped(pastaSistema, pastaDados, kArquivoEmpresas));
    if (!r)
        return out;
    for (const QByteArray &line : fileio::splitLines(r->data)) {
        // Lines starting with "#" are skipped as well as blank ones, so the roster can hold
        // comment lines; a "#" after leading blanks does not count.
        if (aparaBytes(line).isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> f = separaCampos(line);
        // A line with one field gives an empty name, since value() returns an empty array past the
        // last field; fields after the second are ignored.
        out.append({fromCp1252(f.value(0)), fromCp1252(f.value(1))});
    }
    return out;
}

namespace
{
// The 14 digit positions of "99.999.999/9999-99" in its displayed text.
constexpr int kPosicoesCnpj[14] = {0, 1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 14, 16, 17};
// The length of the displayed mask "99.999.999/9999-99"; primeiroDigitoVazio returns it when no
// digit position is blank.
constexpr int kTamanhoMascaraCnpj = 18;

// Gathers the character at each digit position, with a space where the text is too short: "12.345"
// gives "12345" followed by nine spaces.
QString digitosDasPosicoes(const QString &exibido)
{
    QString out;
    for (int pos : kPosicoesCnpj)
        out.append(pos < exibido.size() ? exibido[pos] : QLatin1Char(' '));
    return out;
}
} // namespace

bool validaCNPJ(const QString &text)
{
    QString n = text;
    // A "." at index 2 is taken as the masked form and reduced to its 14 digit positions; any
    // other text is used as typed.
    if (n.size() >= 3 && n[2] == QLatin1Char('.'))
        n = digitosDasPosicoes(n);
    // At most the first 20 characters are used, spaces are removed, and the result is zero-filled
    // on the left to 14. Positions 12 and 13 then hold the check digits that are compared.
    n = completaZeros(n.left(20), 14);
    auto digito = [&](int i) {
        const QChar c = n.at(i);
        // Any character that is not a digit counts as 0 in the weighted sums.
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
    };
    // A sum of 7 gives 70 % 11 = 4. A sum of 1 gives 10, which becomes 0 because a check digit is
    // a single character.
    auto regra = [](int soma) {
        const int d = (soma * 10) % 11;
        return d == 10 ? 0 : d;
    };
    static const int p1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[12] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    int s1 = 0, s2 = 0;
    for (int i = 0; i < 12; ++i) {
        s1 += digito(i) * p1[i];
        s2 += digito(i) * p2[i];
    }
    const int d1 = regra(s1);
    // The second check digit weighs the first twelve digits with p2 and adds the first check digit
    // at weight 2.
    const int d2 = regra(s2 + 2 * d1);
    // Compared as characters: "X" in a check position never matches.
    const QString esperado = QString::number(d1) + QString::number(d2);
    return n.size() >= 14 && n.mid(12, 2) == esperado;
}

// For "12.345.678/0001-  " the gathered text is "123456780001" plus two spaces; both trailing
// spaces are chopped, giving "123456780001".
QString cnpjDaMascara(const QString &exibido)
{
    QString out = digitosDasPosicoes(exibido);
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

// For "12.345.6" (8 characters), positions 0 to 7 hold digits and position 8 is past the end, so
// typing resumes at 8.
int primeiroDigitoVazio(const QString &exibido)
{
    for (int pos : kPosicoesCnpj)
        if (pos >= exibido.size() || exibido[pos] == QLatin1Char(' '))
            return pos;
    return kTamanhoMascaraCnpj;
}

Status validaParametrosGerais(const QString &pastaSaida, const QString &pastaEntrada, int ambiente)
{
    if (pastaSaida.trimmed().isEmpty())
        return Status::failure(QStringLiteral("Indique a Pasta dos Arquivos de Saída"));
    if (pastaEntrada.trimmed().isEmpty())
        return Status::failure(QStringLiteral("Indique a Pasta dos Arquivos de Entrada"));
    if (ambiente < 0)
        return Status::failure(QStringLiteral("Indique o ambiente da Empresa."));
    return {};
}

Status validaPastaEscolhida(const QString &pasta)
{
    // A character that code page 1252 lacks would be written as a
    // substitute byte, and the journals would later go to a folder that
    // does not exist; a "|" would split the parameter in two.
    if (textoGravavel(pasta))
        return {};
    return Status::failure(
        QStringLiteral("O nome da pasta\n%1\ntem caracteres que o arquivo de parâmetros não "
                       "consegue guardar (como \"|\" ou letras de outros alfabetos).\n"
                       "Escolha outra pasta ou mude o nome desta.")
            .arg(pasta));
}

// The list is built once, on the first call, and shared by every later call. Each row holds three
// "|"-separated fields, in the register's file form.
const QList<QByteArray> &aplicacoesIniciais()
{
    static const QList<QByteArray> rows = {"413|VT-INTEGRACAO3|N",
                                           "702|JOVEM APRENDIZ|S",
                                           "704|FISCALIZACAO|S",
                                           "711|FUNCIONAL APRENDIZ|S",
                                           "950|ESCOLAR OI|S",
                                           "960|ESC.FAETEC|S",
                                           "499|VT-EXPRESSO|N",
                                           "100|VENDA A BORDO|N",
                                           "400|VT FETRANSPOR|N",
                                           "450|VT RAPIDO|N",
                                           "500|VT 1 - RIO ONIBUS|N",
                                           "510|VT 1 - RIO ONIBUS|N",
                                           "600|DEFICIENTE|S",
                                           "610|ACOMP DEFIC|S",
                                           "611|ACOMP|S",
                                           "700|RODOVIARIO|S",
                                           "710|FUNCIONAL|S",
                                           "720|CLAUSULA|S",
                                           "800|SENIOR|S",
                                           "900|ESTUDANTE MUNICIPAL|S",
                                           "910|ESTUDANTE ESTADUAL|S",
                                           "920|ESTUDANTE FEDERAL|S",
                                           "1000|OPERADOR|S",
                                           "1001|FUNCIONAL|S",
                                           "421|INTEGRACAO|N",
                                           "930|DOENTE CRONICO|S",
                                           "940|ACOMP DOENTE|S",
                                           "701|RODOVIARIO CIDADAO|S",
                                           "703|RODOVIARIO FRETAMENT|S",
                                           "612|ESPECIAL INTERMUNIC|S",
                                           "613|ACOMP.ESP.INTER C/A|S",
                                           "614|ACOMP. ESP. INTERMUN|S",
                                           "705|RODOV.FRET. CIDADAO|S",
                                           "591|VT|N",
                                           "411|VT INTEGRACAO1|N",
                                           "412|VT INTEGRACAO2|N",
                                           "414|VT INTEGRACAO5|N",
                                           "951|ESC|S"};
    return rows;
}

// Keys go in rows 1 to 6 under the header row. Because each key is non-empty, rowInUse keeps all
// six rows when conteudoTabela writes them. An ambiente of -1 (none chosen) is written as an empty
// value.
QByteArray conteudoParametros(const RespostasAssistente &r)
{
    GridTable t({QStringLiteral("CHAVE"), QStringLiteral("VALOR")}, 10);
    const QString amb = r.ambiente >= 0 ? QString::number(r.ambiente) : QString();
    const QStringList keys = {QStringLiteral("Empresa_Codigo"), QStringLiteral("Empresa_Nome"),
                              QStringLiteral("CNPJ"),           QStringLiteral("Pasta_Saida"),
                              QStringLiteral("Pasta_Entrada"),  QStringLiteral("Ambiente")};
    const QStringList values = {r.empresaCodigo, r.empresaNome,  r.cnpj,
                                r.pastaSaida,    r.pastaEntrada, amb};
    for (int i = 0; i < keys.size(); ++i) {
        t.setCell(i + 1, 0, keys[i]);
        t.setCell(i + 1, 1, values[i]);
    }
    return conteudoTabela(t, kArquivoParametros);
}

Status gravaConfiguracaoInicial(const RespostasAssistente &r, const AppState &state)
{
    // The seed goes first and the parameters file last: the parameters file
    // is what tells the next start that the set-up was done, so it must not
    // exist unless everything before it was written.
    QByteArray seed;
    // Each seed row ends in CR LF, the same line ending that conteudoTabela writes for the other
    // tables.
    for (const QByteArray &row : aplicacoesIniciais())
        seed += row + "\r\n";
    // Nothing is written before the finish, the folder included. A folder
    // that cannot be made shows up as the first save's failure, naming it.
    QDir().mkpath(state.pastaSistema());
    if (Status s = fileio::saveFile(state.pastaSistema() + kArquivoAplicacoes, seed); !s)
        return s;
    return fileio::saveFile(state.pastaSistema() + kArquivoParametros, conteudoParametros(r));
}
