#include "u_pastas.h"

#include "appstate.h"
#include "folderbrowser.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TT_pastas::TT_pastas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TT_pastas"));
    setWindowTitle(QStringLiteral("Localização"));
    setFixedSize(367, 320);
    setModal(true);

    m_pastas = new FolderBrowser(QStringLiteral("diretor"), this);

    valida = new QPushButton(QStringLiteral("Abrir"), this);
    valida->setObjectName(QStringLiteral("valida"));
    connect(valida, &QPushButton::clicked, this, &TT_pastas::validaClick);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_pastas, 1);
    lay->addWidget(valida, 0, Qt::AlignRight);

    setPastaAtual(QDir::currentPath());
}

TT_pastas *TT_pastas::instancia(QWidget *parent)
{
    static QPointer<TT_pastas> unica;
    if (!unica)
        unica = new TT_pastas(parent);
    return unica;
}

QString TT_pastas::pastaAtual() const
{
    return m_pastas->pastaAtual();
}

void TT_pastas::setPastaAtual(const QString &path)
{
    m_pastas->setPastaAtual(path);
}

void TT_pastas::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // The window that opened the picker takes the activation back: without
    // a window manager nothing else gives it, and the fields' exit and the
    // keyboard work only in an active window.
    if (parentWidget())
        parentWidget()->window()->activateWindow();
}

void TT_pastas::validaClick()
{
    const QString pasta = comSeparador(QDir::toNativeSeparators(pastaAtual()));
    if (m_confere && !m_confere(pasta))
        return;
    emit pastaEscolhida(pasta);
    accept();
}
