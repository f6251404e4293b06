// Runs a generation from the generation window (offscreen) over a ticketing
// tree and measures how live the windows stay. A timer on the window's
// thread asks to run every 5 ms: the longest gap between its runs is the
// longest time nothing could be repainted. The window's progress signals
// and the progress bar's moves give the longest time the run was seen
// standing still. Figures are given for the reading (from Processar to the
// bar's last move before the end) and for the end (the journals written,
// the summary and the chart shown). With --capturas the main window is
// saved as PNG before, during and after the run, and with the chart shown;
// a capture stops the loop for a while, so such a run's figures do not
// count.
//
//   bench_janela_gerar --sistema PASTA --origem PASTA --inicio dd/mm/aaaa
//                      --fim dd/mm/aaaa [--capturas PASTA]
#include "Data.h"
#include "appstate.h"
#include "prompt.h"
#include "u_MenuPrinc.h"
#include "u_gerar_arquivos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// The moments it is told of.
struct Momentos {
    const QElapsedTimer &relogio;
    std::vector<qint64> t;
    void marca() { t.push_back(relogio.elapsed()); }
    // The longest gap between two moments within [de, ate], the bounds
    // counted as moments.
    qint64 maior(qint64 de, qint64 ate) const
    {
        qint64 m = 0, antes = de;
        for (qint64 x : t) {
            if (x <= de || x > ate)
                continue;
            m = std::max(m, x - antes);
            antes = x;
        }
        return std::max(m, ate - antes);
    }
    qint64 quantos(qint64 de, qint64 ate) const
    {
        return qint64(
            std::count_if(t.begin(), t.end(), [&](qint64 x) { return x > de && x <= ate; }));
    }
};

// Messages go to standard error; every question is answered OK.
class PromptDoBench : public Prompt
{
public:
    void information(const QString &t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    bool question(const QString &t) override
    {
        std::fprintf(stderr, "%s -> OK\n", qPrintable(t));
        return true;
    }
    void ioError(const QString &t) override { std::fprintf(stderr, "ERRO: %s\n", qPrintable(t)); }
};

void gira(int ms)
{
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString sistema, origem, inicio, fim, capturas;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--sistema"))
            sistema = args[i + 1];
        else if (args[i] == QLatin1String("--origem"))
            origem = args[i + 1];
        else if (args[i] == QLatin1String("--inicio"))
            inicio = args[i + 1];
        else if (args[i] == QLatin1String("--fim"))
            fim = args[i + 1];
        else if (args[i] == QLatin1String("--capturas"))
            capturas = args[i + 1];
    }
    AppState state(sistema);
    if (!state.carregaParametros().value()) {
        std::fprintf(stderr, "sem parâmetros em %s\n", qPrintable(sistema));
        return 2;
    }
    PromptDoBench prompt;
    TMenuPrinc menu(state, prompt);
    menu.resize(1024, 700);
    menu.show();
    gira(100);
    menu.G1Click();
    auto *w = qobject_cast<TT_gerar_arquivos *>(menu.janela(QStringLiteral("TT_gerar_arquivos")));
    if (!w)
        return 3;
    auto captura = [&](const char *nome) {
        if (!capturas.isEmpty())
            menu.grab().save(capturas + QLatin1Char('/') + QLatin1String(nome) +
                             QStringLiteral(".png"));
    };
    w->setPastaOrigem(origem);
    w->findChild<TDataEdit *>(QStringLiteral("dat1"))->setTexto(inicio);
    w->findChild<TDataEdit *>(QStringLiteral("dat2"))->setTexto(fim);
    w->dat1Exit();
    gira(500);
    captura("antes");

    QElapsedTimer relogio;
    relogio.start();
    Momentos tiques{relogio}, sinais{relogio}, avancos{relogio};
    QTimer tique;
    tique.setInterval(5);
    QObject::connect(&tique, &QTimer::timeout, [&] { tiques.marca(); });
    QObject::connect(w, &TT_gerar_arquivos::andamento, [&] { sinais.marca(); });
    auto *status1 = w->findChild<QProgressBar *>(QStringLiteral("status1"));
    QObject::connect(status1, &QProgressBar::valueChanged, [&] { avancos.marca(); });
    bool capturouDurante = false;
    QObject::connect(w, &TT_gerar_arquivos::andamento, [&] {
        if (!capturouDurante && status1->maximum() > 1 &&
            status1->value() * 10 > status1->maximum() * 4) {
            capturouDurante = true;
            captura("durante");
        }
    });

    QEventLoop fimDoRun;
    FimGeracao resultado = FimGeracao::Recusada;
    QObject::connect(w, &TT_gerar_arquivos::processoConcluido, [&](FimGeracao f) {
        resultado = f;
        fimDoRun.quit();
    });
    tique.start();
    const qint64 comeco = relogio.elapsed();
    QTimer::singleShot(0, w, &TT_gerar_arquivos::processarClick);
    fimDoRun.exec();
    const qint64 termino = relogio.elapsed();
    tique.stop();
    gira(300);
    captura("depois");
    w->findChild<QTabWidget *>(QStringLiteral("abas"))->setCurrentIndex(1);
    gira(300);
    captura("grafico");

    // The bar's last move is the end shown after the journals were written;
    // the one before it, the last seen while reading.
    const qint64 leitura = avancos.t.size() >= 2 ? avancos.t[avancos.t.size() - 2] : termino;
    std::printf("run: %s em %.2f s (leitura %.2f s, fim %.2f s)%s\n",
                resultado == FimGeracao::Sucesso ? "sucesso" : "falhou",
                double(termino - comeco) / 1000, double(leitura - comeco) / 1000,
                double(termino - leitura) / 1000,
                capturas.isEmpty() ? "" : " -- com capturas: os números não valem");
    std::printf("leitura: maior intervalo entre tiques do laço (5 ms) %lld ms, entre sinais de "
                "andamento %lld ms (%lld sinais), entre avanços da barra %lld ms (%lld avanços)\n",
                qlonglong(tiques.maior(comeco, leitura)), qlonglong(sinais.maior(comeco, leitura)),
                qlonglong(sinais.quantos(comeco, leitura)),
                qlonglong(avancos.maior(comeco, leitura)),
                qlonglong(avancos.quantos(comeco, leitura)));
    std::printf("fim (gravação dos diários, resumo e gráfico): maior intervalo entre tiques do "
                "laço %lld ms\n",
                qlonglong(tiques.maior(leitura, termino)));
    return resultado == FimGeracao::Sucesso ? 0 : 1;
}
