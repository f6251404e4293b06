#include "u_con_aceitos.h"

#include "Data.h"
#include "appstate.h"
#include "journaltablemodel.h"
#include "prompt.h"
#include "tablefile.h"
#include "transmission.h"
#include "u_MenuPrinc.h"
#include "u_edita_aceitos.h"

#include <QCloseEvent>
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
// While records go out the grid follows the current one at most this often.
constexpr qint64 kIntervaloRolagem = 50;

const QString kMsgDiarioAlterado =
    QStringLiteral("O arquivo do período foi alterado depois de lido. A consulta será refeita; "
                   "confira os registros e envie de novo.");
const QString kPerguntaRegravar = QStringLiteral(
    "As respostas deste envio ainda não estão gravadas no arquivo. Tentar gravar de novo ?");
const QString kMsgNaoGravado = QStringLiteral(
    "As respostas deste envio não foram gravadas. Elas continuam na tela até a próxima "
    "consulta: envie de novo para gravá-las.");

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
    connect(parar, &QPushButton::toggled, this, [this](bool baixo) {
        if (baixo && m_envio)
            m_envio->pedeParada();
    });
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

TT_con_aceitos::~TT_con_aceitos()
{
    // The journal model still lives here: the run writes it back first.
    m_envio.reset();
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
    if (m_envio || carregando() || modelo()->diario().total() == 0)
        return;
    // The period of the journal shown, which is the one written back (a
    // date typed since, and not yet left, is not).
    const QDate inicio = inicioDiario();
    const QDate fim = fimDiario();
    Result<std::unique_ptr<PeriodLock>> tentativa = travaPeriodoEnvio(state(), inicio, fim);
    if (!tentativa) {
        prompt().information(tentativa.error());
        return;
    }
    std::unique_ptr<PeriodLock> trava = std::move(tentativa).value();
    // What is shown must be what the file holds: the run writes the whole
    // journal back, and a generation that replaced the file since it was
    // read would be undone.
    const QString caminho = state().caminhoTabela(nomeDiario());
    if (!arquivoIgual(caminho, modelo()->diario().originalData())) {
        trava.reset();
        prompt().information(kMsgDiarioAlterado);
        dat1Exit();
        return;
    }
    m_envio = std::make_unique<SendRun>(modelo()->diario(), caminho, destinoEnvio(state()),
                                        std::move(trava));
    connect(m_envio.get(), &SendRun::registroConcluido, this, &TT_con_aceitos::registroEnviado);
    connect(m_envio.get(), &SendRun::terminou, this, &TT_con_aceitos::envioTerminou);
    travaControles(true);
    parar->setChecked(false);
    // Parar takes the send button's place: the bar has no room for both.
    btn_enviar->hide();
    parar->show();
    onde->setRange(0, std::max(1, modelo()->rowCount()));
    onde->setValue(0);
    m_desdeRolagem.invalidate();
    m_envio->inicia();
}

void TT_con_aceitos::travaControles(bool travar)
{
    btn_enviar->setEnabled(!travar && modelo()->diario().total() > 0);
    situacao->setEnabled(!travar);
    for (TDataEdit *d : {dat1, dat2})
        d->setEnabled(!travar && !modoGeracao());
}

void TT_con_aceitos::registroEnviado(qsizetype row, bool respondido)
{
    if (respondido)
        modelo()->linhaAlterada(int(row));
    onde->setValue(int(row) + 1);
    if (!m_desdeRolagem.isValid() || m_desdeRolagem.elapsed() >= kIntervaloRolagem) {
        m_desdeRolagem.start();
        const QModelIndex atual = modelo()->index(int(row), 2);
        consulta->setCurrentIndex(atual);
        consulta->scrollTo(atual);
    }
}

void TT_con_aceitos::envioTerminou()
{
    SendRun *run = m_envio.get();
    if (!run)
        return;
    parar->hide();
    parar->setChecked(false);
    btn_enviar->show();
    const ResultadoEnvio r = run->resultado();
    if (r.fim == FimEnvio::FalhaConexao)
        prompt().information(kMsgFalhaConexao + QLatin1Char('\n') + r.falha);
    else if (r.fim == FimEnvio::FalhaGravacao)
        prompt().ioError(r.falha);
    // Replies that are not in the file yet are not given up lightly.
    Status gravado = r.gravacao;
    while (!gravado &&
           prompt().question(gravado.error() + QStringLiteral("\n\n") + kPerguntaRegravar))
        gravado = run->gravaDeNovo();
    onde->setValue(0);
    // The period's lock goes now; the run itself once its signal is over.
    run->liberaTrava();
    m_envio.release()->deleteLater();
    travaControles(false);
    if (gravado) {
        prompt().information(kMsgEnvioRealizado);
        dat1Exit();
    } else {
        prompt().ioError(kMsgNaoGravado);
    }
    emit envioConcluido();
    if (m_sairAoTerminar) {
        m_sairAoTerminar = false;
        if (QWidget *principal = window(); principal != this)
            principal->close();
    } else if (m_fecharAoTerminar) {
        m_fecharAoTerminar = false;
        (parentWidget() ? parentWidget() : this)->close();
    }
}

bool TT_con_aceitos::podeFechar(const QString &pergunta, bool *fecharAoTerminar)
{
    if (!m_envio)
        return true;
    // A run that is ending is showing its messages: the close waits.
    if (!m_envio->emAndamento())
        return false;
    if (!prompt().question(pergunta))
        return false;
    if (!m_envio)
        return true; // it ended while the question was up
    *fecharAoTerminar = true;
    parar->setChecked(true);
    return false;
}

void TT_con_aceitos::closeEvent(QCloseEvent *event)
{
    if (!podeFechar(QStringLiteral("Há um envio em andamento. Deseja parar o envio e fechar "
                                   "a janela ?"),
                    &m_fecharAoTerminar)) {
        event->ignore();
        return;
    }
    TT_revisao::closeEvent(event);
}

bool TT_con_aceitos::liberaSaida()
{
    // Closing the program during the run asks first, as closing this window
    // does; the program closes once the run has ended.
    return podeFechar(
        QStringLiteral("Há um envio em andamento. Deseja parar o envio e sair do sistema ?"),
        &m_sairAoTerminar);
}
