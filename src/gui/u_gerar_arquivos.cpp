#include "u_gerar_arquivos.h"

#include "Data.h"
#include "MolduraFixa.h"
#include "appstate.h"
#include "dailychart.h"
#include "enterfilter.h"
#include "folderbrowser.h"
#include "gridmodel.h"
#include "journals.h"
#include "prompt.h"
#include "review.h"
#include "threadprompt.h"
#include "u_MenuPrinc.h"
#include "u_con_aceitos.h"
#include "u_con_rejeitados.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <atomic>
#include <mutex>

namespace
{
QFont arial(int pontos, bool negrito = false)
{
    QFont f(QStringLiteral("Arial"), pontos);
    f.setBold(negrito);
    return f;
}

// How often the window shows how far the run has got.
constexpr int kIntervaloAndamento = 40;
// How often the run hands a copy of its summary to the window.
constexpr qint64 kIntervaloResumo = 100;

// The folder of the last run, for the next opening of the window.
QString &ultimaPasta()
{
    static QString pasta;
    return pasta;
}

const QString kTituloGrafico = QStringLiteral("Passageiros por dia");
} // namespace

// One run: its own copy of the state, the prompt that carries its messages
// to this window's thread, the worker thread, and what the worker publishes
// for the window's clock.
struct TT_gerar_arquivos::Execucao {
    QDate inicio, fim;
    std::unique_ptr<AppState> estado;
    std::unique_ptr<CrossThreadPrompt> prompt;
    std::unique_ptr<GenerationRun> run;
    std::thread trabalhador;
    ResultadoGeracao resultado; // written by the worker before it says it ended

    std::mutex mutex;
    quint64 versao = 0;
    int indice = -1;
    int total = 0;
    QString caminho;
    qint64 lidos = 0;
    qint64 tamanho = 0;
    GridTable resumo;
    bool resumoNovo = false;
    QElapsedTimer desdeResumo; // the worker's own

    // On the worker, with the mutex held: a copy of the summary now and
    // then (a copy per file of a tree of thousands would be waste).
    void publicaResumo()
    {
        if (desdeResumo.isValid() && desdeResumo.elapsed() < kIntervaloResumo)
            return;
        desdeResumo.start();
        resumo = run->resumo();
        resumoNovo = true;
    }
};

// The chart's counts read from a journal on disk, off the window's thread.
struct TT_gerar_arquivos::Contagem {
    std::atomic<bool> cancelar{false};
    QDate inicio, fim;
    QString caminho;
    Result<ContagemDiaria> resultado{ContagemDiaria()};
};

TT_gerar_arquivos::TT_gerar_arquivos(TMenuPrinc &menu, QWidget *parent)
    : ChildForm(menu.state(), menu.prompt(), parent), m_menu(menu),
      m_resumo(colunasResumo(), kLinhasResumo + 1)
{
    setObjectName(QStringLiteral("TT_gerar_arquivos"));
    setWindowTitle(QStringLiteral("Gerar Arquivos para o DETRO"));
    setFont(arial(9));
    setFixedSize(sizeHint());

    auto *gbPastas = new QGroupBox(QStringLiteral(" Pastas (Prodata) "), this);
    gbPastas->setObjectName(QStringLiteral("gbPastas"));
    m_pastas = new FolderBrowser(QStringLiteral("diretorio"), gbPastas);
    auto *layPastas = new QVBoxLayout(gbPastas);
    layPastas->setContentsMargins(6, 4, 6, 6);
    layPastas->addWidget(m_pastas);

    auto *gbPeriodo = new QGroupBox(QStringLiteral(" Período "), this);
    gbPeriodo->setObjectName(QStringLiteral("gbPeriodo"));
    dat1 = new TDataEdit(prompt(), gbPeriodo);
    dat1->setObjectName(QStringLiteral("dat1"));
    dat1->setTag(1);
    dat2 = new TDataEdit(prompt(), gbPeriodo);
    dat2->setObjectName(QStringLiteral("dat2"));
    dat2->setTag(1);
    auto *layPeriodo = new QGridLayout(gbPeriodo);
    layPeriodo->setContentsMargins(8, 4, 8, 6);
    layPeriodo->addWidget(new QLabel(QStringLiteral("Data Inicial:"), gbPeriodo), 0, 0);
    layPeriodo->addWidget(dat1, 0, 1);
    layPeriodo->addWidget(new QLabel(QStringLiteral("Data Final:"), gbPeriodo), 1, 0);
    layPeriodo->addWidget(dat2, 1, 1);
    layPeriodo->setColumnStretch(2, 1);
    connect(dat1, &TDataEdit::saiu, this, &TT_gerar_arquivos::dat1Exit);
    connect(dat2, &TDataEdit::saiu, this, &TT_gerar_arquivos::dat1Exit);

    consulta = new QTableView(this);
    consulta->setObjectName(QStringLiteral("consulta"));
    consulta->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    m_modelo = new GridTableModel(&m_resumo, this);
    m_modelo->setCentredColumns({0, 1, 2, 3, 4});
    configuraGrade(consulta, m_modelo, {104, 92, 92, 104, 84});
    consulta->horizontalHeader()->setFont(arial(8, true));
    consulta->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    consulta->horizontalHeader()->setStretchLastSection(false);
    consulta->verticalHeader()->setDefaultSectionSize(19);

    m_grafico = new DailyChart(this);
    m_grafico->setObjectName(QStringLiteral("porDia"));

    abas = new QTabWidget(this);
    abas->setObjectName(QStringLiteral("abas"));
    abas->addTab(consulta, QStringLiteral("Resumo"));
    abas->addTab(m_grafico, kTituloGrafico);

    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setEnabled(false);
        return b;
    };
    Processar = botao("Processar", QStringLiteral("&Processar"));
    btn_aceitos = botao("btn_aceitos", QStringLiteral("Registros Aceitos"));
    btn_rejeitados = botao("btn_rejeitados", QStringLiteral("Registros Rejeitados"));
    connect(Processar, &QPushButton::clicked, this, &TT_gerar_arquivos::processarClick);
    connect(btn_aceitos, &QPushButton::clicked, this, &TT_gerar_arquivos::btn_aceitosClick);
    connect(btn_rejeitados, &QPushButton::clicked, this, &TT_gerar_arquivos::btn_rejeitadosClick);
    auto *botoes = new QHBoxLayout;
    botoes->setSpacing(8);
    botoes->addWidget(Processar);
    botoes->addWidget(btn_aceitos);
    botoes->addWidget(btn_rejeitados);
    botoes->addStretch(1);

    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status->setFixedHeight(20);
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    status1 = new QProgressBar(this);
    status1->setObjectName(QStringLiteral("status1"));
    status1->setTextVisible(false);
    status1->setFixedHeight(16);
    status1->setRange(0, 1);
    status1->setValue(0);
    parar = new QPushButton(QStringLiteral("Parar"), this);
    parar->setObjectName(QStringLiteral("parar"));
    parar->setFixedHeight(20);
    parar->hide();
    connect(parar, &QPushButton::clicked, this, &TT_gerar_arquivos::pararClick);
    // The same height with Parar shown or not: nothing above moves.
    auto *linhaProgresso = new QWidget(this);
    linhaProgresso->setFixedHeight(22);
    auto *rodape = new QHBoxLayout(linhaProgresso);
    rodape->setContentsMargins(0, 0, 0, 0);
    rodape->setSpacing(6);
    rodape->addWidget(status1, 1);
    rodape->addWidget(parar);

    auto *grade = new QGridLayout(this);
    grade->setContentsMargins(8, 8, 8, 6);
    grade->setHorizontalSpacing(8);
    grade->setVerticalSpacing(6);
    grade->addWidget(gbPastas, 0, 0);
    grade->addWidget(abas, 0, 1);
    grade->addWidget(gbPeriodo, 1, 0);
    grade->addLayout(botoes, 1, 1, Qt::AlignVCenter);
    grade->addWidget(status, 2, 0, 1, 2);
    grade->addWidget(linhaProgresso, 3, 0, 1, 2);
    grade->setColumnMinimumWidth(0, 250);
    grade->setColumnStretch(1, 1);
    grade->setRowStretch(0, 1);
    gbPastas->setFixedWidth(250);

    m_relogio = new QTimer(this);
    m_relogio->setInterval(kIntervaloAndamento);
    connect(m_relogio, &QTimer::timeout, this, &TT_gerar_arquivos::mostraAndamento);

    setTabOrder(m_pastas->drive(), m_pastas->arvore());
    setTabOrder(m_pastas->arvore(), dat1);
    setTabOrder(dat1, dat2);
    setTabOrder(dat2, Processar);
    setTabOrder(Processar, btn_aceitos);
    setTabOrder(btn_aceitos, btn_rejeitados);
    setTabOrder(btn_rejeitados, abas);
    // Enter in a date field moves on to the next control.
    EnterAvanca::instala(dat1);
    EnterAvanca::instala(dat2);

    m_pastas->setPastaAtual(ultimaPasta().isEmpty() ? QDir::currentPath() : ultimaPasta());
    m_grafico->mostraAviso(QStringLiteral("Informe o período para ver os passageiros por dia."));
}

TT_gerar_arquivos::~TT_gerar_arquivos()
{
    if (m_execucao) {
        // Never destroyed under a running run: it stops at its next file (or
        // block of lines), drops its new journals, and is waited for. A
        // message it waits on is answered as Cancel.
        m_execucao->run->pedeParada();
        m_execucao->prompt->encerra();
        if (m_execucao->trabalhador.joinable())
            m_execucao->trabalhador.join();
        m_execucao.reset();
    }
    paraContagem();
}

ChildForm *TT_gerar_arquivos::abre(TMenuPrinc &menu)
{
    return menu.abreJanela(QStringLiteral("TT_gerar_arquivos"),
                           [&menu] { return new TT_gerar_arquivos(menu); });
}

QString TT_gerar_arquivos::dat1Texto() const
{
    return dat1->texto();
}

QString TT_gerar_arquivos::dat2Texto() const
{
    return dat2->texto();
}

QString TT_gerar_arquivos::pastaOrigem() const
{
    return m_pastas->pastaAtual();
}

void TT_gerar_arquivos::setPastaOrigem(const QString &pasta)
{
    m_pastas->setPastaAtual(pasta);
}

QDate TT_gerar_arquivos::dataInicial() const
{
    return leDataRevisao(dat1->texto());
}

QDate TT_gerar_arquivos::dataFinal() const
{
    return leDataRevisao(dat2->texto());
}

void TT_gerar_arquivos::showEvent(QShowEvent *event)
{
    ChildForm::showEvent(event);
    fixaMoldura(this);
}

void TT_gerar_arquivos::dat1Exit()
{
    // Locking the fields under a run takes their focus: that is no exit.
    if (emAndamento())
        return;
    Processar->setEnabled(false);
    btn_aceitos->setEnabled(false);
    btn_rejeitados->setEnabled(false);
    const QDate inicio = dataInicial();
    const QDate fim = dataFinal();
    if (inicio.isValid() && fim.isValid()) {
        Processar->setEnabled(true);
        // A replacement of the journals that a kill left half-way is
        // finished before they are looked at.
        if (const Status s = concluiTrocaPendente(state(), inicio, fim); !s)
            prompt().ioError(s.error());
        btn_aceitos->setEnabled(existeDiarioAceitos(state(), inicio, fim));
        btn_rejeitados->setEnabled(existeDiarioRejeitados(state(), inicio, fim));
    }
    atualizaGrafico(inicio, fim);
}

void TT_gerar_arquivos::processarClick()
{
    if (emAndamento())
        return;
    const QDate inicio = dataInicial();
    const QDate fim = dataFinal();
    if (!inicio.isValid() || !fim.isValid())
        return;
    // The question guards the period's journals: asked when the buttons
    // show them, and also when they appeared on disk since (another
    // program, or a run that ended on a fatal record).
    (void)concluiTrocaPendente(state(), inicio, fim);
    const bool gerado = btn_aceitos->isEnabled() || btn_rejeitados->isEnabled() ||
                        periodoGerado(state(), inicio, fim);
    if (gerado && !prompt().question(kPerguntaReprocessar))
        return;

    auto ex = std::make_shared<Execucao>();
    ex->inicio = inicio;
    ex->fim = fim;
    // The run reads its own copy of the state: the main window reloads the
    // parameters each time it becomes active, on this thread.
    ex->estado = std::make_unique<AppState>(state());
    ex->prompt = std::make_unique<CrossThreadPrompt>(prompt(), this);
    ex->run = std::make_unique<GenerationRun>(*ex->estado, *ex->prompt);
    ex->run->setPeriodo(inicio, fim);
    ex->run->setPastaOrigem(pastaOrigem());
    ultimaPasta() = pastaOrigem();
    Execucao *e = ex.get();
    ex->run->setProgresso([e](int indice, int total, const QString &caminho) {
        std::lock_guard trava(e->mutex);
        e->indice = indice;
        e->total = total;
        e->caminho = caminho;
        e->lidos = e->tamanho = 0;
        e->publicaResumo();
        ++e->versao;
    });
    ex->run->setProgressoLeitura([e](qint64 lidos, qint64 tamanho) {
        std::lock_guard trava(e->mutex);
        e->lidos = lidos;
        e->tamanho = tamanho;
        e->publicaResumo();
        ++e->versao;
    });

    m_execucao = ex;
    m_fecharAoTerminar = false;
    travaControles(true);
    m_resumo.reset(kLinhasResumo + 1);
    m_modelo->refresh();
    paraContagem();
    m_fonteGrafico = Fonte();
    m_grafico->mostraAviso(QStringLiteral("Processando... o gráfico aparece ao fim."));
    marcaAba();
    status->clear();
    status->setToolTip(QString());
    status1->setRange(0, 1);
    status1->setValue(0);
    m_relogio->start();
    ex->trabalhador = std::thread([this, e] {
        e->resultado = e->run->executa();
        QMetaObject::invokeMethod(
            this, [this] { terminaRun(); }, Qt::QueuedConnection);
    });
}

void TT_gerar_arquivos::travaControles(bool rodando)
{
    for (QWidget *w : std::initializer_list<QWidget *>{dat1, dat2, m_pastas})
        w->setEnabled(!rodando);
    Processar->setEnabled(!rodando && dataInicial().isValid() && dataFinal().isValid());
    parar->setText(QStringLiteral("Parar"));
    parar->setEnabled(rodando);
    parar->setVisible(rodando);
}

void TT_gerar_arquivos::mostraAndamento()
{
    const std::shared_ptr<Execucao> ex = m_execucao;
    if (!ex)
        return;
    int indice, total;
    qint64 lidos, tamanho;
    QString caminho;
    bool resumoNovo;
    {
        std::lock_guard trava(ex->mutex);
        indice = ex->indice;
        total = ex->total;
        lidos = ex->lidos;
        tamanho = ex->tamanho;
        caminho = ex->caminho;
        resumoNovo = ex->resumoNovo;
        if (resumoNovo) {
            m_resumo = ex->resumo;
            ex->resumoNovo = false;
        }
    }
    if (resumoNovo)
        m_modelo->refresh();
    // Files handled so far; inside a large file, the share of it read.
    const int partes = total <= 100000 ? 1000 : 1;
    const int maximo = std::max(total * partes, 1);
    int valor = 0;
    if (indice >= 0)
        valor = indice * partes + (tamanho > 0 ? int(lidos * partes / tamanho) : 0);
    if (status1->maximum() != maximo)
        status1->setRange(0, maximo);
    status1->setValue(std::min(valor, maximo));
    const QString texto = QDir::toNativeSeparators(caminho);
    if (status->toolTip() != texto) {
        status->setToolTip(texto);
        status->setText(
            status->fontMetrics().elidedText(texto, Qt::ElideMiddle, status->width() - 8));
    }
    emit andamento();
}

void TT_gerar_arquivos::pararClick()
{
    if (!m_execucao)
        return;
    m_execucao->run->pedeParada();
    parar->setEnabled(false);
    parar->setText(QStringLiteral("Parando..."));
}

bool TT_gerar_arquivos::perguntaParada()
{
    if (!m_execucao)
        return false;
    const QString texto =
        QStringLiteral("O período %1 está sendo gerado.\nDeseja interromper o processamento?")
            .arg(textoPeriodo(m_execucao->inicio, m_execucao->fim));
    if (!prompt().question(texto))
        return false;
    // The run may have ended while the question waited.
    pararClick();
    return true;
}

void TT_gerar_arquivos::terminaRun()
{
    const std::shared_ptr<Execucao> ex = m_execucao;
    if (!ex)
        return;
    if (ex->trabalhador.joinable())
        ex->trabalhador.join();
    m_relogio->stop();
    mostraAndamento();
    ex->prompt->encerra();
    const ResultadoGeracao res = std::move(ex->resultado);
    m_execucao.reset();
    travaControles(false);
    m_resumo = res.resumo;
    m_modelo->refresh();

    switch (res.fim) {
    case FimGeracao::Sucesso:
        status1->setValue(status1->maximum());
        graficoDoResumo(ex->inicio, ex->fim);
        prompt().information(kMsgSucesso);
        dat1Exit();
        break;
    case FimGeracao::ErroFatal:
        // Its message was shown as it occurred. The journals hold what was
        // written before it; the buttons stay as they were.
        graficoDoResumo(ex->inicio, ex->fim);
        break;
    case FimGeracao::FalhaLeitura:
        graficoDoResumo(ex->inicio, ex->fim);
        prompt().ioError(res.erro);
        dat1Exit();
        break;
    case FimGeracao::FalhaDiario:
    case FimGeracao::FalhaOrigem:
        prompt().ioError(res.erro);
        dat1Exit();
        break;
    case FimGeracao::PeriodoEmUso:
        prompt().information(res.erro);
        dat1Exit();
        break;
    case FimGeracao::Interrompida:
        prompt().information(kMsgInterrompido);
        dat1Exit();
        break;
    case FimGeracao::Recusada:
        break;
    }
    emit processoConcluido(res.fim);
    if (m_fecharAoTerminar && !emAndamento()) {
        m_fecharAoTerminar = false;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    }
}

bool TT_gerar_arquivos::liberaSaida()
{
    if (!emAndamento())
        return true;
    perguntaParada();
    return false;
}

void TT_gerar_arquivos::closeEvent(QCloseEvent *event)
{
    if (emAndamento()) {
        // Never closed under a run: the user stops it first; the window
        // then closes once the run has ended.
        const bool parou = perguntaParada();
        if (emAndamento() || !parou) {
            m_fecharAoTerminar = parou;
            event->ignore();
            return;
        }
    }
    paraContagem();
    ChildForm::closeEvent(event);
}

void TT_gerar_arquivos::btn_aceitosClick()
{
    abreRevisao(true);
}

void TT_gerar_arquivos::btn_rejeitadosClick()
{
    abreRevisao(false);
}

void TT_gerar_arquivos::abreRevisao(bool aceitos)
{
    // Mode "A": the review window takes the period from this window.
    state().setModoRevisao(QLatin1Char('A'));
    if (aceitos)
        TT_con_aceitos::abre(m_menu);
    else
        TT_con_rejeitados::abre(m_menu);
}

// ---- the chart ----------------------------------------------------------

TT_gerar_arquivos::Fonte TT_gerar_arquivos::fonteDoDisco(QDate inicio, QDate fim) const
{
    Fonte f;
    f.inicio = inicio;
    f.fim = fim;
    const QFileInfo info(state().caminhoTabela(nomeDiarioAceitos(inicio, fim)));
    f.existe = info.isFile();
    if (f.existe) {
        f.tamanho = info.size();
        f.modificado = info.lastModified();
    }
    return f;
}

void TT_gerar_arquivos::atualizaGrafico(QDate inicio, QDate fim)
{
    if (!inicio.isValid() || !fim.isValid()) {
        paraContagem();
        m_fonteGrafico = Fonte();
        m_grafico->mostraAviso(
            QStringLiteral("Informe o período para ver os passageiros por dia."));
        marcaAba();
        emit graficoAtualizado();
        return;
    }
    // The journal as the chart last counted it (or is counting it): nothing
    // to do.
    const Fonte fonte = fonteDoDisco(inicio, fim);
    if (fonte == m_fonteGrafico)
        return;
    paraContagem();
    m_fonteGrafico = fonte;
    if (!fonte.existe) {
        m_grafico->mostraAviso(
            QStringLiteral("Período ainda não gerado: o gráfico aparece ao fim do processamento."));
        marcaAba();
        emit graficoAtualizado();
        return;
    }
    m_grafico->mostraAviso(QStringLiteral("Contando os passageiros por dia..."));
    marcaAba();
    auto contagem = std::make_shared<Contagem>();
    contagem->inicio = inicio;
    contagem->fim = fim;
    contagem->caminho = state().caminhoTabela(nomeDiarioAceitos(inicio, fim));
    m_contagem = contagem;
    const quint64 geracao = ++m_geracaoContagem;
    // A journal of millions of lines takes a while: the window stays live.
    m_contador = std::thread([this, contagem, geracao] {
        contagem->resultado = contaDiarioAceitos(contagem->caminho, &contagem->cancelar);
        QMetaObject::invokeMethod(
            this, [this, geracao] { contagemTerminou(geracao); }, Qt::QueuedConnection);
    });
}

void TT_gerar_arquivos::contagemTerminou(quint64 geracao)
{
    if (geracao != m_geracaoContagem || !m_contagem)
        return;
    if (m_contador.joinable())
        m_contador.join();
    const std::shared_ptr<Contagem> contagem = std::move(m_contagem);
    if (!contagem->resultado)
        m_grafico->mostraAviso(contagem->resultado.error());
    else
        m_grafico->mostra(graficoDoPeriodo(*contagem->resultado, contagem->inicio, contagem->fim));
    marcaAba();
    emit graficoAtualizado();
}

void TT_gerar_arquivos::paraContagem()
{
    // A count no longer wanted stops at its next block; its result is never
    // shown.
    ++m_geracaoContagem;
    if (m_contagem)
        m_contagem->cancelar = true;
    if (m_contador.joinable())
        m_contador.join();
    m_contagem.reset();
}

void TT_gerar_arquivos::graficoDoResumo(QDate inicio, QDate fim)
{
    paraContagem();
    m_grafico->mostra(graficoDoPeriodo(contagemDoResumo(m_resumo), inicio, fim));
    // The journal on disk holds what the summary counted.
    m_fonteGrafico = fonteDoDisco(inicio, fim);
    marcaAba();
    emit graficoAtualizado();
}

void TT_gerar_arquivos::marcaAba()
{
    // A day without or with few passengers is seen from the summary too.
    const bool destaque = m_grafico->temDestaque();
    const int aba = abas->indexOf(m_grafico);
    abas->setTabIcon(aba, destaque ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
    abas->setTabToolTip(aba,
                        destaque ? DailyChart::textoDestaques(m_grafico->grafico()) : QString());
}
