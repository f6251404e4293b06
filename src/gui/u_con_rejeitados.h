#pragma once
// The rejected records view: a period's rejected journal, one row per line
// of the file. It only reads.
#include "u_revisao.h"

class TMenuPrinc;

class TT_con_rejeitados : public TT_revisao
{
    Q_OBJECT
public:
    TT_con_rejeitados(AppState &state, Prompt &prompt, FontePeriodo fonte,
                      QWidget *parent = nullptr);

    // Shows the window of this kind, creating it when none is open. The
    // caller sets the review opening mode first.
    static ChildForm *abre(TMenuPrinc &menu);
};
