// tarvo-cli: the system's jobs without a window, for scheduled runs and
// scripted checks. Messages go to standard error as the window would show
// them; results go to standard output. Both are UTF-8; files stay cp1252.
#include "comum.h"
#include "envio.h"
#include "generation.h"
#include "journals.h"
#include "prompt.h"
#include "revisao.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace
{

// The help for all four commands, printed unchanged by --help or -h. The exit codes it lists for
// gerar are the ones gerar below returns: kOk, kErroFatal, kErroUso and kJaGerado.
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
    "  3  o período já foi gerado e --reprocessar não foi dado.\n"
    "\n"
    "uso: tarvo-cli aceitos --sistema PASTA --inicio dd/mm/aaaa --fim dd/mm/aaaa\n"
    "                       [--situacao 0|1|2|3] [--registros]\n"
    "\n"
    "Lê o arquivo de registros aceitos do período (TVL_ACEITOS_, na pasta do\n"
    "parâmetro Pasta_Entrada) e mostra os totais dos registros da situação pedida.\n"
    "\n"
    "  --situacao N      0 <todos> (padrão), 1 Pronto para Enviar, 2 Enviados Ok,\n"
    "                    3 Rejeitados.\n"
    "  --registros       antes dos totais, uma linha por registro mostrado, com\n"
    "                    DATA, LINHA, VEÍCULO, CARTÃO, APLICAÇÃO e STATUS separados\n"
    "                    por tabulação (linhas em branco do arquivo não saem).\n"
    "\n"
    "Os totais são três linhas: \"Pagantes: N\", \"Gratuidades: N\" e\n"
    "\"Total de Passageiros: N\". Pagante é o registro cujo caractere 85 é \"0\".\n"
    "\n"
    "uso: tarvo-cli rejeitados --sistema PASTA --inicio dd/mm/aaaa --fim dd/mm/aaaa\n"
    "\n"
    "Lista o arquivo de registros rejeitados do período (TVL_REJEITADOS_): uma\n"
    "linha por linha não vazia do arquivo, com ARQUIVO PRODATA, SEQ e EVENTO\n"
    "separados por tabulação.\n"
    "\n"
    "Em aceitos e rejeitados, sem arquivo do período nada sai na saída padrão, uma\n"
    "mensagem vai para a saída de erro e o código de saída é 0. Um arquivo que não\n"
    "pôde ser lido, argumentos inválidos, data incoerente ou arquivo de parâmetros\n"
    "ausente dão o código 2, com a mensagem (e o texto do sistema) na saída de erro.\n"
    "A saída padrão é UTF-8; os arquivos lidos são cp1252.\n"
    "\n"
    "uso: tarvo-cli enviar --sistema PASTA --inicio dd/mm/aaaa --fim dd/mm/aaaa\n"
    "                      [--situacao 0|1|2|3]\n"
    "\n"
    "Envia ao servidor de recepção, um datagrama UDP por registro e um registro por\n"
    "vez, cada registro do arquivo de aceitos do período (na situação pedida) que\n"
    "está pronto para enviar, e grava a resposta de cada um no arquivo. O servidor\n"
    "é o do ambiente dos parâmetros (Ambiente 0: HostDetro, porta 5904; outro:\n"
    "HostConecta, porta 5611), conforme TARVOCONFIG.INI. Sem resposta em 1 segundo,\n"
    "o registro continua pronto para enviar. Durante o envio o arquivo é regravado\n"
    "a cada 30 segundos; o período fica travado para a geração.\n"
    "\n"
    "O andamento vai para a saída de erro (uma linha redesenhada num terminal; senão\n"
    "uma linha a cada 10 segundos). Ao fim a saída padrão traz \"Enviados: N\",\n"
    "\"Ok: N\", \"Rejeitados: N\", \"Sem resposta: N\", \"Outras respostas: N\" e\n"
    "\"Envio Realizado !\".\n"
    "\n"
    "Códigos de saída:\n"
    "  0    envio realizado (registros sem resposta incluídos), ou nada a enviar\n"
    "       (nenhum registro na situação pedida, ou nenhum arquivo do período);\n"
    "  2    \"Falha na conexão com Servidor Remoto.\" (nome do servidor não encontrado,\n"
    "       porta recusada...: as respostas já recebidas são gravadas), arquivo que\n"
    "       não pôde ser lido ou gravado, argumentos inválidos, ou período sendo\n"
    "       gravado por outro processo;\n"
    "  130  interrompido por Ctrl-C (143 por SIGTERM): o envio para antes do\n"
    "       próximo registro e as respostas recebidas são gravadas.\n";

// Data rows start at index 1, and rows not in use are skipped. A summary with no row in use prints
// only the captions line.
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

// Steps in order: read the options, check the dates and the origin folder, and load the state.
// Then it finishes any pending journal replacement and refuses an already generated period unless
// --reprocessar is given. Finally it runs the generation and turns its outcome into an exit code.
int gerar(const QStringList &args)
{
    QString sistema;
    QString origem, inicioTexto, fimTexto;
    bool temOrigem = false, temInicio = false, temFim = false, reprocessar = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // tem is null for --sistema because that option may be left out: an empty value lets
        // carregaEstado apply the usual folder rule.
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
        // For example, "gerar --inicio" with nothing after it prints "Falta o valor de --inicio"
        // and exits with 2.
        if (!ok)
            return erroUso(QStringLiteral("Falta o valor de %1").arg(a));
    }
    if (!temOrigem || !temInicio || !temFim)
        return erroUso(QStringLiteral("Informe --origem, --inicio e --fim."));

    // The dates are checked before the folder and before the state is loaded. A bad date therefore
    // costs no file access.
    const QDate inicio = leData(inicioTexto);
    const QDate fim = leData(fimTexto);
    if (!inicio.isValid() || !fim.isValid()) {
        linhaErro(QStringLiteral("Data informada, incoerente..."));
        return kErroUso;
    }
    // isDir is false both for a path that does not exist and for a path that is a plain file.
    if (!QFileInfo(origem).isDir())
        return erroUso(QStringLiteral("Pasta de origem não encontrada: %1").arg(origem));

    // carregaEstado has already written the message when it returns null.
    const std::unique_ptr<AppState> estado = carregaEstado(sistema);
    if (!estado)
        return kErroUso;
    AppState &state = *estado;
    StderrPrompt prompt;
    // A replacement of the period's journals that a kill or a failure left
    // half-way is finished before the period is looked at.
    if (const Status s = concluiTrocaPendente(state, inicio, fim); !s) {
        linhaErro(s.error());
        return kErroUso;
    }
    // This check comes after the pending replacement is finished, so it sees the period's journals
    // as they end up.
    if (periodoGerado(state, inicio, fim) && !reprocessar) {
        linhaErro(kMsgPeriodoGerado);
        return kJaGerado;
    }

    GenerationRun run(state, prompt);
    run.setPeriodo(inicio, fim);
    run.setPastaOrigem(origem);
    const ResultadoGeracao res = run.executa();
    // Every outcome maps to one of kOk, kErroFatal or kErroUso. The summary is printed only on
    // success and on a fatal error.
    switch (res.fim) {
    case FimGeracao::Sucesso:
        imprimeResumo(res.resumo);
        escreve(stdout, kMsgSucesso + QLatin1Char('\n'));
        return kOk;
    // The summary is printed as far as it got, without the success line, and the exit code is 1.
    case FimGeracao::ErroFatal:
        imprimeResumo(res.resumo);
        return kErroFatal;
    case FimGeracao::FalhaDiario:
    case FimGeracao::FalhaOrigem:
    case FimGeracao::PeriodoEmUso:
    case FimGeracao::FalhaLeitura:
        linhaErro(res.erro);
        return kErroUso;
    // Nothing is written here for these two outcomes; only the exit code 2 reports them.
    case FimGeracao::Interrompida:
    case FimGeracao::Recusada:
        return kErroUso;
    }
    // Reached only when res.fim holds a value that none of the cases names.
    return kErroUso;
}

} // namespace

int main(int argc, char **argv)
{
    // Without a window there is nothing to share an event loop with: Qt's
    // own loop costs less per event than GLib's, which counts when a send
    // run goes through tens of thousands of records a second.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    // QCoreApplication supplies the argument list and the event loop that comandoEnviar runs with
    // QCoreApplication::exec.
    QCoreApplication app(argc, argv);
    // mid(1) drops the program's own name, so args.first() is the command.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return erroUso(QStringLiteral("Falta o comando."));
    // --help counts anywhere in the arguments, but -h counts only in first place. For example,
    // "tarvo-cli gerar -h" reaches gerar and fails there as an unknown argument.
    if (args.contains(QLatin1String("--help")) || args.first() == QLatin1String("-h")) {
        std::fputs(kAjuda, stdout);
        return kOk;
    }
    // Each command gets only the arguments that follow its name.
    if (args.first() == QLatin1String("gerar"))
        return gerar(args.mid(1));
    if (args.first() == QLatin1String("aceitos"))
        return comandoAceitos(args.mid(1));
    if (args.first() == QLatin1String("rejeitados"))
        return comandoRejeitados(args.mid(1));
    if (args.first() == QLatin1String("enviar"))
        return comandoEnviar(args.mid(1));
    // This handles any first argument that is not one of the four commands, including an option
    // given before the command.
    return erroUso(QStringLiteral("Comando desconhecido: %1").arg(args.first()));
}
