#include "artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap desenhaOnibus(const QSize &size, const QColor &cor)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    // Body with a sloped windscreen at the front (right).
    QPainterPath body;
    body.moveTo(0.04 * w, 0.78 * h);
    body.lineTo(0.04 * w, 0.22 * h);
    body.quadTo(0.04 * w, 0.12 * h, 0.12 * w, 0.12 * h);
    body.lineTo(0.86 * w, 0.12 * h);
    body.lineTo(0.96 * w, 0.40 * h);
    body.lineTo(0.96 * w, 0.78 * h);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawPath(body);
    // Windows.
    p.setBrush(QColor(235, 242, 250));
    const int janelas = 6;
    for (int i = 0; i < janelas; ++i) {
        const qreal x = 0.09 * w + i * 0.12 * w;
        p.drawRoundedRect(QRectF(x, 0.2 * h, 0.095 * w, 0.22 * h), 2, 2);
    }
    QPainterPath screen;
    screen.moveTo(0.83 * w, 0.2 * h);
    screen.lineTo(0.87 * w, 0.2 * h);
    screen.lineTo(0.92 * w, 0.42 * h);
    screen.lineTo(0.83 * w, 0.42 * h);
    screen.closeSubpath();
    p.drawPath(screen);
    // A stripe and the wheels.
    p.setBrush(cor.darker(140));
    p.drawRect(QRectF(0.04 * w, 0.55 * h, 0.92 * w, 0.06 * h));
    p.setBrush(QColor(40, 40, 40));
    for (qreal cx : {0.22 * w, 0.78 * w})
        p.drawEllipse(QPointF(cx, 0.80 * h), 0.075 * w, 0.075 * w);
    p.setBrush(QColor(170, 170, 170));
    for (qreal cx : {0.22 * w, 0.78 * w})
        p.drawEllipse(QPointF(cx, 0.80 * h), 0.03 * w, 0.03 * w);
    return pm;
}

QPixmap desenhaLogo(const QSize &size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int w = size.width(), h = size.height();
    const QPixmap bus = desenhaOnibus(QSize(int(w * 0.55), int(h * 0.45)), QColor(30, 90, 160));
    p.setOpacity(0.9);
    p.drawPixmap((w - bus.width()) / 2, int(h * 0.02), bus);
    p.setOpacity(1.0);

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(int(h * 0.22));
    p.setFont(f);
    const QRect texto(0, int(h * 0.48), w, int(h * 0.3));
    p.setPen(QColor(200, 205, 215));
    p.drawText(texto.translated(2, 2), Qt::AlignCenter, QStringLiteral("Tarvo Lite"));
    p.setPen(QColor(30, 70, 130));
    p.drawText(texto, Qt::AlignCenter, QStringLiteral("Tarvo Lite"));

    QFont s(QStringLiteral("DejaVu Sans"));
    s.setPixelSize(std::max(10, int(h * 0.07)));
    p.setFont(s);
    p.setPen(QColor(90, 100, 115));
    p.drawText(QRect(0, int(h * 0.80), w, int(h * 0.15)), Qt::AlignCenter,
               QStringLiteral("Movimentação de passageiros"));
    return pm;
}
