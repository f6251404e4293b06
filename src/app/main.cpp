#include "appstate.h"
#include "artwork.h"
#include "messageboxprompt.h"
#include "programfolders.h"
#include "u_MenuPrinc.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

const char kUso[] =
    "uso: tarvo-lite [--sistema PASTA]\n"
    "\n"
    "  --sistema PASTA   pasta dos parâmetros, dos cadastros e de TARVOCONFIG.INI.\n"
    "                    Sem ela, a pasta da variável TARVO_SISTEMA; sem esta, a\n"
    "                    pasta do programa (instalado pelo pacote:\n"
    "                    ~/.local/share/tarvo-lite).\n";

void escreve(FILE *f, const QString &text)
{
    const QByteArray u = text.toUtf8();
    std::fwrite(u.constData(), 1, size_t(u.size()), f);
    std::fflush(f);
}

// For the package test only: with TARVO_TESTE_PRIMEIROS_PASSOS set, the
// program fills the set-up as a user would (the first operator, "Detro", the
// input folder given after the colon), walks to its last page and either
// stops there ("parar:PASTA") or finishes it ("concluir:PASTA"), then quits.
// Each step is printed, so that the test sees where it got to; a step that
// does not come within the time limit ends the program with an error.
class RoteiroDeTeste : public QObject
{
public:
    RoteiroDeTeste(TMenuPrinc &menu, bool concluir, QString entrada)
        : m_menu(menu), m_concluir(concluir), m_entrada(std::move(entrada))
    {
        connect(&m_relogio, &QTimer::timeout, this, &RoteiroDeTeste::passo);
        m_relogio.start(50);
        // A message box would hold the program in its own loop: the
        // watchdog still runs there and ends the process.
        QTimer::singleShot(30000, this, [] {
            escreve(stderr, QStringLiteral("roteiro: tempo esgotado\n"));
            std::_Exit(4);
        });
    }

private:
    template <class T> T *controle(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c) {
            escreve(stderr,
                    QStringLiteral("roteiro: sem o controle %1\n").arg(QLatin1String(name)));
            std::_Exit(5);
        }
        return c;
    }

    void passo()
    {
        QWidget *w = m_menu.findChild<QWidget *>(QStringLiteral("TT_primeiros_passos"));
        if (!w || !w->isVisible())
            return;
        m_relogio.stop();
        escreve(stdout, QStringLiteral("roteiro: assistente aberto\n"));
        auto *emp1 = controle<QComboBox>(w, "emp1");
        emp1->setCurrentIndex(0);
        Q_EMIT emp1->activated(0);
        controle<QLineEdit>(w, "entradas")->setText(m_entrada);
        controle<QComboBox>(w, "ambiente")->setCurrentIndex(0);
        auto *paginas = controle<QStackedWidget>(w, "paginas");
        while (paginas->currentIndex() < paginas->count() - 1) {
            const int antes = paginas->currentIndex();
            controle<QPushButton>(w, "avancar")->click();
            if (paginas->currentIndex() == antes) {
                escreve(stderr, QStringLiteral("roteiro: parado na página %1\n").arg(antes));
                std::_Exit(6);
            }
        }
        escreve(stdout, QStringLiteral("roteiro: última página\n"));
        if (m_concluir) {
            controle<QPushButton>(w, "comecar")->click();
            escreve(stdout, m_menu.state().existeParametros()
                                ? QStringLiteral("roteiro: concluído\n")
                                : QStringLiteral("roteiro: parâmetros não gravados\n"));
        }
        QCoreApplication::exit(0);
    }

    TMenuPrinc &m_menu;
    bool m_concluir;
    QString m_entrada;
    QTimer m_relogio;
};

} // namespace

int main(int argc, char **argv)
{
    // The usage is asked for at a terminal, perhaps with no display at all:
    // answer before the window system is opened.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUso, stdout);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvo Lite"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvo-lite"));
    QApplication::setWindowIcon(QIcon(desenhaOnibus(QSize(64, 40), QColor(30, 90, 160))));
    // Qt's own texts (the standard buttons' "Cancel", its dialogs) in
    // Portuguese, like every text of the program. Without the translation
    // installed they stay in English and nothing else changes.
    QTranslator traducaoQt;
    if (traducaoQt.load(QStringLiteral("qtbase_pt_BR"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traducaoQt);

    // Qt has already taken its own options (-platform, ...) out.
    QString sistema;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--sistema")) {
            if (i + 1 >= args.size()) {
                escreve(stderr, QStringLiteral("Falta o valor de --sistema\n"));
                return 2;
            }
            sistema = args[++i];
        } else if (a.startsWith(QLatin1String("--sistema="))) {
            sistema = a.mid(10);
        } else {
            escreve(stderr, QStringLiteral("Argumento desconhecido: %1\n").arg(a) +
                                QString::fromUtf8(kUso));
            return 2;
        }
    }

    const ProgramFolders pastas = programFolders(sistema);
    AppState state(pastas.sistema, pastas.dados);
    MessageBoxPrompt prompt;
    TMenuPrinc menu(state, prompt);
    prompt.setParent(&menu);

    std::unique_ptr<RoteiroDeTeste> roteiro;
    const QString teste = qEnvironmentVariable("TARVO_TESTE_PRIMEIROS_PASSOS");
    if (!teste.isEmpty()) {
        const qsizetype dois = teste.indexOf(QLatin1Char(':'));
        roteiro = std::make_unique<RoteiroDeTeste>(
            menu, teste.left(dois) == QLatin1String("concluir"), teste.mid(dois + 1));
    }

    // Without a window manager a maximise request does nothing: start with
    // the screen's whole work area either way.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        menu.setGeometry(screen->availableGeometry());
    menu.showMaximized();
    return app.exec();
}
