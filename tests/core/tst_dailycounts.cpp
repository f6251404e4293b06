// Passengers by trip date for the generation window's chart: the count of an
// accepted journal (by the summary's rule), the count of a run's summary,
// and the marking of the days that stand out.
#include "dailycounts.h"
#include "fileio.h"
#include "generation.h"
#include "passengerrecord.h"
#include "tablefile.h"

#include <QTemporaryDir>
#include <QTest>

#include "testfiles.h"

namespace
{
// An accepted journal line as a run writes it (CR LF removed).
QByteArray linha(QDate data, QByteArrayView tipo, QByteArrayView linhaDetro = "000000111",
                 qint64 sequencia = 1)
{
    UsoAceito u;
    u.dataViagem = data;
    u.hora = "10:20:30";
    u.cartao = "12345678901234";
    u.aplicacao = "0200";
    u.tipo = tipo;
    u.linhaDetro = linhaDetro;
    u.veiculo = "000RJ12345";
    QByteArray out;
    montaLinhaAceita(out, u, "11222333000181", "99888777000166", sequencia);
    out.chop(2);
    return out;
}

const QDate kDia(2024, 1, 31);
} // namespace

class TestDailyCounts : public QObject
{
    Q_OBJECT
private slots:
    void contaLinha_data();
    void contaLinha();
    void diarioEmBlocos();
    void diarioQueNaoAbre();
    void doResumo();
    void grafico_data();
    void grafico();
    void periodoSemGrafico();
};

void TestDailyCounts::contaLinha_data()
{
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<bool>("contada");
    QTest::addColumn<bool>("pagante");
    QTest::newRow("tipo 0 paga") << linha(kDia, "0") << true << true;
    QTest::newRow("tipo 1 paga") << linha(kDia, "1") << true << true;
    for (const char *t : {"2", "3", "4", "9"})
        QTest::addRow("tipo %s gratuidade", t) << linha(kDia, t) << true << false;
    // No type: ";" stands where the type would, and the last digit of the
    // time (a "0" here) before it is no type.
    QTest::newRow("sem tipo") << linha(kDia, "") << true << false;
    // A DETRO line code one short moves every later position: the type is
    // still found, where the character 85 is a digit of the time.
    QTest::newRow("linha curta, tipo 1") << linha(kDia, "1", "00000011") << true << true;
    QTest::newRow("linha curta, tipo 2") << linha(kDia, "2", "00000011") << true << false;
    QTest::newRow("linha curta, sem tipo") << linha(kDia, "", "00000011") << true << false;
    // The review writes a sent line back with its reply and status.
    QByteArray enviada = linha(kDia, "1");
    enviada.replace("||", "|ACK 123|");
    QTest::newRow("enviada") << enviada + "Ok" << true << true;
    QTest::newRow("vazia") << QByteArray() << false << false;
    QTest::newRow("brancos") << QByteArray("   ") << false << false;
    QTest::newRow("um campo") << QByteArray("PAS1122") << false << false;
    QTest::newRow("data ruim") << QByteArray("PAS;1#1||31/13/2024|x|y|z|0200|") << false << false;
    QTest::newRow("data curta") << QByteArray("PAS;1#1||1/1/2024|x|y|z|0200|") << false << false;
}

void TestDailyCounts::contaLinha()
{
    QFETCH(QByteArray, linha);
    QFETCH(bool, contada);
    QFETCH(bool, pagante);
    ContagemDiaria c;
    QCOMPARE(contaLinhaAceita(linha, c), contada);
    if (!contada) {
        QVERIFY(c.isEmpty());
        return;
    }
    QCOMPARE(c.size(), 1);
    QCOMPARE(c.firstKey(), kDia);
    QCOMPARE(c.first().pagantes, pagante ? 1 : 0);
    QCOMPARE(c.first().gratuidades, pagante ? 0 : 1);
}

// A journal larger than a block, its lines ended in every way a file may
// end them and one line cut by each block's end: the same counts as its
// lines counted one by one.
void TestDailyCounts::diarioEmBlocos()
{
    QByteArray dados;
    ContagemDiaria esperada;
    const char *finais[] = {"\r\n", "\n", "\r", "\r\n\r\n"};
    for (int i = 0; dados.size() < 3 * (1 << 20); ++i) {
        const QByteArray l = linha(kDia.addDays(i % 40), i % 3 ? "2" : "1", "000000111", i + 1);
        QVERIFY(contaLinhaAceita(l, esperada));
        dados += l + finais[i % 4];
        if (i % 1000 == 0)
            dados += "   \r\n";
    }
    dados += linha(kDia, "0"); // the last line without an ending
    QVERIFY(contaLinhaAceita(linha(kDia, "0"), esperada));

    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("TVL_ACEITOS_20240101_20240229.CRV"));
    QVERIFY(gravaArquivo(caminho, dados));
    const Result<ContagemDiaria> c = contaDiarioAceitos(caminho);
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QCOMPARE(c->size(), 40);
    for (auto it = esperada.cbegin(); it != esperada.cend(); ++it) {
        QCOMPARE((*c)[it.key()].pagantes, it.value().pagantes);
        QCOMPARE((*c)[it.key()].gratuidades, it.value().gratuidades);
    }

    // A cancelled count stops without failing.
    std::atomic<bool> cancelar{true};
    QVERIFY(contaDiarioAceitos(caminho, &cancelar).ok());
}

void TestDailyCounts::diarioQueNaoAbre()
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("nao-existe.CRV"));
    const Result<ContagemDiaria> c = contaDiarioAceitos(caminho);
    QVERIFY(!c.ok());
    QVERIFY2(c.error().contains(caminho), qPrintable(c.error()));
}

void TestDailyCounts::doResumo()
{
    // Rows of two collection dates add up by trip date; an empty count
    // reads as 0.
    GridTable t(colunasResumo(), kLinhasResumo + 1);
    const QList<QStringList> linhas = {
        {"31/01/2024", "31/01/2024", "2", "3", "5"},
        {"31/01/2024", "30/01/2024", "1", "", "1"},
        {"01/02/2024", "01/02/2024", "", "1", "1"},
        {"01/02/2024", "31/01/2024", "1", "", "1"},
    };
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < 5; ++c)
            t.setCell(r + 1, c, linhas[r][c]);
    const ContagemDiaria c = contagemDoResumo(t);
    QCOMPARE(c.size(), 3);
    QCOMPARE(c.value(QDate(2024, 1, 31)).pagantes, 3);
    QCOMPARE(c.value(QDate(2024, 1, 31)).gratuidades, 3);
    QCOMPARE(c.value(QDate(2024, 1, 30)).pagantes, 1);
    QCOMPARE(c.value(QDate(2024, 1, 30)).gratuidades, 0);
    QCOMPARE(c.value(QDate(2024, 2, 1)).total(), 1);
}

void TestDailyCounts::grafico_data()
{
    // totais: the total of each day from 01/03/2024 on (half paying), the
    // period being those days; marcas: N normal, F weak, V empty.
    QTest::addColumn<QList<int>>("totais");
    QTest::addColumn<QString>("marcas");
    QTest::addColumn<qint64>("diaUsual");
    QTest::newRow("todos normais") << QList<int>{100, 90, 110} << "NNN" << qint64(100);
    QTest::newRow("dia sem passageiros") << QList<int>{100, 0, 110, 90} << "NVNN" << qint64(100);
    // Below a quarter of the median of the days with passengers.
    QTest::newRow("dia fraco") << QList<int>{100, 24, 110, 100} << "NFNN" << qint64(100);
    QTest::newRow("um quarto exato é normal") << QList<int>{100, 25, 100} << "NNN" << qint64(100);
    QTest::newRow("mediana par") << QList<int>{40, 60, 12, 100} << "NNFN" << qint64(50);
    QTest::newRow("nenhum passageiro") << QList<int>{0, 0} << "VV" << qint64(0);
    QTest::newRow("um dia") << QList<int>{3} << "N" << qint64(3);
}

void TestDailyCounts::grafico()
{
    QFETCH(QList<int>, totais);
    QFETCH(QString, marcas);
    QFETCH(qint64, diaUsual);
    const QDate inicio(2024, 3, 1);
    ContagemDiaria c;
    for (int i = 0; i < totais.size(); ++i)
        if (totais[i] > 0)
            c[inicio.addDays(i)] = {totais[i] / 2, totais[i] - totais[i] / 2};
    // Trips before the period (a collection holds the days before it).
    c[inicio.addDays(-1)] = {5, 2};
    c[inicio.addDays(-3)] = {1, 0};
    const GraficoPeriodo g = graficoDoPeriodo(c, inicio, inicio.addDays(totais.size() - 1));
    QCOMPARE(g.dias.size(), totais.size());
    QString vistas;
    for (int i = 0; i < g.dias.size(); ++i) {
        QCOMPARE(g.dias[i].data, inicio.addDays(i));
        QCOMPARE(g.dias[i].total(), qint64(totais[i]));
        vistas += g.dias[i].movimento == Movimento::Normal  ? QLatin1Char('N')
                  : g.dias[i].movimento == Movimento::Fraco ? QLatin1Char('F')
                                                            : QLatin1Char('V');
    }
    QCOMPARE(vistas, marcas);
    QCOMPARE(g.diaUsual, diaUsual);
    QCOMPARE(g.foraDoPeriodo, qint64(8));
    QCOMPARE(g.diasForaDoPeriodo, 2);
    QVERIFY(!g.longoDemais);
}

void TestDailyCounts::periodoSemGrafico()
{
    const QDate inicio(2024, 1, 1);
    ContagemDiaria c;
    c[inicio] = {1, 1};
    // A leap year's days are drawn; one more is not.
    QCOMPARE(graficoDoPeriodo(c, inicio, QDate(2024, 12, 31)).dias.size(), 366);
    const GraficoPeriodo longo = graficoDoPeriodo(c, inicio, QDate(2025, 1, 1));
    QVERIFY(longo.longoDemais);
    QVERIFY(longo.dias.isEmpty());
    // An end before the start has no day: every count is outside.
    const GraficoPeriodo invertido = graficoDoPeriodo(c, inicio, inicio.addDays(-1));
    QVERIFY(invertido.dias.isEmpty());
    QVERIFY(!invertido.longoDemais);
    QCOMPARE(invertido.foraDoPeriodo, qint64(2));
}

QTEST_GUILESS_MAIN(TestDailyCounts)
#include "tst_dailycounts.moc"
