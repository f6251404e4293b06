#pragma once
// The generation window: a period and the folder of the ticketing files;
// the run goes on a worker thread while the window and the main window stay
// painted, its messages shown here in order; the per-day summary, the chart
// of passengers by day and the way to the period's journals.
#include "childform.h"
#include "dailycounts.h"
#include "generation.h"
#include "periodogeracao.h"
#include "tablefile.h"

#include <QDateTime>

#include <memory>
#include <thread>

class DailyChart;
class FolderBrowser;
class GridTableModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class TDataEdit;
class TMenuPrinc;

class TT_gerar_arquivos : public ChildForm, public PeriodoGeracao
{
    Q_OBJECT
public:
    explicit TT_gerar_arquivos(TMenuPrinc &menu, QWidget *parent = nullptr);
    // A run still going is stopped and waited for: its new journals are
    // dropped and the period's earlier ones stay whole.
    ~TT_gerar_arquivos() override;

    // Shows the window of this kind, creating it when none is open.
    static ChildForm *abre(TMenuPrinc &menu);

    QString dat1Texto() const override;
    QString dat2Texto() const override;

    // The folder where the scan starts: the tree's current folder.
    QString pastaOrigem() const;
    void setPastaOrigem(const QString &pasta);

    // From Processar until the end of the run has been shown.
    bool emAndamento() const { return m_execucao != nullptr; }
    // While a run goes: asks whether to stop it, and asks the run to stop on
    // OK. False when nothing goes or the user keeps it going.
    bool perguntaParada();
    bool liberaSaida() override;

    const GridTable &resumo() const { return m_resumo; }
    DailyChart *grafico() const { return m_grafico; }
    // True while the chart's counts are read from the journal on disk.
    bool contandoGrafico() const { return m_contagem != nullptr; }

    QSize sizeHint() const override { return {774, 416}; }

public slots:
    void dat1Exit();
    void processarClick();
    void pararClick();
    void btn_aceitosClick();
    void btn_rejeitadosClick();

signals:
    // A run ended and what it ends with (messages, buttons) was shown.
    void processoConcluido(FimGeracao fim);
    // The status panel, the progress bar or the summary moved.
    void andamento();
    // The chart shows new counts (or a text in their place).
    void graficoAtualizado();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Execucao;
    struct Contagem;
    // Where the chart's counts came from: the accepted journal of a period
    // as it was on disk.
    struct Fonte {
        QDate inicio, fim;
        bool existe = false;
        qint64 tamanho = -1;
        QDateTime modificado;
        bool operator==(const Fonte &) const = default;
    };

    QDate dataInicial() const;
    QDate dataFinal() const;
    Fonte fonteDoDisco(QDate inicio, QDate fim) const;
    void travaControles(bool rodando);
    void mostraAndamento();
    void terminaRun();
    void atualizaGrafico(QDate inicio, QDate fim);
    void graficoDoResumo(QDate inicio, QDate fim);
    void contagemTerminou(quint64 geracao);
    void paraContagem();
    void marcaAba();
    // Opens the review window of a journal with the period of this window.
    void abreRevisao(bool aceitos);

    TMenuPrinc &m_menu;
    FolderBrowser *m_pastas;
    TDataEdit *dat1;
    TDataEdit *dat2;
    QTabWidget *abas;
    QTableView *consulta;
    DailyChart *m_grafico;
    QLabel *status;
    QProgressBar *status1;
    QPushButton *Processar;
    QPushButton *btn_aceitos;
    QPushButton *btn_rejeitados;
    QPushButton *parar;
    QTimer *m_relogio;

    GridTable m_resumo;
    GridTableModel *m_modelo;
    std::shared_ptr<Execucao> m_execucao;
    bool m_fecharAoTerminar = false;

    Fonte m_fonteGrafico;
    std::shared_ptr<Contagem> m_contagem;
    std::thread m_contador;
    quint64 m_geracaoContagem = 0;
};

inline const QString kMsgInterrompido =
    QStringLiteral("Processo interrompido. Os arquivos do período ficaram como estavam.");
