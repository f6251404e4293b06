/*
 * Builds the fixed-size about box. A black label covers the whole form and holds a drawn picture.
 * Shaded labels are placed over it, each positioned from the geometry of the one before. A small
 * picture sits in the bottom-right corner. Each font names fallback families, so the text still
 * renders where the first family is missing.
 */
#include "u_about.h"

#include "MolduraFixa.h"
#include "MyLabel3D.h"
#include "artwork.h"

#include <QLabel>
#include <QShowEvent>

namespace
{
// The size is set in pixels, so the lettering keeps its size in the fixed layout whatever the
// screen's DPI.
QFont fonte(const QStringList &familias, int pixels, bool negrito, bool italico = false)
{
    QFont f;
    f.setFamilies(familias);
    f.setPixelSize(pixels);
    f.setBold(negrito);
    f.setItalic(italico);
    return f;
}

// Only WindowText is changed, so the widget's other palette roles stay as they were.
void corDoTexto(QWidget *w, const QColor &cor)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, cor);
    w->setPalette(pal);
}
} // namespace

TT_about::TT_about(AppState &state, Prompt &prompt, QWidget *parent)
    : ChildForm(state, prompt, parent)
{
    setObjectName(QStringLiteral("TT_about"));
    setWindowTitle(QStringLiteral("Sobre o Sistema"));
    setFixedSize(495, 367);

    auto *painel = new QLabel(this);
    painel->setObjectName(QStringLiteral("painel"));
    // This depends on setFixedSize above, so that rect() is already the final 495x367 area the
    // panel must cover.
    painel->setGeometry(rect());
    painel->setAutoFillBackground(true);
    QPalette preto = painel->palette();
    preto.setColor(QPalette::Window, Qt::black);
    painel->setPalette(preto);
    painel->setPixmap(desenhaCenaSobre(size()));

    const QColor prata(192, 192, 192);
    const QStringList impact = {QStringLiteral("Impact"), QStringLiteral("DejaVu Sans Condensed"),
                                QStringLiteral("DejaVu Sans")};
    const QStringList arial = {QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")};

    MyLabel3D4 = new TMyLabel3D(QStringLiteral("Tarvo"), this);
    MyLabel3D4->setObjectName(QStringLiteral("MyLabel3D4"));
    MyLabel3D4->setFont(fonte(impact, 64, true));
    corDoTexto(MyLabel3D4, prata);
    MyLabel3D4->setAStyle3D(T3DEffect::Resit3d);
    MyLabel3D4->setAShadeRightBottom(Qt::white);
    // adjustSize has to come before any geometry() read, or the next label would be placed from an
    // unsized widget.
    MyLabel3D4->adjustSize();
    MyLabel3D4->move(28, 18);

    MyLabel3D3 = new TMyLabel3D(QStringLiteral("Lite"), this);
    MyLabel3D3->setObjectName(QStringLiteral("MyLabel3D3"));
    MyLabel3D3->setFont(fonte(impact, 64, false, true));
    corDoTexto(MyLabel3D3, QColor(240, 150, 30));
    MyLabel3D3->setAStyle3D(T3DEffect::Resit3d);
    MyLabel3D3->setAShadeRightBottom(Qt::white);
    MyLabel3D3->adjustSize();
    // "Lite" starts 14 px past the right edge of "Tarvo", on the same top line.
    MyLabel3D3->move(MyLabel3D4->geometry().right() + 14, 18);

    MyLabel3D1 = new TMyLabel3D(QStringLiteral("Versão 3.0"), this);
    MyLabel3D1->setObjectName(QStringLiteral("MyLabel3D1"));
    MyLabel3D1->setFont(fonte(arial, 11, true));
    corDoTexto(MyLabel3D1, prata);
    MyLabel3D1->adjustSize();
    // The version line goes 4 px below "Tarvo", slightly indented from it.
    MyLabel3D1->move(34, MyLabel3D4->geometry().bottom() + 4);

    MyLabel3D2 = new TMyLabel3D(QStringLiteral("Suporte: suporte@tarvo.example.com"), this);
    MyLabel3D2->setObjectName(QStringLiteral("MyLabel3D2"));
    MyLabel3D2->setFont(fonte(arial, 11, false));
    corDoTexto(MyLabel3D2, prata);
    MyLabel3D2->setAlignment(Qt::AlignRight);
    MyLabel3D2->setGeometry(10, 342, 405, 16);

    auto *marca = new QLabel(this);
    marca->setObjectName(QStringLiteral("marca"));
    marca->setPixmap(desenhaOnibus(QSize(60, 30), QColor(200, 200, 200)));
    marca->setGeometry(425, 330, 60, 30);
}

Qt::WindowFlags TT_about::subWindowFlags() const
{
    // With CustomizeWindowHint only the listed hints apply, so the title bar gets a system menu
    // and a close button and nothing more.
    return Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

void TT_about::showEvent(QShowEvent *event)
{
    ChildForm::showEvent(event);
    // Runs after the base show handling, on every show.
    fixaMoldura(this);
}
