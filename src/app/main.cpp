#include "appstate.h"
#include "messageboxprompt.h"
#include "u_MenuPrinc.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvo Lite"));

    AppState state(AppState::pastaDoPrograma());
    MessageBoxPrompt prompt;
    TMenuPrinc menu(state, prompt);
    prompt.setParent(&menu);
    menu.showMaximized();
    return app.exec();
}
