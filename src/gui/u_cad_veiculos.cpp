#include "u_cad_veiculos.h"

const DescricaoCadastro &TT_cad_veiculos::descricaoVeiculos()
{
    static const DescricaoCadastro d{
        QStringLiteral("TT_cad_veiculos"),
        QStringLiteral("Veículos"),
        &regraVeiculos(),
        QSize(565, 511),
        49,
        {50, 332, 80, 80},
        {0, 1, 2, 3},
        {
            {QStringLiteral("cod"),
             QStringLiteral("Código"),
             CampoPainel::Texto,
             0,
             8,
             true,
             QRect(8, 20, 72, 21),
             {}},
            {QStringLiteral("pla"),
             QStringLiteral("Placa"),
             CampoPainel::Texto,
             1,
             8,
             true,
             QRect(92, 20, 72, 21),
             {}},
            {QStringLiteral("pro"),
             QStringLiteral("Prodata"),
             CampoPainel::Codigo,
             2,
             10,
             false,
             QRect(176, 20, 90, 21),
             {}},
            {QStringLiteral("det"), QStringLiteral("DETRO"), CampoPainel::Texto, 3, 7, true,
             QRect(304, 20, 72, 21), QStringLiteral("RJ")},
        }};
    return d;
}

TT_cad_veiculos::TT_cad_veiculos(AppState &state, Prompt &prompt, QWidget *parent)
    : TT_cad_registro(descricaoVeiculos(), state, prompt, parent)
{
}
