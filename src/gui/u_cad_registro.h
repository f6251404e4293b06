#pragma once
// The register window: a read-only grid of the whole table, an edit panel
// that holds one record and the buttons include, alter and delete. The
// lines, vehicles and applications windows are this one window, each given
// by a small description of its fields, grid and file.
#include "childform.h"
#include "registers.h"
#include "tablefile.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>

class GridTableModel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

// A field of the edit panel. The descriptions name their members
// (designated initializers); one left out keeps the default below.
struct CampoPainel {
    enum Tipo { Texto, Codigo, Lista };
    QString nome{};   // the control's name: cod, des, pro, det, pla, tipos
    QString rotulo{}; // the caption above it
    Tipo tipo = Texto;
    int coluna = 0;  // the grid column it fills and is filled from
    int tamanho = 0; // the maximum length; codes are zero-filled to it
    bool maiusculas = false;
    QRect lugar{};     // where it stands in the edit panel
    QString prefixo{}; // a fixed text just before it ("RJ")
};

struct DescricaoCadastro {
    QString classe{};
    QString titulo{};
    const RegraCadastro *regra = nullptr;
    QSize cliente{};
    int alturaPainel = 0;
    QList<int> larguras{};
    QSet<int> centradas{};
    QList<CampoPainel> campos{}; // in tab order; the first is cod
};

class TT_cad_registro : public ChildForm
{
    Q_OBJECT
public:
    TT_cad_registro(const DescricaoCadastro &descricao, AppState &state, Prompt &prompt,
                    QWidget *parent = nullptr);

    // Each time the window becomes the active child: the table is loaded
    // from its file again.
    void formActivate() override;

    GridTable &tabela() { return m_tabela; }
    const DescricaoCadastro &descricao() const { return m_descricao; }
    // The grid row of the record that the last lookup found, or 0.
    int linhaSelecionada() const { return m_linhaSelecionada; }

    void limpaCampos();
    bool validaCampos();

public slots:
    void codExit();
    void consultaDblClick();
    void consultaHeaderClick(int coluna);
    void incluirClick();
    void alterarClick();
    void excluirClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    QWidget *montaPainel();
    QWidget *montaBotoes();
    QStringList registroDoPainel() const;
    void preencheDaLinha(int linha);
    QLineEdit *edit(const QString &nome) const;
    void recarrega();
    // Saves, then empties the panel and reloads; a failed save puts the
    // table back as it was before the change, so the grid shows the file.
    void finaliza(const GridTable &antes);
    void registroPerdido();
    bool saiDoCampo(QPushButton *botao);
    bool tabelaLida();

    DescricaoCadastro m_descricao;
    GridTable m_tabela;
    GridTableModel *m_modelo;
    QTableView *consulta;
    QLineEdit *cod = nullptr;
    QComboBox *tipos = nullptr;
    QPushButton *incluir;
    QPushButton *alterar;
    QPushButton *excluir;
    QList<QWidget *> m_campos;
    int m_linhaSelecionada = 0;
    // The code of that record: alter and delete find the record again by
    // it, since a header sort or a reload may have moved it.
    QString m_codigoSelecionado;
    bool m_carregando = false;
    bool m_tabelaIlegivel = false;
    bool m_primeiraAtivacao = true;
};
