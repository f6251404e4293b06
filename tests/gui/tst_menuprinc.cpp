/*
 * Drives the main window through the shared GUI fixture to check its start-up, its menus and its
 * child windows. Each slot builds a fresh GuiFixture, shows the menu, and then inspects the menus,
 * the MDI sub-windows, the parameters held in the fixture's state and the texts the scripted
 * prompt recorded. Probe is a child window that lets the tests count formActivate calls while
 * abreJanela opens windows by key, reuses them and reactivates them. Answers to questions are
 * queued on the prompt before the call that asks them.
 */
#include "childform.h"
#include "guifixture.h"
#include "u_primeiros_passos.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>

namespace
{
// A child window that counts how often it became the active child.
class Probe : public ChildForm
{
public:
    using ChildForm::ChildForm;
    // Overrides the hook the main window calls when this child becomes active. childActivation
    // reads the count to tell a real change of child apart from the main window regaining focus.
    void formActivate() override { ++activations; }
    int activations = 0;
};
} // namespace

class TstMenuPrinc : public QObject
{
    Q_OBJECT
private slots:
    void normalStartShowsMenus();
    void firstStartOpensSetUpAndWritesNothing();
    void removedParametersBringSetUpBack();
    void unreadableParametersAreReported();
    void menuCaptions();
    void statusTextStays();
    void closeQuestion_data();
    void closeQuestion();
    void oneWindowOfEachKind();
    void childActivation();
};

// A fixture built with no argument gives a full start: menus shown, no sub-window and no prompt.
// CNPJ and ambienteDetro are read back from the fixture's state.
void TstMenuPrinc::normalStartShowsMenus()
{
    GuiFixture f;
    f.showMenu();
    QVERIFY(f.menu->menusVisiveis());
    QCOMPARE(f.menu->windowTitle(), QStringLiteral("Tarvo Lite"));
    QCOMPARE(f.state->parametro("CNPJ"), QStringLiteral("11222333000181"));
    QVERIFY(f.state->ambienteDetro());
    QVERIFY(f.menu->mdiArea()->subWindowList().isEmpty());
    QVERIFY(f.prompt.shown.isEmpty());
}

void TstMenuPrinc::firstStartOpensSetUpAndWritesNothing()
{
    // With false, the folder holds TARVOEMPRESAS.CRV as its only file, as the last check confirms.
    // The menus stay hidden and the set-up window is the one sub-window.
    GuiFixture f(false);
    f.showMenu();
    QVERIFY(!f.menu->menusVisiveis());
    const auto subs = f.menu->mdiArea()->subWindowList();
    QCOMPARE(subs.size(), 1);
    QVERIFY(qobject_cast<TT_primeiros_passos *>(subs[0]->widget()));
    // Activating the main window again does not open a second set-up.
    f.menu->formActivate();
    QCOMPARE(f.menu->mdiArea()->subWindowList().size(), 1);
    // Opening the set-up writes nothing: no parameters file appears beside TARVOEMPRESAS.CRV.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList{"TARVOEMPRESAS.CRV"});
}

void TstMenuPrinc::removedParametersBringSetUpBack()
{
    GuiFixture f;
    f.showMenu();
    QVERIFY(f.menu->menusVisiveis());
    // Removing the file after a normal start makes the next formActivate hide the menus and reopen
    // the set-up.
    QVERIFY(QFile::remove(f.path("TARVOPARAMETROS.CRV")));
    f.menu->formActivate();
    QVERIFY(!f.menu->menusVisiveis());
    QCOMPARE(f.menu->mdiArea()->subWindowList().size(), 1);
    // The parameters already loaded stay as they were.
    QCOMPARE(f.state->parametro("Ambiente"), QStringLiteral("0"));
}

void TstMenuPrinc::unreadableParametersAreReported()
{
    GuiFixture f(false);
    // A folder under the parameters file's name makes reading it fail. The start then reports one
    // IoError, keeps the menus and leaves ambienteDetro false.
    QVERIFY(QDir(f.dir.path()).mkdir("TARVOPARAMETROS.CRV"));
    f.showMenu();
    QVERIFY(f.menu->menusVisiveis());
    QCOMPARE(f.prompt.shown.size(), 1);
    QCOMPARE(f.prompt.shown[0].kind, ScriptedPrompt::Kind::IoError);
    QVERIFY(!f.state->ambienteDetro());
    // Each return from the error box runs the step again: no second box.
    f.menu->formActivate();
    f.menu->formActivate();
    QCOMPARE(f.prompt.shown.size(), 1);
}

void TstMenuPrinc::menuCaptions()
{
    GuiFixture f;
    // Pairs of action name and caption, looked up through acao; a missing action fails with its
    // name as the message.
    const QList<QPair<QString, QString>> items = {{"L1", "Linha"},
                                                  {"V1", "Veículos"},
                                                  {"A1", "Aplicacoes"},
                                                  {"G1", "Gerar Arquivos para o DETRO"},
                                                  {"E1", "Arquivos Aceitos / Enviar Arquivos"},
                                                  {"a2", "Arquivos Rejeitados"},
                                                  {"S1", "Sobre o Aplicativo"}};
    for (const auto &[name, caption] : items) {
        QAction *a = f.menu->acao(name);
        QVERIFY2(a, qPrintable(name));
        QCOMPARE(a->text(), caption);
    }
    QStringList tops;
    for (QAction *a : f.menu->menuBar()->actions())
        tops.append(a->text());
    // The menu bar's top-level entries, in this order.
    QCOMPARE(tops, (QStringList{"Cadastro Básico", "Processamento", "Sobre"}));

    // E1Click sets the state's modoRevisao to 'B'.
    f.menu->E1Click();
    QCOMPARE(f.state->modoRevisao(), QChar('B'));
}

void TstMenuPrinc::statusTextStays()
{
    GuiFixture f;
    f.showMenu();
    auto *status = f.menu->statusBar()->findChild<QLabel *>("status");
    QVERIFY(status);
    QCOMPARE(status->text(), QStringLiteral("Tarvo Lite"));
    // Hovering a menu item sends its status tip, empty here, which clears
    // the temporary message: the program's name must not go with it.
    QStatusTipEvent dica(QStringLiteral("dica"));
    // A non-empty tip goes first, so that the empty one that follows has a message to clear.
    QApplication::sendEvent(f.menu.get(), &dica);
    QStatusTipEvent limpa{QString()};
    QApplication::sendEvent(f.menu.get(), &limpa);
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), QStringLiteral("Tarvo Lite"));
    QCOMPARE(f.menu->statusBar()->currentMessage(), QString());
}

void TstMenuPrinc::closeQuestion_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("OK closes") << true;
    QTest::newRow("Cancel keeps running") << false;
}

void TstMenuPrinc::closeQuestion()
{
    QFETCH(bool, answer);
    GuiFixture f;
    f.showMenu();
    // The probe is registered under the key "probe", so that janela can show whether it survived a
    // Cancel.
    auto *probe = new Probe(*f.state, f.prompt);
    f.menu->abreJanela("probe", [&] { return probe; });
    // The queued answer replies to the one Question that close() asks, and close() returns it.
    // True closes and hides the window; false keeps it open with the probe still registered.
    f.prompt.queueAnswer(answer);
    QCOMPARE(f.menu->close(), answer);
    QCOMPARE(f.prompt.texts(), QStringList{"Deseja sair do Sistema ?"});
    QCOMPARE(f.prompt.shown[0].kind, ScriptedPrompt::Kind::Question);
    QCOMPARE(f.menu->isVisible(), !answer);
    QCOMPARE(f.menu->janela("probe"), answer ? f.menu->janela("probe") : probe);
}

void TstMenuPrinc::oneWindowOfEachKind()
{
    GuiFixture f;
    f.showMenu();
    int made = 0;
    auto make = [&] {
        ++made;
        return new Probe(*f.state, f.prompt);
    };
    ChildForm *first = f.menu->abreJanela("probe", make);
    ChildForm *again = f.menu->abreJanela("probe", make);
    QCOMPARE(again, first);
    QCOMPARE(made, 1);
    QCOMPARE(f.menu->mdiArea()->subWindowList().size(), 1);

    // Closing frees the window and clears the reference.
    QPointer<ChildForm> gone = first;
    // The child is not deleted at once, so QTRY_VERIFY waits on the QPointer before janela is
    // checked. The next abreJanela then calls the factory a second time.
    f.menu->mdiArea()->subWindowList().first()->close();
    QTRY_VERIFY(gone.isNull());
    QCOMPARE(f.menu->janela("probe"), nullptr);
    ChildForm *fresh = f.menu->abreJanela("probe", make);
    QCOMPARE(made, 2);
    QVERIFY(fresh);
}

void TstMenuPrinc::childActivation()
{
    GuiFixture f;
    f.showMenu();
    // abreJanela returns the ChildForm the factory built, and the cast holds because every factory
    // here makes a Probe. Opening a window activates it once.
    auto *a = static_cast<Probe *>(
        f.menu->abreJanela("a", [&] { return new Probe(*f.state, f.prompt); }));
    QCOMPARE(a->activations, 1);
    auto *b = static_cast<Probe *>(
        f.menu->abreJanela("b", [&] { return new Probe(*f.state, f.prompt); }));
    QCOMPARE(b->activations, 1);
    // Back to a from another child: a is activated again.
    f.menu->abreJanela("a", [&] { return new Probe(*f.state, f.prompt); });
    QCOMPARE(a->activations, 2);
    // The main window coming back from a dialog is no change of child.
    QWidget other;
    other.show();
    // Another top-level window takes activation and then gives it back; the count must stay at 2.
    QApplication::setActiveWindow(&other);
    QTest::qWait(0);
    QApplication::setActiveWindow(f.menu.get());
    QVERIFY(QTest::qWaitForWindowActive(f.menu.get()));
    QCOMPARE(a->activations, 2);
}

QTEST_MAIN(TstMenuPrinc)
#include "tst_menuprinc.moc"
