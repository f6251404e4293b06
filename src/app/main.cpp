#include "appstate.h"
#include "artwork.h"
#include "messageboxprompt.h"
#include "u_MenuPrinc.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvo Lite"));
    QApplication::setWindowIcon(QIcon(desenhaOnibus(QSize(64, 40), QColor(30, 90, 160))));

    AppState state(AppState::pastaDoPrograma());
    MessageBoxPrompt prompt;
    TMenuPrinc menu(state, prompt);
    prompt.setParent(&menu);
    // Without a window manager a maximise request does nothing: start with
    // the screen's whole work area either way.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        menu.setGeometry(screen->availableGeometry());
    menu.showMaximized();
    return app.exec();
}
