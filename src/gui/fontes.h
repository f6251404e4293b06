#pragma once
// The windows' fonts, by the names the program was drawn with (Debian
// falls back to DejaVu where Arial is not installed).
#include <QFont>

inline QFont arial(int pontos, bool negrito = false)
{
    QFont f(QStringLiteral("Arial"), pontos);
    f.setBold(negrito);
    return f;
}
