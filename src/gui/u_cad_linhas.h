#pragma once
#include "u_cad_registro.h"

// The lines register: code, description, Prodata code (5 digits), DETRO
// code (9 digits).
class TT_cad_linhas : public TT_cad_registro
{
    Q_OBJECT
public:
    TT_cad_linhas(AppState &state, Prompt &prompt, QWidget *parent = nullptr);
    static const DescricaoCadastro &descricaoLinhas();
};
