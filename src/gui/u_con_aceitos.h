#pragma once
// The accepted records view: a period's accepted journal, filtered by the
// state of its records, totalled, and the start of the send run.
#include "u_revisao.h"

#include <QElapsedTimer>

#include <memory>

class QComboBox;
class SendRun;
class QProgressBar;
class QPushButton;
class QStatusBar;
class TMenuPrinc;

class TT_con_aceitos : public TT_revisao
{
    Q_OBJECT
public:
    TT_con_aceitos(AppState &state, Prompt &prompt, FontePeriodo fonte, QWidget *parent = nullptr);
    // A send run still going ends at once, its replies written back.
    ~TT_con_aceitos() override;

    // Shows the window of this kind, creating it when none is open. The
    // caller sets the review opening mode first.
    static ChildForm *abre(TMenuPrinc &menu);

    void formActivate() override;

    // The text of status bar panel i (0 paying, 1 gratuities, 2 total).
    QString textoStatus(int i) const;

    // The send run going on (or ending), if any.
    SendRun *envio() const { return m_envio.get(); }

signals:
    // A send run has ended and its messages were shown.
    void envioConcluido();

public slots:
    void consultaDblClick();
    void btn_enviarClick();

protected:
    void aplicaModo(bool geracao) override;
    Situacao situacaoEscolhida() const override;
    void inicioDaCarga() override;
    void fimDaCarga() override;
    bool diarioEmUso() const override { return m_envio != nullptr; }
    void closeEvent(QCloseEvent *event) override;
    bool liberaSaida() override;

private:
    QComboBox *situacao;
    QPushButton *btn_enviar;
    QPushButton *parar;
    QStatusBar *status;
    QList<QLabel *> m_paineis;
    QProgressBar *onde;

    void registroEnviado(qsizetype row, bool respondido);
    void envioTerminou();
    void travaControles(bool travar);
    // Asked when the window or the program is closed during a run: true
    // when the close may go on now.
    bool podeFechar(const QString &pergunta, bool *fecharAoTerminar);

    std::unique_ptr<SendRun> m_envio;
    QElapsedTimer m_desdeRolagem;
    bool m_fecharAoTerminar = false;
    bool m_sairAoTerminar = false;
};
