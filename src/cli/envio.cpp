#include "envio.h"

#include "comum.h"
#include "review.h"
#include "transmission.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace
{

// On a terminal the progress line is redrawn at most this often; otherwise
// a line is written about this often.
constexpr qint64 kRedesenhoTerminal = 200;
constexpr qint64 kLinhaProgresso = 10000;

// The signal that asked the run to stop (SIGINT, SIGTERM), or 0.
std::atomic<int> g_sinal{0};

extern "C" void pedeParada(int sinal)
{
    g_sinal = sinal;
}

QString textoProgresso(const SendRun &run)
{
    const ResultadoEnvio &r = run.resultado();
    return QStringLiteral("Enviados %1 de %2 (Ok: %3, Rejeitados: %4, Sem resposta: %5, "
                          "Outras respostas: %6)")
        .arg(run.feitos())
        .arg(run.total())
        .arg(r.ok)
        .arg(r.rejeitados)
        .arg(r.semResposta)
        .arg(r.outras);
}

void imprimeTotais(const ResultadoEnvio &r, bool realizado)
{
    QByteArray out;
    out.append("Enviados: " + QByteArray::number(r.enviados) + '\n');
    out.append("Ok: " + QByteArray::number(r.ok) + '\n');
    out.append("Rejeitados: " + QByteArray::number(r.rejeitados) + '\n');
    out.append("Sem resposta: " + QByteArray::number(r.semResposta) + '\n');
    out.append("Outras respostas: " + QByteArray::number(r.outras) + '\n');
    if (realizado)
        out.append(kMsgEnvioRealizado.toUtf8() + '\n');
    escreve(stdout, QByteArrayView(out));
    std::fflush(stdout);
}

} // namespace

int comandoEnviar(const QStringList &args)
{
    ArgumentosPeriodo a;
    if (const int codigo = leArgumentosPeriodo(args, kComSituacao, a); codigo >= 0)
        return codigo;
    const std::unique_ptr<AppState> estado = carregaEstado(a.sistema);
    if (!estado)
        return kErroUso;
    const AppState &state = *estado;

    // The period's lock for the whole run, taken before the journal is read
    // (a replacement that a kill left half-way is finished under it): a
    // generation cannot replace the journal under the run.
    Result<std::unique_ptr<PeriodLock>> trava = travaPeriodoEnvio(state, a.inicio, a.fim);
    if (!trava) {
        linhaErro(trava.error());
        return kErroUso;
    }
    const QString caminho = caminhoDiario(state, JournalKind::Accepted, a.inicio, a.fim);
    if (!QFileInfo::exists(caminho)) {
        linhaErro(
            QStringLiteral("Nenhum arquivo de registros aceitos do período: %1").arg(caminho));
        return kOk;
    }
    JournalModel journal(JournalKind::Accepted);
    if (const Status s = journal.load(caminho, a.situacao); !s) {
        linhaErro(s.error());
        return kErroUso;
    }
    // As in the window, whose send button stays off when the list is empty.
    if (journal.total() == 0) {
        linhaErro(QStringLiteral("Nenhum registro na situação pedida: nada foi enviado."));
        return kOk;
    }

    SendRun run(journal, caminho, destinoEnvio(state), std::move(trava).value());
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    QElapsedTimer relogio;
    relogio.start();
    qint64 ultimo = 0;
    bool linhaAberta = false;
    QObject::connect(&run, &SendRun::registroConcluido, [&] {
        const qint64 agora = relogio.elapsed();
        if (agora - ultimo < (terminal ? kRedesenhoTerminal : kLinhaProgresso))
            return;
        ultimo = agora;
        if (terminal) {
            escreve(stderr, QLatin1Char('\r') + textoProgresso(run));
            std::fflush(stderr);
            linhaAberta = true;
        } else {
            linhaErro(textoProgresso(run));
        }
    });
    QObject::connect(&run, &SendRun::terminou, QCoreApplication::instance(),
                     &QCoreApplication::quit);

    // Ctrl-C or a SIGTERM ends the run before the next record, with its
    // replies written back.
    std::signal(SIGINT, pedeParada);
    std::signal(SIGTERM, pedeParada);
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (g_sinal)
            run.pedeParada();
    });
    vigia.start(100);

    run.inicia();
    QCoreApplication::exec();
    vigia.stop();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);

    if (terminal && linhaAberta) {
        escreve(stderr, QLatin1Char('\r') + textoProgresso(run) + QLatin1Char('\n'));
        std::fflush(stderr);
    }
    const ResultadoEnvio &r = run.resultado();
    int codigo = kOk;
    if (r.fim == FimEnvio::FalhaConexao) {
        linhaErro(kMsgFalhaConexao);
        linhaErro(r.falha);
        codigo = kErroUso;
    } else if (r.fim == FimEnvio::FalhaGravacao) {
        linhaErro(r.falha);
        codigo = kErroUso;
    } else if (r.fim == FimEnvio::Interrompido && g_sinal) {
        linhaErro(QStringLiteral("Envio interrompido: as respostas recebidas foram gravadas."));
        codigo = 128 + g_sinal;
    }
    if (!r.gravacao) {
        // The replies of this run are not in the journal: no "Envio Realizado !".
        linhaErro(r.gravacao.error());
        imprimeTotais(r, false);
        return kErroUso;
    }
    imprimeTotais(r, true);
    return codigo;
}
