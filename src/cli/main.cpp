// tarvo-cli: the system's jobs without a window, for scheduled runs and
// scripted checks. Messages go to standard error as the window would show
// them; results go to standard output. Both are UTF-8; files stay cp1252.
#include "appstate.h"
#include "generation.h"
#include "journals.h"
#include "programfolders.h"
#include "prompt.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace
{

enum Saida { kOk = 0, kErroFatal = 1, kErroUso = 2, kJaGerado = 3 };

const char kAjuda[] =
    "uso: tarvo-cli gerar --sistema PASTA --origem PASTA --inicio dd/mm/aaaa --fim dd/mm/aaaa\n"
    "                     [--reprocessar]\n"
    "\n"
    "Gera os arquivos de passageiros (aceitos e rejeitados) do período a partir dos\n"
    "arquivos TG*.TXT encontrados sob a pasta de origem.\n"
    "\n"
    "  --sistema PASTA   pasta com TARVOPARAMETROS.CRV, os cadastros (TARVOLINHAS.CRV,\n"
    "                    TARVOVEICULOS.CRV, TARVOAPLICACOES.CRV) e TARVOCONFIG.INI.\n"
    "                    Sem ela, a pasta da variável TARVO_SISTEMA; sem esta, a pasta\n"
    "                    do programa (instalado pelo pacote: ~/.local/share/tarvo-lite).\n"
    "                    Os arquivos gerados vão para a pasta do parâmetro\n"
    "                    Pasta_Entrada.\n"
    "  --origem PASTA    pasta onde começa a busca dos arquivos TG*.TXT.\n"
    "  --inicio DATA     primeiro dia do período (dd/mm/aaaa).\n"
    "  --fim DATA        último dia do período (dd/mm/aaaa).\n"
    "  --reprocessar     gera de novo um período já gerado.\n"
    "  --help            mostra este texto.\n"
    "\n"
    "Mensagens vão para a saída de erro, uma por linha. O resumo vai para a saída\n"
    "padrão: uma linha de títulos e uma linha por par de datas, separadas por\n"
    "tabulação (COMUNICAÇÃO, VIAGEM, PAGANTES, GRATUIDADES, TOTAL), e por fim\n"
    "\"Processo realizado com sucesso.\".\n"
    "\n"
    "Códigos de saída:\n"
    "  0  sucesso;\n"
    "  1  a geração terminou em \"Erro Fatal: Registro 002 => Data\": os arquivos\n"
    "     gerados guardam as linhas já gravadas; o resumo sai sem TOTAL e sem a\n"
    "     mensagem de sucesso;\n"
    "  2  argumentos inválidos, data incoerente, arquivo de parâmetros ausente,\n"
    "     pasta de origem que não pôde ser lida, arquivo gerado que não pôde ser\n"
    "     criado ou gravado, arquivo TG que não pôde ser lido até o fim, ou período\n"
    "     sendo gravado por outro processo;\n"
    "  3  o período já foi gerado e --reprocessar não foi dado.\n";

void escreve(FILE *f, const QString &text)
{
    const QByteArray u = text.toUtf8();
    std::fwrite(u.constData(), 1, size_t(u.size()), f);
}

void linhaErro(const QString &text)
{
    escreve(stderr, text + QLatin1Char('\n'));
    std::fflush(stderr);
}

int erroUso(const QString &text)
{
    linhaErro(text);
    linhaErro(QStringLiteral("Use tarvo-cli --help para ver o uso."));
    return kErroUso;
}

// dd/mm/aaaa, a real calendar date.
QDate leData(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

void imprimeResumo(const GridTable &t)
{
    QString out = t.captions().join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int r = 1; r < t.rowCount(); ++r) {
        if (!t.rowInUse(r))
            continue;
        out += t.row(r).join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    escreve(stdout, out);
}

int gerar(const QStringList &args)
{
    QString sistema;
    QString origem, inicioTexto, fimTexto;
    bool temOrigem = false, temInicio = false, temFim = false, reprocessar = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        auto valor = [&](QString &dest, bool *tem) {
            if (i + 1 >= args.size())
                return false;
            dest = args[++i];
            if (tem)
                *tem = true;
            return true;
        };
        bool ok = true;
        if (a == QLatin1String("--sistema"))
            ok = valor(sistema, nullptr);
        else if (a == QLatin1String("--origem"))
            ok = valor(origem, &temOrigem);
        else if (a == QLatin1String("--inicio"))
            ok = valor(inicioTexto, &temInicio);
        else if (a == QLatin1String("--fim"))
            ok = valor(fimTexto, &temFim);
        else if (a == QLatin1String("--reprocessar"))
            reprocessar = true;
        else
            return erroUso(QStringLiteral("Argumento desconhecido: %1").arg(a));
        if (!ok)
            return erroUso(QStringLiteral("Falta o valor de %1").arg(a));
    }
    if (!temOrigem || !temInicio || !temFim)
        return erroUso(QStringLiteral("Informe --origem, --inicio e --fim."));

    const QDate inicio = leData(inicioTexto);
    const QDate fim = leData(fimTexto);
    if (!inicio.isValid() || !fim.isValid()) {
        linhaErro(QStringLiteral("Data informada, incoerente..."));
        return kErroUso;
    }
    if (!QFileInfo(origem).isDir())
        return erroUso(QStringLiteral("Pasta de origem não encontrada: %1").arg(origem));

    const ProgramFolders pastas = programFolders(sistema);
    AppState state(pastas.sistema, pastas.dados);
    StderrPrompt prompt;
    const Result<bool> parametros = state.carregaParametros();
    if (!parametros) {
        // Without its parameters a run would write nowhere known, with no
        // CNPJ: say why and stop.
        linhaErro(parametros.error());
        return kErroUso;
    }
    if (!*parametros) {
        linhaErro(QStringLiteral("Arquivo de parâmetros não encontrado: %1")
                      .arg(state.pastaSistema() + kArquivoParametros));
        return kErroUso;
    }
    // A replacement of the period's journals that a kill or a failure left
    // half-way is finished before the period is looked at.
    if (const Status s = concluiTrocaPendente(state, inicio, fim); !s) {
        linhaErro(s.error());
        return kErroUso;
    }
    if (periodoGerado(state, inicio, fim) && !reprocessar) {
        linhaErro(kMsgPeriodoGerado);
        return kJaGerado;
    }

    GenerationRun run(state, prompt);
    run.setPeriodo(inicio, fim);
    run.setPastaOrigem(origem);
    const ResultadoGeracao res = run.executa();
    switch (res.fim) {
    case FimGeracao::Sucesso:
        imprimeResumo(res.resumo);
        escreve(stdout, kMsgSucesso + QLatin1Char('\n'));
        return kOk;
    case FimGeracao::ErroFatal:
        imprimeResumo(res.resumo);
        return kErroFatal;
    case FimGeracao::FalhaDiario:
    case FimGeracao::FalhaOrigem:
    case FimGeracao::PeriodoEmUso:
    case FimGeracao::FalhaLeitura:
        linhaErro(res.erro);
        return kErroUso;
    case FimGeracao::Interrompida:
    case FimGeracao::Recusada:
        return kErroUso;
    }
    return kErroUso;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return erroUso(QStringLiteral("Falta o comando."));
    if (args.contains(QLatin1String("--help")) || args.first() == QLatin1String("-h")) {
        std::fputs(kAjuda, stdout);
        return kOk;
    }
    if (args.first() == QLatin1String("gerar"))
        return gerar(args.mid(1));
    return erroUso(QStringLiteral("Comando desconhecido: %1").arg(args.first()));
}
