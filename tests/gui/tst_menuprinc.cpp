#include "guifixture.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

class TstMenuPrinc : public QObject
{
    Q_OBJECT
private slots:
    void normalStartShowsMenus();
};

void TstMenuPrinc::normalStartShowsMenus()
{
    GuiFixture f;
    f.showMenu();
    QVERIFY(f.menu->menusVisiveis());
    QCOMPARE(f.state->parametro("Ambiente"), QString("0"));
    QVERIFY(f.state->ambienteDetro());
    QVERIFY(f.menu->mdiArea()->subWindowList().isEmpty());
}

QTEST_MAIN(TstMenuPrinc)
#include "tst_menuprinc.moc"
