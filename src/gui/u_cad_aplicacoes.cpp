/*
 * Describes the applications register to the shared register window. It gives the rule, the client
 * size, the grid's column widths with column 0 centred, and three panel fields: an upper-case code
 * of up to 5 characters, a description of up to 30, and a type list for column 2. The description
 * is a function-local static, built once and handed out by reference.
 */
#include "u_cad_aplicacoes.h"

const DescricaoCadastro &TT_cad_aplicacoes::descricaoAplicacoes()
{
    static const DescricaoCadastro d{
        .classe = QStringLiteral("TT_cad_aplicacoes"),
        .titulo = QStringLiteral("Aplicações"),
        .regra = &regraAplicacoes(),
        .cliente = QSize(503, 585),
        .alturaPainel = 81,
        .larguras = {50, 301, 129},
        .centradas = {0},
        .campos =
            {
                {.nome = QStringLiteral("cod"),
                 .rotulo = QStringLiteral("Código"),
                 .tipo = CampoPainel::Texto,
                 .coluna = 0,
                 .tamanho = 5,
                 .maiusculas = true,
                 .lugar = QRect(8, 19, 60, 21)},
                {.nome = QStringLiteral("des"),
                 .rotulo = QStringLiteral("Descrição"),
                 .tipo = CampoPainel::Texto,
                 .coluna = 1,
                 .tamanho = 30,
                 .lugar = QRect(80, 19, 260, 21)},
                {.nome = QStringLiteral("tipos"),
                 .rotulo = QStringLiteral("Tipo"),
                 .tipo = CampoPainel::Lista,
                 .coluna = 2,
                 .lugar = QRect(8, 57, 200, 21)},
            },
    };
    return d;
}

TT_cad_aplicacoes::TT_cad_aplicacoes(AppState &state, Prompt &prompt, QWidget *parent)
    : TT_cad_registro(descricaoAplicacoes(), state, prompt, parent)
{
}
