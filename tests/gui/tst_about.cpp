#include "MyLabel3D.h"
#include "guifixture.h"
#include "u_about.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

class TstAbout : public QObject
{
    Q_OBJECT
private slots:
    void abreUmaVez();
    void rotulos();
    void fechaNoPrimeiroCliqueAposPassarPelosRotulos();
};

void TstAbout::abreUmaVez()
{
    GuiFixture f;
    f.showMenu();
    QAction *s1 = f.menu->acao("S1");
    QVERIFY(s1->isEnabled());
    s1->trigger();
    auto *sobre = qobject_cast<TT_about *>(f.menu->janela("TT_about"));
    QVERIFY(sobre);
    QCOMPARE(sobre->windowTitle(), QString("Sobre o Sistema"));
    QCOMPARE(sobre->size(), QSize(495, 367));
    auto *sub = qobject_cast<QMdiSubWindow *>(sobre->parentWidget());
    QVERIFY(sub);
    QVERIFY(sub->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(sub->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
    const QSize moldura = sub->size();
    sub->resize(moldura + QSize(40, 40));
    QCOMPARE(sub->size(), moldura);

    // Open again: the same box, brought to the front.
    f.menu->acao("L1")->trigger();
    QVERIFY(f.menu->mdiArea()->activeSubWindow() != sub);
    s1->trigger();
    QCOMPARE(f.menu->janela("TT_about"), sobre);
    QCOMPARE(f.menu->mdiArea()->activeSubWindow(), sub);

    // Closed, it is freed; the next command creates it anew.
    QPointer<TT_about> antigo = sobre;
    sub->close();
    QTRY_VERIFY(antigo.isNull());
    QVERIFY(!f.menu->janela("TT_about"));
    f.menu->S1Click(); // the set-up's product button calls the same slot
    QVERIFY(f.menu->janela("TT_about"));
}

void TstAbout::rotulos()
{
    GuiFixture f;
    TT_about sobre(*f.state, f.prompt);
    auto rotulo = [&](const char *nome) { return sobre.findChild<TMyLabel3D *>(nome); };
    QCOMPARE(rotulo("MyLabel3D1")->text(), QString("Versão 3.0"));
    QCOMPARE(rotulo("MyLabel3D4")->text(), QString("Tarvo"));
    QCOMPARE(rotulo("MyLabel3D3")->text(), QString("Lite"));
    QVERIFY(rotulo("MyLabel3D2")->alignment() & Qt::AlignRight);
    for (const char *nome : {"MyLabel3D3", "MyLabel3D4"}) {
        QCOMPARE(rotulo(nome)->AStyle3D(), T3DEffect::Resit3d);
        QCOMPARE(rotulo(nome)->AShadeRightBottom(), QColor(Qt::white));
        QCOMPARE(rotulo(nome)->font().pixelSize(), 64);
    }
    QVERIFY(rotulo("MyLabel3D3")->font().italic());
    QVERIFY(rotulo("MyLabel3D4")->font().bold());
    // Every label lies inside the box.
    for (const char *nome : {"MyLabel3D1", "MyLabel3D2", "MyLabel3D3", "MyLabel3D4"})
        QVERIFY2(sobre.rect().contains(rotulo(nome)->geometry()), nome);
}

void TstAbout::fechaNoPrimeiroCliqueAposPassarPelosRotulos()
{
    GuiFixture f;
    f.showMenu();
    f.menu->S1Click();
    auto *sobre = qobject_cast<TT_about *>(f.menu->janela("TT_about"));
    auto *sub = qobject_cast<QMdiSubWindow *>(sobre->parentWidget());
    // The pointer passes over the big labels on its way to the close button.
    for (const char *nome : {"MyLabel3D4", "MyLabel3D3"}) {
        auto *rotulo = sobre->findChild<TMyLabel3D *>(nome);
        QTest::mouseMove(rotulo, rotulo->rect().center());
        QVERIFY2(!QWidget::mouseGrabber(), nome);
    }
    // The close button of the frame's title bar, where the style draws it.
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState() | QStyle::State_Active;
    opt.rect =
        QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
    const QRect fechar = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt,
                                                      QStyle::SC_TitleBarCloseButton, sub);
    QVERIFY(!fechar.isEmpty());
    QPointer<TT_about> vivo = sobre;
    // The frame learns which button is under the pointer from the moves it
    // receives; a label holding the mouse would take this one.
    QTest::mouseMove(sub, fechar.center());
    QTest::mouseClick(sub, Qt::LeftButton, {}, fechar.center());
    QTRY_VERIFY(vivo.isNull());
}

QTEST_MAIN(TstAbout)
#include "tst_about.moc"
