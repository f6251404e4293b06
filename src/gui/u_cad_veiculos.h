#pragma once
#include "u_cad_registro.h"

// The vehicles register: code, plate, Prodata code (10 digits), DETRO code
// (up to 7 characters, shown after a fixed "RJ" that is not stored).
class TT_cad_veiculos : public TT_cad_registro
{
    Q_OBJECT
public:
    TT_cad_veiculos(AppState &state, Prompt &prompt, QWidget *parent = nullptr);
    static const DescricaoCadastro &descricaoVeiculos();
};
