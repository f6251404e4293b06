#pragma once
#include "childform.h"
#include "setup.h"

class TMenuPrinc;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The first-run set-up: five pages that ask for the operator, its CNPJ, the
// two folders and the environment, then write the parameters file and the
// seed of the applications register.
class TT_primeiros_passos : public ChildForm
{
    Q_OBJECT
public:
    explicit TT_primeiros_passos(TMenuPrinc &menu, QWidget *parent = nullptr);

    void formActivate() override;
    Qt::WindowFlags subWindowFlags() const override;

    int paginaAtual() const;
    // The CNPJ as the parameter stores it (cnpjDaMascara of the field).
    QString cnpjDigitos() const;
    RespostasAssistente respostas() const;

public slots:
    void sSpeedButton4Click(); // avancar
    void voltarClick();
    void paginasPageChanged();
    void emp1Click(int index);
    void emp2Click(int index);
    void emp3Exit();
    void sSpeedButton7Click();
    void sSpeedButton9Click();
    void sSpeedButton1Click();
    void comecarClick();

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *paginaBoasVindas();
    QWidget *paginaParametros();
    QWidget *paginaTexto(const QString &titulo, const QStringList &paragrafos);
    QWidget *paginaFinal();
    void abrePastas(QChar modo);
    void recebePasta(const QString &pasta);

    TMenuPrinc &m_menu;
    QList<Empresa> m_empresas;
    QStackedWidget *paginas;
    QPushButton *voltar;
    QPushButton *avancar;
    QPushButton *comecar;
    QComboBox *emp1;
    QComboBox *emp2;
    QLineEdit *emp3;
    QLineEdit *saidas;
    QLineEdit *entradas;
    QToolButton *sSpeedButton7;
    QToolButton *sSpeedButton9;
    QPushButton *sSpeedButton1;
    QComboBox *ambiente;
    QFrame *traco1;
    QLabel *bemvindo;
    bool m_validandoCnpj = false;
    bool m_terminado = false;
};
