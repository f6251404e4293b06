// Opens the accepted records view on a period's journal and measures how
// long the window's event loop is kept from running: a timer asks to run
// every 5 ms and the longest gap between its runs is the longest freeze a
// user could see. Loads the journal under each filter, scrolls to its end.
//
//   bench_janela_revisao --sistema PASTA --inicio dd/mm/aaaa --fim dd/mm/aaaa
#include "Data.h"
#include "appstate.h"
#include "journaltablemodel.h"
#include "prompt.h"
#include "u_con_aceitos.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableView>
#include <QTimer>

#include <cstdio>

namespace
{
struct Vigia {
    QElapsedTimer relogio;
    qint64 ultimo = 0;
    qint64 maior = 0;
    QTimer timer;
    Vigia()
    {
        relogio.start();
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 agora = relogio.elapsed();
            maior = std::max(maior, agora - ultimo);
            ultimo = agora;
        });
        timer.start();
    }
    void zera()
    {
        ultimo = relogio.elapsed();
        maior = 0;
    }
};

// Runs the event loop for ms milliseconds.
void gira(int ms)
{
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}

// Runs the event loop until the window's read has been shown.
qint64 esperaCarga(TT_con_aceitos &w, const QElapsedTimer &desde)
{
    if (w.carregando()) {
        QEventLoop laco;
        QObject::connect(&w, &TT_revisao::cargaConcluida, &laco, &QEventLoop::quit);
        laco.exec();
    }
    return desde.elapsed();
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString sistema, inicio, fim;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--sistema"))
            sistema = args[i + 1];
        else if (args[i] == QLatin1String("--inicio"))
            inicio = args[i + 1];
        else if (args[i] == QLatin1String("--fim"))
            fim = args[i + 1];
    }
    AppState state(sistema);
    ScriptedPrompt prompt;
    if (!state.carregaParametros().value()) {
        std::fprintf(stderr, "sem parâmetros em %s\n", qPrintable(sistema));
        return 2;
    }
    TT_con_aceitos w(state, prompt, {});
    w.resize(w.sizeHint());
    w.show();
    w.formActivate();
    gira(200);

    Vigia vigia;
    auto *dat1 = w.findChild<TDataEdit *>(QStringLiteral("dat1"));
    auto *dat2 = w.findChild<TDataEdit *>(QStringLiteral("dat2"));
    auto *situacao = w.findChild<QComboBox *>(QStringLiteral("situacao"));
    auto *consulta = w.findChild<QTableView *>(QStringLiteral("consulta"));
    dat1->setTexto(inicio);
    dat2->setTexto(fim);
    qint64 pior = 0;
    for (int item : {0, 1, 2, 3, 0}) {
        vigia.zera();
        QElapsedTimer t;
        t.start();
        // As a click in the list does: from the event loop.
        QTimer::singleShot(0, [&] {
            situacao->setCurrentIndex(item);
            emit situacao->activated(item);
        });
        gira(1);
        const qint64 carga = esperaCarga(w, t);
        gira(50);
        consulta->scrollToBottom();
        gira(50);
        pior = std::max(pior, vigia.maior);
        std::printf("situação %d: %lld linhas mostradas, carga %lld ms, maior parada %lld ms\n",
                    item, qlonglong(w.modelo()->diario().rowCount()), qlonglong(carga),
                    qlonglong(vigia.maior));
        std::fflush(stdout);
    }
    // Closing during a read stops it.
    vigia.zera();
    w.dat1Exit();
    gira(20);
    w.close();
    gira(20);
    std::printf("fechar durante a leitura: maior parada %lld ms\n", qlonglong(vigia.maior));
    std::printf("maior parada em todas as cargas: %lld ms\n", qlonglong(pior));
    return prompt.shown.isEmpty() ? 0 : 1;
}
