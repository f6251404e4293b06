#pragma once
// The program's own pictures, drawn in code so that nothing is shipped
// that was not made here.
#include <QPixmap>
#include <QSize>

// The product mark: a coach in profile over the name "Tarvo Lite".
QPixmap desenhaLogo(const QSize &size);
// A small coach, for window headers.
QPixmap desenhaOnibus(const QSize &size, const QColor &cor);

// The about box's picture: a coach on a road at night.
QPixmap desenhaCenaSobre(const QSize &size);
