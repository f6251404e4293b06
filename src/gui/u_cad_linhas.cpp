#include "u_cad_linhas.h"

const DescricaoCadastro &TT_cad_linhas::descricaoLinhas()
{
    static const DescricaoCadastro d{QStringLiteral("TT_cad_linhas"),
                                     QStringLiteral("Linhas"),
                                     &regraLinhas(),
                                     QSize(564, 511),
                                     81,
                                     {50, 332, 80, 79},
                                     {0, 2, 3},
                                     {
                                         {QStringLiteral("cod"),
                                          QStringLiteral("Código"),
                                          CampoPainel::Texto,
                                          0,
                                          5,
                                          true,
                                          QRect(8, 19, 60, 21),
                                          {}},
                                         {QStringLiteral("pro"),
                                          QStringLiteral("Prodata"),
                                          CampoPainel::Codigo,
                                          2,
                                          5,
                                          false,
                                          QRect(80, 19, 80, 21),
                                          {}},
                                         {QStringLiteral("det"),
                                          QStringLiteral("DETRO"),
                                          CampoPainel::Codigo,
                                          3,
                                          9,
                                          false,
                                          QRect(172, 19, 80, 21),
                                          {}},
                                         {QStringLiteral("des"),
                                          QStringLiteral("Descrição"),
                                          CampoPainel::Texto,
                                          1,
                                          30,
                                          false,
                                          QRect(8, 57, 260, 21),
                                          {}},
                                     }};
    return d;
}

TT_cad_linhas::TT_cad_linhas(AppState &state, Prompt &prompt, QWidget *parent)
    : TT_cad_registro(descricaoLinhas(), state, prompt, parent)
{
}
