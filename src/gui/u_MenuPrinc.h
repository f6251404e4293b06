#pragma once
#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class AppState;
class ChildForm;
class GridTableModel;
class Prompt;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTableView;

// The main window: an MDI frame with the menu, the program's picture behind
// the child windows and the process-wide state that it hands to each window.
class TMenuPrinc : public QMainWindow
{
    Q_OBJECT
public:
    TMenuPrinc(AppState &state, Prompt &prompt, QWidget *parent = nullptr);
    ~TMenuPrinc() override;

    AppState &state() const { return m_state; }
    Prompt &prompt() const { return m_prompt; }
    QMdiArea *mdiArea() const { return m_mdi; }

    // The parameter step: runs each time the main window becomes active.
    void formActivate();

    // Shows or hides the three top menus.
    void mostraMenus(bool visible);
    bool menusVisiveis() const;

    // One window of each kind: shows and raises the open window of kind, or
    // creates it with make. The reference clears when the window closes.
    ChildForm *abreJanela(const QString &kind, const std::function<ChildForm *()> &make);
    ChildForm *janela(const QString &kind) const;

    QAction *acao(const QString &name) const;

public slots:
    void L1Click();
    void V1Click();
    void A1Click();
    void G1Click();
    void E1Click();
    void a2Click();
    void S1Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void abrePrimeirosPassos();

    AppState &m_state;
    Prompt &m_prompt;
    QMdiArea *m_mdi;
    QMenu *menu100;
    QMenu *menu200;
    QMenu *menu400;
    QAction *L1, *V1, *A1, *G1, *E1, *a2, *S1;
    QTableView *consulta;
    GridTableModel *m_modelo;
    QHash<QString, QPointer<QMdiSubWindow>> m_janelas;
    QPointer<QMdiSubWindow> m_ultimaAtiva;
    bool m_primeiraExibicao = true;
    QString m_erroParametros;
};
