/*
 * Describes the lines register to the shared register window. The panel lists its fields in the
 * order cod, pro, det, des, which is also the tab order. Each field's coluna maps it onto the
 * grid: pro goes to column 2, det to column 3 and des to column 1. pro and det are digit codes of
 * at most 5 and 9 characters. Columns 0, 2 and 3 are centred. The static is built once and
 * returned by reference.
 */
#include "u_cad_linhas.h"

const DescricaoCadastro &TT_cad_linhas::descricaoLinhas()
{
    static const DescricaoCadastro d{
        .classe = QStringLiteral("TT_cad_linhas"),
        .titulo = QStringLiteral("Linhas"),
        .regra = &regraLinhas(),
        .cliente = QSize(564, 511),
        .alturaPainel = 81,
        .larguras = {50, 332, 80, 79},
        .centradas = {0, 2, 3},
        .campos =
            {
                {.nome = QStringLiteral("cod"),
                 .rotulo = QStringLiteral("Código"),
                 .tipo = CampoPainel::Texto,
                 .coluna = 0,
                 .tamanho = 5,
                 .maiusculas = true,
                 .lugar = QRect(8, 19, 60, 21)},
                {.nome = QStringLiteral("pro"),
                 .rotulo = QStringLiteral("Prodata"),
                 .tipo = CampoPainel::Codigo,
                 .coluna = 2,
                 .tamanho = 5,
                 .lugar = QRect(80, 19, 80, 21)},
                {.nome = QStringLiteral("det"),
                 .rotulo = QStringLiteral("DETRO"),
                 .tipo = CampoPainel::Codigo,
                 .coluna = 3,
                 .tamanho = 9,
                 .lugar = QRect(172, 19, 80, 21)},
                {.nome = QStringLiteral("des"),
                 .rotulo = QStringLiteral("Descrição"),
                 .tipo = CampoPainel::Texto,
                 .coluna = 1,
                 .tamanho = 30,
                 .lugar = QRect(8, 57, 260, 21)},
            },
    };
    return d;
}

TT_cad_linhas::TT_cad_linhas(AppState &state, Prompt &prompt, QWidget *parent)
    : TT_cad_registro(descricaoLinhas(), state, prompt, parent)
{
}
