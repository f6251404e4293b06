#include "MyLabel3D.h"

#include <QMouseEvent>
#include <QPainter>

TMyLabel3D::TMyLabel3D(QWidget *parent) : QLabel(parent)
{
    init();
}

TMyLabel3D::TMyLabel3D(const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    init();
}

void TMyLabel3D::init()
{
    // Transparent: only the caption and its copies are drawn.
    setAutoFillBackground(false);
    // Moves without a button pressed have to arrive to follow the pointer.
    setMouseTracking(true);
}

void TMyLabel3D::setAStyle3D(T3DEffect estilo)
{
    if (estilo == m_estilo)
        return;
    m_estilo = estilo;
    update();
}

void TMyLabel3D::setAShadeRightBottom(const QColor &cor)
{
    if (cor == m_direitaBaixo)
        return;
    m_direitaBaixo = cor;
    update();
}

void TMyLabel3D::setAShadeLeftTop(const QColor &cor)
{
    if (m_ltFixo || cor == m_esquerdaCima)
        return;
    m_esquerdaCima = cor;
    update();
}

void TMyLabel3D::setAHShadeOffSet(int px)
{
    if (px == m_deslocH)
        return;
    m_deslocH = px;
    update();
}

void TMyLabel3D::setAVShadeOffSet(int px)
{
    if (px == m_deslocV)
        return;
    m_deslocV = px;
    update();
}

void TMyLabel3D::setAShadeLTSet(bool fixo)
{
    if (fixo) {
        // Remember the colour in force only when the hold begins, so that
        // setting it twice does not lose it to white.
        if (!m_ltFixo)
            m_esquerdaCimaGuardada = m_esquerdaCima;
        m_esquerdaCima = Qt::white;
    } else if (m_ltFixo) {
        m_esquerdaCima = m_esquerdaCimaGuardada;
    }
    m_ltFixo = fixo;
    update();
}

void TMyLabel3D::setTransparent(bool t)
{
    if (t == m_transparente)
        return;
    m_transparente = t;
    update();
}

void TMyLabel3D::setColor(const QColor &cor)
{
    if (cor == m_cor)
        return;
    m_cor = cor;
    update();
}

void TMyLabel3D::setShowAccelChar(bool mostra)
{
    if (mostra == m_mostraAcelerador)
        return;
    m_mostraAcelerador = mostra;
    update();
}

void TMyLabel3D::desenhaTexto(QPainter &p, const QPoint &desloc, const QColor &cor)
{
    int flags = Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
    flags |= alignment() & Qt::AlignHorizontal_Mask;
    if (m_mostraAcelerador)
        flags |= Qt::TextShowMnemonic;
    p.setPen(cor);
    p.drawText(rect().translated(desloc), flags, text().left(kMaxCaption));
}

void TMyLabel3D::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_transparente)
        p.fillRect(rect(), m_cor);
    p.setFont(font());
    switch (m_estilo) {
    case T3DEffect::Normal3d:
        break;
    case T3DEffect::Resit3d:
        desenhaTexto(p, QPoint(1, 1), m_esquerdaCima);
        desenhaTexto(p, QPoint(-1, -1), m_direitaBaixo);
        break;
    case T3DEffect::Raised3d:
        desenhaTexto(p, QPoint(1, 1), m_direitaBaixo);
        desenhaTexto(p, QPoint(-1, -1), m_esquerdaCima);
        break;
    case T3DEffect::Shadowed3d:
        desenhaTexto(p, QPoint(m_deslocH, m_deslocV), m_direitaBaixo);
        break;
    }
    const QColor corTexto = isEnabled() ? palette().color(QPalette::Active, QPalette::WindowText)
                                        : palette().color(QPalette::Disabled, QPalette::WindowText);
    desenhaTexto(p, QPoint(0, 0), corTexto);
}

void TMyLabel3D::mouseMoveEvent(QMouseEvent *event)
{
    // The pointer is followed without taking the mouse: a label that held
    // it would swallow the next click elsewhere (the about box's close
    // button). Moves outside reach the label only while a button is held;
    // otherwise the platform's leave event tells it.
    const QPoint pt = event->position().toPoint();
    // A point on the right or bottom edge itself still counts as inside.
    if (pt.x() < 0 || pt.y() < 0 || pt.x() > width() || pt.y() > height())
        ponteiroSaiu();
    else
        m_ponteiroDentro = true;
}

void TMyLabel3D::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    m_ponteiroDentro = true;
}

void TMyLabel3D::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    ponteiroSaiu();
}

void TMyLabel3D::ponteiroSaiu()
{
    // Once per leaving, however it is reported.
    if (!m_ponteiroDentro)
        return;
    m_ponteiroDentro = false;
    emit mouseOut();
}
