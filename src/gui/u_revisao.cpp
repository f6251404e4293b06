#include "u_revisao.h"

#include "Data.h"
#include "appstate.h"
#include "enterfilter.h"
#include "fontes.h"
#include "journals.h"
#include "journaltablemodel.h"
#include "prompt.h"
#include "tablefile.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <atomic>

struct TT_revisao::Carga {
    explicit Carga(JournalKind kind) : diario(std::make_unique<JournalModel>(kind)) {}
    std::atomic<bool> cancelar{false};
    std::unique_ptr<JournalModel> diario;
    // The journal shown before, freed by the reader before it reads.
    std::unique_ptr<JournalModel> anterior;
    Status status;
};

void configuraGradeRevisao(QTableView *view, const QList<int> &widths)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->verticalHeader()->setVisible(false);
    // Fixed row heights: a journal of millions of rows is laid out without
    // measuring any of them.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(20);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setStretchLastSection(false);
    // Small enough for the narrowest caption ("APLICAÇÃO" in 71 pixels).
    view->horizontalHeader()->setFont(arial(7, true));
    for (int i = 0; i < widths.size(); ++i) {
        if (widths[i] == 0)
            view->setColumnHidden(i, true);
        else
            view->setColumnWidth(i, widths[i]);
    }
}

TT_revisao::TT_revisao(const DescricaoRevisao &descricao, AppState &state, Prompt &prompt,
                       FontePeriodo fonte, QWidget *parent)
    : ChildForm(state, prompt, parent), m_descricao(descricao), m_fonte(std::move(fonte))
{
    setObjectName(m_descricao.classe);
    setWindowTitle(m_descricao.titulo);
    setFont(arial(10));
    resize(m_descricao.cliente);

    auto *barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setFixedHeight(38);
    m_barra = new QHBoxLayout(barra);
    m_barra->setContentsMargins(8, 6, 8, 6);
    m_barra->setSpacing(6);
    auto rotulo = [&](const char *nome, const QString &texto) {
        auto *l = new QLabel(texto, barra);
        l->setObjectName(QLatin1String(nome));
        m_barra->addWidget(l);
        return l;
    };
    rotulo("lbl_dat1", QStringLiteral("Período:"));
    dat1 = new TDataEdit(prompt, barra);
    dat1->setObjectName(QStringLiteral("dat1"));
    dat1->setTag(1);
    m_barra->addWidget(dat1);
    rotulo("lbl_dat2", QStringLiteral("até"));
    dat2 = new TDataEdit(prompt, barra);
    dat2->setObjectName(QStringLiteral("dat2"));
    dat2->setTag(1);
    m_barra->addWidget(dat2);
    m_barra->addSpacing(12);
    connect(dat1, &TDataEdit::saiu, this, &TT_revisao::dat1Exit);
    connect(dat2, &TDataEdit::saiu, this, &TT_revisao::dat1Exit);

    consulta = new QTableView(this);
    consulta->setObjectName(QStringLiteral("consulta"));
    consulta->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    m_modelo = new JournalTableModel(m_descricao.kind, m_descricao.cabecalhos, this);
    m_modelo->setCentredColumns(m_descricao.centradas);
    consulta->setModel(m_modelo);
    configuraGradeRevisao(consulta, m_descricao.larguras);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barra);
    layout->addWidget(consulta, 1);
    m_rodape = new QVBoxLayout;
    m_rodape->setSpacing(0);
    layout->addLayout(m_rodape);

    contagem0 = new QLabel(QStringLiteral("Aguarde..."), this);
    contagem0->setObjectName(QStringLiteral("contagem0"));
    contagem0->setAlignment(Qt::AlignCenter);
    contagem0->setFrameStyle(QFrame::Panel | QFrame::Raised);
    contagem0->setLineWidth(2);
    contagem0->setAutoFillBackground(true);
    contagem0->setFont(arial(12, true));
    contagem0->setFixedSize(220, 56);
    contagem0->hide();
}

TT_revisao::~TT_revisao()
{
    paraCarga();
}

void TT_revisao::concluiMontagem(const QList<QWidget *> &controles)
{
    QList<QWidget *> ordem{dat1, dat2};
    ordem << controles << consulta;
    for (int i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
    EnterAvanca::instala(this);
}

void TT_revisao::formActivate()
{
    // The mode and the period wait for the end of a send run, which
    // reloads the journal itself.
    if (diarioEmUso())
        return;
    m_modoGeracao = state().modoRevisao() == QLatin1Char('A');
    aplicaModo(m_modoGeracao);
    QPalette cores = dat1->palette();
    cores.setColor(QPalette::Base,
                   palette().color(m_modoGeracao ? QPalette::Button : QPalette::Base));
    for (TDataEdit *d : {dat1, dat2}) {
        d->setEnabled(!m_modoGeracao);
        d->setPalette(cores);
    }
    if (!m_modoGeracao)
        return;
    // Once the generation window is gone the period stays the one it gave.
    if (const PeriodoGeracao *geracao = m_fonte ? m_fonte() : nullptr) {
        dat1->setTexto(geracao->dat1Texto());
        dat2->setTexto(geracao->dat2Texto());
    }
    dat1Exit();
}

void TT_revisao::dat1Exit()
{
    if (diarioEmUso())
        return;
    paraCarga();
    std::unique_ptr<JournalModel> anterior = m_modelo->limpa();
    inicioDaCarga();
    // No period typed (or a text that is no date) loads nothing.
    const QDate inicio = leDataRevisao(dat1->texto());
    const QDate fim = leDataRevisao(dat2->texto());
    if (!inicio.isValid() || !fim.isValid())
        return;
    m_nomeDiario = ::nomeDiario(m_descricao.kind, inicio, fim);
    m_inicio = inicio;
    m_fim = fim;
    // A replacement of the period's journals that a kill left half-way is
    // finished first, so that the journal shown is the period's.
    if (const Status s = concluiTrocaPendente(state(), inicio, fim); !s)
        prompt().ioError(s.error());
    const QString caminho = state().caminhoTabela(m_nomeDiario);
    if (!QFileInfo::exists(caminho))
        return;

    posicionaAguarde();
    contagem0->show();
    contagem0->raise();
    auto carga = std::make_shared<Carga>(m_descricao.kind);
    carga->anterior = std::move(anterior);
    m_carga = carga;
    const quint64 geracao = ++m_geracao;
    const Situacao situacao = situacaoEscolhida();
    // The window stays painted and answers while the file is read; the
    // rows are shown when the read is done.
    m_leitor = std::thread([this, carga, caminho, situacao, geracao] {
        // Freeing a journal of millions of lines takes tens of
        // milliseconds: here, not on the window's thread.
        carga->anterior.reset();
        carga->status = carga->diario->load(caminho, situacao, &carga->cancelar);
        if (carga->cancelar)
            carga->diario.reset();
        QMetaObject::invokeMethod(
            this, [this, geracao] { cargaTerminou(geracao); }, Qt::QueuedConnection);
    });
}

void TT_revisao::paraCarga()
{
    // A read that is no longer wanted stops at its next piece; its result
    // is never shown.
    ++m_geracao;
    if (m_carga)
        m_carga->cancelar = true;
    if (m_leitor.joinable())
        m_leitor.join();
    m_carga.reset();
    contagem0->hide();
}

void TT_revisao::cargaTerminou(quint64 geracao)
{
    if (geracao != m_geracao || !m_carga)
        return;
    if (m_leitor.joinable())
        m_leitor.join();
    const std::shared_ptr<Carga> carga = std::move(m_carga);
    contagem0->hide();
    if (!carga->status.ok()) {
        prompt().ioError(carga->status.error());
    } else {
        m_modelo->setDiario(std::move(carga->diario));
        fimDaCarga();
    }
    emit cargaConcluida();
}

void TT_revisao::posicionaAguarde()
{
    const QRect area = consulta->geometry();
    contagem0->move(area.center() - QPoint(contagem0->width() / 2, contagem0->height() / 2));
}

void TT_revisao::resizeEvent(QResizeEvent *event)
{
    ChildForm::resizeEvent(event);
    posicionaAguarde();
}
