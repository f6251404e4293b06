/*
 * Draws the program's pictures with QPainter, every coordinate a fraction of the requested size so
 * that each picture scales with it. desenhaOnibus paints the coach on a transparent pixmap;
 * desenhaLogo and desenhaCenaSobre each ask it for one coach at their own size and colour and
 * paint that pixmap into their picture, so the coach's shape is kept in one place.
 */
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
    // Reals, so that fractions keep sub-pixel positions: a width of 200 puts the body's rear edge
    // at 8.
    const qreal w = size.width(), h = size.height();
    // Body with a sloped windscreen at the front (right).
    QPainterPath body;
    // The outline runs from the bottom at 78% of the height up the rear, rounds the top-left
    // corner with the quad curve, and slopes from 86% of the width at the roof to 96% at 40% of
    // the height.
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
    // Six windows 12% apart from 9%, each 9.5% wide: the last spans 69% to 78.5%, clear of the
    // windscreen glass that starts at 83%.
    for (int i = 0; i < janelas; ++i) {
        const qreal x = 0.09 * w + i * 0.12 * w;
        p.drawRoundedRect(QRectF(x, 0.2 * h, 0.095 * w, 0.22 * h), 2, 2);
    }
    // The windscreen glass follows the body's slope and is drawn with the window brush still set.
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
    // Both radii come from the width, so the wheels stay round at any aspect ratio; centred at 80%
    // of the height they hang below the body's edge at 78%.
    for (qreal cx : {0.22 * w, 0.78 * w})
        p.drawEllipse(QPointF(cx, 0.80 * h), 0.075 * w, 0.075 * w);
    p.setBrush(QColor(170, 170, 170));
    // The hubs go in a second pass so that they lie over the tyres.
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
    // The int sizes truncate: a 300×200 logo gets a 165×90 coach, centred across and 2% from the
    // top.
    const QPixmap bus = desenhaOnibus(QSize(int(w * 0.55), int(h * 0.45)), QColor(30, 90, 160));
    // The opacity is lowered for the coach alone and set back before the text.
    p.setOpacity(0.9);
    p.drawPixmap((w - bus.width()) / 2, int(h * 0.02), bus);
    p.setOpacity(1.0);

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // A pixel size taken from the height keeps the name in proportion to the picture whatever the
    // screen's density.
    f.setPixelSize(int(h * 0.22));
    p.setFont(f);
    const QRect texto(0, int(h * 0.48), w, int(h * 0.3));
    p.setPen(QColor(200, 205, 215));
    // The pale copy, drawn first and 2 px down and right, is the shadow under the name.
    p.drawText(texto.translated(2, 2), Qt::AlignCenter, QStringLiteral("Tarvo Lite"));
    p.setPen(QColor(30, 70, 130));
    p.drawText(texto, Qt::AlignCenter, QStringLiteral("Tarvo Lite"));

    QFont s(QStringLiteral("DejaVu Sans"));
    // The line under the name is 7% of the height but never smaller than 10 px.
    s.setPixelSize(std::max(10, int(h * 0.07)));
    p.setFont(s);
    p.setPen(QColor(90, 100, 115));
    p.drawText(QRect(0, int(h * 0.80), w, int(h * 0.15)), Qt::AlignCenter,
               QStringLiteral("Movimentação de passageiros"));
    return pm;
}

QPixmap desenhaCenaSobre(const QSize &size)
{
    QPixmap pm(size);
    // Black under everything, so any part not painted stays black.
    pm.fill(Qt::black);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    // Night sky fading into the horizon.
    QLinearGradient ceu(0, 0, 0, 0.62 * h);
    ceu.setColorAt(0, QColor(0, 0, 0));
    ceu.setColorAt(0.6, QColor(10, 22, 48));
    ceu.setColorAt(1, QColor(38, 62, 104));
    p.fillRect(QRectF(0, 0, w, 0.62 * h), ceu);
    // A few stars, always in the same places.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 210, 230));
    // A fixed seed and a linear congruential step give the same 40 stars each time; unsigned
    // arithmetic wraps modulo 2^32, and (semente >> 8) % 1000 gives 0 to 999, scaled across the
    // width and over the top half of the height.
    quint32 semente = 7;
    for (int i = 0; i < 40; ++i) {
        semente = semente * 1103515245u + 12345u;
        const qreal x = (semente >> 8) % 1000 / 1000.0 * w;
        semente = semente * 1103515245u + 12345u;
        const qreal y = (semente >> 8) % 1000 / 1000.0 * 0.5 * h;
        p.drawEllipse(QPointF(x, y), 0.8, 0.8);
    }
    // Hills on the horizon.
    QPainterPath morros;
    morros.moveTo(0, 0.62 * h);
    morros.cubicTo(0.2 * w, 0.48 * h, 0.35 * w, 0.56 * h, 0.5 * w, 0.54 * h);
    morros.cubicTo(0.7 * w, 0.5 * h, 0.85 * w, 0.6 * h, w, 0.55 * h);
    morros.lineTo(w, 0.62 * h);
    morros.closeSubpath();
    p.setBrush(QColor(14, 20, 32));
    p.drawPath(morros);
    // The ground and the road running to the horizon.
    p.fillRect(QRectF(0, 0.62 * h, w, 0.38 * h), QColor(12, 14, 18));
    // The road narrows from nearly the full width at the bottom to 6% at the horizon.
    QPainterPath estrada;
    estrada.moveTo(0.47 * w, 0.62 * h);
    estrada.lineTo(0.53 * w, 0.62 * h);
    estrada.lineTo(0.98 * w, h);
    estrada.lineTo(0.02 * w, h);
    estrada.closeSubpath();
    p.setBrush(QColor(44, 46, 52));
    p.drawPath(estrada);
    p.setBrush(QColor(220, 190, 60));
    // Six dashes 0.065 apart from 0.64, each 0.03 tall, widening with distance below the horizon:
    // the first's half-width is 0.004 + 0.02 × 0.03 = 0.0046 of the width; the last ends at 0.995,
    // inside the picture.
    for (int i = 0; i < 6; ++i) {
        const qreal t0 = 0.64 + i * 0.065, t1 = t0 + 0.03;
        const qreal l0 = 0.004 + (t0 - 0.62) * 0.03, l1 = 0.004 + (t1 - 0.62) * 0.03;
        QPainterPath faixa;
        faixa.moveTo((0.5 - l0) * w, t0 * h);
        faixa.lineTo((0.5 + l0) * w, t0 * h);
        faixa.lineTo((0.5 + l1) * w, t1 * h);
        faixa.lineTo((0.5 - l1) * w, t1 * h);
        faixa.closeSubpath();
        p.drawPath(faixa);
    }
    // The coach, with its headlights on.
    const QPixmap bus = desenhaOnibus(QSize(int(0.42 * w), int(0.2 * h)), QColor(28, 96, 170));
    const QPointF onde(0.08 * w, 0.62 * h);
    // The glow is centred just ahead of the coach's front, at 70% of its height, and fades to full
    // transparency at its edge; it is drawn before the coach, which covers its rear.
    QRadialGradient farol(onde + QPointF(bus.width() * 1.02, bus.height() * 0.7), 0.18 * w);
    farol.setColorAt(0, QColor(255, 240, 180, 140));
    farol.setColorAt(1, QColor(255, 240, 180, 0));
    p.setBrush(farol);
    p.drawEllipse(onde + QPointF(bus.width() * 1.02, bus.height() * 0.7), 0.18 * w, 0.06 * h);
    p.drawPixmap(onde, bus);
    return pm;
}
