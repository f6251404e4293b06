/*
 * Describes the vehicles register for the shared register window. A single static description
 * holds the title, rule, client size, the four grid columns and the four edit-panel fields, and
 * the constructor passes it to TT_cad_registro, which builds and runs the whole window from it.
 */
#include "u_cad_veiculos.h"

const DescricaoCadastro &TT_cad_veiculos::descricaoVeiculos()
{
    // Built once, on the first call, and returned by reference. The register window keeps its own
    // copy in m_descricao, so nothing depends on this object after construction.
    static const DescricaoCadastro d{
        .classe = QStringLiteral("TT_cad_veiculos"),
        .titulo = QStringLiteral("Veículos"),
        .regra = &regraVeiculos(),
        .cliente = QSize(565, 511),
        .alturaPainel = 49,
        .larguras = {50, 332, 80, 80},
        .centradas = {0, 1, 2, 3},
        .campos =
            {
                {.nome = QStringLiteral("cod"),
                 .rotulo = QStringLiteral("Código"),
                 .tipo = CampoPainel::Texto,
                 .coluna = 0,
                 .tamanho = 8,
                 .maiusculas = true,
                 .lugar = QRect(8, 20, 72, 21)},
                {.nome = QStringLiteral("pla"),
                 .rotulo = QStringLiteral("Placa"),
                 .tipo = CampoPainel::Texto,
                 .coluna = 1,
                 .tamanho = 8,
                 .maiusculas = true,
                 .lugar = QRect(92, 20, 72, 21)},
                {.nome = QStringLiteral("pro"),
                 .rotulo = QStringLiteral("Prodata"),
                 .tipo = CampoPainel::Codigo,
                 .coluna = 2,
                 .tamanho = 10,
                 .lugar = QRect(176, 20, 90, 21)},
                // A plain edit: the DETRO vehicle code is stored as typed,
                // after a fixed "RJ" that is not part of it.
                {.nome = QStringLiteral("det"),
                 .rotulo = QStringLiteral("DETRO"),
                 .tipo = CampoPainel::Texto,
                 .coluna = 3,
                 .tamanho = 7,
                 .maiusculas = true,
                 .lugar = QRect(304, 20, 72, 21),
                 .prefixo = QStringLiteral("RJ")},
            },
    };
    return d;
}

// No setup of its own: every part of the window comes from the description.
TT_cad_veiculos::TT_cad_veiculos(AppState &state, Prompt &prompt, QWidget *parent)
    : TT_cad_registro(descricaoVeiculos(), state, prompt, parent)
{
}
