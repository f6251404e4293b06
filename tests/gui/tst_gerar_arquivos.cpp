// The generation window driven as a user would, through the prompt seam:
// a run over a fixture tree, the reprocess question, a fatal record, the
// stop, a second writer of the period, closing under a run, the chart, and
// the way to the review windows.
#include "Data.h"
#include "dailychart.h"
#include "generation.h"
#include "guifixture.h"
#include "journals.h"
#include "periodlock.h"
#include "u_MenuPrinc.h"
#include "u_con_aceitos.h"
#include "u_gerar_arquivos.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <functional>

#include "ambiente.h"
#include "bilhetagem.h"
#include "testfiles.h"

namespace
{

// The default period typed by periodo() and used to name the journals; 2024 is a leap year, so it
// spans 31 + 29 = 60 days, the chart size checked below.
const QDate kInicio(2024, 1, 1), kFim(2024, 2, 29);
// Folder of the journals a correct run over the example tree must produce, compared byte for byte
// with what the window writes.
const QString kEsperado = kCasosGeracao + QStringLiteral("/exemplo/esperado/");

// A scripted prompt that can act in the middle of a run: the message
// arrives on the window's thread while the run waits for its OK.
class PromptComGancho : public ScriptedPrompt
{
public:
    // The base class records the message before the hook runs, so a hook that queues answers or
    // reads texts() already sees it counted; answers the hook queues are consumed by questions its
    // own actions raise, such as the close questions in naoFechaDuranteORun.
    void information(const QString &text) override
    {
        ScriptedPrompt::information(text);
        if (aoMostrar)
            aoMostrar(text);
    }
    // Empty unless a test sets it, and then information only records; the tests use it to act
    // once, on kMsgErroHora, at a point where the run is known to be under way.
    std::function<void(const QString &)> aoMostrar;
};

// One generation window inside its own main menu and environment; menu is declared after amb and
// prompt because it is built on references to both.
struct Janela {
    AmbienteGeracao amb;
    PromptComGancho prompt;
    std::unique_ptr<TMenuPrinc> menu;
    // Null when G1 opened no generation window; get() dereferences it, so tests check it first
    // where that matters.
    TT_gerar_arquivos *w = nullptr;

    // With comOrigem false the source folder is empty, which is what lets an OK to reprocess write
    // empty journals; a window that never becomes active only warns, and later typing may then
    // fail.
    explicit Janela(bool comOrigem = true) : amb(QStringLiteral("exemplo"), comOrigem)
    {
        menu = std::make_unique<TMenuPrinc>(*amb.state, prompt);
        menu->resize(1100, 800);
        menu->show();
        QApplication::setActiveWindow(menu.get());
        if (!QTest::qWaitForWindowActive(menu.get()))
            qWarning("main window did not become active");
        abre();
    }
    // The menu, and with it the window and any run it holds, goes before the prompt and
    // environment it refers to.
    ~Janela() { menu.reset(); }

    // The window is found by class name after the command; pointing it at amb.origem makes every
    // run read the fixture tree. Called again to reopen after a close.
    void abre()
    {
        menu->acao("G1")->trigger();
        w = qobject_cast<TT_gerar_arquivos *>(menu->janela("TT_gerar_arquivos"));
        if (w)
            w->setPastaOrigem(amb.origem);
    }
    // The MDI frame around w; closing it is how the tests close the window as a user would.
    QMdiSubWindow *sub() const
    {
        return w ? qobject_cast<QMdiSubWindow *>(w->parentWidget()) : nullptr;
    }
    // qFatal ends the whole test program, not just the current test, when a control name is
    // missing.
    template <class T> T *get(const char *name) const
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    QPushButton *botao(const char *name) const { return get<QPushButton>(name); }
    TDataEdit *dat(const char *name) const { return get<TDataEdit>(name); }

    // Types the period as a person would and leaves the last field.
    void periodo(const QString &inicio = QStringLiteral("01/01/2024"),
                 const QString &fim = QStringLiteral("29/02/2024"))
    {
        // Slashes are dropped so only digits are typed, "01/01/2024" becoming "01012024"; the
        // field shows its own separators, as enterSegue reads back "01/01/2024". Focus is moved
        // between fields as a user would, since the tests read the buttons right after the last
        // field is left.
        focusTo(dat("dat1"));
        QTest::keyClicks(dat("dat1"), QString(inicio).remove('/'));
        focusTo(dat("dat2"));
        QTest::keyClicks(dat("dat2"), QString(fim).remove('/'));
        focusTo(get<QTableView>("consulta"));
    }
    // The state of Processar, Registros Aceitos and Registros Rejeitados.
    QList<bool> botoes() const
    {
        // Fixed order Processar, Aceitos, Rejeitados, which every QList<bool> comparison below
        // relies on.
        return {botao("Processar")->isEnabled(), botao("btn_aceitos")->isEnabled(),
                botao("btn_rejeitados")->isEnabled()};
    }
    // Clicks Processar and waits until the end of the run has been shown.
    // False when no run started or it did not end in time.
    bool processa()
    {
        // The spy exists before the click so an end reported while the click is still being
        // handled (modal prompts run inside it) is not lost; with no signal yet and no run in
        // progress, as after Cancel on the reprocess question, it returns false at once.
        QSignalSpy fim(w, &TT_gerar_arquivos::processoConcluido);
        QTest::mouseClick(botao("Processar"), Qt::LeftButton);
        return !fim.isEmpty() || (w->emAndamento() && fim.wait(60000));
    }
    // Row 0 of the grid is skipped: the grid has kLinhasResumo + 1 rows and the view's first row
    // shows the first data row. Rows not in use are dropped, so a run with nothing read gives an
    // empty list.
    QList<QStringList> linhasResumo() const
    {
        QList<QStringList> out;
        const GridTable &t = w->resumo();
        for (int r = 1; r < t.rowCount(); ++r)
            if (t.rowInUse(r))
                out << t.row(r);
        return out;
    }
    // Paths of the two journals of the default period in the output folder.
    QString aceitos() const { return amb.aceitos(kInicio, kFim); }
    QString rejeitados() const { return amb.rejeitados(kInicio, kFim); }
    // Known contents that a run would overwrite; their presence also makes the period count as
    // already generated, so Processar asks to reprocess.
    void journalsAntigos() const
    {
        gravaArquivo(aceitos(), "antigo\r\n");
        gravaArquivo(rejeitados(), "velho\r\n");
    }
    bool journalsAntigosIntactos() const
    {
        // Nothing else either: no new journal left beside them (a lock file
        // of another writer aside).
        const QStringList outros = QDir(amb.saida).entryList(QDir::Files | QDir::Hidden);
        // Example: the two journals plus one lock file make three files, one of them a lock, and 3
        // - 2 = 1 passes; a leftover new journal makes four files with one lock and fails.
        return leArquivo(aceitos()) == "antigo\r\n" && leArquivo(rejeitados()) == "velho\r\n" &&
               outros.filter(QStringLiteral(".lock")).size() == outros.size() - 2;
    }
};

// Summary rows of the example tree. Summed by the second date they give the chart's days: 31/01 is
// 2 + 1 paying and 3 free, hence "31/01 3+3" below.
const QList<QStringList> kResumoExemplo = {
    {"31/01/2024", "31/01/2024", "2", "3", "5"},
    {"31/01/2024", "30/01/2024", "1", "", "1"},
    {"01/02/2024", "01/02/2024", "", "1", "1"},
    {"01/02/2024", "31/01/2024", "1", "", "1"},
};

// The chart's days that had passengers, as "dd/mm pagantes+gratuidades".
QStringList diasComPassageiros(const GraficoPeriodo &g)
{
    // Days whose total is zero are left out, so of the 60 days of the example only three appear,
    // in the chart's own order.
    QStringList out;
    for (const DiaGrafico &d : g.dias)
        if (d.total() > 0)
            out << QStringLiteral("%1 %2+%3")
                       .arg(d.data.toString("dd/MM"))
                       .arg(d.pagantes)
                       .arg(d.gratuidades);
    return out;
}

} // namespace

// Each slot builds its own Janela, so no window or prompt carries over between tests.
class TstGerarArquivos : public QObject
{
    Q_OBJECT
private slots:
    void janelaComoAbre();
    void processaArvoreDeExemplo();
    void perguntaDeReprocessar_data();
    void perguntaDeReprocessar();
    void erroFatalMantemBotoes_data();
    void erroFatalMantemBotoes();
    void pararMantemDiariosAnteriores();
    void segundoGravadorRecusado();
    void falhaDoDiarioMostrada();
    void naoFechaDuranteORun();
    void fecharComParadaFechaAoFim();
    void destruidaDuranteORunParaOsDiarios();
    void graficoDoDiscoAoReabrir();
    void botoesAbremARevisao();
    void enterSegue();
};

void TstGerarArquivos::janelaComoAbre()
{
    Janela j;
    QVERIFY(j.w);
    QVERIFY(j.menu->acao("G1")->isEnabled());
    QCOMPARE(j.w->windowTitle(), QString("Gerar Arquivos para o DETRO"));
    QCOMPARE(j.w->size(), QSize(774, 416));
    // With both dates still empty nothing can be processed or reviewed.
    QCOMPARE(j.botoes(), (QList<bool>{false, false, false}));
    QCOMPARE(j.botao("Processar")->text(), QString("&Processar"));
    QCOMPARE(j.botao("btn_aceitos")->text(), QString("Registros Aceitos"));
    QCOMPARE(j.botao("btn_rejeitados")->text(), QString("Registros Rejeitados"));
    QVERIFY(j.botao("parar")->isHidden());
    QCOMPARE(j.dat("dat1")->tag(), 1);
    QCOMPARE(j.dat("dat2")->tag(), 1);
    // An empty date shows only its mask.
    QCOMPARE(j.dat("dat1")->texto(), QString("  /  /    "));
    QVERIFY(j.w->findChild<QComboBox *>("drive"));
    QVERIFY(j.w->findChild<QTreeView *>("diretorio"));
    QCOMPARE(j.w->pastaOrigem(), j.amb.origem);
    QStringList grupos;
    for (QGroupBox *g : j.w->findChildren<QGroupBox *>())
        grupos << g->title();
    QVERIFY(grupos.contains(" Pastas (Prodata) ") && grupos.contains(" Período "));
    for (const char *rotulo : {"Data Inicial:", "Data Final:"}) {
        bool achou = false;
        for (QLabel *l : j.w->findChildren<QLabel *>())
            achou |= l->text() == QLatin1String(rotulo);
        QVERIFY2(achou, rotulo);
    }
    auto *consulta = j.get<QTableView>("consulta");
    QCOMPARE(consulta->model()->columnCount(), 5);
    // The summary grid has its fixed 11 rows before any run.
    QCOMPARE(consulta->model()->rowCount(), 11);
    QStringList cabecalhos;
    for (int c = 0; c < 5; ++c)
        cabecalhos << consulta->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(cabecalhos, colunasResumo());
    QVERIFY(j.w->findChild<QProgressBar *>("status1"));
    QVERIFY(j.w->findChild<QLabel *>("status"));

    // A second command shows the same window.
    j.menu->acao("G1")->trigger();
    // The command reuses the open window instead of adding a second frame.
    QCOMPARE(j.menu->mdiArea()->subWindowList().size(), 1);
}

void TstGerarArquivos::processaArvoreDeExemplo()
{
    Janela j;
    j.periodo();
    QCOMPARE(j.botoes(), (QList<bool>{true, false, false}));

    // While it goes, the dates, the folder and Processar are locked and
    // Parar shows.
    QList<bool> duranteORun;
    // The first record error arrives mid-run, so the controls are sampled while the run is still
    // going; the list stays empty if that message never comes.
    j.prompt.aoMostrar = [&](const QString &texto) {
        if (texto == kMsgErroHora)
            duranteORun = {j.w->emAndamento(),
                           j.dat("dat1")->isEnabled(),
                           j.dat("dat2")->isEnabled(),
                           j.get<QTreeView>("diretorio")->isEnabled(),
                           j.botao("Processar")->isEnabled(),
                           j.botao("parar")->isVisible()};
    };
    QVERIFY(j.processa());
    QCOMPARE(duranteORun, (QList<bool>{true, false, false, false, false, true}));
    QCOMPARE(j.prompt.texts(),
             (QStringList{"Erro Registro 002 => Hora", "Processo realizado com sucesso."}));
    QCOMPARE(j.linhasResumo(), kResumoExemplo);
    // The grid keeps its fixed size however few rows the run used.
    QCOMPARE(j.w->resumo().rowCount(), kLinhasResumo + 1);
    QCOMPARE(j.get<QTableView>("consulta")->model()->index(0, 4).data().toString(), QString("5"));
    QCOMPARE(j.botoes(), (QList<bool>{true, true, true}));
    QVERIFY(!j.w->emAndamento());
    QVERIFY(j.botao("parar")->isHidden());
    QVERIFY(j.dat("dat1")->isEnabled() && j.get<QTreeView>("diretorio")->isEnabled());
    auto *status1 = j.get<QProgressBar>("status1");
    QCOMPARE(status1->value(), status1->maximum());
    // The status tooltip names the last source file read.
    QVERIFY(j.get<QLabel>("status")->toolTip().endsWith("TG0006.TXT"));
    QCOMPARE(leArquivo(j.aceitos()), leArquivo(kEsperado + nomeDiarioAceitos(kInicio, kFim)));
    QCOMPARE(leArquivo(j.rejeitados()), leArquivo(kEsperado + nomeDiarioRejeitados(kInicio, kFim)));

    // The chart: every day of the period, the summary's counts by trip
    // date, and the days without passengers marked.
    const GraficoPeriodo &g = j.w->grafico()->grafico();
    QCOMPARE(g.dias.size(), 60);
    QCOMPARE(diasComPassageiros(g), (QStringList{"30/01 1+0", "31/01 3+3", "01/02 0+1"}));
    // 57 = 60 days minus the three with passengers.
    QCOMPARE(g.diasCom(Movimento::Vazio).size(), 57);
    QVERIFY(j.w->grafico()->aviso().startsWith("Dias sem passageiros: 01/01, 02/01,"));
    auto *abas = j.get<QTabWidget>("abas");
    QCOMPARE(abas->tabText(1), QString("Passageiros por dia"));
    QVERIFY(!abas->tabIcon(1).isNull());
    // No chart count is left running once the run has ended.
    QVERIFY(!j.w->contandoGrafico());
}

void TstGerarArquivos::perguntaDeReprocessar_data()
{
    QTest::addColumn<bool>("antesDasDatas");
    QTest::addColumn<bool>("ok");
    // Journals present before the dates are typed, so Aceitos and Rejeitados come up enabled.
    QTest::newRow("botões ligados, Cancel") << true << false;
    QTest::newRow("botões ligados, OK") << true << true;
    // Journals that appeared on disk after the buttons were set (another
    // program) are guarded all the same.
    QTest::newRow("só no disco, Cancel") << false << false;
    QTest::newRow("só no disco, OK") << false << true;
}

void TstGerarArquivos::perguntaDeReprocessar()
{
    QFETCH(bool, antesDasDatas);
    QFETCH(bool, ok);
    Janela j(false); // an empty folder: OK leaves empty journals
    if (antesDasDatas)
        j.journalsAntigos();
    j.periodo();
    QCOMPARE(j.botoes(), (QList<bool>{true, antesDasDatas, antesDasDatas}));
    if (!antesDasDatas)
        j.journalsAntigos();
    // Consumed by the reprocess question, always the first message here.
    j.prompt.queueAnswer(ok);
    const bool terminou = j.processa();
    QCOMPARE(j.prompt.shown.first().kind, ScriptedPrompt::Kind::Question);
    QCOMPARE(j.prompt.shown.first().text,
             QString("Período já foi gerado !\r\nDeseja reprocessar esse período ?"));
    if (!ok) {
        // Cancel starts no run, so processa returns false and only the question was shown.
        QVERIFY(!terminou);
        QVERIFY(!j.w->emAndamento());
        QCOMPARE(j.prompt.shown.size(), 1);
        QVERIFY(j.journalsAntigosIntactos());
        QCOMPARE(j.botoes(), (QList<bool>{true, antesDasDatas, antesDasDatas}));
        return;
    }
    QVERIFY(terminou);
    QCOMPARE(j.prompt.lastText(), QString("Processo realizado com sucesso."));
    // OK over an empty source folder rewrites both journals empty.
    QCOMPARE(leArquivo(j.aceitos()), QByteArray());
    QCOMPARE(leArquivo(j.rejeitados()), QByteArray());
    QCOMPARE(j.botoes(), (QList<bool>{true, true, true}));
    QVERIFY(j.linhasResumo().isEmpty());
    QCOMPARE(j.w->grafico()->aviso(), QString("Nenhum passageiro no período."));
}

void TstGerarArquivos::erroFatalMantemBotoes_data()
{
    QTest::addColumn<bool>("geradoAntes");
    QTest::newRow("período novo") << false;
    QTest::newRow("período já gerado") << true;
}

void TstGerarArquivos::erroFatalMantemBotoes()
{
    QFETCH(bool, geradoAntes);
    Janela j;
    // Lines appended to a fixture file of 31/01 make the run meet a fatal record there.
    QFile f(j.amb.origem + "/PRODATA_DADOS/COLETA_20240131/TG_05.TXT");
    QVERIFY(f.open(QIODevice::Append));
    f.write("002000ABCDE\r\n" + uso(7701, 40000, "1", "0200") + "\r\n");
    f.close();
    if (geradoAntes)
        j.journalsAntigos();
    j.periodo();
    const QList<bool> antes = j.botoes();
    QCOMPARE(antes, (QList<bool>{true, geradoAntes, geradoAntes}));
    // Used only when geradoAntes asks the reprocess question; otherwise it stays queued unused.
    j.prompt.queueAnswer(true);
    QVERIFY(j.processa());
    QStringList esperadas{"Erro Registro 002 => Hora", "Erro Fatal: Registro 002 => Data"};
    if (geradoAntes)
        esperadas.prepend(kPerguntaReprocessar);
    QCOMPARE(j.prompt.texts(), esperadas);
    // The journals hold what was written before the record, and the
    // buttons stay as they were although they now exist.
    QVERIFY(QFile::exists(j.aceitos()) && QFile::exists(j.rejeitados()));
    QVERIFY(leArquivo(j.aceitos()).startsWith("PAS"));
    // The buttons keep their state from before the run, even in the new period whose journals now
    // exist.
    QCOMPARE(j.botoes(), antes);
    // No TOTAL after a fatal end.
    QCOMPARE(j.linhasResumo(), (QList<QStringList>{
                                   {"31/01/2024", "31/01/2024", "1", "3", ""},
                                   {"31/01/2024", "30/01/2024", "1", "", ""},
                               }));
    QVERIFY(j.dat("dat1")->isEnabled() && j.botao("parar")->isHidden());
}

void TstGerarArquivos::pararMantemDiariosAnteriores()
{
    Janela j;
    j.journalsAntigos();
    j.periodo();
    j.prompt.queueAnswer(true);
    bool pararVisivel = false;
    j.prompt.aoMostrar = [&](const QString &texto) {
        // Acts once, on the first record error, while the run waits for that message's OK.
        if (texto != kMsgErroHora)
            return;
        pararVisivel = j.botao("parar")->isVisible() && j.botao("parar")->isEnabled();
        QTest::mouseClick(j.botao("parar"), Qt::LeftButton);
    };
    QVERIFY(j.processa());
    QVERIFY(pararVisivel);
    QCOMPARE(j.prompt.texts(), (QStringList{kPerguntaReprocessar, kMsgErroHora,
                                            "Processo interrompido. Os arquivos do período "
                                            "ficaram como estavam."}));
    QVERIFY(j.journalsAntigosIntactos());
    QVERIFY(j.botao("parar")->isHidden());
    // All three are on because the old journals are still there.
    QCOMPARE(j.botoes(), (QList<bool>{true, true, true}));
    // The chart counts the journal on disk again.
    QTRY_VERIFY(!j.w->contandoGrafico());
    QCOMPARE(j.w->grafico()->grafico().dias.size(), 60);
}

void TstGerarArquivos::segundoGravadorRecusado()
{
    const QString periodo = QStringLiteral("01/01/2024 a 29/02/2024");
    {
        // Another writer of this program holds the period.
        Janela j;
        j.journalsAntigos();
        j.periodo();
        PeriodLock outro(ParDiarios::doPeriodo(*j.amb.state, kInicio, kFim), periodo);
        // tenta() true means this test now holds the period, so the window's run must be refused.
        QVERIFY(outro.tenta());
        j.prompt.queueAnswer(true);
        QVERIFY(j.processa());
        // The reprocess question and then the refusal.
        QCOMPARE(j.prompt.shown.size(), 2);
        QCOMPARE(j.prompt.shown.last().kind, ScriptedPrompt::Kind::Information);
        QVERIFY2(j.prompt.lastText().contains(periodo) &&
                     j.prompt.lastText().contains("Nada foi alterado"),
                 qPrintable(j.prompt.lastText()));
        QVERIFY(j.journalsAntigosIntactos());
        QVERIFY(j.linhasResumo().isEmpty());
    }
    {
        // While the window writes, tarvo-cli gerar of the same period is
        // refused and changes nothing.
        Janela j;
        j.periodo();
        int codigo = -1;
        QString erro;
        j.prompt.aoMostrar = [&](const QString &texto) {
            if (texto != kMsgErroHora)
                return;
            // Started from the hook, so the window is holding the period while the command-line
            // tool runs; a failed check inside the lambda only leaves it, with codigo still -1,
            // and the comparison below fails.
            QProcess cli;
            cli.start(QStringLiteral(TARVO_BIN_DIR "/tarvo-cli"),
                      {"gerar", "--sistema", j.amb.sistema, "--origem", j.amb.origem, "--inicio",
                       "01/01/2024", "--fim", "29/02/2024", "--reprocessar"});
            QVERIFY(cli.waitForFinished(60000));
            codigo = cli.exitCode();
            erro = QString::fromUtf8(cli.readAllStandardError());
        };
        QVERIFY(j.processa());
        // The tool reports the refusal with exit code 2 and names the period on its error output,
        // while the window's own run still ends with success.
        QCOMPARE(codigo, 2);
        QVERIFY2(erro.contains(periodo), qPrintable(erro));
        QCOMPARE(j.prompt.lastText(), kMsgSucesso);
        QCOMPARE(leArquivo(j.aceitos()), leArquivo(kEsperado + nomeDiarioAceitos(kInicio, kFim)));
    }
}

void TstGerarArquivos::falhaDoDiarioMostrada()
{
    // The journals' folder does not exist: the system's text, naming the
    // journal, and nothing read.
    Janela j;
    const QString ausente = j.amb.saida + "nao/existe/";
    // The parameters file is rewritten with the journals under a missing folder and reloaded, so
    // the run fails when it opens the accepted journal.
    gravaArquivo(j.amb.sistema + "TARVOPARAMETROS.CRV", parametros(j.amb.sistema, ausente));
    QVERIFY(j.amb.state->carregaParametros().value());
    j.periodo();
    QVERIFY(j.processa());
    QCOMPARE(j.prompt.shown.size(), 1);
    QCOMPARE(j.prompt.shown.first().kind, ScriptedPrompt::Kind::IoError);
    QVERIFY2(j.prompt.lastText().contains(ausente + "TVL_ACEITOS_"),
             qPrintable(j.prompt.lastText()));
    // Only Processar stays on: no journal was made.
    QCOMPARE(j.botoes(), (QList<bool>{true, false, false}));
    QVERIFY(j.linhasResumo().isEmpty());
}

void TstGerarArquivos::naoFechaDuranteORun()
{
    Janela j;
    j.periodo();
    bool subAberta = false, menuAberto = false;
    j.prompt.aoMostrar = [&](const QString &texto) {
        if (texto != kMsgErroHora)
            return;
        // Both closes ask to stop the run first; Cancel keeps it going.
        j.prompt.queueAnswers({false, false});
        subAberta = !j.sub()->close() && j.menu->janela("TT_gerar_arquivos") == j.w;
        menuAberto = !j.menu->close() && j.menu->isVisible();
    };
    QVERIFY(j.processa());
    QVERIFY(subAberta);
    QVERIFY(menuAberto);
    const QString pergunta = "O período 01/01/2024 a 29/02/2024 está sendo gerado.\n"
                             "Deseja interromper o processamento?";
    QCOMPARE(j.prompt.texts(), (QStringList{kMsgErroHora, pergunta, pergunta, kMsgSucesso}));
    QCOMPARE(leArquivo(j.aceitos()), leArquivo(kEsperado + nomeDiarioAceitos(kInicio, kFim)));

    // After the run it closes at once, without a question.
    j.prompt.clear();
    // QPointer because the frame is deleted later, not inside close(); QTRY_VERIFY waits for that.
    QPointer<QMdiSubWindow> sub = j.sub();
    QVERIFY(sub->close());
    QTRY_VERIFY(!sub);
    QVERIFY(!j.menu->janela("TT_gerar_arquivos"));
    QVERIFY(j.prompt.shown.isEmpty());
}

void TstGerarArquivos::fecharComParadaFechaAoFim()
{
    Janela j;
    j.journalsAntigos();
    j.periodo();
    // The second answer, to stop, is queued only from the hook, once the run is under way.
    j.prompt.queueAnswer(true); // reprocess
    QPointer<QMdiSubWindow> sub = j.sub();
    j.prompt.aoMostrar = [&](const QString &texto) {
        if (texto != kMsgErroHora)
            return;
        j.prompt.queueAnswer(true); // stop
        // Close is refused for now; the stop it asked for ends the run, and the window then closes
        // by itself.
        QVERIFY(!sub->close());
    };
    QVERIFY(j.processa());
    QCOMPARE(j.prompt.lastText(), kMsgInterrompido);
    QVERIFY(j.journalsAntigosIntactos());
    QTRY_VERIFY(!sub);
    QVERIFY(!j.menu->janela("TT_gerar_arquivos"));
}

void TstGerarArquivos::destruidaDuranteORunParaOsDiarios()
{
    // The run waits on its first message, which this thread never shows:
    // the window goes away under it, stops it and waits for it.
    Janela j;
    j.journalsAntigos();
    j.periodo();
    j.prompt.queueAnswer(true);
    // Called directly rather than through processa: the reprocess question is answered here and
    // the run starts, but nothing waits for its end.
    j.w->processarClick();
    QVERIFY(j.w->emAndamento());
    // Destroying the menu takes the window away with the run still waiting on its message.
    j.menu.reset();
    QVERIFY(j.journalsAntigosIntactos());
    // The lock went with the run.
    PeriodLock depois(ParDiarios::doPeriodo(*j.amb.state, kInicio, kFim), QString());
    // Taking the period's lock again succeeds only if the stopped run released it.
    QVERIFY(depois.tenta());
}

void TstGerarArquivos::graficoDoDiscoAoReabrir()
{
    Janela j;
    j.periodo();
    QVERIFY(j.processa());
    const QStringList daCorrida = diasComPassageiros(j.w->grafico()->grafico());
    QCOMPARE(daCorrida.size(), 3);
    QVERIFY(j.sub()->close());
    QTRY_VERIFY(!j.menu->janela("TT_gerar_arquivos"));

    // Reopened, the same period's chart comes from the journal on disk.
    j.abre();
    // A freshly opened window with no dates has no chart yet.
    QVERIFY(j.w->grafico()->aviso().startsWith("Informe o período"));
    j.periodo();
    QTRY_VERIFY(!j.w->contandoGrafico());
    QVERIFY(j.w->grafico()->temGrafico());
    QCOMPARE(diasComPassageiros(j.w->grafico()->grafico()), daCorrida);
    QVERIFY(!j.get<QTabWidget>("abas")->tabIcon(1).isNull());
    // The summary grid is a run's own: it stays empty.
    QVERIFY(j.linhasResumo().isEmpty());

    // Another period without journals says so.
    j.periodo("01/03/2024", "31/03/2024");
    QTRY_VERIFY(!j.w->contandoGrafico());
    QVERIFY(!j.w->grafico()->temGrafico());
    // A period without journals has no chart, and its review buttons stay off.
    QVERIFY(j.w->grafico()->aviso().startsWith("Período ainda não gerado"));
    QCOMPARE(j.botoes(), (QList<bool>{true, false, false}));
}

void TstGerarArquivos::botoesAbremARevisao()
{
    Janela j;
    j.periodo();
    QVERIFY(j.processa());
    // Set to another mode first, so the 'A' read afterwards shows that the button changed it.
    j.amb.state->setModoRevisao('B');
    QTest::mouseClick(j.botao("btn_aceitos"), Qt::LeftButton);
    QCOMPARE(j.amb.state->modoRevisao(), QChar('A'));
    auto *aceitos = qobject_cast<TT_revisao *>(j.menu->janela("TT_con_aceitos"));
    QVERIFY(aceitos);
    QVERIFY(aceitos->modoGeracao());
    // The review window opens on the generation window's own period.
    QCOMPARE(aceitos->findChild<TDataEdit *>("dat1")->texto(), QString("01/01/2024"));
    QCOMPARE(aceitos->findChild<TDataEdit *>("dat2")->texto(), QString("29/02/2024"));

    j.amb.state->setModoRevisao('B');
    QTest::mouseClick(j.botao("btn_rejeitados"), Qt::LeftButton);
    QCOMPARE(j.amb.state->modoRevisao(), QChar('A'));
    auto *rejeitados = qobject_cast<TT_revisao *>(j.menu->janela("TT_con_rejeitados"));
    QVERIFY(rejeitados);
    QVERIFY(rejeitados->modoGeracao());
}

void TstGerarArquivos::enterSegue()
{
    Janela j;
    focusTo(j.dat("dat1"));
    QTest::keyClicks(j.dat("dat1"), "01012024");
    // Return in the first date moves on to the second and leaves the first date filled with its
    // separators.
    QTest::keyClick(j.dat("dat1"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), j.dat("dat2"));
    QCOMPARE(j.dat("dat1")->texto(), QString("01/01/2024"));
    QTest::keyClicks(j.dat("dat2"), "31012024");
    // The keypad Enter leaves the last date too, which is what turns Processar on.
    QTest::keyClick(j.dat("dat2"), Qt::Key_Enter);
    QVERIFY(QApplication::focusWidget() != j.dat("dat2"));
    QCOMPARE(j.dat("dat2")->texto(), QString("31/01/2024"));
    QVERIFY(j.botao("Processar")->isEnabled());
}

// QTEST_MAIN builds the QApplication the widgets need and runs the slots in declaration order.
QTEST_MAIN(TstGerarArquivos)
#include "tst_gerar_arquivos.moc"
