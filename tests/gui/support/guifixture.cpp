/*
 * Sets up each window test's surroundings: a temporary program folder, the shared state rooted in
 * it, the roster copied beside the program, an optional parameters file, and then the main window.
 * File helpers resolve names through the state's folder.
 */
#include "guifixture.h"

#include "bilhetagem.h"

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
              parametros(dir.path() + QLatin1Char('/'), dir.path() + QLatin1Char('/')));
    // Built last, so the main window finds the parameters file already on disk when it starts.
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
    // A file that cannot be written aborts the whole run.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path(name)));
    f.write(bytes);
}

QByteArray GuiFixture::read(const QString &name) const
{
    QFile f(path(name));
    // An unreadable file yields "<missing>", so comparisons fail showing that text instead of
    // stopping the test.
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
    // Delivers the focus events before returning, so the previous widget's focus-out handling has
    // run.
    QApplication::processEvents();
}
