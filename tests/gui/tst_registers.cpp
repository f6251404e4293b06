/*
 * Exercises the three register windows, for lines, vehicles and applications, each opened from its
 * menu action over a register file written beforehand into the fixture's folder. Cadastro wraps
 * one such window and acts as a user would. procura types a code and leaves the field to run the
 * lookup, digita types into a field, and clica focuses a button before clicking it, so the field
 * being left runs its exit first. estado reads the three buttons as a string such as "I--" or
 * "-AE". The tests compare the register file's bytes after each include, alter or delete, with
 * confirmations answered through the scripted prompt.
 */
#include "CharEdit.h"
#include "fileio.h"
#include "gridmodel.h"
#include "guifixture.h"
#include "u_cad_registro.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace
{
// Names one register window: the menu action that opens it, the class name it is registered under
// in the main window, and the file it reads and writes.
struct Janela {
    const char *acao;
    const char *classe;
    QString arquivo;
};
const Janela kLinhas{"L1", "TT_cad_linhas", "TARVOLINHAS.CRV"};
const Janela kVeiculos{"V1", "TT_cad_veiculos", "TARVOVEICULOS.CRV"};
const Janela kAplicacoes{"A1", "TT_cad_aplicacoes", "TARVOAPLICACOES.CRV"};

// Any name other than linhas or veiculos gives the applications window.
Janela janelaPorNome(const QString &nome)
{
    return nome == QLatin1String("linhas")     ? kLinhas
           : nome == QLatin1String("veiculos") ? kVeiculos
                                               : kAplicacoes;
}

// One register window opened from the menu over a register file (or none),
// with the helpers to type, leave a field and press a button as a person
// would.
struct Cadastro {
    GuiFixture f;
    Janela janela;
    TT_cad_registro *w = nullptr;

    // A null conteudo, the default, writes no file; any other value, even an empty one, is written
    // first. processEvents lets the opening settle before the test acts.
    explicit Cadastro(const Janela &j, const QByteArray &conteudo = QByteArray()) : janela(j)
    {
        if (!conteudo.isNull())
            f.write(j.arquivo, conteudo);
        f.showMenu();
        f.menu->acao(QLatin1String(j.acao))->trigger();
        // The window is found by its class name through janela; the cast leaves w null if it is
        // not a TT_cad_registro.
        w = qobject_cast<TT_cad_registro *>(f.menu->janela(QLatin1String(j.classe)));
        QApplication::processEvents();
    }

    QLineEdit *edit(const char *nome) const { return w->findChild<QLineEdit *>(nome); }
    QPushButton *botao(const char *nome) const { return w->findChild<QPushButton *>(nome); }
    QComboBox *tipos() const { return w->findChild<QComboBox *>("tipos"); }
    QTableView *consulta() const { return w->findChild<QTableView *>("consulta"); }

    void digita(const char *nome, const QString &texto)
    {
        focusTo(edit(nome));
        QTest::keyClicks(edit(nome), texto);
    }
    // Types the code and leaves the field, which runs the lookup.
    void procura(const QString &codigo)
    {
        focusTo(edit("cod"));
        // selectAll makes the typed code replace any earlier one. Moving the focus to the grid is
        // the field exit that runs the lookup.
        edit("cod")->selectAll();
        QTest::keyClicks(edit("cod"), codigo);
        focusTo(consulta());
    }
    void clica(const char *nome)
    {
        // Focusing the button first is the field exit a real click would cause; processEvents lets
        // the click's work finish.
        focusTo(botao(nome));
        botao(nome)->click();
        QApplication::processEvents();
    }
    QByteArray arquivo() const { return f.read(janela.arquivo); }
    // One letter per enabled button and '-' per disabled one. "I--" means only incluir is enabled;
    // "-AE" means alterar and excluir are.
    QString estado() const
    {
        return QString("%1%2%3")
            .arg(botao("incluir")->isEnabled() ? 'I' : '-')
            .arg(botao("alterar")->isEnabled() ? 'A' : '-')
            .arg(botao("excluir")->isEnabled() ? 'E' : '-');
    }
    // Table row 0 has no counterpart in the view's model, where view row r shows table row r+1, so
    // records start at row 1. Blank rows are skipped.
    QStringList codigosNaGrade() const
    {
        QStringList out;
        for (int r = 1; r < w->tabela().rowCount(); ++r)
            if (!w->tabela().cell(r, 0).isEmpty())
                out << w->tabela().cell(r, 0);
        return out;
    }
};

// The records are out of code order: the grid sorts them by code, and a save writes them as 100,
// 200, 300. The fields are code, description, Prodata in 5 digits and DETRO in 9 digits.
const QByteArray kTresLinhas = "300|TERCEIRA|00001|000000009\r\n"
                               "100|PRIMEIRA|00003|000000007\r\n"
                               "200|SEGUNDA|00002|000000008\r\n";
} // namespace

class TstRegisters : public QObject
{
    Q_OBJECT
private slots:
    void abreDoMenu_data();
    void abreDoMenu();
    void enterSegueOrdem_data();
    void enterSegueOrdem();
    void enterNoBotaoPressiona();
    void cliqueForaDosCamposNaoESaida();
    void colarNoCodigoSoDigitos_data();
    void colarNoCodigoSoDigitos();
    void incluiLinha();
    void inclusaoCancelada();
    void codigosRecusados_data();
    void codigosRecusados();
    void alteraMantemCodigo();
    void excluiDeixaLinhaEmBranco();
    void vigesimaQuintaInclusaoCresce();
    void codigoComBrancoNoFim();
    void aplicacoesDaSemente();
    void cabecalhoOrdenaERecarregaVolta();
    void alteraORegistroAchadoAposOrdenar();
    void duploCliqueProcura();
    void gravacaoQueFalha();
    void camposRecusamOQueOArquivoNaoGuarda_data();
    void camposRecusamOQueOArquivoNaoGuarda();
    void veiculoDetroComRJ();
    void atalhoFazOCampoSair();
    void arquivoIlegivelNaoESobrescrito();
};

void TstRegisters::abreDoMenu_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QSize>("tamanho");
    QTest::addColumn<QList<int>>("larguras");
    QTest::addColumn<QStringList>("cabecalhos");
    QTest::addColumn<QList<bool>>("centradas");
    // For each window: title, size, column widths, captions and which columns are centred. Lines
    // leave the description uncentred, and applications leave their last two columns uncentred.
    QTest::newRow("lines") << "linhas"
                           << "Linhas" << QSize(564, 511) << QList<int>{50, 332, 80, 79}
                           << QStringList{"CÓDIGO", "DESCRIÇÃO", "PRODATA", "DETRO"}
                           << QList<bool>{true, false, true, true};
    QTest::newRow("vehicles") << "veiculos"
                              << "Veículos" << QSize(565, 511) << QList<int>{50, 332, 80, 80}
                              << QStringList{"CÓDIGO", "PLACA", "PRODATA", "DETRO"}
                              << QList<bool>{true, true, true, true};
    QTest::newRow("applications") << "aplicacoes"
                                  << "Aplicações" << QSize(503, 585) << QList<int>{50, 301, 129}
                                  << QStringList{"CÓDIGO", "DESCRIÇÃO", "GRATUIDADE"}
                                  << QList<bool>{true, false, false};
}

void TstRegisters::abreDoMenu()
{
    QFETCH(QString, nome);
    QFETCH(QString, titulo);
    QFETCH(QSize, tamanho);
    QFETCH(QList<int>, larguras);
    QFETCH(QStringList, cabecalhos);
    QFETCH(QList<bool>, centradas);
    Cadastro c(janelaPorNome(nome));
    QVERIFY(c.w);
    QCOMPARE(c.w->windowTitle(), titulo);
    QCOMPARE(c.w->size(), tamanho);
    // A new window shows 25 grid rows before any record is loaded.
    QCOMPARE(c.w->tabela().rowCount(), 25);
    QCOMPARE(c.w->tabela().captions(), cabecalhos);
    for (int i = 0; i < larguras.size(); ++i) {
        QCOMPARE(c.consulta()->columnWidth(i), larguras[i]);
        const auto alinhamento =
            c.consulta()->model()->index(0, i).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        // The alignment is read from each column's first row in the view.
        QCOMPARE(bool(alinhamento & Qt::AlignHCenter), centradas[i]);
    }
    QCOMPARE(c.consulta()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(c.estado(), QString("---"));
    QVERIFY(c.edit("cod")->hasFocus());
    // A fixed border: the frame keeps its size, and minimising still works.
    auto *sub = qobject_cast<QMdiSubWindow *>(c.w->parentWidget());
    const QSize moldura = sub->size();
    // The frame ignores a resize and has a minimise button but no maximise button. After
    // minimising it returns to the same size.
    sub->resize(moldura + QSize(50, 50));
    QCOMPARE(sub->size(), moldura);
    QVERIFY(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
    sub->showMinimized();
    QVERIFY(sub->height() < moldura.height());
    sub->showNormal();
    QCOMPARE(sub->size(), moldura);
    // A second command shows the same window.
    c.f.menu->acao(QLatin1String(c.janela.acao))->trigger();
    QCOMPARE(c.f.menu->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(c.f.menu->janela(QLatin1String(c.janela.classe)), c.w);
}

void TstRegisters::enterSegueOrdem_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("ordem");
    // The fields in the order Return moves through them, starting from cod once a code is typed.
    QTest::newRow("lines") << "linhas" << QStringList{"cod", "pro", "det", "des"};
    QTest::newRow("vehicles") << "veiculos" << QStringList{"cod", "pla", "pro", "det"};
    QTest::newRow("applications") << "aplicacoes" << QStringList{"cod", "des", "tipos"};
}

void TstRegisters::enterSegueOrdem()
{
    QFETCH(QString, nome);
    QFETCH(QStringList, ordem);
    Cadastro c(janelaPorNome(nome));
    focusTo(c.edit("cod"));
    // A new code, 7, makes the lookup find no record, so the window prepares an include.
    QTest::keyClicks(c.edit("cod"), "7");
    for (const QString &campo : ordem) {
        QCOMPARE(QApplication::focusWidget()->objectName(), campo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // With a new code only incluir takes the focus among the buttons.
    QCOMPARE(QApplication::focusWidget(), c.botao("incluir"));
}

void TstRegisters::enterNoBotaoPressiona()
{
    // Enter moves on in the edit panel's fields; on a button it presses it.
    Cadastro c(kLinhas, kTresLinhas);
    c.procura("400");
    c.digita("pro", "4");
    c.digita("det", "4");
    focusTo(c.botao("incluir"));
    // queueAnswers supplies the reply to the confirmation the include asks for.
    c.f.prompt.queueAnswers({true});
    QTest::keyClick(c.botao("incluir"), Qt::Key_Return);
    QCOMPARE(c.f.prompt.texts(), QStringList{"Você Confirma a Inclusão ?"});
    // Code 400, an empty description, Prodata 4 padded to 00004 and DETRO 4 padded to 000000004.
    QVERIFY(c.arquivo().endsWith("400||00004|000000004\r\n"));
    QVERIFY(c.edit("cod")->hasFocus());

    c.procura("100");
    focusTo(c.botao("excluir"));
    // Answering Cancel to the delete question leaves the focus on excluir.
    c.f.prompt.queueAnswers({false});
    QTest::keyClick(c.botao("excluir"), Qt::Key_Enter);
    QCOMPARE(c.f.prompt.lastText(), QString("Você Confirma a Exclusão ?"));
    QVERIFY(c.botao("excluir")->hasFocus()); // Cancel: nothing moves
    // The grid keeps its own Enter too: the focus stays on it.
    focusTo(c.consulta());
    QTest::keyClick(c.consulta(), Qt::Key_Return);
    QVERIFY(c.consulta()->hasFocus());
}

void TstRegisters::cliqueForaDosCamposNaoESaida()
{
    // A click on the panel between the fields is no exit from the field
    // being typed: its code is not filled yet and it stays bold.
    Cadastro c(kLinhas);
    // N1 is a new code, so the panel is open for an include.
    c.procura("N1");
    c.digita("pro", "12");
    QWidget *painel = c.w->findChild<QWidget *>("editar");
    QTest::mouseClick(painel, Qt::LeftButton, {}, QPoint(painel->width() - 5, 5));
    QVERIFY(c.edit("pro")->hasFocus());
    QCOMPARE(c.edit("pro")->text(), QString("12"));
    QVERIFY(c.edit("pro")->font().bold());
    // The real exit comes with the next field.
    focusTo(c.edit("det"));
    // Leaving pro pads 12 to five digits, 00012, and removes the bold.
    QCOMPARE(c.edit("pro")->text(), QString("00012"));
    QVERIFY(!c.edit("pro")->font().bold());
}

void TstRegisters::colarNoCodigoSoDigitos_data()
{
    // Pasted text that holds any non-digit is not taken at all, so the field stays empty after the
    // lookup of N1. Digits alone are taken and padded: 123 becomes 00123 in the 5-digit Prodata
    // field.
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("colado");
    QTest::addColumn<QString>("guardado");
    QTest::newRow("line Prodata, letters") << "linhas"
                                           << "pro"
                                           << "0ab c"
                                           << "";
    QTest::newRow("line DETRO, a blank") << "linhas"
                                         << "det"
                                         << "12 3"
                                         << "";
    QTest::newRow("vehicle Prodata, a separator") << "veiculos"
                                                  << "pro"
                                                  << "12|3"
                                                  << "";
    QTest::newRow("line Prodata, digits") << "linhas"
                                          << "pro"
                                          << "123"
                                          << "00123";
}

void TstRegisters::colarNoCodigoSoDigitos()
{
    // Ctrl+V cannot put into a digits-only code what typing cannot.
    QFETCH(QString, nome);
    QFETCH(QString, campo);
    QFETCH(QString, colado);
    QFETCH(QString, guardado);
    Cadastro c(janelaPorNome(nome));
    c.procura("N1");
    QLineEdit *e = c.edit(qPrintable(campo));
    focusTo(e);
    QGuiApplication::clipboard()->setText(colado);
    // Ctrl+V pastes from the clipboard as a user would; moving to cod runs the field's exit, which
    // pads.
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    focusTo(c.edit("cod"));
    QCOMPARE(e->text(), guardado);
}

void TstRegisters::incluiLinha()
{
    Cadastro c(kLinhas);
    c.procura("a1b");
    QCOMPARE(c.edit("cod")->text(), QString("A1B")); // capitals as typed
    QCOMPARE(c.estado(), QString("I--"));
    c.digita("pro", "12");
    c.digita("det", "345");
    c.digita("des", "Linha Um");
    c.f.prompt.queueAnswers({true});
    c.clica("incluir");
    QCOMPARE(c.f.prompt.texts(), QStringList{"Você Confirma a Inclusão ?"});
    // The new record's line: code, description, Prodata 12 as 00012 and DETRO 345 as 000000345.
    QCOMPARE(c.arquivo(), QByteArray("A1B|Linha Um|00012|000000345\r\n"));
    // The finish: panel empty, cod empty with the focus, idle, reloaded.
    QCOMPARE(c.edit("cod")->text(), QString());
    QVERIFY(c.edit("cod")->hasFocus());
    for (const char *campo : {"pro", "det", "des"})
        QCOMPARE(c.edit(campo)->text(), QString());
    QCOMPARE(c.estado(), QString("---"));
    QCOMPARE(c.w->tabela().row(1), QStringList({"A1B", "Linha Um", "00012", "000000345"}));
    // View row 0 shows table row 1, the record just included.
    QCOMPARE(c.consulta()->model()->index(0, 3).data().toString(), QString("000000345"));
}

void TstRegisters::inclusaoCancelada()
{
    Cadastro c(kLinhas);
    c.procura("9");
    c.digita("pro", "1");
    c.digita("det", "2");
    c.f.prompt.queueAnswers({false});
    c.clica("incluir");
    // f.read gives "<missing>" for an absent file, so the Cancel wrote nothing.
    QCOMPARE(c.arquivo(), QByteArray("<missing>"));
    QCOMPARE(c.edit("cod")->text(), QString("9"));
    // The Prodata field keeps its padding, 1 as 00001, and an include is still possible.
    QCOMPARE(c.edit("pro")->text(), QString("00001"));
    QCOMPARE(c.estado(), QString("I--"));
    QVERIFY(c.codigosNaGrade().isEmpty());
}

void TstRegisters::codigosRecusados_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("pro");
    QTest::addColumn<QString>("det");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");

    // Each row makes an include be refused before any question is asked: an empty Prodata, an
    // empty DETRO, or a code already used by the one stored record. Line Prodata 12 pads to the
    // stored 00012, vehicle Prodata 77 pads to 0000000077, and vehicle DETRO b123 is taken in
    // capitals as B123.
    QTest::newRow("line, no Prodata") << "linhas"
                                      << ""
                                      << ""
                                      << "Por favor, informe o código da Linha junto a PRODATA"
                                      << "pro";
    QTest::newRow("line, no DETRO") << "linhas"
                                    << "5"
                                    << ""
                                    << "Por favor, informe o código da Linha junto ao DETRO"
                                    << "det";
    QTest::newRow("line, Prodata 12 taken as 00012")
        << "linhas"
        << "12"
        << "1"
        << "Código da Linha junto a PRODATA já informado."
        << "pro";
    QTest::newRow("line, DETRO taken") << "linhas"
                                       << "5"
                                       << "345"
                                       << "Código da Linha junto ao DETRO já informado."
                                       << "det";
    QTest::newRow("vehicle, no Prodata") << "veiculos"
                                         << ""
                                         << ""
                                         << "Por favor, informe o código do Veículo junto a PRODATA"
                                         << "pro";
    QTest::newRow("vehicle, no DETRO") << "veiculos"
                                       << "5"
                                       << ""
                                       << "Por favor, informe o código do Veículo junto ao DETRO"
                                       << "det";
    QTest::newRow("vehicle, Prodata taken") << "veiculos"
                                            << "77"
                                            << "X1"
                                            << "Código do Veículo junto a PRODATA já informado."
                                            << "pro";
    QTest::newRow("vehicle, DETRO taken (typed in small letters)")
        << "veiculos"
        << "5"
        << "b123"
        << "Código do Veículo junto ao DETRO já informado."
        << "det";
}

void TstRegisters::codigosRecusados()
{
    QFETCH(QString, nome);
    QFETCH(QString, pro);
    QFETCH(QString, det);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    // Lines store one record with Prodata 00012 and DETRO 000000345; vehicles store one with
    // Prodata 0000000077 and DETRO B123.
    const QByteArray existente =
        nome == "linhas" ? "100|A|00012|000000345\r\n" : "V1|ABC1234|0000000077|B123\r\n";
    Cadastro c(janelaPorNome(nome), existente);
    c.procura("NOVO");
    c.digita("pro", pro);
    c.digita("det", det);
    // A true answer is queued, but a refused include never asks.
    c.f.prompt.queueAnswers({true});
    c.clica("incluir");
    // One message, no question, the focus where the fault is, nothing
    // written, and the panel as it was.
    QCOMPARE(c.f.prompt.texts(), QStringList{mensagem});
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    QCOMPARE(c.arquivo(), existente);
    QCOMPARE(c.edit("cod")->text(), QString("NOVO"));
    QCOMPARE(c.estado(), QString("I--"));
}

void TstRegisters::alteraMantemCodigo()
{
    Cadastro c(kLinhas, kTresLinhas);
    c.procura("200");
    QCOMPARE(c.estado(), QString("-AE"));
    QCOMPARE(c.edit("des")->text(), QString("SEGUNDA"));
    QCOMPARE(c.edit("pro")->text(), QString("00002"));
    QCOMPARE(c.edit("det")->text(), QString("000000008"));
    // Record 200 is second in code order, so it sits in grid row 2.
    QCOMPARE(c.w->linhaSelecionada(), 2);
    c.edit("des")->clear();
    c.digita("des", "SEGUNDA LINHA");
    c.clica("alterar");
    QVERIFY(c.f.prompt.shown.isEmpty()); // alter asks nothing
    // The alter rewrites the whole file in grid order, so the three records come out sorted by
    // code.
    QCOMPARE(c.arquivo(), QByteArray("100|PRIMEIRA|00003|000000007\r\n"
                                     "200|SEGUNDA LINHA|00002|000000008\r\n"
                                     "300|TERCEIRA|00001|000000009\r\n"));
    QCOMPARE(c.estado(), QString("---"));
}

void TstRegisters::excluiDeixaLinhaEmBranco()
{
    Cadastro c(kLinhas, kTresLinhas);
    c.procura("100");
    c.f.prompt.queueAnswers({false});
    c.clica("excluir");
    QCOMPARE(c.arquivo(), kTresLinhas); // Cancel changes nothing
    QCOMPARE(c.estado(), QString("-AE"));
    c.f.prompt.queueAnswers({true});
    c.clica("excluir");
    QCOMPARE(c.f.prompt.texts(),
             QStringList({"Você Confirma a Exclusão ?", "Você Confirma a Exclusão ?"}));
    QCOMPARE(c.arquivo(), QByteArray("200|SEGUNDA|00002|000000008\r\n"
                                     "300|TERCEIRA|00001|000000009\r\n"));
    // A delete blanks its grid row rather than removing it: 25 rows remain, and 100 is gone from
    // the codes.
    QCOMPARE(c.w->tabela().rowCount(), 25);
    QCOMPARE(c.codigosNaGrade(), QStringList({"200", "300"}));
    QCOMPARE(c.estado(), QString("---"));
}

void TstRegisters::vigesimaQuintaInclusaoCresce()
{
    // Records 01 to 24 each have Prodata and DETRO padded from the same number. Together they fill
    // grid rows 1 to 24 of the 25.
    QByteArray vinteQuatro;
    for (int i = 1; i <= 24; ++i)
        vinteQuatro += QString("%1|L%1|%2|%3\r\n")
                           .arg(i, 2, 10, QChar('0'))
                           .arg(i, 5, 10, QChar('0'))
                           .arg(i, 9, 10, QChar('0'))
                           .toLatin1();
    Cadastro c(kLinhas, vinteQuatro);
    QCOMPARE(c.w->tabela().rowCount(), 25);
    c.procura("25");
    c.digita("pro", "25");
    c.digita("det", "25");
    c.f.prompt.queueAnswers({true});
    c.clica("incluir");
    // The 25th record makes the table grow to 26 rows; the view's model shows 25, one fewer.
    QCOMPARE(c.w->tabela().rowCount(), 26);
    QCOMPARE(c.consulta()->model()->rowCount(), 25);
    QCOMPARE(c.arquivo(), vinteQuatro + "25||00025|000000025\r\n");
    // Deleting one again never shrinks the grid.
    c.procura("01");
    c.f.prompt.queueAnswers({true});
    c.clica("excluir");
    QCOMPARE(c.w->tabela().rowCount(), 26);
}

void TstRegisters::codigoComBrancoNoFim()
{
    const QByteArray um = "A1|UM|00001|000000001\r\n";
    Cadastro c(kLinhas, um);
    // The trailing blank is kept, so "A1 " is a new code next to the stored "A1".
    c.procura("A1 ");
    QCOMPARE(c.estado(), QString("I--")); // not the stored "A1"
    c.digita("pro", "2");
    c.digita("det", "2");
    c.f.prompt.queueAnswers({true});
    c.clica("incluir");
    QCOMPARE(c.arquivo(), um + "A1 ||00002|000000002\r\n");
}

void TstRegisters::aplicacoesDaSemente()
{
    // Types N and S show as blank cells and leave the type list unselected. Type 4 shows as "4 -
    // Senior" and selects index 4.
    const QByteArray semente = "413|VT-INTEGRACAO3|N\r\n"
                               "702|JOVEM APRENDIZ|S\r\n"
                               "800|SENIOR|4\r\n";
    Cadastro c(kAplicacoes, semente);
    const GridTable &t = c.w->tabela();
    QCOMPARE(t.cell(1, 2), QString());
    QCOMPARE(t.cell(2, 2), QString());
    QCOMPARE(t.cell(3, 2), QString("4 - Senior"));

    c.procura("800");
    QCOMPARE(c.tipos()->currentIndex(), 4);
    c.procura("702");
    QCOMPARE(c.estado(), QString("-AE"));
    QCOMPARE(c.edit("des")->text(), QString("JOVEM APRENDIZ"));
    QCOMPARE(c.tipos()->currentIndex(), -1);
    // Altering 702 with no type writes every record back, so the seed's letters become empty
    // types.
    c.clica("alterar");
    // The first change rewrites the seed's letters as empty types.
    QCOMPARE(c.arquivo(), QByteArray("413|VT-INTEGRACAO3|\r\n"
                                     "702|JOVEM APRENDIZ|\r\n"
                                     "800|SENIOR|4\r\n"));

    // An include needs a type.
    c.procura("999");
    c.digita("des", "OUTRAS");
    c.clica("incluir");
    QCOMPARE(c.f.prompt.texts(), QStringList{"Defina o Tipo de Aplicação"});
    QCOMPARE(QApplication::focusWidget(), c.tipos());
    // Index 5 is stored as type 9, as the file check below shows.
    c.tipos()->setCurrentIndex(5);
    c.f.prompt.queueAnswers({true});
    c.clica("incluir");
    QCOMPARE(c.arquivo(), QByteArray("413|VT-INTEGRACAO3|\r\n"
                                     "702|JOVEM APRENDIZ|\r\n"
                                     "800|SENIOR|4\r\n"
                                     "999|OUTRAS|9\r\n"));
}

void TstRegisters::cabecalhoOrdenaERecarregaVolta()
{
    // A fourth record, 050, with Prodata 00004 and an empty DETRO.
    Cadastro c(kLinhas, kTresLinhas + "050||00004|\r\n");
    QCOMPARE(c.codigosNaGrade(), QStringList({"050", "100", "200", "300"}));
    QHeaderView *h = c.consulta()->horizontalHeader();
    // A click on the Prodata header sorts by that column: 00001, 00002, 00003 and 00004 give 300,
    // 200, 100 and 050.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(2) + 10, h->height() / 2));
    QCOMPARE(c.codigosNaGrade(), QStringList({"300", "200", "100", "050"}));
    // By DETRO: the blank cell goes last.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(3) + 10, h->height() / 2));
    // By DETRO, 7, 8 and 9 give 100, 200 and 300, and 050, which has no DETRO, goes last.
    QCOMPARE(c.codigosNaGrade(), QStringList({"100", "200", "300", "050"}));
    QCOMPARE(c.arquivo(), kTresLinhas + "050||00004|\r\n"); // only shown
    // Coming back to the window reloads it in code order.
    c.f.menu->acao("V1")->trigger();
    c.f.menu->acao("L1")->trigger();
    QCOMPARE(c.codigosNaGrade(), QStringList({"050", "100", "200", "300"}));
}

void TstRegisters::alteraORegistroAchadoAposOrdenar()
{
    Cadastro c(kLinhas, kTresLinhas);
    c.procura("100");
    QCOMPARE(c.w->linhaSelecionada(), 1);
    // A header sort puts 300 in row 1 while the panel holds 100.
    c.w->consultaHeaderClick(2);
    QCOMPARE(c.w->tabela().cell(1, 0), QString("300"));
    focusTo(c.edit("des"));
    c.edit("des")->end(false);
    QTest::keyClicks(c.edit("des"), " NOVA");
    c.clica("alterar");
    // The sorted order reaches the file with this save.
    QCOMPARE(c.arquivo(), QByteArray("300|TERCEIRA|00001|000000009\r\n"
                                     "200|SEGUNDA|00002|000000008\r\n"
                                     "100|PRIMEIRA NOVA|00003|000000007\r\n"));
    // After the save the grid is reloaded in code order.
    QCOMPARE(c.codigosNaGrade(), QStringList({"100", "200", "300"}));

    // A reload moves the record found (300, row 3) to row 4.
    c.procura("300");
    QCOMPARE(c.w->linhaSelecionada(), 3);
    // 050, written outside the window, sorts first. The reload in formActivate therefore shifts
    // 300 from row 3 to row 4 and puts 200 in row 3, yet the delete still removes 300.
    c.f.write(kLinhas.arquivo, c.arquivo() + "050||00005|000000005\r\n");
    c.w->formActivate();
    QCOMPARE(c.w->tabela().cell(3, 0), QString("200"));
    c.f.prompt.queueAnswers({true});
    c.clica("excluir");
    QCOMPARE(c.arquivo(), QByteArray("050||00005|000000005\r\n"
                                     "100|PRIMEIRA NOVA|00003|000000007\r\n"
                                     "200|SEGUNDA|00002|000000008\r\n"));

    // A record that left the file meanwhile is not written back.
    c.procura("200");
    // The file now lacks 200, which the panel still holds.
    c.f.write(kLinhas.arquivo, "050||00005|000000005\r\n");
    c.w->formActivate();
    c.clica("alterar");
    QCOMPARE(c.f.prompt.lastText(),
             QString("Registro não encontrado. Informe o código novamente."));
    QCOMPARE(c.arquivo(), QByteArray("050||00005|000000005\r\n"));
    QCOMPARE(c.estado(), QString("---"));
}

void TstRegisters::duploCliqueProcura()
{
    Cadastro c(kLinhas, kTresLinhas);
    QTableView *v = c.consulta();
    focusTo(v);
    // View row 1 shows the second record in code order, 200.
    const QRect r = v->visualRect(v->model()->index(1, 1));
    // A double click arrives after the press and release of its first click.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(c.edit("cod")->text(), QString("200"));
    QCOMPARE(c.edit("des")->text(), QString("SEGUNDA"));
    QCOMPARE(c.estado(), QString("-AE"));
    QVERIFY(v->hasFocus()); // the focus does not move
    // A blank row empties the panel and leaves the window idle.
    const QRect vazia = v->visualRect(v->model()->index(10, 1));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, vazia.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, vazia.center());
    QCOMPARE(c.edit("des")->text(), QString());
    QCOMPARE(c.estado(), QString("---"));
}

void TstRegisters::gravacaoQueFalha()
{
    Cadastro c(kLinhas, kTresLinhas);
    // The disk fills up after a few bytes.
    {
        // ScopedFaults makes writes fail after 10 bytes only inside this block, so the later
        // include writes normally.
        fileio::Faults cheio;
        cheio.bytesBeforeWriteFailure = 10;
        fileio::ScopedFaults falhas(cheio);
        c.procura("400");
        c.digita("pro", "4");
        c.digita("det", "4");
        c.f.prompt.queueAnswers({true});
        c.clica("incluir");
    }
    // First comes the confirmation question, then the IoError naming the file; the file keeps its
    // three records.
    QCOMPARE(c.f.prompt.shown.size(), 2);
    QCOMPARE(c.f.prompt.shown[1].kind, ScriptedPrompt::Kind::IoError);
    QVERIFY2(c.f.prompt.shown[1].text.startsWith("Não foi possível gravar o arquivo ") &&
                 c.f.prompt.shown[1].text.contains("TARVOLINHAS.CRV"),
             qPrintable(c.f.prompt.shown[1].text));
    QCOMPARE(c.arquivo(), kTresLinhas);
    // The finish stops: the panel keeps the record and the grid shows the
    // file, so that trying again stores it once.
    QCOMPARE(c.edit("cod")->text(), QString("400"));
    QCOMPARE(c.edit("pro")->text(), QString("00004"));
    QCOMPARE(c.estado(), QString("I--"));
    QCOMPARE(c.codigosNaGrade(), QStringList({"100", "200", "300"}));
    c.f.prompt.queueAnswers({true});
    c.clica("incluir");
    QCOMPARE(c.arquivo(), QByteArray("100|PRIMEIRA|00003|000000007\r\n"
                                     "200|SEGUNDA|00002|000000008\r\n"
                                     "300|TERCEIRA|00001|000000009\r\n"
                                     "400||00004|000000004\r\n"));
}

void TstRegisters::camposRecusamOQueOArquivoNaoGuarda_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("campo");
    QTest::newRow("line code") << "linhas"
                               << "cod";
    QTest::newRow("line description") << "linhas"
                                      << "des";
    QTest::newRow("line Prodata") << "linhas"
                                  << "pro";
    QTest::newRow("vehicle plate") << "veiculos"
                                   << "pla";
    QTest::newRow("vehicle DETRO") << "veiculos"
                                   << "det";
    QTest::newRow("application description") << "aplicacoes"
                                             << "des";
}

void TstRegisters::camposRecusamOQueOArquivoNaoGuarda()
{
    QFETCH(QString, nome);
    QFETCH(QString, campo);
    Cadastro c(janelaPorNome(nome));
    QLineEdit *e = c.edit(qPrintable(campo));
    focusTo(e);
    // A first character is taken, so that each refused insert can be seen to leave "1".
    e->insert("1");
    for (const QString &mau :
         {QString("|"), QString("2|3"), QString("\t"), QString("4\r\n5"), QString("中")}) {
        e->insert(mau); // as a paste arrives
        QCOMPARE(e->text(), QString("1"));
    }
    // Typing the separator is refused as well.
    QTest::keyClicks(e, "|");
    QCOMPARE(e->text(), QString("1"));
}

void TstRegisters::veiculoDetroComRJ()
{
    Cadastro c(kVeiculos);
    auto *rj = c.w->findChild<QLabel *>("prefixo_det");
    QVERIFY(rj);
    QCOMPARE(rj->text(), QString("RJ"));
    QVERIFY(rj->font().bold());
    QCOMPARE(rj->font().pointSize(), 10);
    QLineEdit *det = c.edit("det");
    // The RJ label sits left of det, level with its centre to within 2 pixels.
    QVERIFY(rj->geometry().right() < det->geometry().left());
    QVERIFY(qAbs(rj->geometry().center().y() - det->geometry().center().y()) <= 2);
    // A plain edit: letters taken in capitals, never zero-filled.
    QVERIFY(!qobject_cast<TTextEdit *>(det));
    c.procura("V9");
    c.digita("pla", "kxa1234");
    c.digita("pro", "9");
    c.digita("det", "b12");
    c.f.prompt.queueAnswers({true});
    c.clica("incluir");
    // The plate is in capitals, Prodata 9 is padded to 10 digits, and DETRO is stored as typed but
    // in capitals.
    QCOMPARE(c.arquivo(), QByteArray("V9|KXA1234|0000000009|B12\r\n"));
}

void TstRegisters::atalhoFazOCampoSair()
{
    // Alt+I presses incluir while the focus is still in the field being
    // typed: that field's exit runs first, as for a click.
    Cadastro c(kLinhas, kTresLinhas);
    c.procura("400");
    c.digita("pro", "4");
    c.digita("det", "4"); // still in det, not yet filled
    c.f.prompt.queueAnswers({true});
    // The button shows itself pressed for a moment and then clicks.
    QTest::keyClick(c.edit("det"), Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(!c.botao("incluir")->isDown());
    QCOMPARE(c.f.prompt.texts(), QStringList{"Você Confirma a Inclusão ?"});
    QVERIFY(c.arquivo().endsWith("400||00004|000000004\r\n"));

    // A code typed over a new one and not yet looked up: the lookup finds
    // the stored record, so nothing is included a second time.
    c.procura("500");
    QCOMPARE(c.estado(), QString("I--"));
    focusTo(c.edit("cod"));
    c.edit("cod")->selectAll();
    // 100 replaces 500 in cod without the lookup that leaving the field would run.
    QTest::keyClicks(c.edit("cod"), "100");
    // clear empties the recorded prompts, so only the ones from this shortcut are seen.
    c.f.prompt.clear();
    c.f.prompt.queueAnswers({true});
    QTest::keyClick(c.edit("cod"), Qt::Key_I, Qt::AltModifier);
    QVERIFY(c.botao("incluir")->isDown());
    QTRY_VERIFY(!c.botao("incluir")->isDown());
    // The shortcut's field exit looks up 100 and finds it. incluir is then disabled, so no
    // question is asked.
    QVERIFY(c.f.prompt.shown.isEmpty());
    QCOMPARE(c.estado(), QString("-AE"));
    QCOMPARE(c.edit("des")->text(), QString("PRIMEIRA"));
    QCOMPARE(c.arquivo().count("100|"), 1);
}

void TstRegisters::arquivoIlegivelNaoESobrescrito()
{
    // The register file cannot be read (here: it leads to a folder). A
    // save would replace it with the blank grid and the new record, so
    // nothing is stored until it can be read again.
    GuiFixture f;
    QDir(f.dir.path()).mkdir("pasta");
    // A symbolic link from the lines file's name to a folder makes reading the file fail.
    QVERIFY(QFile::link(f.dir.filePath("pasta"), f.path(kLinhas.arquivo)));
    f.showMenu();
    f.menu->acao("L1")->trigger();
    auto *w = qobject_cast<TT_cad_registro *>(f.menu->janela("TT_cad_linhas"));
    QCOMPARE(f.prompt.shown.size(), 1);
    QCOMPARE(f.prompt.shown[0].kind, ScriptedPrompt::Kind::IoError);

    auto *cod = w->findChild<QLineEdit *>("cod");
    auto *pro = w->findChild<QLineEdit *>("pro");
    auto *det = w->findChild<QLineEdit *>("det");
    auto *incluir = w->findChild<QPushButton *>("incluir");
    focusTo(cod);
    QTest::keyClicks(cod, "400");
    focusTo(pro);
    QTest::keyClicks(pro, "4");
    focusTo(det);
    QTest::keyClicks(det, "4");
    focusTo(incluir);
    f.prompt.queueAnswers({true});
    incluir->click();
    QCOMPARE(f.prompt.shown.size(), 2); // read again and reported, no question
    QCOMPARE(f.prompt.shown[1].kind, ScriptedPrompt::Kind::IoError);
    // The link is still there, so nothing was written over it.
    QVERIFY(QFileInfo(f.path(kLinhas.arquivo)).isSymLink());
    QCOMPARE(cod->text(), QString("400"));

    // Readable again: the records are back and the include adds to them.
    QFile::remove(f.path(kLinhas.arquivo));
    f.write(kLinhas.arquivo, kTresLinhas);
    focusTo(incluir);
    incluir->click();
    QCOMPARE(f.prompt.lastText(), QString("Você Confirma a Inclusão ?"));
    QCOMPARE(f.read(kLinhas.arquivo), QByteArray("100|PRIMEIRA|00003|000000007\r\n"
                                                 "200|SEGUNDA|00002|000000008\r\n"
                                                 "300|TERCEIRA|00001|000000009\r\n"
                                                 "400||00004|000000004\r\n"));
}

QTEST_MAIN(TstRegisters)
#include "tst_registers.moc"
