#pragma once
// The review window: a period typed in two date fields (or taken from the
// generation window), the period's journal read in the background and shown
// in the grid. The accepted and rejected views are this one window, each
// given its journal, columns and the controls of its own.
#include "childform.h"
#include "periodogeracao.h"
#include "review.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <thread>

class JournalTableModel;
class QHBoxLayout;
class QLabel;
class QTableView;
class QVBoxLayout;
class TDataEdit;

struct DescricaoRevisao {
    QString classe;
    QString titulo;
    JournalKind kind = JournalKind::Accepted;
    QStringList cabecalhos;
    QList<int> larguras; // 0 hides the column
    QSet<int> centradas;
    QSize cliente;
};

class TT_revisao : public ChildForm
{
    Q_OBJECT
public:
    TT_revisao(const DescricaoRevisao &descricao, AppState &state, Prompt &prompt,
               FontePeriodo fonte, QWidget *parent = nullptr);
    // A load still running is stopped first.
    ~TT_revisao() override;

    // Each time the window becomes the active child: in mode "A" the dates
    // come from the generation window (while it is open) and the journal is
    // loaded; otherwise the dates are the user's and nothing is loaded.
    // Nothing changes while the journal is in use.
    void formActivate() override;

    bool modoGeracao() const { return m_modoGeracao; }
    // True from the start of a background read until its rows are shown.
    bool carregando() const { return m_carga != nullptr; }
    // The journal name of the last load that got as far as the dates, and
    // its period.
    const QString &nomeDiario() const { return m_nomeDiario; }
    QDate inicioDiario() const { return m_inicio; }
    QDate fimDiario() const { return m_fim; }
    JournalTableModel *modelo() const { return m_modelo; }

    // The size the window opens with: the grid's columns and about twenty
    // rows.
    QSize sizeHint() const override { return m_descricao.cliente; }

public slots:
    // Loads the period's journal: the grid is emptied at once; the file, if
    // there is one, is read in the background while "Aguarde..." shows.
    void dat1Exit();

signals:
    // A background read ended and its rows (or its failure) were shown.
    void cargaConcluida();

protected:
    // What the accepted view adds to the shared steps.
    virtual void aplicaModo(bool geracao) { Q_UNUSED(geracao); }
    virtual Situacao situacaoEscolhida() const { return Situacao::Todos; }
    virtual void inicioDaCarga() {}
    virtual void fimDaCarga() {}
    // True while the shown journal is in use (a send run writes to it): no
    // load replaces it then, neither a date, a filter nor an activation.
    virtual bool diarioEmUso() const { return false; }

    // Where a view puts its own controls: after the dates in the top bar,
    // and below the grid.
    QHBoxLayout *barraSuperior() const { return m_barra; }
    QVBoxLayout *rodape() const { return m_rodape; }
    // Called at the end of a view's constructor: tab order (dates, then
    // controls), Enter moving on.
    void concluiMontagem(const QList<QWidget *> &controles);

    void resizeEvent(QResizeEvent *event) override;

    TDataEdit *dat1;
    TDataEdit *dat2;
    QTableView *consulta;
    QLabel *contagem0;

private:
    struct Carga;
    void paraCarga();
    void cargaTerminou(quint64 geracao);
    void posicionaAguarde();

    DescricaoRevisao m_descricao;
    FontePeriodo m_fonte;
    JournalTableModel *m_modelo;
    QHBoxLayout *m_barra;
    QVBoxLayout *m_rodape;
    bool m_modoGeracao = false;
    QString m_nomeDiario;
    QDate m_inicio, m_fim;
    std::shared_ptr<Carga> m_carga;
    std::thread m_leitor;
    quint64 m_geracao = 0;
};

// Configures a review grid: no editing, whole rows selected, bold centred
// header captions, the given widths (0 hides a column), a vertical scroll
// bar only.
void configuraGradeRevisao(QTableView *view, const QList<int> &widths);
