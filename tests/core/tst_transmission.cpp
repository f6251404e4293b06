// The send run against a reception server on the loopback: what each kind of
// reply leaves in the journal, the time-out and the late reply, foreign
// datagrams, connection failures, the stop, a filtered journal, the
// write-backs and the period's lock. Silent records cost the protocol's
// full second each, so those cases keep to one or two records.
#include "appstate.h"
#include "envio.h"
#include "fileio.h"
#include "generation.h"
#include "journals.h"
#include "periodlock.h"
#include "prompt.h"
#include "receptor.h"
#include "review.h"
#include "testfiles.h"
#include "transmission.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace
{

const QDate kInicio(2024, 1, 1);
const QDate kFim(2024, 1, 31);

struct Periodo {
    QTemporaryDir tmp;
    std::unique_ptr<AppState> state;
    ReceptorSimulado receptor;

    explicit Periodo(const QByteArray &ambiente = "0", const QByteArray &config = {})
    {
        gravaArquivo(tmp.path() + "/TARVOPARAMETROS.CRV", "CNPJ|11222333000181\r\nPasta_Entrada|" +
                                                              QFile::encodeName(tmp.path()) +
                                                              "/\r\nAmbiente|" + ambiente + "\r\n");
        if (!config.isEmpty())
            gravaArquivo(tmp.path() + "/TARVOCONFIG.INI", config);
        state = std::make_unique<AppState>(tmp.path());
        if (!state->carregaParametros().ok())
            qFatal("parameters");
        if (!receptor.escuta())
            qFatal("no loopback port");
    }
    QString diario() const { return caminhoDiario(*state, JournalKind::Accepted, kInicio, kFim); }
    DestinoEnvio destino() const { return {QStringLiteral("127.0.0.1"), receptor.porta()}; }
    // Writes the journal and loads it through the filter.
    void carrega(JournalModel &m, const QByteArray &conteudo,
                 Situacao situacao = Situacao::Todos) const
    {
        gravaArquivo(diario(), conteudo);
        QVERIFY(m.load(diario(), situacao));
    }
};

using Preparo = std::function<void(SendRun &)>;

// Runs a send to its end (terminou) and gives back its result.
ResultadoEnvio envia(JournalModel &m, const QString &caminho, const DestinoEnvio &destino,
                     const Preparo &prepara = {}, std::unique_ptr<PeriodLock> trava = {})
{
    SendRun run(m, caminho, destino, std::move(trava));
    if (prepara)
        prepara(run);
    QSignalSpy fim(&run, &SendRun::terminou);
    run.inicia();
    if (!fim.wait(30000))
        qWarning("the run did not end");
    return run.resultado();
}

QList<QByteArray> registros(std::initializer_list<int> indices)
{
    QList<QByteArray> l;
    for (int i : indices)
        l << registro(i);
    return l;
}

} // namespace

class TstTransmission : public QObject
{
    Q_OBJECT
private slots:
    void destinoPeloAmbiente_data();
    void destinoPeloAmbiente();
    void cadaResposta_data();
    void cadaResposta();
    void respostaAtrasadaNuncaEmOutroRegistro();
    void falhaDeConexao_data();
    void falhaDeConexao();
    void pararTerminaAntesDoProximo();
    void nadaAEnviar();
    void filtroGuardaOsOcultos();
    void gravacaoQueFalhaDeixaODiarioInteiro();
    void gravacaoDuranteOEnvio();
    void falhaNaGravacaoDuranteOEnvioPara();
    void destruidaNoMeioGravaAsRespostas();
    void travaDoPeriodo();
};

void TstTransmission::destinoPeloAmbiente_data()
{
    QTest::addColumn<QByteArray>("ambiente");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("porta");
    const QByteArray hosts = "[Recepcao]\nHostDetro=detro.exemplo\nHostConecta=conecta.exemplo\n";
    QTest::newRow("Detro") << QByteArray("0") << hosts << "detro.exemplo" << 5904;
    QTest::newRow("Conecta") << QByteArray("1") << hosts << "conecta.exemplo" << 5611;
    QTest::newRow("vazio é Conecta") << QByteArray() << hosts << "conecta.exemplo" << 5611;
    QTest::newRow("só o primeiro caractere")
        << QByteArray("0x") << hosts << "detro.exemplo" << 5904;
    QTest::newRow("X é Conecta") << QByteArray("X") << hosts << "conecta.exemplo" << 5611;
    QTest::newRow("sem arquivo") << QByteArray("0") << QByteArray() << kHostDetroPadrao << 5904;
    QTest::newRow("porta de teste") << QByteArray("0") << hosts + "PortaDetro=15904\n"
                                    << "detro.exemplo" << 15904;
    QTest::newRow("porta de teste Conecta")
        << QByteArray("1") << hosts + "PortaDetro=1\nPortaConecta= 15611 \n"
        << "conecta.exemplo" << 15611;
    QTest::newRow("porta inválida") << QByteArray("0") << hosts + "PortaDetro=abc\n"
                                    << "detro.exemplo" << 5904;
    QTest::newRow("porta zero") << QByteArray("0") << hosts + "PortaDetro=0\n"
                                << "detro.exemplo" << 5904;
    QTest::newRow("porta grande") << QByteArray("1") << hosts + "PortaConecta=65536\n"
                                  << "conecta.exemplo" << 5611;
}

// Only the first character of Ambiente counts; the ports are the
// protocol's unless the settings name a test server's.
void TstTransmission::destinoPeloAmbiente()
{
    QFETCH(QByteArray, ambiente);
    QFETCH(QByteArray, config);
    QFETCH(QString, host);
    QFETCH(int, porta);
    Periodo p(ambiente, config);
    const DestinoEnvio d = destinoEnvio(*p.state);
    QCOMPARE(d.host, host);
    QCOMPARE(int(d.porta), porta);
}

void TstTransmission::cadaResposta_data()
{
    QTest::addColumn<Regra>("regra");
    QTest::addColumn<QByteArray>("prefixo"); // of the stored reply, before the suffix
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QList<qint64>>("contagem"); // ok, rejeitados, sem resposta, outras
    QTest::newRow("ACK") << Regra::Ack << QByteArray("ACK ") << QByteArray("Ok")
                         << QList<qint64>{2, 0, 0, 0};
    QTest::newRow("NCK") << Regra::Nck << QByteArray("NCK ") << QByteArray("Rejeitado")
                         << QList<qint64>{0, 2, 0, 0};
    QTest::newRow("ACK entre brancos")
        << Regra::Brancos << QByteArray("ACK ") << QByteArray("Ok") << QList<qint64>{2, 0, 0, 0};
    QTest::newRow("minúsculas") << Regra::Minusculo << QByteArray("ack ") << QByteArray()
                                << QList<qint64>{0, 0, 0, 2};
    QTest::newRow("outra resposta")
        << Regra::Outra << QByteArray("ERRO ") << QByteArray() << QList<qint64>{0, 0, 0, 2};
    // The reply from another port never reaches the run: the server's own
    // reply, which follows it, is the one stored.
    QTest::newRow("de outra porta") << Regra::OutraPorta << QByteArray("NCK ")
                                    << QByteArray("Rejeitado") << QList<qint64>{0, 2, 0, 0};
    // No reply, or an empty one, leaves the record ready to send.
    QTest::newRow("vazia") << Regra::Vazia << QByteArray() << QByteArray()
                           << QList<qint64>{0, 0, 2, 0};
    QTest::newRow("silêncio") << Regra::Silencio << QByteArray() << QByteArray()
                              << QList<qint64>{0, 0, 2, 0};
}

// Each record ready to send goes out trimmed, alone; the trimmed reply is
// stored whatever it says, and "Ok" or "Rejeitado" follow only from "ACK"
// and "NCK" exactly. A record with a reply is not sent again, and the
// blank line does not survive the write-back.
void TstTransmission::cadaResposta()
{
    QFETCH(Regra, regra);
    QFETCH(QByteArray, prefixo);
    QFETCH(QByteArray, status);
    QFETCH(QList<qint64>, contagem);
    Periodo p;
    p.receptor.setRegra(regra);
    JournalModel m;
    const QByteArray respondida = linha(2, "NCK antigo", "Rejeitado");
    p.carrega(m, "  " + linha(1) + "\r\n  \r\n" + respondida + "\r\n" + linha(3) + "\r\n");

    const ResultadoEnvio r = envia(m, p.diario(), p.destino());
    QCOMPARE(r.fim, FimEnvio::Concluido);
    QVERIFY2(r.gravacao, qPrintable(r.gravacao.error()));
    QCOMPARE(p.receptor.recebidos(), registros({1, 3}));
    QCOMPARE((QList<qint64>{r.ok, r.rejeitados, r.semResposta, r.outras}), contagem);
    QCOMPARE(r.enviados, 2);

    auto esperada = [&](const QByteArray &inicio, int i) {
        const QByteArray resposta = prefixo.isEmpty() ? QByteArray() : prefixo + sufixo(i);
        return inicio + registro(i) + '|' + resposta + kCaudaEnvio +
               (resposta.isEmpty() ? "" : status);
    };
    QCOMPARE(leArquivo(p.diario()),
             esperada("  ", 1) + "\r\n" + respondida + "\r\n" + esperada("", 3) + "\r\n");
}

// A reply that comes after its record's wait never lands on the next
// record, even when it arrives while the next one waits: the next record
// goes out from another port, and the late reply finds that port closed.
void TstTransmission::respostaAtrasadaNuncaEmOutroRegistro()
{
    Periodo p;
    p.receptor.setRegras({{Regra::Ack, 1300}, {Regra::Ack, 600}, {Regra::Ack, 0}});
    JournalModel m;
    p.carrega(m, linha(1) + "\r\n" + linha(2) + "\r\n" + linha(3) + "\r\n");

    const ResultadoEnvio r = envia(m, p.diario(), p.destino());
    QCOMPARE(r.fim, FimEnvio::Concluido);
    QCOMPARE((QList<qint64>{r.ok, r.semResposta}), (QList<qint64>{2, 1}));
    QCOMPARE(leArquivo(p.diario()), linha(1) + "\r\n" + linha(2, "ACK " + sufixo(2), "Ok") +
                                        "\r\n" + linha(3, "ACK " + sufixo(3), "Ok") + "\r\n");
    const QList<quint16> portas = p.receptor.portasDeOrigem();
    QCOMPARE(portas.size(), 3);
    QVERIFY(portas[1] != portas[0]);
    QCOMPARE(portas[2], portas[1]);
}

void TstTransmission::falhaDeConexao_data()
{
    QTest::addColumn<bool>("nomeDesconhecido");
    QTest::newRow("porta recusada") << false;
    QTest::newRow("nome não encontrado") << true;
}

// A socket failure ends the run at that record; the replies received before
// it are written back and nothing else changes.
void TstTransmission::falhaDeConexao()
{
    QFETCH(bool, nomeDesconhecido);
    Periodo p;
    JournalModel m;
    p.carrega(m, linha(1) + "\r\n" + linha(2) + "\r\n" + linha(3) + "\r\n");
    DestinoEnvio destino = p.destino();
    if (nomeDesconhecido)
        destino.host = QStringLiteral("nao.existe.invalid");

    // The server goes away once it has answered the first record: nobody
    // listens on its port when the second one goes out.
    connect(&p.receptor, &ReceptorSimulado::recebido, &p.receptor, &ReceptorSimulado::para);
    const ResultadoEnvio r = envia(m, p.diario(), destino);
    QCOMPARE(r.fim, FimEnvio::FalhaConexao);
    QVERIFY2(r.falha.contains(destino.host), qPrintable(r.falha));
    QVERIFY2(r.gravacao, qPrintable(r.gravacao.error()));
    if (nomeDesconhecido) {
        QCOMPARE(r.enviados, 0);
        QVERIFY(p.receptor.recebidos().isEmpty());
        QCOMPARE(leArquivo(p.diario()), linha(1) + "\r\n" + linha(2) + "\r\n" + linha(3) + "\r\n");
    } else {
        QCOMPARE(r.enviados, 1);
        QCOMPARE(r.ok, 1);
        QCOMPARE(leArquivo(p.diario()), linha(1, "ACK " + sufixo(1), "Ok") + "\r\n" + linha(2) +
                                            "\r\n" + linha(3) + "\r\n");
    }
}

// Parar ends the run before the next record; the record that waits for its
// reply when it is pressed still gets it.
void TstTransmission::pararTerminaAntesDoProximo()
{
    Periodo p;
    p.receptor.setRegra(Regra::Ack, 200);
    JournalModel m;
    p.carrega(m, linha(1) + "\r\n" + linha(2) + "\r\n" + linha(3) + "\r\n" + linha(4) + "\r\n");
    const ResultadoEnvio r = envia(m, p.diario(), p.destino(), [&](SendRun &run) {
        QObject::connect(&p.receptor, &ReceptorSimulado::recebido, &run,
                         [&run](const QByteArray &, int indice) {
                             if (indice == 1)
                                 run.pedeParada();
                         });
    });
    QCOMPARE(r.fim, FimEnvio::Interrompido);
    QCOMPARE(p.receptor.recebidos(), registros({1, 2}));
    QCOMPARE(leArquivo(p.diario()), linha(1, "ACK " + sufixo(1), "Ok") + "\r\n" +
                                        linha(2, "ACK " + sufixo(2), "Ok") + "\r\n" + linha(3) +
                                        "\r\n" + linha(4) + "\r\n");
}

// Nothing ready to send: no datagram, not even a look-up of the host, and
// the journal is still written back (its blank lines dropped).
void TstTransmission::nadaAEnviar()
{
    Periodo p;
    JournalModel m;
    const QByteArray ok = linha(1, "ACK x", "Ok");
    p.carrega(m, ok + "\r\n\r\n" + linha(2, "outra") + "\n");
    const ResultadoEnvio r = envia(m, p.diario(), {QStringLiteral("nao.existe.invalid"), 5904});
    QCOMPARE(r.fim, FimEnvio::Concluido);
    QCOMPARE(r.enviados, 0);
    QCOMPARE(leArquivo(p.diario()), ok + "\r\n" + linha(2, "outra") + "\r\n");
}

// With a filter other than "<todos>" the journal written back still holds
// every line of the period, the hidden ones exactly as read, in their
// places.
void TstTransmission::filtroGuardaOsOcultos()
{
    Periodo p;
    JournalModel m;
    const QByteArray oculta1 = linha(1, "ACK velho", "Ok");
    // cp1252 bytes, blanks and a field count of its own: kept as they are.
    const QByteArray oculta2 = registro(4) + "| NCK x|31/01/2024|\xe9\xe7 | |extra|Rejeitado  ";
    p.carrega(m, oculta1 + "\r\n" + linha(2) + "\r\n\r\n" + oculta2 + "\n" + linha(5) + "\r",
              Situacao::ProntoParaEnviar);
    QCOMPARE(m.total(), 2);
    const ResultadoEnvio r = envia(m, p.diario(), p.destino());
    QCOMPARE(r.ok, 2);
    QCOMPARE(leArquivo(p.diario()), oculta1 + "\r\n" + linha(2, "ACK " + sufixo(2), "Ok") + "\r\n" +
                                        oculta2 + "\r\n" + linha(5, "ACK " + sufixo(5), "Ok") +
                                        "\r\n");
}

// A write-back that fails leaves the journal as it was, keeps the period's
// lock and the replies, and can be tried again.
void TstTransmission::gravacaoQueFalhaDeixaODiarioInteiro()
{
    Periodo p;
    JournalModel m;
    const QByteArray antes = linha(1) + "\r\n" + linha(2) + "\r\n";
    p.carrega(m, antes);
    Result<std::unique_ptr<PeriodLock>> trava = travaPeriodoEnvio(*p.state, kInicio, kFim);
    QVERIFY(trava);
    SendRun run(m, p.diario(), p.destino(), std::move(trava).value());
    QSignalSpy fim(&run, &SendRun::terminou);
    {
        fileio::Faults f;
        f.bytesBeforeWriteFailure = 100;
        fileio::ScopedFaults falhas(f);
        run.inicia();
        QVERIFY(fim.wait(10000));
    }
    QCOMPARE(run.resultado().ok, 2);
    QVERIFY(!run.resultado().gravacao);
    QVERIFY2(run.resultado().gravacao.error().contains(p.diario()),
             qPrintable(run.resultado().gravacao.error()));
    QCOMPARE(leArquivo(p.diario()), antes);
    PeriodLock outra(ParDiarios::doPeriodo(*p.state, kInicio, kFim), QStringLiteral("x"));
    QVERIFY(!outra.tenta());

    QVERIFY(run.gravaDeNovo());
    QCOMPARE(leArquivo(p.diario()), linha(1, "ACK " + sufixo(1), "Ok") + "\r\n" +
                                        linha(2, "ACK " + sufixo(2), "Ok") + "\r\n");
    QVERIFY(outra.tenta());
}

// During a run the journal reaches the disk again and again: a crash loses
// at most the replies since the last write-back.
void TstTransmission::gravacaoDuranteOEnvio()
{
    Periodo p;
    p.receptor.setRegras({{Regra::Ack, 0}, {Regra::Silencio, 0}, {Regra::Ack, 0}});
    JournalModel m;
    p.carrega(m, linha(1) + "\r\n" + linha(2) + "\r\n" + linha(3) + "\r\n");
    QByteArray duranteOSilencio;
    const ResultadoEnvio r = envia(m, p.diario(), p.destino(), [&](SendRun &run) {
        run.setIntervaloGravacao(0);
        QObject::connect(
            &p.receptor, &ReceptorSimulado::recebido, &run, [&](const QByteArray &, int indice) {
                if (indice == 1)
                    QTimer::singleShot(600, [&] { duranteOSilencio = leArquivo(p.diario()); });
            });
    });
    QCOMPARE(r.fim, FimEnvio::Concluido);
    QCOMPARE(duranteOSilencio,
             linha(1, "ACK " + sufixo(1), "Ok") + "\r\n" + linha(2) + "\r\n" + linha(3) + "\r\n");
    QCOMPARE(leArquivo(p.diario()), linha(1, "ACK " + sufixo(1), "Ok") + "\r\n" + linha(2) +
                                        "\r\n" + linha(3, "ACK " + sufixo(3), "Ok") + "\r\n");
}

// A write-back during the run that fails stops the run: sending on would
// only pile up replies that a crash would lose.
void TstTransmission::falhaNaGravacaoDuranteOEnvioPara()
{
    Periodo p;
    p.receptor.setRegras({{Regra::Ack, 0}, {Regra::Ack, 300}});
    JournalModel m;
    const QByteArray antes = linha(1) + "\r\n" + linha(2) + "\r\n" + linha(3) + "\r\n";
    p.carrega(m, antes);
    SendRun run(m, p.diario(), p.destino(), nullptr);
    run.setIntervaloGravacao(0);
    QSignalSpy fim(&run, &SendRun::terminou);
    {
        fileio::Faults f;
        f.bytesBeforeWriteFailure = 0;
        fileio::ScopedFaults falhas(f);
        run.inicia();
        QVERIFY(fim.wait(10000));
    }
    const ResultadoEnvio &r = run.resultado();
    QCOMPARE(r.fim, FimEnvio::FalhaGravacao);
    QVERIFY2(r.falha.contains(p.diario()), qPrintable(r.falha));
    QCOMPARE(p.receptor.recebidos(), registros({1, 2}));
    QVERIFY(!r.gravacao);
    QCOMPARE(leArquivo(p.diario()), antes);
    QVERIFY(run.gravaDeNovo());
    QCOMPARE(leArquivo(p.diario()), linha(1, "ACK " + sufixo(1), "Ok") + "\r\n" +
                                        linha(2, "ACK " + sufixo(2), "Ok") + "\r\n" + linha(3) +
                                        "\r\n");
}

// A run destroyed in its middle (its window or the program going away)
// writes back what it received.
void TstTransmission::destruidaNoMeioGravaAsRespostas()
{
    Periodo p;
    p.receptor.setRegras({{Regra::Ack, 0}, {Regra::Silencio, 0}});
    JournalModel m;
    p.carrega(m, linha(1) + "\r\n" + linha(2) + "\r\n");
    auto *run = new SendRun(m, p.diario(), p.destino(), nullptr);
    connect(&p.receptor, &ReceptorSimulado::recebido, run, [run](const QByteArray &, int indice) {
        if (indice == 1)
            delete run;
    });
    run->inicia();
    QTRY_COMPARE(p.receptor.recebidos().size(), 2);
    QCOMPARE(leArquivo(p.diario()),
             linha(1, "ACK " + sufixo(1), "Ok") + "\r\n" + linha(2) + "\r\n");
}

// A run holds the period's lock: a generation of the period is refused
// while it goes, with a message naming the period, and a send is refused
// while another writer holds it. The lock goes with the run.
void TstTransmission::travaDoPeriodo()
{
    Periodo p;
    JournalModel m;
    p.carrega(m, linha(1) + "\r\n" + linha(2) + "\r\n");
    ScriptedPrompt prompt;
    ResultadoGeracao geracao;
    Result<std::unique_ptr<PeriodLock>> trava = travaPeriodoEnvio(*p.state, kInicio, kFim);
    QVERIFY(trava);
    const ResultadoEnvio r = envia(
        m, p.diario(), p.destino(),
        [&](SendRun &run) {
            QObject::connect(&run, &SendRun::registroConcluido, [&] {
                GenerationRun gerar(*p.state, prompt);
                gerar.setPeriodo(kInicio, kFim);
                gerar.setPastaOrigem(p.tmp.path());
                geracao = gerar.executa();
            });
        },
        std::move(trava).value());
    QCOMPARE(r.ok, 2);
    QCOMPARE(geracao.fim, FimGeracao::PeriodoEmUso);
    QVERIFY2(geracao.erro.contains(QStringLiteral("01/01/2024 a 31/01/2024")),
             qPrintable(geracao.erro));
    QCOMPARE(leArquivo(p.diario()), linha(1, "ACK " + sufixo(1), "Ok") + "\r\n" +
                                        linha(2, "ACK " + sufixo(2), "Ok") + "\r\n");

    PeriodLock gerador(ParDiarios::doPeriodo(*p.state, kInicio, kFim), QStringLiteral("x"));
    QVERIFY(gerador.tenta());
    const Result<std::unique_ptr<PeriodLock>> recusada = travaPeriodoEnvio(*p.state, kInicio, kFim);
    QVERIFY(!recusada);
    QVERIFY2(recusada.error().contains(QStringLiteral("01/01/2024 a 31/01/2024")),
             qPrintable(recusada.error()));
}

QTEST_GUILESS_MAIN(TstTransmission)
#include "tst_transmission.moc"
