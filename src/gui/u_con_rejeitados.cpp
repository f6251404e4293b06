/*
 * Sets up the rejected-records review as a plain TT_revisao over the rejected journal. It has
 * three columns, and only SEQ is centred. The constructor adds nothing to the top bar but a
 * stretch, and puts an empty status bar in the footer. It then calls concluiMontagem with no extra
 * controls. abre reaches the window through the main menu.
 */
#include "u_con_rejeitados.h"

#include "u_MenuPrinc.h"

#include <QStatusBar>
#include <QVBoxLayout>

namespace
{
DescricaoRevisao descricaoRejeitados()
{
    DescricaoRevisao d;
    d.classe = QStringLiteral("TT_con_rejeitados");
    d.titulo = QStringLiteral("Registros Rejeitados");
    d.kind = JournalKind::Rejected;
    d.cabecalhos = {QStringLiteral("ARQUIVO PRODATA"), QStringLiteral("SEQ"),
                    QStringLiteral("EVENTO")};
    // The widths follow the order of the three headers, so a header added above needs a width here
    // too.
    d.larguras = {478, 46, 228};
    d.centradas = {1};
    d.cliente = QSize(774, 560);
    return d;
}
} // namespace

TT_con_rejeitados::TT_con_rejeitados(AppState &state, Prompt &prompt, FontePeriodo fonte,
                                     QWidget *parent)
    : TT_revisao(descricaoRejeitados(), state, prompt, std::move(fonte), parent)
{
    barraSuperior()->addStretch(1);
    auto *sStatusBar1 = new QStatusBar(this);
    sStatusBar1->setObjectName(QStringLiteral("sStatusBar1"));
    sStatusBar1->setSizeGripEnabled(false);
    rodape()->addWidget(sStatusBar1);
    concluiMontagem({});
}

ChildForm *TT_con_rejeitados::abre(TMenuPrinc &menu)
{
    // The factory holds menu by reference and reads state, prompt and period from it only when it
    // runs.
    return menu.abreJanela(QStringLiteral("TT_con_rejeitados"), [&menu] {
        return new TT_con_rejeitados(menu.state(), menu.prompt(), periodoDaGeracao(menu));
    });
}
