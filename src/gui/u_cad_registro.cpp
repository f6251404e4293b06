/*
 * A register window built wholly from a DescricaoCadastro. The grid shows an in-memory GridTable,
 * the panel fields come from the description, and the three buttons sit below. Leaving cod looks
 * the code up: an unknown code enables only Incluir, and a known one fills the panel and enables
 * Alterar and Excluir. Each button copies the table, applies its change, and finaliza writes the
 * file, restoring the copy if the write fails. The table is reloaded on each activation, and
 * nothing is stored while the last load failed.
 */
#include "u_cad_registro.h"

#include "CampoEdit.h"
#include "CharEdit.h"
#include "MolduraFixa.h"
#include "ValidadorCampo.h"
#include "enterfilter.h"
#include "fontes.h"
#include "gridmodel.h"
#include "prompt.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

// The table starts with the rule's header captions and kLinhasIniciaisCadastro rows.
TT_cad_registro::TT_cad_registro(const DescricaoCadastro &descricao, AppState &state,
                                 Prompt &prompt, QWidget *parent)
    : ChildForm(state, prompt, parent), m_descricao(descricao),
      m_tabela(descricao.regra->cabecalhos, kLinhasIniciaisCadastro)
{
    setObjectName(m_descricao.classe);
    setWindowTitle(m_descricao.titulo);
    setFont(arial(10));
    setFixedSize(m_descricao.cliente);

    consulta = new QTableView(this);
    consulta->setObjectName(QStringLiteral("consulta"));
    m_modelo = new GridTableModel(&m_tabela, this);
    m_modelo->setCentredColumns(m_descricao.centradas);
    configuraGrade(consulta, m_modelo, m_descricao.larguras);
    consulta->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    consulta->horizontalHeader()->setFont(arial(8, true));
    consulta->horizontalHeader()->setSectionsClickable(true);
    consulta->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    consulta->horizontalHeader()->setStretchLastSection(false);
    connect(consulta, &QTableView::doubleClicked, this, &TT_cad_registro::consultaDblClick);
    connect(consulta->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TT_cad_registro::consultaHeaderClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The description must hold a field named cod. cod is used below and in every handler.
    QWidget *editar = montaPainel();
    // Stretch factor 1 gives the grid all the height left over by the fixed-height panel and
    // button row.
    layout->addWidget(consulta, 1);
    layout->addWidget(editar);
    layout->addWidget(montaBotoes());

    // The panel, then the buttons, then the grid.
    QList<QWidget *> ordem = m_campos;
    ordem << incluir << alterar << excluir << consulta;
    // Each widget is linked to the next, so n widgets make n-1 links.
    for (int i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);

    // Enter moves on in the edit panel's fields only: on a button it
    // presses the button, on the grid it does nothing.
    EnterAvanca::instala(editar);
    // cod's focus-out is caught in eventFilter and runs the code lookup.
    cod->installEventFilter(this);
    // The window opens with every button disabled until a code is entered.
    limpaCampos();
}

QWidget *TT_cad_registro::montaPainel()
{
    auto *editar = new QWidget(this);
    editar->setObjectName(QStringLiteral("editar"));
    editar->setFixedHeight(m_descricao.alturaPainel);
    const QFont fonteCampo = arial(8);
    for (const CampoPainel &c : m_descricao.campos) {
        auto *rotulo = new QLabel(c.rotulo, editar);
        rotulo->setObjectName(QStringLiteral("lbl_") + c.nome);
        rotulo->setFont(fonteCampo);
        rotulo->setEnabled(false); // the captions are drawn in grey
        // Each caption sits 15 px above the top-left corner of its field.
        rotulo->move(c.lugar.x(), c.lugar.y() - 15);
        rotulo->adjustSize();

        QWidget *w = nullptr;
        if (c.tipo == CampoPainel::Lista) {
            // tipos is assigned only for a Lista field. incluirClick checks it before moving the
            // focus there.
            tipos = new QComboBox(editar);
            tipos->addItems(tiposGratuidade());
            // Index -1 means nothing is chosen. registroDoPainel stores that as an empty string.
            tipos->setCurrentIndex(-1);
            w = tipos;
        } else {
            QLineEdit *e;
            if (c.tipo == CampoPainel::Codigo) {
                // Digits only, typed or pasted: its own rule keeps out
                // everything a table file cannot hold as well.
                auto *t = new TTextEdit(editar);
                t->setTag(0);
                t->setMaxLength(c.tamanho);
                e = t;
            } else {
                e = new QLineEdit(editar);
                e->setMaxLength(c.tamanho);
                // The validator receives the field's upper-case flag.
                e->setValidator(new ValidadorCampo({.maiusculas = c.maiusculas}, e));
            }
            // Handlers reach cod directly, and reach the other fields by name through edit.
            if (c.nome == QLatin1String("cod"))
                cod = e;
            w = e;
        }
        w->setObjectName(c.nome);
        w->setFont(fonteCampo);
        w->setGeometry(c.lugar);
        m_campos.append(w);

        if (!c.prefixo.isEmpty()) {
            auto *prefixo = new QLabel(c.prefixo, editar);
            prefixo->setObjectName(QStringLiteral("prefixo_") + c.nome);
            prefixo->setFont(arial(10, true));
            prefixo->adjustSize();
            // The prefix sits 3 px left of the field and is centred on its height. Example: a 15
            // px label beside a 21 px field is placed 3 px below the field's top.
            prefixo->move(c.lugar.x() - prefixo->width() - 3,
                          c.lugar.y() + (c.lugar.height() - prefixo->height()) / 2);
        }
    }
    return editar;
}

QWidget *TT_cad_registro::montaBotoes()
{
    auto *botoes = new QWidget(this);
    botoes->setObjectName(QStringLiteral("botoes"));
    // 27 px holds the 23 px buttons plus 2 px margins above and below.
    botoes->setFixedHeight(27);
    auto *h = new QHBoxLayout(botoes);
    h->setContentsMargins(0, 2, 2, 2);
    h->setSpacing(0);
    // The stretch pushes the buttons to the right edge.
    h->addStretch(1);
    auto botao = [&](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, botoes);
        b->setObjectName(QLatin1String(nome));
        b->setFont(arial(8));
        b->setFixedSize(44, 23);
        // Enter on the focused button presses it, as Space does.
        b->setAutoDefault(true);
        h->addWidget(b);
        return b;
    };
    incluir = botao("incluir", QStringLiteral("&Incluir"));
    alterar = botao("alterar", QStringLiteral("&Alterar"));
    excluir = botao("excluir", QStringLiteral("&Excluir"));
    QPalette vermelho = excluir->palette();
    // Only the active and inactive states turn red, so the disabled button keeps its normal greyed
    // text.
    vermelho.setColor(QPalette::Active, QPalette::ButtonText, Qt::red);
    vermelho.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::red);
    excluir->setPalette(vermelho);
    connect(incluir, &QPushButton::clicked, this, &TT_cad_registro::incluirClick);
    connect(alterar, &QPushButton::clicked, this, &TT_cad_registro::alterarClick);
    connect(excluir, &QPushButton::clicked, this, &TT_cad_registro::excluirClick);
    return botoes;
}

QLineEdit *TT_cad_registro::edit(const QString &nome) const
{
    // Finds the field by object name through findChild, and gives null when no line edit has that
    // name.
    return findChild<QLineEdit *>(nome);
}

bool TT_cad_registro::eventFilter(QObject *obj, QEvent *event)
{
    // The filter does not consume the event, so the base filter still sees it.
    if (obj == cod && event->type() == QEvent::FocusOut &&
        mudancaDeControle(cod, static_cast<QFocusEvent *>(event)))
        codExit();
    return ChildForm::eventFilter(obj, event);
}

void TT_cad_registro::recarrega()
{
    // A message about an unreadable file must not bring a second load while
    // it is shown.
    if (m_carregando)
        return;
    m_carregando = true;
    const Result<LoadStatus> carga = carregaTabela(m_tabela, m_descricao.regra->arquivo, state());
    // Remembered so that tabelaLida can refuse to save a blank table.
    m_tabelaIlegivel = !carga;
    // The grid is refreshed before the error shows, so it reflects whatever the load left in the
    // table.
    m_modelo->refresh();
    if (!carga)
        prompt().ioError(carga.error());
    m_carregando = false;
}

void TT_cad_registro::formActivate()
{
    // Reloading on every activation brings in changes made to the file while another window was in
    // front.
    recarrega();
    // A new window starts with the focus in cod, whatever control the
    // frame would give it.
    if (m_primeiraAtivacao) {
        m_primeiraAtivacao = false;
        cod->setFocus(Qt::OtherFocusReason);
    }
}

void TT_cad_registro::limpaCampos()
{
    // Row 0 is the header, so 0 means no record is selected. localizaCodigo also uses 0 for a code
    // that was not found.
    m_linhaSelecionada = 0;
    m_codigoSelecionado.clear();
    for (QWidget *w : m_campos) {
        // cod is left alone, because codExit clears the panel while keeping the code just typed.
        if (w == cod)
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->clear();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            c->setCurrentIndex(-1);
    }
    incluir->setEnabled(false);
    alterar->setEnabled(false);
    excluir->setEnabled(false);
}

void TT_cad_registro::preencheDaLinha(int linha)
{
    for (const CampoPainel &c : m_descricao.campos) {
        if (c.nome == QLatin1String("cod"))
            continue;
        // linha is a table row, so the first record is row 1.
        const QString celula = m_tabela.cell(linha, c.coluna);
        if (c.tipo == CampoPainel::Lista)
            tipos->setCurrentIndex(indiceGratuidade(celula));
        else
            edit(c.nome)->setText(celula);
    }
}

QStringList TT_cad_registro::registroDoPainel() const
{
    QStringList r;
    // Starting with one empty string per column lets the fields fill their columns in any order.
    // Columns without a field stay empty.
    for (int i = 0; i < m_tabela.columnCount(); ++i)
        r.append(QString());
    for (const CampoPainel &c : m_descricao.campos) {
        if (c.tipo == CampoPainel::Lista)
            r[c.coluna] = tipos->currentIndex() < 0 ? QString() : tipos->currentText();
        else
            r[c.coluna] = edit(c.nome)->text();
    }
    return r;
}

void TT_cad_registro::codExit()
{
    limpaCampos();
    const QString codigo = cod->text();
    // A code that is blank after trimming leaves all three buttons disabled.
    if (aparaTexto(codigo).isEmpty())
        return;
    incluir->setEnabled(true);
    const int linha = localizaCodigo(m_tabela, codigo);
    // An unknown code leaves only Incluir enabled, for a new record.
    if (linha == 0)
        return;
    preencheDaLinha(linha);
    m_linhaSelecionada = linha;
    // The looked-up code is kept, so Alterar and Excluir act on that record even if cod is
    // retyped.
    m_codigoSelecionado = codigo;
    incluir->setEnabled(false);
    alterar->setEnabled(true);
    excluir->setEnabled(true);
}

void TT_cad_registro::consultaDblClick()
{
    limpaCampos();
    const QModelIndex atual = consulta->currentIndex();
    if (!atual.isValid())
        return;
    // Grid row r is table row r + 1, so double-clicking the first grid row reads table row 1.
    const QString codigo = m_tabela.cell(atual.row() + 1, 0);
    // Blank padding rows have no code and do nothing.
    if (codigo.isEmpty())
        return;
    cod->setText(codigo);
    codExit();
}

void TT_cad_registro::consultaHeaderClick(int coluna)
{
    ordenaLinhas(m_tabela, coluna);
    m_modelo->refresh();
}

bool TT_cad_registro::validaCampos()
{
    const RegraCadastro &regra = *m_descricao.regra;
    QLineEdit *pro = edit(QStringLiteral("pro"));
    QLineEdit *det = edit(QStringLiteral("det"));
    const FalhaCodigos falha =
        validaCodigos(m_tabela, regra, cod->text(), pro->text(), det->text());
    if (falha == FalhaCodigos::Nenhuma)
        return true;
    prompt().information(mensagemFalha(regra, falha));
    // Failures on the pro field send the focus there, and every other failure sends it to det.
    const bool noProdata =
        falha == FalhaCodigos::ProdataVazio || falha == FalhaCodigos::ProdataRepetido;
    (noProdata ? pro : det)->setFocus(Qt::OtherFocusReason);
    return false;
}

void TT_cad_registro::incluirClick()
{
    // saiDoCampo runs first, so the field's exit, such as a lookup that disables the button,
    // happens before anything is checked.
    if (!saiDoCampo(incluir) || !tabelaLida())
        return;
    if (m_descricao.regra->testaCodigos() && !validaCampos())
        return;
    if (const Status tipo = validaTipo(*m_descricao.regra, registroDoPainel()); !tipo) {
        prompt().information(tipo.error());
        if (tipos)
            tipos->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!confirmaOperacao(prompt(), QLatin1Char('I')))
        return;
    // The copy is taken before the change so that finaliza can restore it if the write fails.
    const GridTable antes = m_tabela;
    incluiRegistro(m_tabela, registroDoPainel());
    m_modelo->refresh();
    finaliza(antes);
}

void TT_cad_registro::alterarClick()
{
    if (!saiDoCampo(alterar) || !tabelaLida())
        return;
    if (m_descricao.regra->testaCodigos() && !validaCampos())
        return;
    const GridTable antes = m_tabela;
    // false means the selected code is no longer in the table.
    if (!alteraRegistro(m_tabela, m_codigoSelecionado, registroDoPainel())) {
        registroPerdido();
        return;
    }
    m_modelo->refresh();
    finaliza(antes);
}

void TT_cad_registro::excluirClick()
{
    if (!saiDoCampo(excluir) || !tabelaLida())
        return;
    if (!confirmaOperacao(prompt(), QLatin1Char('E')))
        return;
    const GridTable antes = m_tabela;
    if (!excluiRegistro(m_tabela, m_codigoSelecionado)) {
        registroPerdido();
        return;
    }
    m_modelo->refresh();
    finaliza(antes);
}

bool TT_cad_registro::tabelaLida()
{
    // After a file that could not be read the grid is blank: saving it would
    // replace every record on disk with the one being stored. The file is
    // read again first, and nothing is stored while it stays unreadable
    // (the load has just said why).
    if (m_tabelaIlegivel)
        recarrega();
    // True when the last load succeeded, or when the reload just done succeeded.
    return !m_tabelaIlegivel;
}

bool TT_cad_registro::saiDoCampo(QPushButton *botao)
{
    // A shortcut (Alt+I) presses the button without moving the focus. The
    // field being typed must run its exit first, as it does when the button
    // is clicked: a code is zero-filled, and a code typed into cod is looked
    // up, which may disable the button.
    QWidget *foco = focusWidget();
    // Moving the focus fires the focused field's exit. That exit may disable the button, so
    // isEnabled is read again after it.
    if (foco && foco != botao && botao->isEnabled())
        botao->setFocus(Qt::ShortcutFocusReason);
    return botao->isEnabled();
}

void TT_cad_registro::registroPerdido()
{
    // The file no longer holds the record that the lookup found (it was
    // changed outside this window): nothing is written.
    prompt().information(QStringLiteral("Registro não encontrado. Informe o código novamente."));
    limpaCampos();
    cod->setFocus(Qt::OtherFocusReason);
    cod->selectAll();
}

void TT_cad_registro::finaliza(const GridTable &antes)
{
    if (const Status s = gravaTabela(m_tabela, m_descricao.regra->arquivo, state()); !s) {
        // Restoring the copy keeps the grid matching the file that failed to change.
        m_tabela = antes;
        m_modelo->refresh();
        prompt().ioError(s.error());
        return;
    }
    limpaCampos();
    cod->clear();
    cod->setFocus(Qt::OtherFocusReason);
    // After a successful write the table is read back from the file.
    recarrega();
}

void TT_cad_registro::showEvent(QShowEvent *event)
{
    ChildForm::showEvent(event);
    // Runs after the base show handling, on every show.
    fixaMoldura(this);
}
