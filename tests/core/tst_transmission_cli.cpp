// tarvo-cli enviar, run as the built program against a reception server in
// this test's event loop: what it prints, on which stream, its exit codes
// and the journal it leaves.
#include "cli.h"
#include "envio.h"
#include "periodlock.h"
#include "receptor.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace
{

struct Pastas {
    QTemporaryDir tmp;
    QString sistema = tmp.path() + QStringLiteral("/sistema");
    QString entrada = tmp.path() + QStringLiteral("/entrada/");
    QString diario = entrada + QStringLiteral("TVL_ACEITOS_20240101_20240131.CRV");
    ReceptorSimulado receptor;

    Pastas()
    {
        if (!receptor.escuta())
            qFatal("no loopback port");
        gravaArquivo(sistema + QStringLiteral("/TARVOPARAMETROS.CRV"),
                     "CNPJ|11222333000181\r\nPasta_Entrada|" + QFile::encodeName(entrada) +
                         "\r\nAmbiente|0\r\n");
        gravaArquivo(sistema + QStringLiteral("/TARVOCONFIG.INI"),
                     "[Recepcao]\nHostDetro=127.0.0.1\nPortaDetro=" +
                         QByteArray::number(receptor.porta()) + "\n");
        QDir().mkpath(entrada);
    }

    // Runs tarvo-cli enviar on the period; the test's event loop (and with
    // it the server) runs meanwhile. durante is called once it has started.
    Execucao enviar(const QStringList &mais = {},
                    const std::function<void(QProcess &)> &durante = {})
    {
        return executa(QStringList{QStringLiteral("enviar"), QStringLiteral("--sistema"), sistema,
                                   QStringLiteral("--inicio"), QStringLiteral("01/01/2024"),
                                   QStringLiteral("--fim"), QStringLiteral("31/01/2024")} +
                           mais,
                       false, durante);
    }
};

QByteArray totais(int enviados, int ok, int rejeitados, int semResposta, int outras,
                  bool realizado = true)
{
    QByteArray t = "Enviados: " + QByteArray::number(enviados) + "\nOk: " + QByteArray::number(ok) +
                   "\nRejeitados: " + QByteArray::number(rejeitados) +
                   "\nSem resposta: " + QByteArray::number(semResposta) +
                   "\nOutras respostas: " + QByteArray::number(outras) + "\n";
    if (realizado)
        t += "Envio Realizado !\n";
    return t;
}

} // namespace

class TstTransmissionCli : public QObject
{
    Q_OBJECT
private slots:
    void enviaEConta();
    void situacaoGuardaOsOcultos();
    void falhaDeConexao();
    void nadaMostrado_data();
    void nadaMostrado();
    void periodoEmUso();
    void interrompido();
};

// Every kind of reply counted, the journal written, "Envio Realizado !".
void TstTransmissionCli::enviaEConta()
{
    Pastas p;
    p.receptor.setRegras(
        {{Regra::Ack, 0}, {Regra::Nck, 0}, {Regra::Minusculo, 0}, {Regra::Vazia, 0}});
    gravaArquivo(p.diario,
                 linha(1) + "\r\n" + linha(2) + "\r\n" + linha(3) + "\r\n" + linha(4) + "\r\n");
    const Execucao e = p.enviar();
    QCOMPARE(e.codigo, 0);
    QCOMPARE(e.saida, totais(4, 1, 1, 1, 1));
    QCOMPARE(e.erro, QByteArray());
    QCOMPARE(leArquivo(p.diario), linha(1, "ACK " + sufixo(1), "Ok") + "\r\n" +
                                      linha(2, "NCK " + sufixo(2), "Rejeitado") + "\r\n" +
                                      linha(3, "ack " + sufixo(3)) + "\r\n" + linha(4) + "\r\n");
}

// --situacao shows part of the journal; the rest is written back as read.
void TstTransmissionCli::situacaoGuardaOsOcultos()
{
    Pastas p;
    const QByteArray oculta = linha(1, "NCK velho", "Rejeitado");
    gravaArquivo(p.diario, oculta + "\r\n" + linha(2) + "\n");
    const Execucao e = p.enviar({QStringLiteral("--situacao"), QStringLiteral("1")});
    QCOMPARE(e.codigo, 0);
    QCOMPARE(e.saida, totais(1, 1, 0, 0, 0));
    QCOMPARE(leArquivo(p.diario), oculta + "\r\n" + linha(2, "ACK " + sufixo(2), "Ok") + "\r\n");
}

// Nobody on the port: the message on standard error, exit code 2, the
// journal written back whole.
void TstTransmissionCli::falhaDeConexao()
{
    Pastas p;
    p.receptor.para();
    const QByteArray antes = linha(1) + "\r\n" + linha(2) + "\r\n";
    gravaArquivo(p.diario, antes);
    const Execucao e = p.enviar();
    QCOMPARE(e.codigo, 2);
    QVERIFY2(e.erro.startsWith(QString("Falha na conexão com Servidor Remoto.\n").toUtf8()),
             e.erro.constData());
    QCOMPARE(e.saida, totais(0, 0, 0, 0, 0));
    QCOMPARE(leArquivo(p.diario), antes);
}

void TstTransmissionCli::nadaMostrado_data()
{
    QTest::addColumn<QByteArray>("diario");
    QTest::addColumn<QString>("situacao");
    QTest::newRow("nenhum Ok") << linha(1) + "\r\n\r\n"
                               << "2";
    QTest::newRow("arquivo vazio") << QByteArray() << "0";
    QTest::newRow("sem arquivo") << QByteArray("<missing>") << "0";
}

// Nothing shown, nothing sent: exit code 0, the journal untouched.
void TstTransmissionCli::nadaMostrado()
{
    QFETCH(QByteArray, diario);
    QFETCH(QString, situacao);
    Pastas p;
    if (diario != "<missing>")
        gravaArquivo(p.diario, diario);
    const Execucao e = p.enviar({QStringLiteral("--situacao"), situacao});
    QCOMPARE(e.codigo, 0);
    QCOMPARE(e.saida, QByteArray());
    QVERIFY(!e.erro.isEmpty());
    QVERIFY(p.receptor.recebidos().isEmpty());
    QCOMPARE(leArquivo(p.diario), diario);
}

// Another writer holds the period: nothing sent, the message names the
// period, exit code 2.
void TstTransmissionCli::periodoEmUso()
{
    Pastas p;
    gravaArquivo(p.diario, linha(1) + "\r\n");
    PeriodLock outro(ParDiarios{p.diario, p.entrada + "TVL_REJEITADOS_20240101_20240131.CRV"},
                     QStringLiteral("x"));
    QVERIFY(outro.tenta());
    const Execucao e = p.enviar();
    QCOMPARE(e.codigo, 2);
    QVERIFY2(QString::fromUtf8(e.erro).contains("01/01/2024 a 31/01/2024"), e.erro.constData());
    QVERIFY(p.receptor.recebidos().isEmpty());
    QCOMPARE(leArquivo(p.diario), linha(1) + "\r\n");
}

// SIGTERM ends the run before the next record, with the replies written.
void TstTransmissionCli::interrompido()
{
    Pastas p;
    p.receptor.setRegras({{Regra::Ack, 0}, {Regra::Silencio, 0}});
    gravaArquivo(p.diario, linha(1) + "\r\n" + linha(2) + "\r\n" + linha(3) + "\r\n");
    const Execucao e = p.enviar({}, [&](QProcess &processo) {
        connect(&p.receptor, &ReceptorSimulado::recebido, &processo,
                [&processo](const QByteArray &, int indice) {
                    if (indice == 1)
                        processo.terminate();
                });
    });
    QCOMPARE(e.codigo, 128 + 15);
    QCOMPARE(e.saida, totais(2, 1, 0, 1, 0));
    QVERIFY2(QString::fromUtf8(e.erro).contains("interrompido"), e.erro.constData());
    QCOMPARE(p.receptor.recebidos().size(), 2);
    QCOMPARE(leArquivo(p.diario),
             linha(1, "ACK " + sufixo(1), "Ok") + "\r\n" + linha(2) + "\r\n" + linha(3) + "\r\n");
}

QTEST_GUILESS_MAIN(TstTransmissionCli)
#include "tst_transmission_cli.moc"
