// A reception server on this machine, to try a send run without the real
// one: it listens on a UDP port of the loopback (or of the address given)
// and answers each record by a rule.
//
//   tarvo-receptor [--porta N] [--endereco IP] [--regra LISTA] [--atraso MS] [--mostra]
//
// Point TARVOCONFIG.INI at it (HostDetro=127.0.0.1 and PortaDetro=N, or the
// Conecta pair) and send from the program or from tarvo-cli enviar. It runs
// until interrupted (Ctrl-C), then says how many records it received.
#include "receptor.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace
{

const char kAjuda[] =
    "uso: tarvo-receptor [--porta N] [--endereco IP] [--regra LISTA] [--atraso MS] [--mostra]\n"
    "\n"
    "Simula o servidor de recepção: escuta uma porta UDP e responde a cada registro\n"
    "conforme a regra. As regras da LISTA (separadas por vírgula) valem uma por\n"
    "registro, em rodízio; uma regra só vale para todos.\n"
    "\n"
    "  --porta N       porta UDP (padrão 5904; 0 escolhe uma porta livre).\n"
    "  --endereco IP   endereço onde escutar (padrão 127.0.0.1).\n"
    "  --regra LISTA   ack (padrão): \"ACK \" e o sufixo do registro (o que vem após o #);\n"
    "                  nck: \"NCK \" e o sufixo; minusculo: \"ack \" e o sufixo;\n"
    "                  brancos: \"ACK \" e o sufixo entre espaços e com fim de linha;\n"
    "                  outra: \"ERRO \" e o sufixo; vazia: um datagrama vazio;\n"
    "                  silencio: nenhuma resposta; outraporta: \"ACK OUTRA PORTA\" de\n"
    "                  outra porta e depois \"NCK \" e o sufixo; atraso: ack depois de\n"
    "                  --atraso milissegundos. Qualquer regra aceita \"@MS\" para\n"
    "                  responder depois de MS milissegundos (ack@1500).\n"
    "  --atraso MS     o atraso da regra atraso (padrão 1500).\n"
    "  --mostra        escreve cada registro recebido e a regra aplicada.\n"
    "\n"
    "Ao começar escreve \"escutando em IP:PORTA\" na saída padrão. Termina com\n"
    "Ctrl-C (ou SIGTERM) e escreve quantos registros recebeu.\n";

// Set only by the signal handler; the timer in main polls it and does the quitting in the event
// loop's thread.
std::atomic<bool> g_parar{false};

// C linkage, because it is handed to std::signal; it only stores to the atomic flag.
extern "C" void pedeFim(int)
{
    g_parar = true;
}

// Returns the exit status 2, so main can end with return erro(...).
int erro(const QString &texto)
{
    std::fprintf(stderr, "tarvo-receptor: %s\n", texto.toUtf8().constData());
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Without the program name, so every element is an option or its value.
    const QStringList args = app.arguments().mid(1);
    quint16 porta = 5904;
    QHostAddress endereco = QHostAddress::LocalHost;
    QString regrasTexto = QStringLiteral("ack");
    int atraso = 1500;
    bool mostra = false;
    // Options are handled in order, so an error met before --help ends the run with status 2.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kAjuda, stdout);
            return 0;
        }
        if (a == QLatin1String("--mostra")) {
            mostra = true;
            continue;
        }
        // Every option except --help, -h and --mostra takes the next argument as its value.
        if (i + 1 >= args.size())
            return erro(QStringLiteral("falta o valor de %1 (veja --help)").arg(a));
        const QString v = args[++i];
        bool ok = true;
        if (a == QLatin1String("--porta")) {
            // toUInt accepts values above 65535, so the range check turns, say, 70000 into an
            // error before the truncated porta is used.
            const uint p = v.toUInt(&ok);
            ok = ok && p <= 65535;
            porta = quint16(p);
        } else if (a == QLatin1String("--endereco")) {
            ok = endereco.setAddress(v);
        } else if (a == QLatin1String("--regra")) {
            regrasTexto = v;
        } else if (a == QLatin1String("--atraso")) {
            atraso = v.toInt(&ok);
            ok = ok && atraso >= 0;
        } else {
            return erro(QStringLiteral("argumento desconhecido: %1 (veja --help)").arg(a));
        }
        if (!ok)
            return erro(QStringLiteral("valor inválido de %1: %2").arg(a, v));
    }
    QString motivo;
    // The --atraso value becomes the delay of the plain "atraso" rule; on a bad list motivo says
    // why.
    const std::optional<QList<Resposta>> regras = leRegras(regrasTexto, atraso, &motivo);
    if (!regras)
        return erro(motivo);

    ReceptorSimulado receptor;
    receptor.setRegras(*regras);
    if (!receptor.escuta(endereco, porta, &motivo))
        return erro(QStringLiteral("não foi possível escutar em %1:%2: %3")
                        .arg(endereco.toString())
                        .arg(porta)
                        .arg(motivo));
    // The port printed is the one actually bound, which matters when --porta 0 let the system
    // choose.
    std::printf("escutando em %s:%u\n", receptor.endereco().toString().toUtf8().constData(),
                unsigned(receptor.porta()));
    // Flushed at once so that a script reading this line through a pipe sees it before any
    // datagram arrives.
    std::fflush(stdout);
    if (mostra) {
        QObject::connect(
            &receptor, &ReceptorSimulado::recebido, [&](const QByteArray &d, int indice) {
                // The received-datagram index modulo the rule count gives the rule that answered
                // it, matching the turn order; brancos is shown trimmed.
                const Resposta r = (*regras)[indice % regras->size()];
                std::fprintf(
                    stderr, "%d: %s -> %s%s\n", indice + 1, d.constData(),
                    r.regra == Regra::Silencio ? "(silêncio)"
                                               : textoResposta(r.regra, d).trimmed().constData(),
                    r.atrasoMs > 0 ? qPrintable(QStringLiteral(" após %1 ms").arg(r.atrasoMs))
                                   : "");
            });
    }

    std::signal(SIGINT, pedeFim);
    std::signal(SIGTERM, pedeFim);
    // Polls the flag every 100 ms, so Ctrl-C or SIGTERM ends the loop within about that long.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (g_parar)
            app.quit();
    });
    vigia.start(100);
    app.exec();
    // Counts every datagram received, whatever the rule answered.
    std::printf("recebidos: %lld\n", static_cast<long long>(receptor.recebidos().size()));
    return 0;
}
