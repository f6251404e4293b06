// What the write-backs during a send run cost, on a big journal:
//  - the pieces: building the journal's bytes (on the run's thread) and
//    saving them (on a thread of its own), without replies and with every
//    record answered;
//  - whole runs of the journal against a reception server (tarvo-receptor
//    answering ACK): with the write-back every 30 s, every 3 s, and never;
//    the rates, and the longest gap between two records (the moment the
//    run's thread spends building the bytes).
//
//   bench_gravacao --diario ARQUIVO --porta N [--rodadas R, default 1]
//
// The journal is copied beside itself and the copy is the one written.
#include "fileio.h"
#include "review.h"
#include "transmission.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace
{

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

struct Rodada {
    double segundos = 0;
    double taxa = 0;
    double maiorIntervaloMs = 0;
    qint64 ok = 0;
};

Rodada roda(const QString &original, const QString &copia, quint16 porta, int intervalo)
{
    QFile::remove(copia);
    QFile::copy(original, copia);
    JournalModel m;
    if (!m.load(copia))
        qFatal("load");
    SendRun run(m, copia, {QStringLiteral("127.0.0.1"), porta}, nullptr);
    run.setIntervaloGravacao(intervalo);
    QElapsedTimer total, entre;
    Rodada r;
    QObject::connect(&run, &SendRun::registroConcluido, [&] {
        if (entre.isValid())
            r.maiorIntervaloMs = std::max(r.maiorIntervaloMs, ms(entre));
        entre.start();
    });
    QObject::connect(&run, &SendRun::terminou, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    total.start();
    run.inicia();
    QCoreApplication::exec();
    r.segundos = ms(total) / 1000;
    r.ok = run.resultado().ok;
    r.taxa = double(run.resultado().enviados) / r.segundos;
    if (!run.resultado().gravacao)
        qFatal("%s", qPrintable(run.resultado().gravacao.error()));
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString diario = args.value(args.indexOf(QStringLiteral("--diario")) + 1);
    const quint16 porta = quint16(args.value(args.indexOf(QStringLiteral("--porta")) + 1).toUInt());
    if (diario.isEmpty() || porta == 0) {
        std::fprintf(stderr, "uso: bench_gravacao --diario ARQUIVO --porta N\n");
        return 2;
    }
    const QString copia = diario + QStringLiteral(".bench");

    // The pieces.
    JournalModel m;
    if (!m.load(diario))
        qFatal("load");
    std::printf("diário: %lld linhas, %.1f MiB\n", static_cast<long long>(m.lineCount()),
                double(m.originalData().size()) / 1048576);
    for (int comRespostas = 0; comRespostas < 2; ++comRespostas) {
        if (comRespostas)
            for (qsizetype r = 0; r < m.rowCount(); ++r)
                m.setReply(r, "ACK " + m.record(r).right(10));
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            const QByteArray dados = m.contents();
            const double montar = ms(t);
            t.restart();
            if (const Status s = fileio::saveFile(copia, dados); !s)
                qFatal("%s", qPrintable(s.error()));
            const double gravar = ms(t);
            std::printf("%s: montar os bytes %.0f ms (na linha do envio), gravar %.0f ms "
                        "(em paralelo)\n",
                        comRespostas ? "com todas as respostas" : "sem respostas", montar, gravar);
        }
    }

    // Whole runs, the three settings taken in turn, so that a busy moment
    // of the machine does not fall on one of them only.
    struct Caso {
        const char *nome;
        int intervalo;
        std::vector<Rodada> rodadas;
    };
    Caso casos[] = {{"sem regravação", INT_MAX, {}},
                    {"regravação a cada 30 s", kIntervaloGravacao, {}},
                    {"regravação a cada 3 s", 3000, {}}};
    const int nRodadas =
        std::max(1, args.value(args.indexOf(QStringLiteral("--rodadas")) + 1).toInt());
    for (int i = 0; i < nRodadas; ++i) {
        for (Caso &c : casos) {
            const Rodada r = roda(diario, copia, porta, c.intervalo);
            c.rodadas.push_back(r);
            std::printf("rodada %d, %s: %.1f s, %.0f registros/s, maior intervalo entre registros "
                        "%.0f ms\n",
                        i + 1, c.nome, r.segundos, r.taxa, r.maiorIntervaloMs);
            std::fflush(stdout);
        }
    }
    auto mediana = [](std::vector<Rodada> v) {
        std::sort(v.begin(), v.end(),
                  [](const Rodada &a, const Rodada &b) { return a.segundos < b.segundos; });
        return v.size() % 2 ? v[v.size() / 2].segundos
                            : (v[v.size() / 2 - 1].segundos + v[v.size() / 2].segundos) / 2;
    };
    const double base = mediana(casos[0].rodadas);
    for (const Caso &c : casos)
        std::printf("mediana, %s: %.1f s (%+.1f%%)\n", c.nome, mediana(c.rodadas),
                    100.0 * (mediana(c.rodadas) - base) / base);
    // Every 3 s gives many write-backs in one run: what each costs the run,
    // and so what one every 30 s costs.
    const double t3 = mediana(casos[2].rodadas);
    const int vezes = int(t3 / 3.0);
    if (vezes > 0) {
        const double cada = (t3 - base) / vezes;
        std::printf("custo de cada regravação para o envio: %.0f ms (%d regravações em %.1f s); "
                    "uma a cada 30 s: %.1f%% do envio\n",
                    1000 * cada, vezes, t3, 100.0 * cada / 30.0);
    }
    QFile::remove(copia);
    return 0;
}
