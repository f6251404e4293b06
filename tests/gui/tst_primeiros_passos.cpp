/*
 * Walks the first-start set-up window page by page as a user would. It uses a fixture started
 * without parameters, so the main window opens the set-up as its only sub-window. Wizard holds the
 * fixture and the window, and finds controls by object name, stopping the run at once when one is
 * missing. pick drives the shared folder picker returned by TT_pastas::instancia and confirms with
 * its valida button. The tests cover the page buttons, the checks on leaving page 1, the CNPJ
 * field's exit and cursor rules, the rules for folders, and what finishing writes or refuses to
 * write.
 */
#include "childform.h"
#include "guifixture.h"
#include "u_pastas.h"
#include "u_primeiros_passos.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace
{
struct Wizard {
    // false starts the fixture without a parameters file, so showMenu opens the set-up window.
    GuiFixture f{false};
    TT_primeiros_passos *w = nullptr;

    Wizard()
    {
        f.showMenu();
        // The set-up is expected as the first sub-window's widget; if it is anything else the cast
        // leaves w null, which pageFlowAndButtons checks.
        w = qobject_cast<TT_primeiros_passos *>(
            f.menu->mdiArea()->subWindowList().value(0)->widget());
    }
    template <class T> T *get(const char *name) const
    {
        // qFatal ends the whole test run, so a missing control shows up here rather than as a null
        // dereference later.
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    QPushButton *button(const char *name) const { return get<QPushButton>(name); }
    // Chooses a folder in the picker the way a user would.
    void pick(const char *button, const QString &folder)
    {
        QTest::mouseClick(get<QWidget>(button), Qt::LeftButton);
        // instancia(nullptr) returns the picker the button opened. It must be visible before a
        // folder is set, and clicking valida with an accepted folder hides it.
        TT_pastas *picker = TT_pastas::instancia(nullptr);
        QVERIFY(picker->isVisible());
        picker->setPastaAtual(folder);
        QTest::mouseClick(picker->findChild<QPushButton *>("valida"), Qt::LeftButton);
        QVERIFY(!picker->isVisible());
    }
    void next() { QTest::mouseClick(button("avancar"), Qt::LeftButton); }
};
} // namespace

class TstPrimeirosPassos : public QObject
{
    Q_OBJECT
private slots:
    void pageFlowAndButtons();
    void tela2Checks_data();
    void tela2Checks();
    void rosterListsStayTogether();
    void enterMovesThroughFields();
    void cnpjOnLeavingTheField_data();
    void cnpjOnLeavingTheField();
    void cnpjKeptWhileAwayFromTheWindow();
    void clickPastTheDigitsTypesOn();
    void rosterListFitsTheScreen();
    void folderNameTheFileCannotHoldIsRefused();
    void outputFolderPreset();
    void rootFolderKeepsItsSingleSeparator();
    void finishWritesBothFiles();
    void finishFailureKeepsSetUpOpen();
    void cannotBeClosedBeforeFinishing();
};

void TstPrimeirosPassos::pageFlowAndButtons()
{
    Wizard z;
    QVERIFY(z.w);
    QCOMPARE(z.w->paginaAtual(), 0);
    QVERIFY(!z.button("voltar")->isVisible());
    QVERIFY(z.button("avancar")->isVisible());
    QVERIFY(!z.button("comecar")->isVisible());

    // An input folder and an environment let the page 1 checks pass; the output folder is already
    // preset.
    z.pick("sSpeedButton9", z.f.dir.path());
    z.get<QComboBox>("ambiente")->setCurrentIndex(0);
    // Pages run from 0 to 4. voltar shows from page 1 on, avancar up to page 3, and comecar only
    // on page 4.
    for (int page = 1; page <= 4; ++page) {
        z.next();
        QCOMPARE(z.w->paginaAtual(), page);
        QVERIFY(z.button("voltar")->isVisible());
        QCOMPARE(z.button("avancar")->isVisible(), page < 4);
        QCOMPARE(z.button("comecar")->isVisible(), page == 4);
    }
    QCOMPARE(z.get<QLabel>("bemvindo")->text(), QStringLiteral("Bem-Vindo"));
    // Going back from page 4 to page 3 hides comecar again.
    QTest::mouseClick(z.button("voltar"), Qt::LeftButton);
    QCOMPARE(z.w->paginaAtual(), 3);
    QVERIFY(!z.button("comecar")->isVisible());
    QVERIFY(z.f.prompt.shown.isEmpty());
    // Nothing is written before the finish.
    QCOMPARE(QDir(z.f.dir.path()).entryList(QDir::Files), QStringList{"TARVOEMPRESAS.CRV"});
}

void TstPrimeirosPassos::tela2Checks_data()
{
    // Each row is (output set, input set, environment index, expected message), and an empty
    // message means the page moves on to 2. Index -1 leaves the environment unchosen, so with both
    // folders missing only the output message shows, because that check comes first.
    QTest::addColumn<bool>("saida");
    QTest::addColumn<bool>("entrada");
    QTest::addColumn<int>("ambiente");
    QTest::addColumn<QString>("message");
    QTest::newRow("no output folder")
        << false << true << 0 << "Indique a Pasta dos Arquivos de Saída";
    QTest::newRow("no input folder")
        << true << false << 0 << "Indique a Pasta dos Arquivos de Entrada";
    QTest::newRow("both missing: the first check speaks")
        << false << false << -1 << "Indique a Pasta dos Arquivos de Saída";
    QTest::newRow("no environment") << true << true << -1 << "Indique o ambiente da Empresa.";
    QTest::newRow("all set, no operator moves on") << true << true << 1 << "";
}

void TstPrimeirosPassos::tela2Checks()
{
    QFETCH(bool, saida);
    QFETCH(bool, entrada);
    QFETCH(int, ambiente);
    QFETCH(QString, message);
    Wizard z;
    z.next();
    QCOMPARE(z.w->paginaAtual(), 1);
    // The output field is preset, so it is cleared to test its absence; the input field starts
    // empty and is filled only by picking.
    if (!saida)
        z.get<QLineEdit>("saidas")->clear();
    if (entrada)
        z.pick("sSpeedButton9", z.f.dir.path());
    z.get<QComboBox>("ambiente")->setCurrentIndex(ambiente);
    z.next();
    if (message.isEmpty()) {
        QCOMPARE(z.w->paginaAtual(), 2);
        QVERIFY(z.f.prompt.shown.isEmpty());
    } else {
        QCOMPARE(z.w->paginaAtual(), 1);
        QCOMPARE(z.f.prompt.texts(), QStringList{message});
    }
}

void TstPrimeirosPassos::rosterListsStayTogether()
{
    Wizard z;
    // emp1 and emp2 list the same 119 entries and start unselected. A choice in either one moves
    // the other to the same index.
    auto *emp1 = z.get<QComboBox>("emp1");
    auto *emp2 = z.get<QComboBox>("emp2");
    QCOMPARE(emp1->count(), 119);
    QCOMPARE(emp1->currentIndex(), -1);
    QCOMPARE(emp2->currentIndex(), -1);
    emp2->setCurrentIndex(9);
    // setCurrentIndex does not emit activated, which only a user choice sends, so the test emits
    // it to run the window's handler.
    emit emp2->activated(9);
    QCOMPARE(emp1->currentIndex(), 9);
    emp1->setCurrentIndex(2);
    emit emp1->activated(2);
    QCOMPARE(emp2->currentIndex(), 2);
    QCOMPARE(emp1->currentText(), QStringLiteral("210"));
}

void TstPrimeirosPassos::enterMovesThroughFields()
{
    Wizard z;
    z.next();
    // Arriving on the page, the first field has the focus: Enter works
    // without a click.
    auto *emp1 = z.get<QComboBox>("emp1");
    QCOMPARE(QApplication::focusWidget(), emp1);
    // Return and Enter both move on, from emp1 to emp2, to emp3 and to ambiente, while the page
    // stays at 1.
    QTest::keyClick(emp1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), z.get<QComboBox>("emp2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), z.get<QLineEdit>("emp3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), z.get<QComboBox>("ambiente"));
    QCOMPARE(z.w->paginaAtual(), 1);
}

void TstPrimeirosPassos::cnpjOnLeavingTheField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("stored");
    // A changed check digit is refused and nothing is stored. An empty field is accepted. A letter
    // typed among the digits is not taken, so the same 14 digits as in the first row are stored.
    QTest::newRow("right check digits") << "11222333000181" << true << "11222333000181";
    QTest::newRow("last digit changed") << "11222333000182" << false << "";
    QTest::newRow("left empty") << "" << true << "";
    QTest::newRow("letters are not taken") << "1122233300018A1" << true << "11222333000181";
}

void TstPrimeirosPassos::cnpjOnLeavingTheField()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(QString, stored);
    Wizard z;
    z.next();
    auto *emp3 = z.get<QLineEdit>("emp3");
    // The later focusTo to ambiente is the exit from the field that runs the check. home(false)
    // puts the cursor before the first digit.
    focusTo(emp3);
    emp3->home(false);
    QTest::keyClicks(emp3, typed);
    focusTo(z.get<QComboBox>("ambiente"));
    if (valid) {
        QVERIFY(z.f.prompt.shown.isEmpty());
        QCOMPARE(QApplication::focusWidget(), z.get<QComboBox>("ambiente"));
    } else {
        // A refused CNPJ gives one message and brings the focus back to the field.
        QCOMPARE(z.f.prompt.texts(), QStringList{"CNPJ inválido !"});
        QCOMPARE(QApplication::focusWidget(), emp3);
    }
    // cnpjDigitos and respostas().cnpj both hold the digits alone.
    QCOMPARE(z.w->cnpjDigitos(), stored);
    QCOMPARE(z.w->respostas().cnpj, stored);
}

void TstPrimeirosPassos::cnpjKeptWhileAwayFromTheWindow()
{
    // The user switches to another program to copy the rest of the number:
    // that is no exit from the field, and the half-typed number stays.
    Wizard z;
    z.next();
    auto *emp3 = z.get<QLineEdit>("emp3");
    focusTo(emp3);
    QTest::keyClicks(emp3, "112223");
    QWidget outroPrograma;
    outroPrograma.show();
    QApplication::setActiveWindow(&outroPrograma);
    QVERIFY(QTest::qWaitForWindowActive(&outroPrograma));
    QApplication::setActiveWindow(z.f.menu.get());
    QVERIFY(QTest::qWaitForWindowActive(z.f.menu.get()));
    // A context menu takes the focus for a moment in the same way.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(emp3, &popup);
    QVERIFY(z.f.prompt.shown.isEmpty());
    QCOMPARE(z.w->cnpjDigitos(), QString("112223"));
    QCOMPARE(QApplication::focusWidget(), emp3);

    // Nor do a click on an empty part of the page and a folder button: the
    // window's frame takes the focus for a moment and hands it back.
    QTest::mouseClick(z.w->findChild<QWidget *>("Tela 2"), Qt::LeftButton, {}, QPoint(600, 300));
    QTest::mouseClick(z.get<QWidget>("sSpeedButton9"), Qt::LeftButton);
    TT_pastas *picker = TT_pastas::instancia(nullptr);
    QVERIFY(picker->isVisible());
    // reject closes the picker without a choice; activation is then given back to the main window
    // by hand.
    picker->reject();
    QApplication::setActiveWindow(z.f.menu.get());
    QVERIFY(QTest::qWaitForWindowActive(z.f.menu.get()));
    QVERIFY(z.f.prompt.shown.isEmpty());
    QCOMPARE(z.w->cnpjDigitos(), QString("112223"));
    QCOMPARE(QApplication::focusWidget(), emp3);

    // Back in the field, the number is completed and the field left.
    QTest::keyClicks(emp3, "33000181");
    focusTo(z.get<QComboBox>("ambiente"));
    QVERIFY(z.f.prompt.shown.isEmpty());
    QCOMPARE(z.w->cnpjDigitos(), QString("11222333000181"));
}

void TstPrimeirosPassos::clickPastTheDigitsTypesOn()
{
    // A click into the empty right part of the field puts the cursor on the
    // first blank digit, so that what is typed next is taken.
    Wizard z;
    z.next();
    auto *emp3 = z.get<QLineEdit>("emp3");
    // A point 4 pixels from the right edge, past any typed digit.
    const QPoint direita(emp3->width() - 4, emp3->height() / 2);
    QTest::mouseClick(emp3, Qt::LeftButton, {}, direita);
    QCOMPARE(emp3->cursorPosition(), 0);
    QTest::keyClicks(emp3, "112");
    QTest::mouseClick(emp3, Qt::LeftButton, {}, direita);
    // After three digits the click puts the cursor at 4. The five digits typed next follow them in
    // order, giving 11222333.
    QCOMPARE(emp3->cursorPosition(), 4);
    QTest::keyClicks(emp3, "22333");
    QCOMPARE(z.w->cnpjDigitos(), QString("11222333"));
    // A click among the digits typed puts the cursor where it was clicked.
    QTest::mouseClick(emp3, Qt::LeftButton, {}, QPoint(3, emp3->height() / 2));
    // A point 3 pixels from the left lies before the first digit, so the cursor goes to 0.
    QCOMPARE(emp3->cursorPosition(), 0);
}

void TstPrimeirosPassos::rosterListFitsTheScreen()
{
    Wizard z;
    z.next();
    for (const char *nome : {"emp1", "emp2"}) {
        auto *lista = z.get<QComboBox>(nome);
        lista->showPopup();
        QWidget *aberta = lista->view()->window();
        QTRY_VERIFY(aberta->isVisible());
        const int linha = lista->view()->sizeHintForRow(0);
        // The open list may be at most one row taller than maxVisibleItems rows. The next check
        // makes sure the list has more entries than that, so it must scroll instead of growing to
        // show them all.
        QVERIFY2(
            aberta->height() <= (lista->maxVisibleItems() + 1) * linha,
            qPrintable(
                QString("%1: %2 px for rows of %3 px").arg(nome).arg(aberta->height()).arg(linha)));
        QVERIFY(lista->maxVisibleItems() < lista->count());
        lista->hidePopup();
    }
}

void TstPrimeirosPassos::folderNameTheFileCannotHoldIsRefused()
{
    // The parameters file is code page 1252: a folder whose name it cannot
    // hold would be stored as substitute bytes, a folder nobody chose.
    Wizard z;
    z.next();
    // A folder under the fixture's directory with a name built from escaped characters. It is
    // created on disk, so only its name can be the reason for a refusal.
    const QString estranha = z.f.dir.path() + QString::fromUtf8("/dados \u65e5\u672c");
    QVERIFY(QDir().mkpath(estranha));
    QTest::mouseClick(z.get<QWidget>("sSpeedButton9"), Qt::LeftButton);
    TT_pastas *picker = TT_pastas::instancia(nullptr);
    picker->setPastaAtual(estranha);
    QTest::mouseClick(picker->findChild<QPushButton *>("valida"), Qt::LeftButton);
    // A single message, which names the refused folder.
    QCOMPARE(z.f.prompt.shown.size(), 1);
    QVERIFY2(z.f.prompt.lastText().contains(estranha), qPrintable(z.f.prompt.lastText()));
    // The picker stays open for another choice; the field is unchanged.
    QVERIFY(picker->isVisible());
    QCOMPARE(z.get<QLineEdit>("entradas")->text(), QString());
    picker->setPastaAtual(z.f.dir.path());
    QTest::mouseClick(picker->findChild<QPushButton *>("valida"), Qt::LeftButton);
    QVERIFY(!picker->isVisible());
    // A picked folder is stored with a trailing separator.
    QCOMPARE(z.get<QLineEdit>("entradas")->text(), z.f.dir.path() + "/");
    QCOMPARE(z.f.prompt.shown.size(), 1);
}

void TstPrimeirosPassos::outputFolderPreset()
{
    Wizard z;
    auto *saidas = z.get<QLineEdit>("saidas");
    // The output field starts with the state's system folder.
    QCOMPARE(saidas->text(), z.f.state->pastaSistema());

    const QString outra = z.f.dir.path() + "/saida";
    QVERIFY(QDir().mkpath(outra));
    z.next();
    z.pick("sSpeedButton7", outra);
    QCOMPARE(saidas->text(), outra + "/");
    // Picking the output folder sets modoRevisao to 'A'; rootFolderKeepsItsSingleSeparator shows
    // that picking the input folder sets 'B'.
    QCOMPARE(z.f.state->modoRevisao(), QChar('A'));
    // Coming back from the modal picker keeps the choice...
    QApplication::setActiveWindow(z.f.menu.get());
    QVERIFY(QTest::qWaitForWindowActive(z.f.menu.get()));
    QCOMPARE(saidas->text(), outra + "/");

    // ...coming back from another child window presets it again.
    auto *other =
        z.f.menu->abreJanela("other", [&] { return new ChildForm(*z.f.state, z.f.prompt); });
    // Closing the other child's frame makes the set-up the active child again, which resets the
    // output field; QTRY waits for that activation.
    other->parentWidget()->close();
    QTRY_COMPARE(saidas->text(), z.f.state->pastaSistema());
}

void TstPrimeirosPassos::rootFolderKeepsItsSingleSeparator()
{
    Wizard z;
    z.next();
    z.pick("sSpeedButton9", "/");
    // The root path already ends in the separator, so none is added.
    QCOMPARE(z.get<QLineEdit>("entradas")->text(), QStringLiteral("/"));
    QCOMPARE(z.f.state->modoRevisao(), QChar('B'));
}

void TstPrimeirosPassos::finishWritesBothFiles()
{
    Wizard z;
    // An applications file already exists; the finish must replace it with the seed fixture's
    // content.
    z.f.write("TARVOAPLICACOES.CRV", "777|OLD|2\r\n");
    const QString entrada = z.f.dir.path() + "/journals";
    QVERIFY(QDir().mkpath(entrada));
    z.next();
    auto *emp1 = z.get<QComboBox>("emp1");
    // Index 0 of emp1 gives code 015 and its name in the parameters file. activated is emitted so
    // that the window's handler runs.
    emp1->setCurrentIndex(0);
    emit emp1->activated(0);
    auto *emp3 = z.get<QLineEdit>("emp3");
    focusTo(emp3);
    emp3->home(false);
    QTest::keyClicks(emp3, "11222333000181");
    z.pick("sSpeedButton9", entrada);
    z.get<QComboBox>("ambiente")->setCurrentIndex(1);
    // Three more steps, from page 1 to page 4.
    for (int i = 0; i < 3; ++i)
        z.next();
    QCOMPARE(z.w->paginaAtual(), 4);
    // The QPointer shows when the window has been deleted after the finish.
    QPointer<TT_primeiros_passos> w = z.w;
    QTest::mouseClick(z.button("comecar"), Qt::LeftButton);
    QVERIFY(z.f.prompt.shown.isEmpty());

    const QByteArray pasta = z.f.state->pastaSistema().toUtf8();
    // The parameters file holds one key|value line per answer, each ending in CRLF, in this order;
    // Pasta_Entrada gets a trailing separator.
    QCOMPARE(z.f.read("TARVOPARAMETROS.CRV"),
             "Empresa_Codigo|015\r\nEmpresa_Nome|EMPRESA 015 (NOME A DEFINIR)\r\n"
             "CNPJ|11222333000181\r\nPasta_Saida|" +
                 pasta + "\r\nPasta_Entrada|" + entrada.toUtf8() + "/\r\nAmbiente|1\r\n");
    QFile seed(QStringLiteral(TARVO_FIXTURES "/setup/TARVOAPLICACOES.CRV"));
    QVERIFY(seed.open(QIODevice::ReadOnly));
    QCOMPARE(z.f.read("TARVOAPLICACOES.CRV"), seed.readAll());

    QVERIFY(z.f.menu->menusVisiveis());
    QCOMPARE(z.f.state->parametro("Pasta_Entrada"), entrada + "/");
    // Ambiente 1 makes ambienteDetro false, while the normal fixture's Ambiente 0 makes it true.
    QVERIFY(!z.f.state->ambienteDetro());
    QTRY_VERIFY(w.isNull());
    QVERIFY(z.f.menu->mdiArea()->subWindowList().isEmpty());
}

void TstPrimeirosPassos::finishFailureKeepsSetUpOpen()
{
    Wizard z;
    // A folder in place of the applications file makes the finish fail while writing it.
    QVERIFY(QDir(z.f.dir.path()).mkdir("TARVOAPLICACOES.CRV"));
    z.next();
    z.pick("sSpeedButton9", z.f.dir.path());
    z.get<QComboBox>("ambiente")->setCurrentIndex(0);
    for (int i = 0; i < 3; ++i)
        z.next();
    QTest::mouseClick(z.button("comecar"), Qt::LeftButton);
    QCOMPARE(z.f.prompt.shown.size(), 1);
    QCOMPARE(z.f.prompt.shown[0].kind, ScriptedPrompt::Kind::IoError);
    QVERIFY2(z.f.prompt.shown[0].text.contains("TARVOAPLICACOES.CRV"),
             qPrintable(z.f.prompt.shown[0].text));
    // After the IoError the menus stay hidden, existeParametros is false, and the set-up stays
    // open for another try.
    QVERIFY(!z.f.menu->menusVisiveis());
    QVERIFY(!z.f.state->existeParametros());
    QCOMPARE(z.f.menu->mdiArea()->subWindowList().size(), 1);
}

void TstPrimeirosPassos::cannotBeClosedBeforeFinishing()
{
    Wizard z;
    // A close on the set-up's frame is refused; qWait(0) lets any deferred close run before the
    // sub-windows are counted.
    z.f.menu->mdiArea()->subWindowList().first()->close();
    QTest::qWait(0);
    QCOMPARE(z.f.menu->mdiArea()->subWindowList().size(), 1);
}

QTEST_MAIN(TstPrimeirosPassos)
#include "tst_primeiros_passos.moc"
