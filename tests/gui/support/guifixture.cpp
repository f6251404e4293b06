#include "guifixture.h"

#include <QApplication>
#include <QFile>
#include <QTest>

GuiFixture::GuiFixture(bool withParameters)
{
    state = std::make_unique<AppState>(dir.path());
    // The program's folder holds the roster that ships beside the program.
    QFile::copy(QStringLiteral(TARVO_BIN_DIR "/TARVOEMPRESAS.CRV"), path("TARVOEMPRESAS.CRV"));
    if (withParameters)
        write(QStringLiteral("TARVOPARAMETROS.CRV"),
              "Empresa_Codigo|015\r\nEmpresa_Nome|EMPRESA\r\nCNPJ|11222333000181\r\n"
              "Pasta_Saida|" +
                  dir.path().toUtf8() + "/\r\nPasta_Entrada|" + dir.path().toUtf8() +
                  "/\r\nAmbiente|0\r\n");
    menu = std::make_unique<TMenuPrinc>(*state, prompt);
}

GuiFixture::~GuiFixture()
{
    // Children that are still open must not outlive the state they use.
    menu.reset();
}

void GuiFixture::write(const QString &name, const QByteArray &bytes) const
{
    QFile f(path(name));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path(name)));
    f.write(bytes);
}

QByteArray GuiFixture::read(const QString &name) const
{
    QFile f(path(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

void GuiFixture::showMenu()
{
    menu->resize(1100, 800);
    menu->show();
    QApplication::setActiveWindow(menu.get());
    if (!QTest::qWaitForWindowActive(menu.get()))
        qWarning("main window did not become active");
}

void focusTo(QWidget *w)
{
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}
