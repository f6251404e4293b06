#pragma once
#include "childform.h"

class TMenuPrinc;

// The first-run set-up.
class TT_primeiros_passos : public ChildForm
{
    Q_OBJECT
public:
    explicit TT_primeiros_passos(TMenuPrinc &menu, QWidget *parent = nullptr);

private:
    TMenuPrinc &m_menu;
};
