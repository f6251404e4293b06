#pragma once
#include "u_cad_registro.h"

// The card applications register: code, description and gratuity type.
class TT_cad_aplicacoes : public TT_cad_registro
{
    Q_OBJECT
public:
    TT_cad_aplicacoes(AppState &state, Prompt &prompt, QWidget *parent = nullptr);
    static const DescricaoCadastro &descricaoAplicacoes();
};
