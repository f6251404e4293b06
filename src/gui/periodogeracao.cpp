/*
 * Builds a getter that looks the generation window up again on each call, so it gives null once
 * that window has closed. The menu must outlive the getter.
 */
#include "periodogeracao.h"

#include "childform.h"
#include "u_MenuPrinc.h"

FontePeriodo periodoDaGeracao(const TMenuPrinc &menu)
{
    return [&menu]() -> const PeriodoGeracao * {
        return dynamic_cast<const PeriodoGeracao *>(
            menu.janela(QStringLiteral("TT_gerar_arquivos")));
    };
}
