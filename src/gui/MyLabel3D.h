#pragma once
#include <QColor>
#include <QLabel>

// A label that draws its caption flat, sunken, raised or with a dropped
// shadow, and tells when the mouse pointer leaves it.
enum class T3DEffect { Normal3d, Resit3d, Raised3d, Shadowed3d };

class TMyLabel3D : public QLabel
{
    Q_OBJECT
public:
    explicit TMyLabel3D(QWidget *parent = nullptr);
    explicit TMyLabel3D(const QString &caption, QWidget *parent = nullptr);

    T3DEffect AStyle3D() const { return m_estilo; }
    void setAStyle3D(T3DEffect estilo);
    // The lower-right copy and the shadow.
    QColor AShadeRightBottom() const { return m_direitaBaixo; }
    void setAShadeRightBottom(const QColor &cor);
    // The upper-left copy; held at white while AShadeLTSet is true.
    QColor AShadeLeftTop() const { return m_esquerdaCima; }
    void setAShadeLeftTop(const QColor &cor);
    int AHShadeOffSet() const { return m_deslocH; }
    void setAHShadeOffSet(int px);
    int AVShadeOffSet() const { return m_deslocV; }
    void setAVShadeOffSet(int px);
    bool AShadeLTSet() const { return m_ltFixo; }
    void setAShadeLTSet(bool fixo);

    // Transparent labels draw only the caption; otherwise Color fills them.
    bool transparent() const { return m_transparente; }
    void setTransparent(bool t);
    QColor color() const { return m_cor; }
    void setColor(const QColor &cor);
    // False: an "&" is drawn as it is instead of marking the accelerator.
    bool showAccelChar() const { return m_mostraAcelerador; }
    void setShowAccelChar(bool mostra);

    static constexpr int kMaxCaption = 254;

signals:
    void mouseOut(); // OnMouseOut

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void init();
    void desenhaTexto(QPainter &p, const QPoint &desloc, const QColor &cor);
    void ponteiroSaiu();

    T3DEffect m_estilo = T3DEffect::Normal3d;
    QColor m_direitaBaixo{128, 128, 128};
    QColor m_esquerdaCima{Qt::white};
    QColor m_esquerdaCimaGuardada{Qt::white};
    int m_deslocH = 5;
    int m_deslocV = -5;
    bool m_ltFixo = false;
    bool m_transparente = true;
    QColor m_cor{Qt::lightGray};
    bool m_mostraAcelerador = true;
    bool m_ponteiroDentro = false;
};
