#include "appstate.h"
#include "artwork.h"
#include "messageboxprompt.h"
#include "u_MenuPrinc.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvo Lite"));
    QApplication::setWindowIcon(QIcon(desenhaOnibus(QSize(64, 40), QColor(30, 90, 160))));
    // Qt's own texts (the standard buttons' "Cancel", its dialogs) in
    // Portuguese, like every text of the program. Without the translation
    // installed they stay in English and nothing else changes.
    QTranslator traducaoQt;
    if (traducaoQt.load(QStringLiteral("qtbase_pt_BR"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traducaoQt);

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
