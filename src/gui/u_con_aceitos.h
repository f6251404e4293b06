#pragma once
// The accepted records view: a period's accepted journal, filtered by the
// state of its records, totalled, and the start of the send run.
#include "u_revisao.h"

class QComboBox;
class QProgressBar;
class QPushButton;
class QStatusBar;
class TMenuPrinc;

class TT_con_aceitos : public TT_revisao
{
    Q_OBJECT
public:
    TT_con_aceitos(AppState &state, Prompt &prompt, FontePeriodo fonte, QWidget *parent = nullptr);

    // Shows the window of this kind, creating it when none is open. The
    // caller sets the review opening mode first.
    static ChildForm *abre(TMenuPrinc &menu);

    void formActivate() override;

    // The text of status bar panel i (0 paying, 1 gratuities, 2 total).
    QString textoStatus(int i) const;

public slots:
    void consultaDblClick();
    void btn_enviarClick();

protected:
    void aplicaModo(bool geracao) override;
    Situacao situacaoEscolhida() const override;
    void inicioDaCarga() override;
    void fimDaCarga() override;

private:
    QComboBox *situacao;
    QPushButton *btn_enviar;
    QPushButton *parar;
    QStatusBar *status;
    QList<QLabel *> m_paineis;
    QProgressBar *onde;
};
