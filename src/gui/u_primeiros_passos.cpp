#include "u_primeiros_passos.h"

#include "u_MenuPrinc.h"

TT_primeiros_passos::TT_primeiros_passos(TMenuPrinc &menu, QWidget *parent)
    : ChildForm(menu.state(), menu.prompt(), parent), m_menu(menu)
{
    setWindowTitle(QStringLiteral("Primeiros Passos"));
}
