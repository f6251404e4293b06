// The review windows: the accepted and rejected views opened from the menu
// or from the generation window, their loads, filter and totals, and the
// record dialog.
#include "Data.h"
#include "bilhetagem.h"
#include "childform.h"
#include "guifixture.h"
#include "journaltablemodel.h"
#include "periodogeracao.h"
#include "u_con_aceitos.h"
#include "u_con_rejeitados.h"
#include "u_edita_aceitos.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace
{

// Journal names carry the period as yyyyMMdd start and end, so these two match the period
// 01/01/2024 to 31/01/2024 that the tests type; a window asked for any other period looks for
// another name.
const QString kAceitos = "TVL_ACEITOS_20240101_20240131.CRV";
const QString kRejeitados = "TVL_REJEITADOS_20240101_20240131.CRV";

// A passenger record whose character 85 is tipo (0: none, ";" there).
QByteArray registro(char tipo, const QByteArray &cartao = "00000012345678901234")
{
    // The prefix, a 20-character card and a 14-digit timestamp must add up to 84 so that tipo
    // lands at character 85; a card of another length trips the assertion.
    QByteArray r = "PAS11222333000181998887770001660RJ1234567000000111" + cartao + "20240131010000";
    Q_ASSERT(r.size() == 84);
    // With tipo 0 nothing is appended, so the ";" of the suffix falls at character 85 instead,
    // which the accepted view counts as a gratuity.
    if (tipo)
        r.append(tipo);
    return r + ";4429#2F200EE531";
}

// The journal fields follow the raw record in grid column order: reply, date, line, vehicle, card,
// application. For example, the card lands in column 5 and the reply decides the column 7 status.
QByteArray linha(char tipo, const QByteArray &resposta, const QByteArray &linhaDetro = "000000111",
                 const QByteArray &veiculo = "1234567", const QByteArray &aplicacao = "0499")
{
    return registro(tipo) + '|' + resposta + "|31/01/2024|" + linhaDetro + '|' + veiculo +
           "|23.45.67890123-4|" + aplicacao + '|';
}

// Waits for the background read that the window has started, if any.
bool esperaCarga(TT_revisao *w)
{
    // With no read started this returns true at once; otherwise it waits up to 30 seconds for
    // cargaConcluida and returns false on timeout.
    if (!w->carregando())
        return true;
    QSignalSpy fim(w, &TT_revisao::cargaConcluida);
    return fim.wait(30000);
}

// The generation window as the review windows see it.
class GeracaoFalsa : public ChildForm, public PeriodoGeracao
{
public:
    using ChildForm::ChildForm;
    // The review windows read their period through these two overrides, so a test changes what
    // they load just by assigning d1 and d2.
    QString dat1Texto() const override { return d1; }
    QString dat2Texto() const override { return d2; }
    QString d1 = "01/01/2024", d2 = "31/01/2024";
};

struct Revisao {
    GuiFixture f;

    // Each test gets its own temporary directory, parameters file and menu, so nothing carries
    // over between tests; ambiente goes into the parameters file unchanged.
    explicit Revisao(const QByteArray &ambiente = "0")
    {
        const QString pasta = f.dir.path() + QLatin1Char('/');
        // Both folder arguments are the fixture directory with a trailing slash, so journals
        // written with f.write sit where the windows look for them.
        f.write("TARVOPARAMETROS.CRV", parametros(pasta, pasta, ambiente));
        f.showMenu();
    }
    // Mode 'B' goes through the E1 menu command, which leaves the shared review mode at 'B'; any
    // other mode is stored in the shared state before abre, so the window opens in that mode. The
    // result is null if no window of that class is registered.
    TT_con_aceitos *aceitos(char modo = 'B')
    {
        if (modo == 'B') {
            f.menu->acao("E1")->trigger();
        } else {
            f.state->setModoRevisao(QChar(modo));
            TT_con_aceitos::abre(*f.menu);
        }
        return qobject_cast<TT_con_aceitos *>(f.menu->janela("TT_con_aceitos"));
    }
    // Mirrors aceitos with the a2 command for the rejected view.
    TT_con_rejeitados *rejeitados(char modo = 'B')
    {
        if (modo == 'B') {
            f.menu->acao("a2")->trigger();
        } else {
            f.state->setModoRevisao(QChar(modo));
            TT_con_rejeitados::abre(*f.menu);
        }
        return qobject_cast<TT_con_rejeitados *>(f.menu->janela("TT_con_rejeitados"));
    }
    TT_revisao *abre(bool deAceitos, char modo)
    {
        // Both views derive from TT_revisao, so modoGeracao can run the same steps once for each
        // view.
        return deAceitos ? static_cast<TT_revisao *>(aceitos(modo))
                         : static_cast<TT_revisao *>(rejeitados(modo));
    }
    GeracaoFalsa *geracao()
    {
        // A second call returns the window already registered under this name instead of building
        // another; the cast holds because only this factory ever creates that window here.
        return static_cast<GeracaoFalsa *>(f.menu->abreJanela(
            "TT_gerar_arquivos", [this] { return new GeracaoFalsa(*f.state, f.prompt); }));
    }
};

// Widgets are looked up by object name on every call, so each getter returns null if the window
// lacks the child. The template keyword is needed because w has a dependent type.
template <class W> struct Controles {
    W *w;
    TDataEdit *dat(const char *nome) const { return w->template findChild<TDataEdit *>(nome); }
    QTableView *consulta() const { return w->template findChild<QTableView *>("consulta"); }
    QComboBox *situacao() const { return w->template findChild<QComboBox *>("situacao"); }
    QPushButton *botao(const char *nome) const
    {
        return w->template findChild<QPushButton *>(nome);
    }
    // The "contagem0" label is the one that shows "Aguarde..." while a journal is read.
    QLabel *aguarde() const { return w->template findChild<QLabel *>("contagem0"); }

    // Types the period as a person would and leaves the last field.
    void periodo(const QString &inicio, const QString &fim)
    {
        // The digits are typed without slashes, as the date editor takes them. Moving focus to the
        // grid leaves dat2, and the tests wait for a load right after, so leaving the field is
        // what starts the read.
        focusTo(dat("dat1"));
        QTest::keyClicks(dat("dat1"), QString(inicio).remove('/'));
        focusTo(dat("dat2"));
        QTest::keyClicks(dat("dat2"), QString(fim).remove('/'));
        focusTo(consulta());
    }
    void escolhe(int item)
    {
        // setCurrentIndex alone does not emit activated, which QComboBox reserves for user
        // choices, so the signal is emitted by hand to get the window's reaction to a choice.
        situacao()->setCurrentIndex(item);
        emit situacao()->activated(item);
    }
    QString celula(int row, int col) const
    {
        return consulta()->model()->index(row, col).data().toString();
    }
    QStringList coluna(int col) const
    {
        QStringList c;
        for (int r = 0; r < consulta()->model()->rowCount(); ++r)
            c << celula(r, col);
        // The grid is padded with blank rows up to 29, so trailing empty cells are dropped while
        // blanks inside the list stay. For example, the four rejected lines give four entries, not
        // 29.
        while (!c.isEmpty() && c.last().isEmpty())
            c.removeLast();
        return c;
    }
    QStringList totais() const
    {
        // Reads the three status-bar texts: paying, gratuities and total; only the accepted views
        // are passed here.
        auto *a = qobject_cast<TT_con_aceitos *>(w);
        return {a->textoStatus(0), a->textoStatus(1), a->textoStatus(2)};
    }
};

} // namespace

// Each slot builds its own Revisao; the _data slots supply the rows of the slot with the same
// name.
class TstReview : public QObject
{
    Q_OBJECT
private slots:
    void aceitosDoMenu();
    void rejeitadosDoMenu();
    void legendaDoEnvio_data();
    void legendaDoEnvio();
    void filtroETotais_data();
    void filtroETotais();
    void diarioVazioEAusente();
    void gradeCresceAlemDe30Linhas();
    void rejeitadosLinhaAPorLinha();
    void modoGeracao_data();
    void modoGeracao();
    void diarioIlegivel();
    void enterSegueOrdem();
    void fecharDuranteACarga();
    void duploCliqueAbreODialogo();
    void dialogoPreSeleciona();
};

void TstReview::aceitosDoMenu()
{
    Revisao r;
    Controles<TT_con_aceitos> c{r.aceitos()};
    QVERIFY(c.w);
    QCOMPARE(c.w->windowTitle(), QString("Enviar Registros"));
    QCOMPARE(c.w->parentWidget()->windowTitle(), QString("Enviar Registros"));
    QVERIFY(c.dat("dat1")->isEnabled() && c.dat("dat2")->isEnabled());
    QCOMPARE(c.dat("dat1")->tag(), 1);
    QCOMPARE(c.situacao()->currentText(), QString("<todos>"));
    QCOMPARE(c.situacao()->count(), 4);
    QCOMPARE(c.situacao()->itemText(3), QString("Rejeitados"));
    QVERIFY(!c.botao("btn_enviar")->isEnabled());
    QCOMPARE(c.botao("btn_enviar")->focusPolicy(), Qt::NoFocus);
    QVERIFY(c.botao("parar")->isHidden());
    QVERIFY(c.aguarde()->isHidden());
    QCOMPARE(c.aguarde()->text(), QString("Aguarde..."));
    QVERIFY(c.w->findChild<QProgressBar *>("onde"));
    QCOMPARE(r.f.state->modoRevisao(), QChar('B'));

    // The grid: 30 rows with the header, the raw record and reply hidden.
    QTableView *t = c.consulta();
    // 29 blank data rows plus the header make the 30 rows of an empty grid.
    QCOMPARE(t->model()->rowCount(), 29);
    const QList<int> larguras = {0, 0, 125, 75, 88, 147, 71, 148};
    const QStringList cabecalhos = {"ARQUIVO", "STATUS", "DATA",      "LINHA",
                                    "VEÍCULO", "CARTÃO", "APLICAÇÃO", "STATUS"};
    // Columns 0 and 1, which hold the raw record and the reply, have width 0 and must be hidden;
    // every column from DATA on is centred.
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(t->isColumnHidden(i), larguras[i] == 0);
        if (larguras[i])
            QCOMPARE(t->columnWidth(i), larguras[i]);
        QCOMPARE(t->model()->headerData(i, Qt::Horizontal).toString(), cabecalhos[i]);
        const auto a = t->model()->index(0, i).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        QCOMPARE(bool(a & Qt::AlignHCenter), i >= 2);
    }
    QVERIFY(t->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff);
    auto *status = c.w->findChild<QStatusBar *>("status");
    // The paying and gratuity labels have fixed widths, while the total label only has a minimum.
    QCOMPARE(status->findChild<QLabel *>("status_0")->width(), 200);
    QCOMPARE(status->findChild<QLabel *>("status_1")->width(), 200);
    QVERIFY(status->findChild<QLabel *>("status_2")->width() >= 50);

    // A second command shows the same window.
    r.f.menu->acao("E1")->trigger();
    // Triggering the command again reuses the open window, so there is still only one subwindow.
    QCOMPARE(r.f.menu->mdiArea()->subWindowList().size(), 1);
}

void TstReview::rejeitadosDoMenu()
{
    Revisao r;
    Controles<TT_con_rejeitados> c{r.rejeitados()};
    QVERIFY(c.w);
    QCOMPARE(c.w->windowTitle(), QString("Registros Rejeitados"));
    QVERIFY(c.dat("dat1")->isEnabled());
    QVERIFY(c.w->findChild<QStatusBar *>("sStatusBar1"));
    QTableView *t = c.consulta();
    // The rejected view also starts at 29 blank rows, with three columns of which only SEQ is
    // centred.
    QCOMPARE(t->model()->rowCount(), 29);
    const QList<int> larguras = {478, 46, 228};
    const QStringList cabecalhos = {"ARQUIVO PRODATA", "SEQ", "EVENTO"};
    QCOMPARE(t->model()->columnCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(t->columnWidth(i), larguras[i]);
        QCOMPARE(t->model()->headerData(i, Qt::Horizontal).toString(), cabecalhos[i]);
        const auto a = t->model()->index(0, i).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        QCOMPARE(bool(a & Qt::AlignHCenter), i == 1);
    }
}

void TstReview::legendaDoEnvio_data()
{
    QTest::addColumn<QByteArray>("ambiente");
    QTest::addColumn<QString>("legenda");
    // Only the first character of the setting counts: '0' gives Detro, and anything else,
    // including an empty value, gives Conecta; "01" shows that the rest is ignored.
    QTest::newRow("0 is Detro") << QByteArray("0") << "Enviar Arquivos (Detro)";
    QTest::newRow("1 is Conecta") << QByteArray("1") << "Enviar Arquivos (Conecta)";
    QTest::newRow("empty is Conecta") << QByteArray() << "Enviar Arquivos (Conecta)";
    QTest::newRow("only the first character") << QByteArray("01") << "Enviar Arquivos (Detro)";
}

void TstReview::legendaDoEnvio()
{
    QFETCH(QByteArray, ambiente);
    QFETCH(QString, legenda);
    Revisao r(ambiente);
    Controles<TT_con_aceitos> c{r.aceitos()};
    QCOMPARE(c.botao("btn_enviar")->text(), legenda);
}

void TstReview::filtroETotais_data()
{
    QTest::addColumn<int>("item");
    // There is one entry per row shown, in journal order, and "-" marks a blank row, which is a
    // row whose hidden column 0 is empty.
    QTest::addColumn<QStringList>("status"); // column 7 of the rows shown, "-" blank
    QTest::addColumn<QStringList>("totais");
    QTest::addColumn<bool>("enviar");
    QTest::newRow("<todos>") << 0 << QStringList{"",          "-", "Ok", "",         "",
                                                 "Rejeitado", "",  "-",  "Rejeitado"}
                             << QStringList{"Pagantes: 3", "Gratuidades: 4",
                                            "Total de Passageiros: 7"}
                             << true;
    // Only the empty reply and the record without "|" count as ready, both of type '0'. The blank
    // and space lines appear in every filter, in their places.
    QTest::newRow("Pronto para Enviar")
        << 1 << QStringList{"", "-", "", "-"}
        << QStringList{"Pagantes: 2", "Gratuidades: 0", "Total de Passageiros: 2"} << true;
    // Only the "ACK" line, of type '1', matches: 0 paying and 1 gratuity.
    QTest::newRow("Enviados Ok") << 2 << QStringList{"-", "Ok", "-"}
                                 << QStringList{"Pagantes: 0", "Gratuidades: 1",
                                                "Total de Passageiros: 1"}
                                 << true;
    QTest::newRow("Rejeitados") << 3 << QStringList{"-", "Rejeitado", "-", "Rejeitado"}
                                << QStringList{"Pagantes: 0", "Gratuidades: 2",
                                               "Total de Passageiros: 2"}
                                << true;
}

void TstReview::filtroETotais()
{
    QFETCH(int, item);
    QFETCH(QStringList, status);
    QFETCH(QStringList, totais);
    QFETCH(bool, enviar);
    Revisao r;
    // Lines end in CRLF; the comments give the category each line is meant to test.
    r.f.write(kAceitos, linha('0', "") + "\r\n" +         // ready, paying
                            "\r\n" +                      // blank: a blank row everywhere
                            linha('1', "ACK") + "\r\n" +  // type 1: a gratuity here
                            linha('0', " ACK") + "\r\n" + // not "ACK" at the start
                            linha('2', "ack") + "\r\n" +  // nor in lower case
                            linha(0, "NCK") + "\r\n" +    // ";" at 85: a gratuity
                            registro('0') + "\r\n" +      // no "|": ready to send
                            " \r\n" +                     //
                            linha('9', "NCK 7") + "\r\n");
    Controles<TT_con_aceitos> c{r.aceitos()};
    // The tester checks the model's consistency through every reset that filtering and loading
    // cause.
    QAbstractItemModelTester tester(c.consulta()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    c.escolhe(item);
    QVERIFY(!c.w->carregando()); // no period yet: nothing to read
    c.periodo("01/01/2024", "31/01/2024");
    QVERIFY(esperaCarga(c.w));
    QVERIFY(c.aguarde()->isHidden());
    QCOMPARE(c.w->nomeDiario(), kAceitos);
    QStringList vistos;
    // Blank rows are told apart by their empty raw-record column, since their other cells are
    // empty too.
    for (int row = 0; row < status.size(); ++row)
        vistos << (c.celula(row, 0).isEmpty() ? "-" : c.celula(row, 7));
    QCOMPARE(vistos, status);
    // The row after the last expected one is empty, so the filter shows nothing extra.
    QCOMPARE(c.celula(status.size(), 2), QString());
    QCOMPARE(c.totais(), totais);
    QCOMPARE(c.botao("btn_enviar")->isEnabled(), enviar);

    // Back to every record: the list and the totals follow the filter.
    c.escolhe(0);
    QVERIFY(esperaCarga(c.w));
    QCOMPARE(c.totais().last(), QString("Total de Passageiros: 7"));
}

void TstReview::diarioVazioEAusente()
{
    Revisao r;
    // An empty journal loads with zero totals and leaves sending disabled.
    r.f.write(kAceitos, QByteArray());
    Controles<TT_con_aceitos> c{r.aceitos()};
    c.periodo("01/01/2024", "31/01/2024");
    QVERIFY(esperaCarga(c.w));
    QCOMPARE(c.totais(), (QStringList{"Pagantes: 0", "Gratuidades: 0", "Total de Passageiros: 0"}));
    QVERIFY(!c.botao("btn_enviar")->isEnabled());

    // Another period without a journal: nothing read, the totals stay.
    r.f.write(kAceitos, linha('0', "") + "\r\n");
    // The journal just written is for the period ending 31/01, so the period ending 30/01 finds no
    // file: no read starts, no message appears, and the January totals stay on screen.
    focusTo(c.dat("dat2"));
    QTest::keyClicks(c.dat("dat2"), "30012024");
    focusTo(c.consulta());
    QVERIFY(!c.w->carregando());
    QCOMPARE(c.w->nomeDiario(), QString("TVL_ACEITOS_20240101_20240130.CRV"));
    QCOMPARE(c.totais().first(), QString("Pagantes: 0"));
    QVERIFY(!c.botao("btn_enviar")->isEnabled());
    // A missing journal raises no message, unlike the unreadable one in diarioIlegivel.
    QVERIFY(r.f.prompt.shown.isEmpty());
}

void TstReview::gradeCresceAlemDe30Linhas()
{
    Revisao r;
    QByteArray d;
    // Every third line, starting at i 0, is type '4': 15 gratuities and 30 paying, 45 in all.
    for (int i = 0; i < 45; ++i)
        d += linha(i % 3 ? '0' : '4', "") + "\r\n";
    r.f.write(kAceitos, d);
    Controles<TT_con_aceitos> c{r.aceitos()};
    QAbstractItemModelTester tester(c.consulta()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    c.periodo("01/01/2024", "31/01/2024");
    QVERIFY(esperaCarga(c.w));
    // The grid grows past its 29-row minimum to hold all 45 records.
    QCOMPARE(c.consulta()->model()->rowCount(), 45);
    QCOMPARE(c.celula(44, 2), QString("31/01/2024"));
    QCOMPARE(c.totais().last(), QString("Total de Passageiros: 45"));
    // A shorter list brings the grid back to its first size.
    c.escolhe(2);
    QVERIFY(esperaCarga(c.w));
    // No line has an ACK reply, so Enviados Ok shows nothing: the grid returns to 29 blank rows
    // and sending is disabled.
    QCOMPARE(c.consulta()->model()->rowCount(), 29);
    QVERIFY(!c.botao("btn_enviar")->isEnabled());
}

void TstReview::rejeitadosLinhaAPorLinha()
{
    Revisao r;
    // Fields are file, sequence and event. The journal is read as Latin-1, so the accented bytes
    // show as í and ã; a fourth field is dropped, and a line with two fields leaves the event
    // empty.
    r.f.write(kRejeitados, "TG0001.TXT|10|Ve\xed"
                           "culo n\xe3o encontrado <0000000999>\r\n"
                           "\r\n"
                           "TG0001.TXT|11|Aplicacao n\xe3o encontrada <0777>|a mais\r\n"
                           "TG0002.TXT|13\r\n");
    Controles<TT_con_rejeitados> c{r.rejeitados()};
    c.periodo("01/01/2024", "31/01/2024");
    QVERIFY(esperaCarga(c.w));
    // Blank lines keep their place as blank rows.
    QCOMPARE(c.coluna(0), (QStringList{"TG0001.TXT", "", "TG0001.TXT", "TG0002.TXT"}));
    QCOMPARE(c.coluna(1), (QStringList{"10", "", "11", "13"}));
    // Only three entries remain because the empty event of the last line is trimmed as a trailing
    // blank.
    QCOMPARE(c.coluna(2), (QStringList{"Veículo não encontrado <0000000999>", "",
                                       "Aplicacao não encontrada <0777>"}));
    QCOMPARE(c.w->nomeDiario(), kRejeitados);
}

void TstReview::modoGeracao_data()
{
    QTest::addColumn<bool>("aceitos");
    QTest::newRow("accepted") << true;
    QTest::newRow("rejected") << false;
}

void TstReview::modoGeracao()
{
    QFETCH(bool, aceitos);
    Revisao r;
    // January journals hold one record and February ones two, so the row count tells which period
    // was read.
    r.f.write(kAceitos, linha('0', "") + "\r\n");
    r.f.write(kRejeitados, "TG1.TXT|1|x\r\n");
    r.f.write("TVL_ACEITOS_20240201_20240229.CRV",
              linha('0', "") + "\r\n" + linha('0', "") + "\r\n");
    r.f.write("TVL_REJEITADOS_20240201_20240229.CRV", "TG2.TXT|1|x\r\nTG2.TXT|2|y\r\n");
    // The generation window must be open before the view opens in mode 'A', so the view takes its
    // period from it.
    GeracaoFalsa *g = r.geracao();
    TT_revisao *w = r.abre(aceitos, 'A');
    Controles<TT_revisao> c{w};
    // Counts the DATA column of the accepted view or the file column of the rejected one, each
    // filled on every record row.
    auto linhas = [&] { return c.coluna(aceitos ? 2 : 0).size(); };

    // The period of the generation window, loaded at once, dates greyed.
    QCOMPARE(w->windowTitle(), QString(aceitos ? "Registros Aceitos" : "Registros Rejeitados"));
    QVERIFY(esperaCarga(w));
    QVERIFY(w->modoGeracao());
    QCOMPARE(c.dat("dat1")->texto(), QString("01/01/2024"));
    QVERIFY(!c.dat("dat1")->isEnabled() && !c.dat("dat2")->isEnabled());
    // Disabled dates get the button colour as background, so they look greyed.
    QCOMPARE(c.dat("dat2")->palette().color(QPalette::Base), w->palette().color(QPalette::Button));
    QCOMPARE(linhas(), 1);

    // New dates there are read when the view becomes active again.
    g->d1 = "01/02/2024";
    // Reactivating the generation window and then the view makes the view read the new dates,
    // February with two rows.
    g->d2 = "29/02/2024";
    r.geracao();
    r.abre(aceitos, 'A');
    QVERIFY(esperaCarga(w));
    QCOMPARE(c.dat("dat2")->texto(), QString("29/02/2024"));
    QCOMPARE(linhas(), 2);

    // Once the generation window is closed the view keeps its period.
    QPointer<ChildForm> fechada = g;
    // The QPointer becomes null once the window is deleted, and QTRY_VERIFY waits for that
    // deferred deletion.
    r.f.menu->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(g->parentWidget()));
    r.f.menu->mdiArea()->closeActiveSubWindow();
    QTRY_VERIFY(fechada.isNull());
    r.abre(aceitos, 'A');
    QVERIFY(esperaCarga(w));
    // With no generation window the view keeps its last dates, so reactivation reads February
    // again.
    QCOMPARE(c.dat("dat1")->texto(), QString("01/02/2024"));
    QCOMPARE(linhas(), 2);

    // From the menu the same window takes typed dates and loads nothing by
    // becoming active.
    r.abre(aceitos, 'B');
    // After reopening from the menu in mode 'B', activation alone starts no read, even with a
    // generation window open.
    r.geracao();
    r.abre(aceitos, 'B');
    QVERIFY(!w->carregando());
    QVERIFY(!w->modoGeracao());
    QVERIFY(c.dat("dat1")->isEnabled());
    QCOMPARE(c.dat("dat1")->palette().color(QPalette::Base), w->palette().color(QPalette::Base));
    // The accepted view's title depends on the mode, and the rejected view's does not.
    QCOMPARE(w->windowTitle(), QString(aceitos ? "Enviar Registros" : "Registros Rejeitados"));
    QVERIFY(r.f.prompt.shown.isEmpty());
}

void TstReview::diarioIlegivel()
{
    Revisao r;
    // A directory with the journal's name makes the read fail. The result is one I/O error naming
    // the file, an empty grid, sending disabled, and the wait label hidden again.
    QVERIFY(QDir(r.f.dir.path()).mkdir(kAceitos));
    Controles<TT_con_aceitos> c{r.aceitos()};
    c.periodo("01/01/2024", "31/01/2024");
    QVERIFY(esperaCarga(c.w));
    QCOMPARE(r.f.prompt.shown.size(), 1);
    QCOMPARE(r.f.prompt.shown[0].kind, ScriptedPrompt::Kind::IoError);
    QVERIFY2(r.f.prompt.lastText().contains(kAceitos), qPrintable(r.f.prompt.lastText()));
    QCOMPARE(c.celula(0, 2), QString());
    QVERIFY(!c.botao("btn_enviar")->isEnabled());
    QVERIFY(c.aguarde()->isHidden());
}

void TstReview::enterSegueOrdem()
{
    Revisao r;
    Controles<TT_con_aceitos> c{r.aceitos()};
    focusTo(c.dat("dat1"));
    // Return and Enter both move focus in order: dat1, dat2, the filter, then the grid.
    QTest::keyClick(c.dat("dat1"), Qt::Key_Return);
    QVERIFY(c.dat("dat2")->hasFocus());
    QTest::keyClick(c.dat("dat2"), Qt::Key_Enter);
    QVERIFY(c.situacao()->hasFocus());
    QTest::keyClick(c.situacao(), Qt::Key_Return);
    QVERIFY(c.consulta()->hasFocus());
}

void TstReview::fecharDuranteACarga()
{
    // Closing the window while its journal is read stops the read; nothing
    // is shown afterwards into a window that is gone.
    Revisao r;
    QByteArray d;
    const QByteArray l = linha('0', "") + "\r\n";
    // Reserving once avoids repeated regrowth while building 200000 lines, enough that the read is
    // still running when the window closes.
    d.reserve(l.size() * 200000);
    for (int i = 0; i < 200000; ++i)
        d += l;
    r.f.write(kAceitos, d);
    Controles<TT_con_aceitos> c{r.aceitos()};
    c.periodo("01/01/2024", "31/01/2024");
    QPointer<TT_con_aceitos> w = c.w;
    // A new load replaces one in progress.
    c.escolhe(1);
    // The view is the active subwindow here, since it was just opened.
    r.f.menu->mdiArea()->closeActiveSubWindow();
    QTRY_VERIFY(w.isNull());
    // Flushing queued events gives any late load result a chance to arrive; the prompt list stays
    // empty.
    QCoreApplication::processEvents();
    QVERIFY(r.f.prompt.shown.isEmpty());
}

void TstReview::duploCliqueAbreODialogo()
{
    Revisao r;
    // Row 0 has an ACK reply, row 1 is blank, and row 2 is ready with tipo '2'.
    const QByteArray diario = linha('0', "ACK 1") + "\r\n\r\n" + linha('2', "") + "\r\n";
    r.f.write(kAceitos, diario);
    Controles<TT_con_aceitos> c{r.aceitos()};
    c.periodo("01/01/2024", "31/01/2024");
    QVERIFY(esperaCarga(c.w));

    // A blank row opens nothing.
    c.consulta()->setCurrentIndex(c.consulta()->model()->index(1, 2));
    // A double click on a blank row opens no dialog.
    c.w->consultaDblClick();
    QVERIFY(!QApplication::activeModalWidget());

    QString status, cartao;
    // The checks are queued before the call, so they run once the modal dialog is up, and the
    // comparisons after the call rely on the dialog having closed by then.
    QTimer::singleShot(0, this, [&] {
        auto *d = qobject_cast<TT_edita_aceitos *>(QApplication::activeModalWidget());
        // A failing QVERIFY here returns only from the lambda; the empty status then fails the
        // comparisons below.
        QVERIFY(d);
        status = d->findChild<QComboBox *>("sta")->currentText();
        cartao = d->findChild<QLineEdit *>("car")->text();
        // Whatever is changed in the dialog goes nowhere.
        d->findChild<QLineEdit *>("car")->setText("99.99.99999999-9");
        d->findChild<QComboBox *>("sta")->setCurrentIndex(2);
        // reject closes the dialog, so the changed card and status are neither saved nor shown.
        d->reject();
    });
    c.consulta()->setCurrentIndex(c.consulta()->model()->index(0, 2));
    c.w->consultaDblClick();
    // An ACK reply shows as "Enviado Ok", and the card comes from grid column 5.
    QCOMPARE(status, QString("Enviado Ok"));
    QCOMPARE(cartao, QString("23.45.67890123-4"));
    // The journal is unchanged byte for byte, and so are the grid cells.
    QCOMPARE(r.f.read(kAceitos), diario);
    QCOMPARE(c.celula(0, 5), QString("23.45.67890123-4"));
    QCOMPARE(c.celula(0, 7), QString("Ok"));
}

void TstReview::dialogoPreSeleciona()
{
    Revisao r;
    // Lines L1 and L9 share the line code 000000111.
    r.f.write("TARVOLINHAS.CRV", "L2|LINHA DOIS|00102|000000222\r\n"
                                 "L1|LINHA UM|00101|000000111\r\n"
                                 "L9|OUTRA UM|00109|000000111\r\n");
    // V2 has the four-character vehicle code "12345".
    r.f.write("TARVOVEICULOS.CRV", "V1|ABC1234|0000000501|1234567\r\n"
                                   "V2|XYZ9876|0000000502|12345\r\n");
    // No applications register: an empty list.
    const QStringList antes = QDir(r.f.dir.path()).entryList(QDir::Files);
    // Snapshots taken here show that opening and closing the dialog writes nothing.
    const QByteArray linhas = r.f.read("TARVOLINHAS.CRV");

    TT_edita_aceitos d(*r.f.state, r.f.prompt, r.f.menu.get());
    // The eight values follow the grid's column order; the empty reply makes the record ready, and
    // the vehicle is "12345".
    d.recebeRegistro({QString::fromLatin1(registro('0')), "", "31/01/2024", "000000111", "12345",
                      "23.45.67890123-4", "0499", ""});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.windowTitle(), QString("Registro"));
    auto *lin = d.findChild<QComboBox *>("lin");
    auto *vei = d.findChild<QComboBox *>("vei");
    auto *apl = d.findChild<QComboBox *>("apl");
    QCOMPARE(lin->count(), 3);
    // The last of two matching lines wins.
    QCOMPARE(lin->currentText(), QString("000000111  OUTRA UM"));
    // A short vehicle code is listed zero-filled and so never matches.
    QCOMPARE(vei->itemText(1), QString("0012345  XYZ9876"));
    // No vehicle is selected, since the short code matches no item.
    QCOMPARE(vei->currentIndex(), -1);
    QCOMPARE(apl->count(), 0);
    // An empty reply preselects "Pronto para Enviar", and the date comes from the DATA value.
    QCOMPARE(d.findChild<QComboBox *>("sta")->currentText(), QString("Pronto para Enviar"));
    QCOMPARE(d.findChild<TDataEdit *>("dat")->texto(), QString("31/01/2024"));
    QVERIFY(!d.findChild<QPushButton *>("alterar")->isEnabled());
    QCOMPARE(d.findChild<QPushButton *>("alterar")->text(), QString("&Atualizar"));
    QVERIFY(!d.findChild<QLabel *>("lbl_lin")->isEnabled());
    QVERIFY(d.findChild<QLabel *>("lin0")->isHidden());

    // Showing it again neither repeats the items nor undoes a choice.
    lin->setCurrentIndex(0);
    d.hide();
    d.show();
    QCOMPARE(lin->count(), 3);
    QCOMPARE(lin->currentIndex(), 0);
    // Closing writes no file and changes no register.
    d.close();
    QCOMPARE(QDir(r.f.dir.path()).entryList(QDir::Files), antes);
    QCOMPARE(r.f.read("TARVOLINHAS.CRV"), linhas);
    QVERIFY(r.f.prompt.shown.isEmpty());
}

// QTEST_MAIN creates the application the widgets need and runs every private slot of TstReview.
QTEST_MAIN(TstReview)
#include "tst_review.moc"
