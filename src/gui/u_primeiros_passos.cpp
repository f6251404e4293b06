/*
 * Runs the first-run set-up as a frameless child window: a stack of five pages (welcome, general
 * parameters, lines, vehicles, final greeting) stepped through by the Voltar and Avançar buttons,
 * with Começar on the last page. The parameters page takes the operator from a roster loaded at
 * construction, a CNPJ in a masked field checked when the focus moves to another control, output
 * and input folders chosen through the shared folder picker, and an environment. Avançar leaves
 * the parameters page only after validaParametrosGerais accepts its fields. Começar writes the
 * answers with gravaConfiguracaoInicial, and only once that succeeds does closeEvent let the
 * window close.
 */
#include "u_primeiros_passos.h"

#include "CampoEdit.h"
#include "appstate.h"
#include "artwork.h"
#include "enterfilter.h"
#include "prompt.h"
#include "u_MenuPrinc.h"
#include "u_pastas.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// Entries of the operator roster shown at once in its open list.
constexpr int kLinhasVisiveisEmpresas = 15;

// Section heading: the label's own font at 14 points, bold, in the header's blue; the label is
// owned by parent.
QLabel *titulo(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(14);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #1e4682;"));
    return l;
}

// Body text at 11 points with word wrap; callers that put a paragraph on one line beside other
// widgets turn wrapping off again.
QLabel *paragrafo(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSize(11);
    l->setFont(f);
    return l;
}

// Sunken horizontal rule between groups of fields.
QFrame *traco(QWidget *parent)
{
    auto *t = new QFrame(parent);
    t->setFrameShape(QFrame::HLine);
    t->setFrameShadow(QFrame::Sunken);
    return t;
}
} // namespace

TT_primeiros_passos::TT_primeiros_passos(TMenuPrinc &menu, QWidget *parent)
    : ChildForm(menu.state(), menu.prompt(), parent), m_menu(menu)
{
    setObjectName(QStringLiteral("TT_primeiros_passos"));
    setWindowTitle(QStringLiteral("Primeiros Passos"));
    setFixedSize(917, 551);
    // The roster is loaded before the pages are built, because paginaParametros fills emp1 and
    // emp2 from m_empresas; loaded later, both lists would stay empty.
    m_empresas = carregaEmpresas(state().pastaSistema(), state().pastaDados());

    // Header: a picture and the title.
    auto *cabecalho = new QFrame(this);
    cabecalho->setObjectName(QStringLiteral("cabecalho"));
    cabecalho->setStyleSheet(QStringLiteral("#cabecalho { background: #1e4682; }"));
    auto *figura = new QLabel(cabecalho);
    figura->setPixmap(desenhaOnibus(QSize(96, 48), QColor(235, 240, 248)));
    auto *tituloCab = new QLabel(QStringLiteral("PRIMEIROS PASSOS..."), cabecalho);
    QFont ft = tituloCab->font();
    ft.setPointSize(20);
    ft.setBold(true);
    tituloCab->setFont(ft);
    tituloCab->setStyleSheet(QStringLiteral("color: white;"));
    auto *layCab = new QHBoxLayout(cabecalho);
    layCab->setContentsMargins(16, 8, 16, 8);
    layCab->addWidget(figura);
    layCab->addSpacing(12);
    layCab->addWidget(tituloCab, 1);

    paginas = new QStackedWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    // The order of these addWidget calls fixes the page indices: 0 welcome, 1 parameters, 2 lines,
    // 3 vehicles, 4 final. sSpeedButton4Click and paginasPageChanged test 1 and 4 directly, so
    // adding or moving a page means changing those numbers too.
    paginas->addWidget(paginaBoasVindas());
    paginas->addWidget(paginaParametros());
    paginas->addWidget(paginaTexto(
        QStringLiteral("> Cadastro de Linhas"),
        {QStringLiteral(
             "Tabela necessária para conversão dos códigos das linhas utilizadas na "
             "BILHETAGEM, para os códigos utilizados na geração do arquivo para o DETRO."),
         QStringLiteral("No Cadastro de Linhas, você encontrará opção para Incluir, Alterar, "
                        "Excluir ou Importar suas linhas."),
         QStringLiteral("Caso opte pela importação, atente para o formato do arquivo utilizado "
                        "para esse fim.")}));
    paginas->addWidget(paginaTexto(
        QStringLiteral("> Cadastro de Veículos"),
        {QStringLiteral(
             "Tabela necessária para conversão dos códigos dos veículos utilizadas na "
             "BILHETAGEM, para os códigos utilizados na geração do arquivo para o DETRO."),
         QStringLiteral("No Cadastro de Veículos, você encontrará opção para Incluir, Alterar, "
                        "Excluir ou Importar suas linhas."),
         QStringLiteral("Caso opte pela importação, atente para o formato do arquivo utilizado "
                        "para esse fim.")}));
    paginas->addWidget(paginaFinal());
    // Names the pages by position, from "Tela 1" to "Tela 5".
    for (int i = 0; i < paginas->count(); ++i)
        paginas->widget(i)->setObjectName(QStringLiteral("Tela %1").arg(i + 1));

    // Bottom panel: picture buttons that take no focus.
    auto *rodape = new QFrame(this);
    rodape->setFrameShape(QFrame::StyledPanel);
    voltar = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Voltar"),
                             rodape);
    voltar->setObjectName(QStringLiteral("voltar"));
    avancar = new QPushButton(style()->standardIcon(QStyle::SP_ArrowForward),
                              QStringLiteral("Avançar"), rodape);
    avancar->setObjectName(QStringLiteral("avancar"));
    // Right to left puts the forward arrow after the word, so the button reads in the direction it
    // moves.
    avancar->setLayoutDirection(Qt::RightToLeft);
    comecar = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton),
                              QStringLiteral("Começar"), rodape);
    comecar->setObjectName(QStringLiteral("comecar"));
    // With no focus, a click on a footer button leaves the focus in the field being edited.
    for (QPushButton *b : {voltar, avancar, comecar}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(110, 32);
    }
    auto *layRod = new QHBoxLayout(rodape);
    layRod->addWidget(voltar);
    layRod->addStretch(1);
    layRod->addWidget(comecar);
    layRod->addWidget(avancar);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(cabecalho);
    lay->addWidget(paginas, 1);
    lay->addWidget(rodape);

    connect(avancar, &QPushButton::clicked, this, &TT_primeiros_passos::sSpeedButton4Click);
    connect(voltar, &QPushButton::clicked, this, &TT_primeiros_passos::voltarClick);
    connect(comecar, &QPushButton::clicked, this, &TT_primeiros_passos::comecarClick);
    connect(paginas, &QStackedWidget::currentChanged, this,
            &TT_primeiros_passos::paginasPageChanged);

    EnterAvanca::instala(this);
    // emp3 exists by now, since paginaParametros ran above; the filter drives its exit check and
    // its cursor placement.
    emp3->installEventFilter(this);
    // The first page became current during the first addWidget, before currentChanged was
    // connected, so the buttons are set here for page 0: Voltar and Começar hidden, Avançar shown.
    paginasPageChanged();
    saidas->setText(state().pastaSistema());
}

Qt::WindowFlags TT_primeiros_passos::subWindowFlags() const
{
    // No border and no title-bar buttons: only finishing closes it.
    return Qt::SubWindow | Qt::FramelessWindowHint;
}

QWidget *TT_primeiros_passos::paginaBoasVindas()
{
    auto *p = new QWidget;
    auto *lay = new QVBoxLayout(p);
    lay->setContentsMargins(30, 20, 30, 10);

    // The product name in the first line is a flat button that opens the
    // about box; the spaces around it in the text leave it room.
    auto *linha1 = new QHBoxLayout;
    linha1->setSpacing(0);
    // Wrapping off keeps the text on one line around the product-name button; wrapped, the
    // sentence would break apart around it.
    auto *antes = paragrafo(QStringLiteral("Essa é a primeira vez que o Sistema "), p);
    antes->setWordWrap(false);
    linha1->addWidget(antes);
    sSpeedButton1 = new QPushButton(QStringLiteral("Tarvo Lite"), p);
    sSpeedButton1->setObjectName(QStringLiteral("sSpeedButton1"));
    sSpeedButton1->setFlat(true);
    sSpeedButton1->setCursor(Qt::PointingHandCursor);
    sSpeedButton1->setFocusPolicy(Qt::NoFocus);
    QFont fb = sSpeedButton1->font();
    fb.setPointSize(11);
    fb.setBold(true);
    sSpeedButton1->setFont(fb);
    sSpeedButton1->setStyleSheet(QStringLiteral("color: #1e4682; border: none; padding: 0 4px;"));
    connect(sSpeedButton1, &QPushButton::clicked, this, &TT_primeiros_passos::sSpeedButton1Click);
    linha1->addWidget(sSpeedButton1);
    auto *depois = paragrafo(QStringLiteral(" é executado."), p);
    depois->setWordWrap(false);
    linha1->addWidget(depois);
    linha1->addStretch(1);
    lay->addLayout(linha1);

    const QString resto = QStringLiteral(
        "Gostaríamos de passar algumas informações relevantes sobre a execução desse "
        "aplicativo.\n\n\nCriado para atender as exigências do Órgão Concessor, o "
        "objetivo é GERAR e TRANSMITIR arquivos de movimentação de passageiros usando "
        "como fonte de dados os arquivos da Bilhetagem Eletrônica (Prodata).\n\n\nO "
        "formato dos arquivos gerados, atendem as especificações fornecidas pelo "
        "DETRO. \n\n\nPara o pleno funcionamento desse programa, são necessárias "
        "algumas configurações básicas, a saber:");
    lay->addSpacing(12);
    lay->addWidget(paragrafo(resto, p));
    lay->addSpacing(16);
    lay->addWidget(titulo(QStringLiteral("Cadastros Básicos"), p));
    // The same three titles head the next three pages. fromUtf8 reads the accented characters in
    // these narrow literals correctly.
    for (const char *item :
         {"> Parâmetros Gerais", "> Cadastro de Linhas", "> Cadastro de Veículos"})
        lay->addWidget(paragrafo(QString::fromUtf8(item), p));
    lay->addStretch(1);
    return p;
}

QWidget *TT_primeiros_passos::paginaParametros()
{
    auto *p = new QWidget;
    auto *lay = new QVBoxLayout(p);
    lay->setContentsMargins(20, 16, 20, 10);
    lay->addWidget(titulo(QStringLiteral("> Parâmetros Gerais"), p));
    lay->addSpacing(10);

    const QString dicaEmpresa = QStringLiteral("Selecione a sua empresa da lista apresentada.");
    emp1 = new QComboBox(p);
    emp1->setObjectName(QStringLiteral("emp1"));
    emp2 = new QComboBox(p);
    emp2->setObjectName(QStringLiteral("emp2"));
    for (const Empresa &e : m_empresas) {
        emp1->addItem(e.codigo);
        emp2->addItem(e.nome);
    }
    // No entry is selected at the start, so respostas gives an empty code and name until the user
    // picks one.
    emp1->setCurrentIndex(-1);
    emp2->setCurrentIndex(-1);
    emp1->setToolTip(dicaEmpresa);
    emp2->setToolTip(dicaEmpresa);
    emp1->setMinimumWidth(80);
    emp2->setMinimumWidth(420);
    // The roster is long: its open list shows a screenful of entries and
    // scrolls, instead of growing to the screen's height as the platform
    // style lets a drop-down list do.
    for (QComboBox *c : {emp1, emp2}) {
        // The style sheet entry makes the list open as a scrolling list limited by
        // setMaxVisibleItems; without it the platform style may ignore that limit.
        c->setStyleSheet(QStringLiteral("combobox-popup: 0;"));
        c->setMaxVisibleItems(kLinhasVisiveisEmpresas);
    }
    // activated comes only from the user's choice and not from setCurrentIndex, so emp1Click and
    // emp2Click setting each other's index never loop.
    connect(emp1, &QComboBox::activated, this, &TT_primeiros_passos::emp1Click);
    connect(emp2, &QComboBox::activated, this, &TT_primeiros_passos::emp2Click);

    emp3 = new QLineEdit(p);
    emp3->setObjectName(QStringLiteral("emp3"));
    emp3->setInputMask(kMascaraCnpj);
    emp3->setMaxLength(18);
    emp3->setFixedWidth(160);

    saidas = new QLineEdit(p);
    saidas->setObjectName(QStringLiteral("saidas"));
    // Read-only: a folder gets into these fields only through recebePasta, after the picker's
    // check.
    saidas->setReadOnly(true);
    saidas->setToolTip(QStringLiteral(
        "Pasta de Saída\n\nPasta onde serão arquivados os arquivos textos gerados para\nenvio ao "
        "DETRO.\nCaso não seja definido, será arquivado juntos a este aplicativo."));
    sSpeedButton7 = new QToolButton(p);
    sSpeedButton7->setObjectName(QStringLiteral("sSpeedButton7"));
    sSpeedButton7->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    sSpeedButton7->setFocusPolicy(Qt::NoFocus);
    sSpeedButton7->setToolTip(
        QStringLiteral("Clique aqui para selecionar a pasta onde serão arquivado os arquivos "
                       "textos gerados para envio ao DETRO."));
    connect(sSpeedButton7, &QToolButton::clicked, this, &TT_primeiros_passos::sSpeedButton7Click);

    entradas = new QLineEdit(p);
    entradas->setObjectName(QStringLiteral("entradas"));
    entradas->setReadOnly(true);
    entradas->setToolTip(QStringLiteral(
        "Pasta de Entrdada\n\nPasta onde serão arquivados os arquivos de retorno do DETRO.\nCaso "
        "não seja definido, será arquivado juntos a este aplicativo."));
    sSpeedButton9 = new QToolButton(p);
    sSpeedButton9->setObjectName(QStringLiteral("sSpeedButton9"));
    sSpeedButton9->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    sSpeedButton9->setFocusPolicy(Qt::NoFocus);
    sSpeedButton9->setToolTip(QStringLiteral("Clique aqui para selecionar a pasta onde serão "
                                             "arquivado os arquivos de retorno do DETRO."));
    connect(sSpeedButton9, &QToolButton::clicked, this, &TT_primeiros_passos::sSpeedButton9Click);

    ambiente = new QComboBox(p);
    ambiente->setObjectName(QStringLiteral("ambiente"));
    ambiente->addItems({QStringLiteral("Detro"), QStringLiteral("Cliente Conecta")});
    // No environment is selected at first; validaParametrosGerais then receives index -1.
    ambiente->setCurrentIndex(-1);
    ambiente->setMinimumWidth(220);

    auto *form1 = new QFormLayout;
    auto *linhaEmp = new QHBoxLayout;
    linhaEmp->addWidget(emp1);
    linhaEmp->addWidget(emp2, 1);
    form1->addRow(QStringLiteral("Empresa:"), linhaEmp);
    form1->addRow(QStringLiteral("CNPJ:"), emp3);
    lay->addLayout(form1);

    traco1 = traco(p);
    traco1->setObjectName(QStringLiteral("traco1"));
    lay->addSpacing(8);
    lay->addWidget(traco1);
    lay->addSpacing(8);

    auto *form2 = new QFormLayout;
    auto *linhaSai = new QHBoxLayout;
    linhaSai->addWidget(saidas, 1);
    linhaSai->addWidget(sSpeedButton7);
    form2->addRow(QStringLiteral("Pasta de Saída:"), linhaSai);
    auto *linhaEnt = new QHBoxLayout;
    linhaEnt->addWidget(entradas, 1);
    linhaEnt->addWidget(sSpeedButton9);
    form2->addRow(QStringLiteral("Pasta de Entrada:"), linhaEnt);
    lay->addLayout(form2);

    lay->addSpacing(8);
    lay->addWidget(traco(p));
    lay->addSpacing(8);
    auto *form3 = new QFormLayout;
    form3->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form3->addRow(QStringLiteral("Ambiente da Empresa:"), ambiente);
    lay->addLayout(form3);
    lay->addStretch(1);

    // Enter and Tab go through the fields in this order.
    setTabOrder(emp1, emp2);
    setTabOrder(emp2, emp3);
    setTabOrder(emp3, ambiente);
    // Click focus only keeps the two read-only folder fields out of the Tab and Enter order set
    // above.
    for (QWidget *w : {static_cast<QWidget *>(saidas), static_cast<QWidget *>(entradas)})
        w->setFocusPolicy(Qt::ClickFocus);
    return p;
}

QWidget *TT_primeiros_passos::paginaTexto(const QString &tit, const QStringList &paragrafos)
{
    auto *p = new QWidget;
    auto *lay = new QVBoxLayout(p);
    lay->setContentsMargins(30, 20, 30, 10);
    lay->addWidget(titulo(tit, p));
    lay->addSpacing(12);
    // The paragraphs become one label, separated by a blank line.
    lay->addWidget(paragrafo(paragrafos.join(QStringLiteral("\n\n")), p));
    lay->addStretch(1);
    return p;
}

QWidget *TT_primeiros_passos::paginaFinal()
{
    auto *p = new QWidget;
    auto *lay = new QVBoxLayout(p);
    // The label starts empty; paginasPageChanged sets its text when page 4 is reached.
    bemvindo = new QLabel(p);
    bemvindo->setObjectName(QStringLiteral("bemvindo"));
    QFont f = bemvindo->font();
    f.setPointSize(40);
    f.setBold(true);
    bemvindo->setFont(f);
    bemvindo->setStyleSheet(QStringLiteral("color: #1e4682;"));
    lay->addWidget(bemvindo, 0, Qt::AlignCenter);
    return p;
}

int TT_primeiros_passos::paginaAtual() const
{
    return paginas->currentIndex();
}

void TT_primeiros_passos::sSpeedButton4Click()
{
    // The fields are checked only when leaving page 1; the other pages move on freely. On a
    // failure the message is shown and the page stays.
    if (paginas->currentIndex() == 1) {
        const Status pagina =
            validaParametrosGerais(saidas->text(), entradas->text(), ambiente->currentIndex());
        if (!pagina) {
            prompt().information(pagina.error());
            return;
        }
    }
    // Stops at page 4, the last; there Avançar is hidden as well.
    if (paginas->currentIndex() < 4)
        paginas->setCurrentIndex(paginas->currentIndex() + 1);
}

void TT_primeiros_passos::voltarClick()
{
    // Page 0 is the first; Voltar is hidden there anyway.
    if (paginas->currentIndex() > 0)
        paginas->setCurrentIndex(paginas->currentIndex() - 1);
}

void TT_primeiros_passos::paginasPageChanged()
{
    const int i = paginas->currentIndex();
    // Começar is hidden on every change and shown again only on page 4; Voltar shows from page 1
    // on, Avançar up to page 3.
    comecar->hide();
    voltar->setVisible(i > 0);
    avancar->setVisible(i < 4);
    if (i == 1)
        // Arriving on the fields, the first one takes the focus, so that
        // typing and Enter work without a click.
        emp1->setFocus(Qt::OtherFocusReason);
    if (i == 4) {
        bemvindo->setText(QStringLiteral("Bem-Vindo"));
        comecar->show();
    }
}

void TT_primeiros_passos::emp1Click(int index)
{
    // Both lists were filled in the same loop over m_empresas, so index i is the same operator's
    // code in emp1 and name in emp2.
    emp2->setCurrentIndex(index);
}

void TT_primeiros_passos::emp2Click(int index)
{
    emp1->setCurrentIndex(index);
}

QString TT_primeiros_passos::cnpjDigitos() const
{
    // text() drops the mask's blanks; the positions are in the shown text.
    return cnpjDaMascara(emp3->displayText());
}

void TT_primeiros_passos::emp3Exit()
{
    // Showing the message or moving the focus back can bring another focus-out here while this
    // check runs; the flag makes that inner call return at once.
    if (m_validandoCnpj)
        return;
    m_validandoCnpj = true;
    if (!validaCNPJ(cnpjDigitos())) {
        prompt().information(kMensagemCnpjInvalido);
        // An invalid number is emptied and the field takes the focus back for retyping.
        emp3->clear();
        emp3->setFocus(Qt::OtherFocusReason);
    }
    m_validandoCnpj = false;
}

bool TT_primeiros_passos::eventFilter(QObject *obj, QEvent *event)
{
    if (obj == emp3) {
        // Only a move to another control leaves the field: switching to
        // another program to copy the number, a context menu, or a click on
        // a folder button or an empty part of the page does not.
        if (event->type() == QEvent::FocusOut &&
            mudancaDeControle(emp3, static_cast<QFocusEvent *>(event)))
            emp3Exit();
        // A click past the digits typed so far would leave the cursor where
        // nothing can be typed: it goes to the first blank digit instead.
        if (event->type() == QEvent::MouseButtonRelease && !emp3->hasSelectedText()) {
            // For example, if the first blank digit is at position 5 and the click left the cursor
            // at 12, the cursor goes back to 5; a click at 3 stays where it is.
            const int vazio = primeiroDigitoVazio(emp3->displayText());
            if (emp3->cursorPosition() > vazio)
                emp3->setCursorPosition(vazio);
        }
    }
    // Nothing is consumed here: every event still goes on to ChildForm's filter.
    return ChildForm::eventFilter(obj, event);
}

void TT_primeiros_passos::abrePastas(QChar modo)
{
    // The mode stays in the shared state until the folder comes back: recebePasta reads it to pick
    // the field, 'A' for output and anything else for input.
    state().setModoRevisao(modo);
    // One picker serves the whole process; it keeps the folder last shown between openings.
    TT_pastas *pastas = TT_pastas::instancia(&m_menu);
    // A folder whose name the parameters file cannot hold is refused where
    // it is chosen, and the picker stays open for another choice.
    pastas->setConfere([assistente = QPointer<TT_primeiros_passos>(this)](const QString &pasta) {
        const Status s = validaPastaEscolhida(pasta);
        if (!s && assistente)
            assistente->prompt().information(s.error());
        return s.ok();
    });
    // The picker is shared, so receivers connected by earlier openings, of this window or another,
    // are cut off first; otherwise each opening would add one more call to recebePasta and other
    // windows would also get this folder.
    disconnect(pastas, &TT_pastas::pastaEscolhida, nullptr, nullptr);
    connect(pastas, &TT_pastas::pastaEscolhida, this, &TT_primeiros_passos::recebePasta);
    // open() shows the picker window-modal and returns at once; the choice arrives later through
    // pastaEscolhida.
    pastas->open();
}

// The folder goes into saidas when the picker was opened in mode 'A', otherwise into entradas.
void TT_primeiros_passos::recebePasta(const QString &pasta)
{
    (state().modoRevisao() == QLatin1Char('A') ? saidas : entradas)->setText(pasta);
}

void TT_primeiros_passos::sSpeedButton7Click()
{
    abrePastas(QLatin1Char('A'));
}

void TT_primeiros_passos::sSpeedButton9Click()
{
    abrePastas(QLatin1Char('B'));
}

void TT_primeiros_passos::sSpeedButton1Click()
{
    // The about box is opened by the main window.
    m_menu.S1Click();
}

void TT_primeiros_passos::formActivate()
{
    // On first showing and whenever it takes the focus back from another
    // child window (the about box), the output folder starts at the
    // program's folder.
    saidas->setText(state().pastaSistema());
}

RespostasAssistente TT_primeiros_passos::respostas() const
{
    RespostasAssistente r;
    // An empty choice, index -1, gives an empty string rather than any text the combo box holds.
    r.empresaCodigo = emp1->currentIndex() >= 0 ? emp1->currentText() : QString();
    r.empresaNome = emp2->currentIndex() >= 0 ? emp2->currentText() : QString();
    // The CNPJ is handed over as digits, taken from the masked field's shown text.
    r.cnpj = cnpjDigitos();
    r.pastaSaida = saidas->text();
    r.pastaEntrada = entradas->text();
    r.ambiente = ambiente->currentIndex();
    return r;
}

void TT_primeiros_passos::comecarClick()
{
    if (const Status gravado = gravaConfiguracaoInicial(respostas(), state()); !gravado) {
        prompt().ioError(gravado.error());
        return; // the set-up stays open
    }
    // Only after the configuration is written does the main window show its menus and run its
    // activation.
    m_menu.mostraMenus(true);
    m_menu.formActivate();
    // The flag is set before the close, because closeEvent refuses every close while it is false.
    m_terminado = true;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TT_primeiros_passos::closeEvent(QCloseEvent *event)
{
    // Only finishing closes the set-up.
    if (m_terminado)
        event->accept();
    else
        event->ignore();
}
