// tarvo-icones PASTA: renders the program's icon, the coach that the program
// draws for its window, as PNG files under PASTA in the freedesktop icon
// theme layout (PASTA/<n>x<n>/apps/tarvo-lite.png). The build runs it
// headless; the install step copies the result under share/icons/hicolor.
#include "artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstdio>

int main(int argc, char **argv)
{
    // A drawing tool needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("uso: tarvo-icones PASTA\n", stderr);
        return 2;
    }
    const QString raiz = QString::fromLocal8Bit(argv[1]);
    for (int lado : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // The window icon's proportions (64 by 40), centred in a square.
        const QSize onibus(lado, (lado * 40 + 32) / 64);
        QImage icone(lado, lado, QImage::Format_ARGB32_Premultiplied);
        icone.fill(Qt::transparent);
        {
            QPainter p(&icone);
            p.drawPixmap(0, (lado - onibus.height()) / 2,
                         desenhaOnibus(onibus, QColor(30, 90, 160)));
        }
        const QString pasta = QStringLiteral("%1/%2x%2/apps").arg(raiz).arg(lado);
        const QString arquivo = pasta + QStringLiteral("/tarvo-lite.png");
        if (!QDir().mkpath(pasta) || !icone.save(arquivo, "PNG")) {
            std::fprintf(stderr, "tarvo-icones: não foi possível gravar %s\n", qPrintable(arquivo));
            return 1;
        }
    }
    return 0;
}
