/*
 * Builds a modal dialog that shows one accepted record: date, line, vehicle, card, application and
 * status. recebeRegistro copies grid cells into the editors and stores the line, vehicle and
 * application codes in three hidden labels. The first showEvent then runs formActivate, which
 * loads each register into one shared GridTable and fills the matching list, selecting the item
 * built from the stored code. So recebeRegistro has to come before exec. The Atualizar button
 * stays disabled, which leaves the dialog read-only in effect.
 */
#include "u_edita_aceitos.h"

#include "Data.h"
#include "enterfilter.h"
#include "fontes.h"
#include "prompt.h"
#include "review.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// This one table is reused for all three registers, and it is cleared before each load.
TT_edita_aceitos::TT_edita_aceitos(AppState &state, Prompt &prompt, QWidget *parent)
    : QDialog(parent), m_state(state), m_prompt(prompt),
      consulta({QStringLiteral("CÓDIGO"), QStringLiteral("PLACA"), QStringLiteral("PRODATA"),
                QStringLiteral("DETRO")},
               kLinhasIniciaisRevisao)
{
    setObjectName(QStringLiteral("TT_edita_aceitos"));
    setWindowTitle(QStringLiteral("Registro"));
    setFont(arial(9));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(2);
    // Each field is a grey caption named "lbl_" plus the field name, above its left-aligned
    // control, with a 4-pixel gap after it.
    auto campo = [&](const char *nome, const QString &rotulo, QWidget *w) {
        auto *l = new QLabel(rotulo, this);
        l->setObjectName(QStringLiteral("lbl_") + QLatin1String(nome));
        l->setEnabled(false); // the captions are drawn in grey
        layout->addWidget(l);
        w->setObjectName(QLatin1String(nome));
        layout->addWidget(w, 0, Qt::AlignLeft);
        layout->addSpacing(4);
    };

    dat = new TDataEdit(prompt, this);
    dat->setTag(0);
    campo("dat", QStringLiteral("Data"), dat);
    lin = lista(340);
    campo("lin", QStringLiteral("Linha"), lin);
    vei = lista(340);
    campo("vei", QStringLiteral("Veículo"), vei);
    car = new QLineEdit(this);
    car->setFixedWidth(160);
    campo("car", QStringLiteral("Cartão"), car);
    apl = lista(340);
    campo("apl", QStringLiteral("Aplicação"), apl);
    sta = new QComboBox(this);
    sta->addItems(itensStatusRegistro());
    // With index -1 no status is shown until recebeRegistro picks one.
    sta->setCurrentIndex(-1);
    sta->setFixedWidth(180);
    campo("sta", QStringLiteral("Status"), sta);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    alterar = new QPushButton(QStringLiteral("&Atualizar"), this);
    alterar->setObjectName(QStringLiteral("alterar"));
    // Nothing of the dialog is ever stored.
    alterar->setEnabled(false);
    alterar->setAutoDefault(false);
    botoes->addWidget(alterar);
    layout->addSpacing(6);
    layout->addLayout(botoes);

    // These labels are never shown. They carry the record's codes from recebeRegistro to
    // formActivate, where they choose the list items.
    auto oculto = [&](const char *nome) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(nome));
        l->hide();
        return l;
    };
    lin0 = oculto("lin0");
    vei0 = oculto("vei0");
    apl0 = oculto("apl0");

    QWidget *ordem[] = {dat, lin, vei, car, apl, sta};
    // The loop stops one short of the end, so the six widgets get five links, each to its
    // successor.
    for (size_t i = 0; i + 1 < std::size(ordem); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
    EnterAvanca::instala(this);
}

QComboBox *TT_edita_aceitos::lista(int largura)
{
    auto *c = new QComboBox(this);
    c->setEditable(false);
    c->setFixedWidth(largura);
    // The codes of the items line up in a fixed-pitch font.
    c->setFont(QFont(QStringLiteral("Courier New"), 9));
    return c;
}

void TT_edita_aceitos::recebeRegistro(const QStringList &colunas)
{
    // The cell indexes are those of the accepted grid: 1 reply status, 2 date, 3 line, 4 vehicle,
    // 5 card, 6 application. value() gives an empty string for a missing cell, so a short row
    // leaves fields blank rather than failing.
    dat->setTexto(colunas.value(2));
    car->setText(colunas.value(5));
    lin0->setText(colunas.value(3));
    vei0->setText(colunas.value(4));
    apl0->setText(colunas.value(6));
    sta->setCurrentIndex(statusDaResposta(colunas.value(1)));
}

void TT_edita_aceitos::formActivate()
{
    // Filled once: coming back from a message shown over the dialog must
    // neither repeat the items nor undo the user's choices.
    if (m_preenchido)
        return;
    m_preenchido = true;
    // Binds each register file to its list, its builder and the hidden label that holds the
    // record's code.
    struct Passo {
        const QString &arquivo;
        QComboBox *lista;
        ListaCadastro (*monta)(const GridTable &, const QString &);
        QLabel *codigo;
    };
    const Passo passos[] = {{kArquivoLinhas, lin, listaLinhas, lin0},
                            {kArquivoVeiculos, vei, listaVeiculos, vei0},
                            {kArquivoAplicacoes, apl, listaAplicacoes, apl0}};
    for (const Passo &p : passos) {
        // Cleared so that rows of the previous register do not carry into this one.
        consulta.clearData();
        // A register that cannot be read gives an empty list, as a missing
        // one does; the user is told why.
        if (const auto carga = carregaTabela(consulta, p.arquivo, m_state); !carga)
            m_prompt.ioError(carga.error());
        // The builder gets the loaded table and the stored code, and returns the items together
        // with the index to select.
        const ListaCadastro l = p.monta(consulta, p.codigo->text());
        p.lista->clear();
        p.lista->addItems(l.itens);
        p.lista->setCurrentIndex(l.selecionado);
    }
}

void TT_edita_aceitos::showEvent(QShowEvent *event)
{
    // The base runs first, and then the lists are filled. The m_preenchido guard makes every show
    // after the first a no-op.
    QDialog::showEvent(event);
    formActivate();
}
