// Runs a generation from the generation window (offscreen) over a ticketing
// tree and measures how live the windows stay: a timer on the window's
// thread asks to run every 5 ms, and the longest gap between its runs is the
// longest time nothing could be repainted; the progress bar's repaints and
// the progress signals give the longest time the run was seen standing
// still while it read. With --capturas the main window is saved as PNG
// before, during and after the run, and with the chart shown.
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
#include <QEvent>
#include <QEventLoop>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace
{
// The moments it is told of, and the longest gap between them.
struct Intervalo {
    const QElapsedTimer &relogio;
    std::vector<qint64> momentos;
    void marca() { momentos.push_back(relogio.elapsed()); }
    qint64 vezes() const { return qint64(momentos.size()); }
    // The longest gap, leaving out the last ones (the end of the run, when
    // the journals are written to disk and nothing is read any more).
    qint64 maior(size_t semUltimos = 0) const
    {
        qint64 m = 0;
        for (size_t i = 1; i + semUltimos < momentos.size(); ++i)
            m = std::max(m, momentos[i] - momentos[i - 1]);
        return m;
    }
    qint64 ultimo() const
    {
        return momentos.size() < 2 ? 0 : momentos.back() - momentos[momentos.size() - 2];
    }
};

// Counts the paint events of a widget.
class Pinturas : public QObject
{
public:
    Pinturas(QWidget *w, Intervalo &i) : m_intervalo(i) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            m_intervalo.marca();
        return false;
    }

private:
    Intervalo &m_intervalo;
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
    Intervalo laco{relogio}, sinais{relogio}, barra{relogio};
    QTimer tique;
    tique.setInterval(5);
    QObject::connect(&tique, &QTimer::timeout, [&] { laco.marca(); });
    QObject::connect(w, &TT_gerar_arquivos::andamento, [&] { sinais.marca(); });
    auto *status1 = w->findChild<QProgressBar *>(QStringLiteral("status1"));
    Pinturas pinturas(status1, barra);
    Intervalo movimentos{relogio};
    QObject::connect(status1, &QProgressBar::valueChanged, [&] { movimentos.marca(); });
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
    const qint64 total = relogio.elapsed() - comeco;
    tique.stop();
    status1->removeEventFilter(&pinturas);
    gira(300);
    captura("depois");
    w->findChild<QTabWidget *>(QStringLiteral("abas"))->setCurrentIndex(1);
    gira(300);
    captura("grafico");

    std::printf("run: %s em %.2f s\n", resultado == FimGeracao::Sucesso ? "sucesso" : "falhou",
                double(total) / 1000);
    std::printf("maior intervalo entre tiques do laço (5 ms): %lld ms em %lld tiques\n",
                qlonglong(laco.maior()), qlonglong(laco.vezes()));
    std::printf("maior intervalo entre sinais de andamento: %lld ms em %lld sinais\n",
                qlonglong(sinais.maior()), qlonglong(sinais.vezes()));
    // The bar's last move is the end shown after the journals were written:
    // the gap before it is the last file and the writing, told apart.
    std::printf("maior intervalo entre avanços da barra durante a leitura: %lld ms em %lld "
                "avanços (último: %lld ms, fim do último arquivo e gravação dos diários)\n",
                qlonglong(movimentos.maior(1)), qlonglong(movimentos.vezes()),
                qlonglong(movimentos.ultimo()));
    std::printf("maior intervalo entre pinturas da barra durante a leitura: %lld ms em %lld "
                "pinturas\n",
                qlonglong(barra.maior(1)), qlonglong(barra.vezes()));
    return resultado == FimGeracao::Sucesso ? 0 : 1;
}
