// The send run from the accepted records view, against a reception server
// on the loopback: the rows the replies fill, the controls locked while it
// goes, its failures and messages, Parar, a filtered list, a write-back
// that fails, the period's lock, and closing the window or the program
// during a run.
#include "Data.h"
#include "envio.h"
#include "fileio.h"
#include "generation.h"
#include "guifixture.h"
#include "journaltablemodel.h"
#include "receptor.h"
#include "transmission.h"
#include "u_con_aceitos.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace
{

const QString kAceitos = "TVL_ACEITOS_20240101_20240131.CRV";

bool esperaCarga(TT_revisao *w)
{
    if (!w->carregando())
        return true;
    QSignalSpy fim(w, &TT_revisao::cargaConcluida);
    return fim.wait(30000);
}

struct Envio {
    GuiFixture f;
    ReceptorSimulado receptor;
    TT_con_aceitos *w = nullptr;

    // host: empty for the simulator on the loopback.
    explicit Envio(const QByteArray &host = {})
    {
        if (!receptor.escuta())
            qFatal("no loopback port");
        f.write("TARVOPARAMETROS.CRV", "CNPJ|11222333000181\r\nPasta_Entrada|" +
                                           f.dir.path().toUtf8() + "/\r\nAmbiente|0\r\n");
        f.write("TARVOCONFIG.INI",
                "[Recepcao]\nHostDetro=" + (host.isEmpty() ? QByteArray("127.0.0.1") : host) +
                    "\nPortaDetro=" + QByteArray::number(receptor.porta()) + "\n");
        f.showMenu();
    }

    // Writes the journal, opens the view from the menu and loads the period
    // with the filter item.
    void abre(const QByteArray &conteudo, int item = 0)
    {
        f.write(kAceitos, conteudo);
        f.menu->acao("E1")->trigger();
        w = qobject_cast<TT_con_aceitos *>(f.menu->janela("TT_con_aceitos"));
        QVERIFY(w);
        situacao()->setCurrentIndex(item);
        for (const char *nome : {"dat1", "dat2"}) {
            focusTo(dat(nome));
            QTest::keyClicks(dat(nome), QString(nome[3] == '1' ? "01012024" : "31012024"));
        }
        focusTo(consulta());
        QVERIFY(esperaCarga(w));
    }
    TDataEdit *dat(const char *nome) const { return w->findChild<TDataEdit *>(nome); }
    QTableView *consulta() const { return w->findChild<QTableView *>("consulta"); }
    QComboBox *situacao() const { return w->findChild<QComboBox *>("situacao"); }
    QPushButton *botao(const char *nome) const { return w->findChild<QPushButton *>(nome); }
    QProgressBar *onde() const { return w->findChild<QProgressBar *>("onde"); }
    QString celula(int row, int col) const
    {
        return consulta()->model()->index(row, col).data().toString();
    }

    // Clicks the send button and waits for the run to end and the view to
    // load again.
    bool envia()
    {
        QSignalSpy fim(w, &TT_con_aceitos::envioConcluido);
        botao("btn_enviar")->click();
        return (!fim.isEmpty() || fim.wait(30000)) && esperaCarga(w);
    }
    QByteArray arquivo() const { return f.read(kAceitos); }
};

} // namespace

class TstEnvio : public QObject
{
    Q_OBJECT
private slots:
    void respostasNasLinhas();
    void controlesTravadosDuranteOEnvio();
    void falhaDeConexao_data();
    void falhaDeConexao();
    void pararDuranteOEnvio();
    void filtroGuardaOsOcultos();
    void gravacaoQueFalha();
    void travaDoPeriodo();
    void diarioAlteradoDepoisDeLido();
    void fecharDuranteOEnvio_data();
    void fecharDuranteOEnvio();
};

// Each reply fills its own row: "Ok" and "Rejeitado" only for "ACK" and
// "NCK", the raw reply kept (trimmed) in the hidden column, a reply from
// another port ignored, a late reply never put in the next row, a record
// without a reply left ready to send.
void TstEnvio::respostasNasLinhas()
{
    Envio e;
    e.receptor.setRegras({{Regra::Ack, 0},
                          {Regra::Nck, 0},
                          {Regra::Minusculo, 0},
                          {Regra::Brancos, 0},
                          {Regra::OutraPorta, 0},
                          {Regra::Ack, 1300},
                          {Regra::Ack, 600}});
    e.abre(diario(7));
    QCOMPARE(e.w->textoStatus(2), QString("Total de Passageiros: 7"));
    QVERIFY(e.envia());
    QCOMPARE(e.f.prompt.texts(), QStringList{"Envio Realizado !"});
    const QStringList status{"Ok", "Rejeitado", "", "Ok", "Rejeitado", "", "Ok"};
    const QList<QByteArray> respostas{"ACK ", "NCK ", "ack ", "ACK ", "NCK ", "", "ACK "};
    for (int r = 0; r < 7; ++r) {
        QCOMPARE(e.celula(r, 7), status[r]);
        const QByteArray resposta =
            respostas[r].isEmpty() ? QByteArray() : respostas[r] + sufixo(r + 1);
        QCOMPARE(e.celula(r, 1), QString::fromLatin1(resposta));
    }
    QVERIFY(e.botao("parar")->isHidden());
    QCOMPARE(e.onde()->value(), 0);
    QByteArray esperado;
    for (int r = 0; r < 7; ++r) {
        const QByteArray resposta =
            respostas[r].isEmpty() ? QByteArray() : respostas[r] + sufixo(r + 1);
        esperado += linha(r + 1, resposta, status[r].toLatin1()) + "\r\n";
    }
    QCOMPARE(e.arquivo(), esperado);
}

// While records go out, nothing replaces the journal shown: the dates, the
// filter and the send button are off, and neither a date's exit nor an
// activation loads. Parar shows, and the progress follows the rows.
void TstEnvio::controlesTravadosDuranteOEnvio()
{
    Envio e;
    e.receptor.setRegra(Regra::Ack, 150);
    e.abre(diario(3));
    QSignalSpy fim(e.w, &TT_con_aceitos::envioConcluido);
    QSignalSpy progresso(e.onde(), &QProgressBar::valueChanged);
    e.botao("btn_enviar")->click();
    QVERIFY(e.w->envio());
    QVERIFY(!e.botao("parar")->isHidden());
    QVERIFY(!e.botao("parar")->isChecked());
    QVERIFY(!e.botao("btn_enviar")->isEnabled());
    QVERIFY(e.botao("btn_enviar")->isHidden());
    QVERIFY(!e.situacao()->isEnabled());
    QVERIFY(!e.dat("dat1")->isEnabled() && !e.dat("dat2")->isEnabled());
    e.w->dat1Exit();
    e.situacao()->setCurrentIndex(2);
    emit e.situacao()->activated(2);
    e.f.state->setModoRevisao(QLatin1Char('A'));
    e.w->formActivate();
    QVERIFY(!e.w->carregando());
    QCOMPARE(e.w->modelo()->diario().total(), 3);
    QCOMPARE(e.w->windowTitle(), QString("Enviar Registros"));
    QVERIFY(fim.wait(10000));
    QList<int> valores;
    for (const QList<QVariant> &v : progresso)
        valores << v.value(0).toInt();
    QCOMPARE(valores, (QList<int>{1, 2, 3, 0}));
    QVERIFY(esperaCarga(e.w));
    QCOMPARE(e.receptor.recebidos().size(), 3);
    QVERIFY(e.situacao()->isEnabled() && e.dat("dat1")->isEnabled());
    QVERIFY(e.botao("btn_enviar")->isEnabled() && !e.botao("btn_enviar")->isHidden());
    QVERIFY(e.botao("parar")->isHidden());
}

void TstEnvio::falhaDeConexao_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::newRow("porta recusada") << QByteArray();
    QTest::newRow("nome não encontrado") << QByteArray("nao.existe.invalid");
}

// A socket failure: "Falha na conexão com Servidor Remoto.", then "Envio
// Realizado !"; the replies before it are kept, nothing else changes.
void TstEnvio::falhaDeConexao()
{
    QFETCH(QByteArray, host);
    Envio e(host);
    e.abre(diario(3));
    // The server answers the first record and goes away.
    connect(&e.receptor, &ReceptorSimulado::recebido, &e.receptor, &ReceptorSimulado::para);
    QVERIFY(e.envia());
    const QStringList textos = e.f.prompt.texts();
    QCOMPARE(textos.size(), 2);
    QVERIFY2(textos[0].startsWith("Falha na conexão com Servidor Remoto.\n"),
             qPrintable(textos[0]));
    QCOMPARE(textos[1], QString("Envio Realizado !"));
    if (host.isEmpty())
        QCOMPARE(e.arquivo(), linha(1, "ACK " + sufixo(1), "Ok") + "\r\n" + linha(2) + "\r\n" +
                                  linha(3) + "\r\n");
    else
        QCOMPARE(e.arquivo(), diario(3));
}

// Parar ends the run before the next row; the replies so far are saved.
void TstEnvio::pararDuranteOEnvio()
{
    Envio e;
    e.receptor.setRegra(Regra::Ack, 100);
    e.abre(diario(5));
    connect(&e.receptor, &ReceptorSimulado::recebido, e.w, [&](const QByteArray &, int indice) {
        if (indice == 1)
            e.botao("parar")->click();
    });
    QVERIFY(e.envia());
    QCOMPARE(e.receptor.recebidos().size(), 2);
    QCOMPARE(e.f.prompt.texts(), QStringList{"Envio Realizado !"});
    QCOMPARE(e.arquivo(), linha(1, "ACK " + sufixo(1), "Ok") + "\r\n" +
                              linha(2, "ACK " + sufixo(2), "Ok") + "\r\n" + linha(3) + "\r\n" +
                              linha(4) + "\r\n" + linha(5) + "\r\n");
    QCOMPARE(e.celula(1, 7), QString("Ok"));
    QCOMPARE(e.celula(2, 7), QString());
}

// A run on "Pronto para Enviar" sends the rows shown; the journal keeps the
// hidden records as they were, in their places, and the reload (same
// filter) shows what is still ready.
void TstEnvio::filtroGuardaOsOcultos()
{
    Envio e;
    e.receptor.setRegras({{Regra::Nck, 0}, {Regra::Silencio, 0}});
    const QByteArray oculta = linha(2, "  ACK antigo\xe9 ", "Ok");
    e.abre(linha(1) + "\r\n" + oculta + "\n" + linha(3) + "\r\n", 1);
    QCOMPARE(e.w->textoStatus(2), QString("Total de Passageiros: 2"));
    QVERIFY(e.envia());
    QCOMPARE(e.arquivo(), linha(1, "NCK " + sufixo(1), "Rejeitado") + "\r\n" + oculta + "\r\n" +
                              linha(3) + "\r\n");
    QCOMPARE(e.situacao()->currentIndex(), 1);
    QCOMPARE(e.w->textoStatus(2), QString("Total de Passageiros: 1"));
}

// A write-back that fails leaves the journal whole and asks whether to try
// again; giving up keeps the replies on screen, and the next send, once the
// disk takes it, writes them.
void TstEnvio::gravacaoQueFalha()
{
    Envio e;
    e.abre(diario(2));
    {
        fileio::Faults f;
        f.bytesBeforeWriteFailure = 10;
        fileio::ScopedFaults falhas(f);
        e.f.prompt.queueAnswers({true, false});
        QVERIFY(e.envia());
    }
    const QStringList textos = e.f.prompt.texts();
    QCOMPARE(textos.size(), 3);
    QVERIFY2(textos[0].contains(e.f.path(kAceitos)), qPrintable(textos[0]));
    QVERIFY(textos[0].endsWith("Tentar gravar de novo ?"));
    QVERIFY(textos[1].endsWith("Tentar gravar de novo ?"));
    QVERIFY2(textos[2].startsWith("As respostas deste envio não foram gravadas."),
             qPrintable(textos[2]));
    QVERIFY(!textos.contains("Envio Realizado !"));
    QCOMPARE(e.arquivo(), diario(2));
    QCOMPARE(e.celula(0, 7), QString("Ok"));
    QCOMPARE(e.celula(1, 7), QString("Ok"));

    e.f.prompt.clear();
    QVERIFY(e.envia());
    QCOMPARE(e.f.prompt.texts(), QStringList{"Envio Realizado !"});
    QCOMPARE(e.receptor.recebidos().size(), 2);
    QCOMPARE(e.arquivo(), linha(1, "ACK " + sufixo(1), "Ok") + "\r\n" +
                              linha(2, "ACK " + sufixo(2), "Ok") + "\r\n");
}

// The run holds the period's lock: a generation of the period meanwhile is
// refused with the period named; a send while another writer holds it is
// refused before anything goes out.
void TstEnvio::travaDoPeriodo()
{
    Envio e;
    e.receptor.setRegra(Regra::Ack, 100);
    e.abre(diario(2));
    ResultadoGeracao geracao;
    connect(&e.receptor, &ReceptorSimulado::recebido, e.w, [&](const QByteArray &, int indice) {
        if (indice != 0)
            return;
        GenerationRun run(*e.f.state, e.f.prompt);
        run.setPeriodo(QDate(2024, 1, 1), QDate(2024, 1, 31));
        run.setPastaOrigem(e.f.dir.path());
        geracao = run.executa();
    });
    QVERIFY(e.envia());
    QCOMPARE(geracao.fim, FimGeracao::PeriodoEmUso);
    QVERIFY2(geracao.erro.contains("01/01/2024 a 31/01/2024"), qPrintable(geracao.erro));
    QCOMPARE(e.w->modelo()->diario().pagantes(), 2);

    PeriodLock outro(ParDiarios::doPeriodo(*e.f.state, QDate(2024, 1, 1), QDate(2024, 1, 31)), "x");
    QVERIFY(outro.tenta());
    e.f.prompt.clear();
    e.f.write(kAceitos, diario(2));
    e.w->dat1Exit();
    QVERIFY(esperaCarga(e.w));
    e.botao("btn_enviar")->click();
    QVERIFY(!e.w->envio());
    QCOMPARE(e.f.prompt.texts().size(), 1);
    QVERIFY(e.f.prompt.texts()[0].contains("01/01/2024 a 31/01/2024"));
    QCOMPARE(e.receptor.recebidos().size(), 2);
}

// A journal replaced on disk after the view read it is not written over:
// the view says so and reads it again.
void TstEnvio::diarioAlteradoDepoisDeLido()
{
    Envio e;
    e.abre(diario(2));
    e.f.write(kAceitos, diario(3));
    e.botao("btn_enviar")->click();
    QVERIFY(!e.w->envio());
    QVERIFY(esperaCarga(e.w));
    QCOMPARE(e.f.prompt.texts().size(), 1);
    QVERIFY(e.f.prompt.texts()[0].startsWith("O arquivo do período foi alterado"));
    QVERIFY(e.receptor.recebidos().isEmpty());
    QCOMPARE(e.arquivo(), diario(3));
    QCOMPARE(e.w->textoStatus(2), QString("Total de Passageiros: 3"));
}

void TstEnvio::fecharDuranteOEnvio_data()
{
    QTest::addColumn<bool>("programa");
    QTest::addColumn<bool>("resposta");
    QTest::newRow("janela, OK") << false << true;
    QTest::newRow("janela, Cancelar") << false << false;
    QTest::newRow("programa, OK") << true << true;
    QTest::newRow("programa, Cancelar") << true << false;
}

// Closing the window (or the program) during a run asks first. OK stops the
// run before the next record; once its replies are written the window
// closes (the program asks its own question). Cancel lets the run go on.
// The window outlives the run either way.
void TstEnvio::fecharDuranteOEnvio()
{
    QFETCH(bool, programa);
    QFETCH(bool, resposta);
    Envio e;
    e.receptor.setRegra(Regra::Ack, 100);
    e.abre(diario(3));
    QPointer<TT_con_aceitos> janela = e.w;
    QSignalSpy fim(e.w, &TT_con_aceitos::envioConcluido);
    e.f.prompt.queueAnswers({resposta, false});
    e.botao("btn_enviar")->click();
    QTRY_COMPARE(e.receptor.recebidos().size(), 1);
    if (programa)
        e.f.menu->close();
    else
        e.w->parentWidget()->close();
    QVERIFY(janela);
    QVERIFY(e.w->envio());
    QVERIFY(fim.wait(10000));
    const QStringList textos = e.f.prompt.texts();
    QVERIFY2(textos[0].startsWith("Há um envio em andamento. Deseja parar o envio e"),
             qPrintable(textos[0]));
    QCOMPARE(textos[1], QString("Envio Realizado !"));
    QCOMPARE(e.receptor.recebidos().size(), resposta ? 1 : 3);
    QCOMPARE(e.arquivo().count("|Ok\r\n"), resposta ? 1 : 3);
    if (resposta && programa) {
        // The program's own question comes next; Cancel keeps it.
        QCOMPARE(textos.value(2), QString("Deseja sair do Sistema ?"));
        QVERIFY(e.f.menu->isVisible());
    }
    if (resposta && !programa)
        QTRY_VERIFY(!janela);
    else
        QVERIFY(janela && janela->isVisible());
}

QTEST_MAIN(TstEnvio)
#include "tst_envio.moc"
