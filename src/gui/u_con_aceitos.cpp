#include "u_con_aceitos.h"

#include "appstate.h"
#include "journaltablemodel.h"
#include "tablefile.h"
#include "u_MenuPrinc.h"
#include "u_edita_aceitos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
DescricaoRevisao descricaoAceitos()
{
    DescricaoRevisao d;
    d.classe = QStringLiteral("TT_con_aceitos");
    d.titulo = QStringLiteral("Registros Aceitos");
    d.kind = JournalKind::Accepted;
    d.cabecalhos = {QStringLiteral("ARQUIVO"),   QStringLiteral("STATUS"),
                    QStringLiteral("DATA"),      QStringLiteral("LINHA"),
                    QStringLiteral("VEÍCULO"),   QStringLiteral("CARTÃO"),
                    QStringLiteral("APLICAÇÃO"), QStringLiteral("STATUS")};
    // The raw record and the raw reply are never shown.
    d.larguras = {0, 0, 125, 75, 88, 147, 71, 148};
    d.centradas = {2, 3, 4, 5, 6, 7};
    d.cliente = QSize(700, 560);
    return d;
}
} // namespace

TT_con_aceitos::TT_con_aceitos(AppState &state, Prompt &prompt, FontePeriodo fonte, QWidget *parent)
    : TT_revisao(descricaoAceitos(), state, prompt, std::move(fonte), parent)
{
    QHBoxLayout *barra = barraSuperior();
    auto *rotulo = new QLabel(QStringLiteral("Situação:"), this);
    rotulo->setObjectName(QStringLiteral("lbl_situacao"));
    barra->addWidget(rotulo);
    situacao = new QComboBox(this);
    situacao->setObjectName(QStringLiteral("situacao"));
    situacao->addItems(itensSituacao());
    situacao->setCurrentIndex(0);
    situacao->setFixedWidth(150);
    barra->addWidget(situacao);
    barra->addStretch(1);
    btn_enviar = new QPushButton(style()->standardIcon(QStyle::SP_ArrowForward),
                                 QStringLiteral("Enviar Arquivos"), this);
    btn_enviar->setObjectName(QStringLiteral("btn_enviar"));
    btn_enviar->setEnabled(false);
    btn_enviar->setFocusPolicy(Qt::NoFocus);
    btn_enviar->setAutoDefault(false);
    barra->addWidget(btn_enviar);
    parar = new QPushButton(QStringLiteral("Parar"), this);
    parar->setObjectName(QStringLiteral("parar"));
    parar->setCheckable(true);
    parar->setAutoDefault(false);
    parar->hide();
    barra->addWidget(parar);
    // A choice in the list loads again, as leaving a date does.
    connect(situacao, &QComboBox::activated, this, &TT_con_aceitos::dat1Exit);
    connect(btn_enviar, &QPushButton::clicked, this, &TT_con_aceitos::btn_enviarClick);
    connect(consulta, &QTableView::doubleClicked, this, &TT_con_aceitos::consultaDblClick);

    status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("status"));
    status->setSizeGripEnabled(false);
    for (int largura : {200, 200, 50}) {
        auto *painel = new QLabel(status);
        painel->setObjectName(QStringLiteral("status_%1").arg(m_paineis.size()));
        painel->setAlignment(Qt::AlignCenter);
        painel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The last panel takes the rest of the bar, as a status bar's last
        // panel does.
        if (largura == 50)
            painel->setMinimumWidth(largura);
        else
            painel->setFixedWidth(largura);
        status->addWidget(painel, largura == 50 ? 1 : 0);
        m_paineis.append(painel);
    }
    rodape()->addWidget(status);
    onde = new QProgressBar(this);
    onde->setObjectName(QStringLiteral("onde"));
    onde->setTextVisible(false);
    onde->setFixedHeight(6);
    onde->setRange(0, 1);
    onde->setValue(0);
    rodape()->addWidget(onde);

    concluiMontagem({situacao});
}

ChildForm *TT_con_aceitos::abre(TMenuPrinc &menu)
{
    return menu.abreJanela(QStringLiteral("TT_con_aceitos"), [&menu] {
        return new TT_con_aceitos(menu.state(), menu.prompt(), periodoDaGeracao(menu));
    });
}

void TT_con_aceitos::formActivate()
{
    TT_revisao::formActivate();
    btn_enviar->setText(state().ambienteDetro() ? QStringLiteral("Enviar Arquivos (Detro)")
                                                : QStringLiteral("Enviar Arquivos (Conecta)"));
}

QString TT_con_aceitos::textoStatus(int i) const
{
    return m_paineis.value(i) ? m_paineis[i]->text() : QString();
}

void TT_con_aceitos::aplicaModo(bool geracao)
{
    setWindowTitle(geracao ? QStringLiteral("Registros Aceitos")
                           : QStringLiteral("Enviar Registros"));
}

Situacao TT_con_aceitos::situacaoEscolhida() const
{
    return Situacao(std::max(0, situacao->currentIndex()));
}

void TT_con_aceitos::inicioDaCarga()
{
    btn_enviar->setEnabled(false);
}

void TT_con_aceitos::fimDaCarga()
{
    const JournalModel &d = modelo()->diario();
    m_paineis[0]->setText(QStringLiteral("Pagantes: %1").arg(d.pagantes()));
    m_paineis[1]->setText(QStringLiteral("Gratuidades: %1").arg(d.gratuidades()));
    m_paineis[2]->setText(QStringLiteral("Total de Passageiros: %1").arg(d.total()));
    // The totals and the button describe what the filter shows.
    btn_enviar->setEnabled(d.total() > 0);
}

void TT_con_aceitos::consultaDblClick()
{
    const QModelIndex atual = consulta->currentIndex();
    if (!atual.isValid())
        return;
    const QStringList celulas = modelo()->celulas(atual.row());
    if (aparaTexto(celulas.value(0)).isEmpty())
        return;
    // Shown over the view and gone when it closes: nothing flows back.
    TT_edita_aceitos dialogo(state(), prompt(), this);
    dialogo.recebeRegistro(celulas);
    dialogo.exec();
}

void TT_con_aceitos::btn_enviarClick()
{
    // The send run takes this button over; until then the click does
    // nothing.
}
