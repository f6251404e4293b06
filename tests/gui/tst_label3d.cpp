#include "MyLabel3D.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace
{
const QColor kFundo(0, 0, 255);
const QColor kTexto(0, 0, 0);
const QColor kCinza(128, 128, 128);

// A caption whose pixels are either caption or not (no antialiasing), on a
// label large enough for every copy to fall inside.
void prepara(TMyLabel3D &l)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(40);
    f.setStyleStrategy(QFont::NoAntialias);
    l.setFont(f);
    l.setText(QStringLiteral("IL"));
    QPalette p = l.palette();
    p.setColor(QPalette::Active, QPalette::WindowText, kTexto);
    p.setColor(QPalette::Inactive, QPalette::WindowText, kTexto);
    l.setPalette(p);
    l.setFixedSize(120, 70);
}

QImage desenha(TMyLabel3D &l)
{
    QImage img(l.size(), QImage::Format_RGB32);
    img.fill(kFundo);
    l.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

struct Copia {
    QPoint desloc;
    QColor cor;
};

// What the label must look like: each copy of the flat caption shifted and
// in its colour, in order, then the caption itself on top.
QImage esperado(const QImage &plano, const QList<Copia> &copias, const QColor &corTexto)
{
    QImage img(plano.size(), QImage::Format_RGB32);
    img.fill(kFundo);
    auto pinta = [&](QPoint d, const QColor &cor) {
        for (int y = 0; y < plano.height(); ++y)
            for (int x = 0; x < plano.width(); ++x)
                if (plano.pixelColor(x, y) == kTexto && img.rect().contains(x + d.x(), y + d.y()))
                    img.setPixelColor(x + d.x(), y + d.y(), cor);
    };
    for (const Copia &c : copias)
        pinta(c.desloc, c.cor);
    pinta(QPoint(), corTexto);
    return img;
}

int conta(const QImage &img, const QColor &cor)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) == cor;
    return n;
}
} // namespace

Q_DECLARE_METATYPE(T3DEffect)

class TstLabel3D : public QObject
{
    Q_OBJECT
private slots:
    void estilos_data();
    void estilos();
    void sombraCortadaNasBordas();
    void ltSetGuardaACor();
    void repintaSoNaMudanca();
    void ponteiroSaindo();
};

void TstLabel3D::estilos_data()
{
    QTest::addColumn<T3DEffect>("estilo");
    QTest::addColumn<QPoint>("sombra"); // AHShadeOffSet, AVShadeOffSet; null: the defaults
    QTest::addColumn<bool>("ativo");
    QTest::addColumn<QList<Copia>>("copias");

    const QColor branco(Qt::white);
    QTest::newRow("Normal3d") << T3DEffect::Normal3d << QPoint() << true << QList<Copia>{};
    QTest::newRow("Resit3d: white right-down, grey left-up")
        << T3DEffect::Resit3d << QPoint() << true
        << QList<Copia>{{{1, 1}, branco}, {{-1, -1}, kCinza}};
    QTest::newRow("Raised3d: grey right-down, white left-up")
        << T3DEffect::Raised3d << QPoint() << true
        << QList<Copia>{{{1, 1}, kCinza}, {{-1, -1}, branco}};
    QTest::newRow("Shadowed3d: 5 right, 5 up")
        << T3DEffect::Shadowed3d << QPoint() << true << QList<Copia>{{{5, -5}, kCinza}};
    QTest::newRow("Shadowed3d with offsets -3, 4")
        << T3DEffect::Shadowed3d << QPoint(-3, 4) << true << QList<Copia>{{{-3, 4}, kCinza}};
    QTest::newRow("disabled Resit3d keeps the copies' colours")
        << T3DEffect::Resit3d << QPoint() << false
        << QList<Copia>{{{1, 1}, branco}, {{-1, -1}, kCinza}};
}

void TstLabel3D::estilos()
{
    QFETCH(T3DEffect, estilo);
    QFETCH(QPoint, sombra);
    QFETCH(bool, ativo);
    QFETCH(QList<Copia>, copias);

    TMyLabel3D plano;
    prepara(plano);
    const QImage base = desenha(plano);
    QVERIFY(conta(base, kTexto) > 100);

    TMyLabel3D l;
    prepara(l);
    l.setAStyle3D(estilo);
    if (!sombra.isNull()) {
        l.setAHShadeOffSet(sombra.x());
        l.setAVShadeOffSet(sombra.y());
    }
    l.setEnabled(ativo);
    const QColor corTexto =
        ativo ? kTexto : l.palette().color(QPalette::Disabled, QPalette::WindowText);
    // The grey text of a disabled caption must be told apart from the copies.
    QVERIFY(ativo || (corTexto != kTexto && corTexto != kCinza));
    const QImage img = desenha(l);
    const QImage quer = esperado(base, copias, corTexto);
    if (img != quer) {
        img.save(QDir::temp().filePath(QStringLiteral("label3d-actual.png")));
        quer.save(QDir::temp().filePath(QStringLiteral("label3d-expected.png")));
        QFAIL("the drawing differs from the shifted copies (label3d-*.png in the temp folder)");
    }
    for (const Copia &c : copias)
        QVERIFY(conta(img, c.cor) > 20);
}

void TstLabel3D::sombraCortadaNasBordas()
{
    // Automatic size measures the caption alone: the shadow that falls
    // outside is cut off, and nothing is drawn beyond the label.
    TMyLabel3D l;
    prepara(l);
    l.setMinimumSize(0, 0);
    l.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    l.adjustSize();
    l.setAStyle3D(T3DEffect::Shadowed3d);
    const QImage img = desenha(l);
    TMyLabel3D plano;
    prepara(plano);
    plano.setMinimumSize(0, 0);
    plano.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    plano.adjustSize();
    QCOMPARE(img, esperado(desenha(plano), {{{5, -5}, kCinza}}, kTexto));
}

void TstLabel3D::ltSetGuardaACor()
{
    TMyLabel3D l;
    QCOMPARE(l.AShadeLeftTop(), QColor(Qt::white));
    QCOMPARE(l.AShadeRightBottom(), kCinza);
    QCOMPARE(l.AHShadeOffSet(), 5);
    QCOMPARE(l.AVShadeOffSet(), -5);
    QCOMPARE(l.AStyle3D(), T3DEffect::Normal3d);
    QVERIFY(l.transparent());

    l.setAShadeLeftTop(Qt::yellow);
    l.setAShadeLTSet(true);
    QCOMPARE(l.AShadeLeftTop(), QColor(Qt::white));
    l.setAShadeLeftTop(Qt::red); // held at white
    QCOMPARE(l.AShadeLeftTop(), QColor(Qt::white));
    l.setAShadeLTSet(true); // a second hold keeps the first colour
    l.setAShadeLTSet(false);
    QCOMPARE(l.AShadeLeftTop(), QColor(Qt::yellow));
    l.setAShadeLeftTop(Qt::red);
    QCOMPARE(l.AShadeLeftTop(), QColor(Qt::red));
}

void TstLabel3D::repintaSoNaMudanca()
{
    QWidget janela;
    auto *l = new TMyLabel3D(QStringLiteral("Tarvo"), &janela);
    janela.resize(200, 100);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QApplication::processEvents();

    struct Contador : QObject {
        int pinturas = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            pinturas += e->type() == QEvent::Paint;
            return false;
        }
    } contador;
    l->installEventFilter(&contador);
    auto pinturasApos = [&](const std::function<void()> &muda) {
        contador.pinturas = 0;
        muda();
        QApplication::processEvents();
        return contador.pinturas;
    };

    QCOMPARE(pinturasApos([&] { l->setAStyle3D(T3DEffect::Normal3d); }), 0);
    QCOMPARE(pinturasApos([&] { l->setAShadeRightBottom(kCinza); }), 0);
    QCOMPARE(pinturasApos([&] { l->setAShadeLeftTop(Qt::white); }), 0);
    QCOMPARE(pinturasApos([&] { l->setAHShadeOffSet(5); }), 0);
    QCOMPARE(pinturasApos([&] { l->setAVShadeOffSet(-5); }), 0);
    QVERIFY(pinturasApos([&] { l->setAStyle3D(T3DEffect::Raised3d); }) > 0);
    QVERIFY(pinturasApos([&] { l->setAShadeRightBottom(Qt::red); }) > 0);
    QVERIFY(pinturasApos([&] { l->setAVShadeOffSet(2); }) > 0);
    // Every assignment of the hold repaints, the same value included.
    QVERIFY(pinturasApos([&] { l->setAShadeLTSet(false); }) > 0);
}

void TstLabel3D::ponteiroSaindo()
{
    QWidget janela;
    auto *l = new TMyLabel3D(QStringLiteral("Tarvo"), &janela);
    l->setGeometry(10, 10, 100, 30);
    janela.resize(200, 100);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QSignalSpy saidas(l, &TMyLabel3D::mouseOut);
    auto move = [&](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, l->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(l, &e);
    };
    auto sai = [&] {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(l, &e);
    };
    move({50, 15});
    // Following the pointer takes no mouse grab: the next click elsewhere
    // reaches its own widget.
    QVERIFY(!QWidget::mouseGrabber());
    move({100, 30}); // the right and bottom edges still count as inside
    QCOMPARE(saidas.count(), 0);
    // A move beyond the edge (reported while a button is held) is a leaving.
    move({101, 15});
    QCOMPARE(saidas.count(), 1);
    sai(); // the same leaving, reported again by the platform
    QCOMPARE(saidas.count(), 1);
    move({50, 15});
    move({50, -1});
    QCOMPARE(saidas.count(), 2);
    // Without a button the platform's leave event tells it.
    move({50, 15});
    sai();
    QCOMPARE(saidas.count(), 3);
    QVERIFY(!QWidget::mouseGrabber());
}

QTEST_MAIN(TstLabel3D)
#include "tst_label3d.moc"
