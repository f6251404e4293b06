#include "u_MenuPrinc.h"

#include "appstate.h"
#include "artwork.h"
#include "childform.h"
#include "gridmodel.h"
#include "prompt.h"
#include "u_about.h"
#include "u_cad_aplicacoes.h"
#include "u_cad_linhas.h"
#include "u_cad_veiculos.h"
#include "u_con_aceitos.h"
#include "u_con_rejeitados.h"
#include "u_gerar_arquivos.h"
#include "u_primeiros_passos.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTableView>

namespace
{
// The MDI area with the program's picture centred behind the children.
class AreaComLogo : public QMdiArea
{
public:
    using QMdiArea::QMdiArea;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QMdiArea::paintEvent(event);
        const QSize tamanho(360, 240);
        if (m_logo.isNull())
            m_logo = desenhaLogo(tamanho);
        QPainter p(viewport());
        const QRect r = viewport()->rect();
        p.drawPixmap((r.width() - m_logo.width()) / 2, (r.height() - m_logo.height()) / 2, m_logo);
    }

private:
    QPixmap m_logo;
};
} // namespace

TMenuPrinc::TMenuPrinc(AppState &state, Prompt &prompt, QWidget *parent)
    : QMainWindow(parent), m_state(state), m_prompt(prompt)
{
    setObjectName(QStringLiteral("TMenuPrinc"));
    setWindowTitle(QStringLiteral("Tarvo Lite"));
    resize(1024, 700);

    m_mdi = new AreaComLogo(this);
    m_mdi->setObjectName(QStringLiteral("logo_medio"));
    m_mdi->setBackground(QColor(236, 239, 243));
    setCentralWidget(m_mdi);
    // A child "becomes active" when it takes over from another child (or
    // first shows). The area also re-announces the same child when the main
    // window comes back from a modal dialog: that is no change of child.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        if (!w || w == m_ultimaAtiva)
            return;
        m_ultimaAtiva = w;
        if (auto *form = qobject_cast<ChildForm *>(w->widget()))
            form->formActivate();
    });

    // The parameters live in the shared state; this hidden grid shows them.
    consulta = new QTableView(this);
    consulta->setObjectName(QStringLiteral("consulta"));
    m_modelo = new GridTableModel(&m_state.parametros(), this);
    m_modelo->setCentredColumns({0});
    configuraGrade(consulta, m_modelo, {186, 608});
    consulta->hide();

    auto acaoMenu = [this](QMenu *menu, const char *name, const QString &caption, auto slot) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    menu100 = menuBar()->addMenu(QStringLiteral("Cadastro Básico"));
    menu100->setObjectName(QStringLiteral("menu100"));
    L1 = acaoMenu(menu100, "L1", QStringLiteral("Linha"), &TMenuPrinc::L1Click);
    V1 = acaoMenu(menu100, "V1", QStringLiteral("Veículos"), &TMenuPrinc::V1Click);
    A1 = acaoMenu(menu100, "A1", QStringLiteral("Aplicacoes"), &TMenuPrinc::A1Click);
    menu200 = menuBar()->addMenu(QStringLiteral("Processamento"));
    menu200->setObjectName(QStringLiteral("menu200"));
    G1 = acaoMenu(menu200, "G1", QStringLiteral("Gerar Arquivos para o DETRO"),
                  &TMenuPrinc::G1Click);
    E1 = acaoMenu(menu200, "E1", QStringLiteral("Arquivos Aceitos / Enviar Arquivos"),
                  &TMenuPrinc::E1Click);
    a2 = acaoMenu(menu200, "a2", QStringLiteral("Arquivos Rejeitados"), &TMenuPrinc::a2Click);
    menu400 = menuBar()->addMenu(QStringLiteral("Sobre"));
    menu400->setObjectName(QStringLiteral("menu400"));
    S1 = acaoMenu(menu400, "S1", QStringLiteral("Sobre o Aplicativo"), &TMenuPrinc::S1Click);

    // A permanent widget: a temporary message would be cleared by the first
    // status tip of a menu.
    auto *status = new QLabel(QStringLiteral("Tarvo Lite"), statusBar());
    status->setObjectName(QStringLiteral("status"));
    statusBar()->addPermanentWidget(status, 1);
}

TMenuPrinc::~TMenuPrinc() = default;

QAction *TMenuPrinc::acao(const QString &name) const
{
    return findChild<QAction *>(name);
}

void TMenuPrinc::formActivate()
{
    // The program's folder is fixed for the life of the state object.
    m_state.setPastaSistema(m_state.pastaSistema());
    if (!m_state.existeParametros()) {
        mostraMenus(false);
        abrePrimeirosPassos();
        return;
    }
    const Result<bool> carga = m_state.carregaParametros();
    const QString erro = carga.error();
    m_modelo->refresh();
    // The step runs again when the main window comes back from the error
    // box itself: say it once, not in a loop.
    if (!erro.isEmpty() && erro != m_erroParametros)
        m_prompt.ioError(erro);
    m_erroParametros = erro;
}

void TMenuPrinc::mostraMenus(bool visible)
{
    for (QMenu *m : {menu100, menu200, menu400})
        m->menuAction()->setVisible(visible);
}

bool TMenuPrinc::menusVisiveis() const
{
    return menu100->menuAction()->isVisible() && menu200->menuAction()->isVisible() &&
           menu400->menuAction()->isVisible();
}

ChildForm *TMenuPrinc::janela(const QString &kind) const
{
    const QPointer<QMdiSubWindow> sub = m_janelas.value(kind);
    return sub ? qobject_cast<ChildForm *>(sub->widget()) : nullptr;
}

ChildForm *TMenuPrinc::abreJanela(const QString &kind, const std::function<ChildForm *()> &make)
{
    if (QMdiSubWindow *sub = m_janelas.value(kind)) {
        sub->showNormal();
        sub->raise();
        m_mdi->setActiveSubWindow(sub);
        return qobject_cast<ChildForm *>(sub->widget());
    }
    ChildForm *form = make();
    auto *sub = new QMdiSubWindow;
    sub->setWidget(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowFlags(form->subWindowFlags());
    sub->setWindowTitle(form->windowTitle());
    m_mdi->addSubWindow(sub);
    m_janelas.insert(kind, sub);
    sub->adjustSize();
    // Centred in the frame, and never above or left of it.
    const QRect area = m_mdi->viewport()->rect();
    sub->move(std::max(0, (area.width() - sub->width()) / 2),
              std::max(0, (area.height() - sub->height()) / 2));
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    return form;
}

void TMenuPrinc::abrePrimeirosPassos()
{
    abreJanela(QStringLiteral("TT_primeiros_passos"),
               [this] { return new TT_primeiros_passos(*this); });
}

void TMenuPrinc::L1Click()
{
    abreJanela(QStringLiteral("TT_cad_linhas"),
               [this] { return new TT_cad_linhas(m_state, m_prompt); });
}

void TMenuPrinc::V1Click()
{
    abreJanela(QStringLiteral("TT_cad_veiculos"),
               [this] { return new TT_cad_veiculos(m_state, m_prompt); });
}

void TMenuPrinc::A1Click()
{
    abreJanela(QStringLiteral("TT_cad_aplicacoes"),
               [this] { return new TT_cad_aplicacoes(m_state, m_prompt); });
}

void TMenuPrinc::G1Click()
{
    TT_gerar_arquivos::abre(*this);
}

void TMenuPrinc::E1Click()
{
    m_state.setModoRevisao(QLatin1Char('B'));
    TT_con_aceitos::abre(*this);
}

void TMenuPrinc::a2Click()
{
    m_state.setModoRevisao(QLatin1Char('B'));
    TT_con_rejeitados::abre(*this);
}

void TMenuPrinc::S1Click()
{
    abreJanela(QStringLiteral("TT_about"), [this] { return new TT_about(m_state, m_prompt); });
}

void TMenuPrinc::closeEvent(QCloseEvent *event)
{
    // A generation or a send under way is never cut off: its window asks to
    // stop it first, and the program stays until it has ended.
    for (const QPointer<QMdiSubWindow> &sub : std::as_const(m_janelas)) {
        auto *form = sub ? qobject_cast<ChildForm *>(sub->widget()) : nullptr;
        if (form && !form->liberaSaida()) {
            event->ignore();
            return;
        }
    }
    if (m_prompt.question(QStringLiteral("Deseja sair do Sistema ?")))
        event->accept();
    else
        event->ignore();
}

void TMenuPrinc::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        formActivate();
}

void TMenuPrinc::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Where no window manager hands out activation, the first showing
    // still has to run the parameter step.
    if (m_primeiraExibicao) {
        m_primeiraExibicao = false;
        formActivate();
    }
}
