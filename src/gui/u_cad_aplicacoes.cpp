#include "u_cad_aplicacoes.h"

const DescricaoCadastro &TT_cad_aplicacoes::descricaoAplicacoes()
{
    static const DescricaoCadastro d{QStringLiteral("TT_cad_aplicacoes"),
                                     QStringLiteral("Aplicações"),
                                     &regraAplicacoes(),
                                     QSize(503, 585),
                                     81,
                                     {50, 301, 129},
                                     {0},
                                     {
                                         {QStringLiteral("cod"),
                                          QStringLiteral("Código"),
                                          CampoPainel::Texto,
                                          0,
                                          5,
                                          true,
                                          QRect(8, 19, 60, 21),
                                          {}},
                                         {QStringLiteral("des"),
                                          QStringLiteral("Descrição"),
                                          CampoPainel::Texto,
                                          1,
                                          30,
                                          false,
                                          QRect(80, 19, 260, 21),
                                          {}},
                                         {QStringLiteral("tipos"),
                                          QStringLiteral("Tipo"),
                                          CampoPainel::Lista,
                                          2,
                                          0,
                                          false,
                                          QRect(8, 57, 200, 21),
                                          {}},
                                     }};
    return d;
}

TT_cad_aplicacoes::TT_cad_aplicacoes(AppState &state, Prompt &prompt, QWidget *parent)
    : TT_cad_registro(descricaoAplicacoes(), state, prompt, parent)
{
}
