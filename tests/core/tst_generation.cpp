// The generation run: lookups, the card-use steps, the summary, and whole
// runs over small trees compared byte for byte with journals worked out by
// hand (tests/fixtures/geracao/<case>/esperado).
#include "appstate.h"
#include "fileio.h"
#include "generation.h"
#include "periodlock.h"
#include "prompt.h"
#include "tablefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "ambiente.h"
#include "bilhetagem.h"
#include "testfiles.h"

namespace
{

// The example case folder. Its esperado subfolder holds the journals worked out by hand that whole
// runs are compared with.
const QString kFixture = kCasosGeracao + QStringLiteral("/exemplo");
const QDate kInicio(2024, 1, 1), kFim(2024, 2, 29);

// The example case, with its journals of the whole period by default.
struct Ambiente : AmbienteGeracao {
    // Ambiente(false) is used where a slot writes its own files under origem. In
    // nomeNaoUtf8NoDiarioRejeitado that leaves exactly one file read. Ambiente(true, false) is
    // used by semCadastros, where every card use is rejected because its application is not found.
    explicit Ambiente(bool comOrigem = true, bool comRegistros = true)
        : AmbienteGeracao(QStringLiteral("exemplo"), comOrigem, comRegistros)
    {
    }
    // Defaults to the example period, so a run from geracao() and these paths name the same pair
    // of journals.
    QString aceitos(QDate a = kInicio, QDate b = kFim) const
    {
        return AmbienteGeracao::aceitos(a, b);
    }
    QString rejeitados(QDate a = kInicio, QDate b = kFim) const
    {
        return AmbienteGeracao::rejeitados(a, b);
    }
    // A run of the whole period over the start folder, its messages to p.
    std::unique_ptr<GenerationRun> geracao(Prompt &p) const
    {
        // Always the whole example period. Slots that need another period, or another start
        // folder, build GenerationRun themselves.
        auto run = std::make_unique<GenerationRun>(*state, p);
        run->setPeriodo(kInicio, kFim);
        run->setPastaOrigem(origem);
        return run;
    }
};

QList<QStringList> linhasResumo(const GridTable &t)
{
    QList<QStringList> out;
    // Row 0 is skipped and rows not in use are dropped. A 12-row summary with four rows filled
    // gives four lists.
    for (int r = 1; r < t.rowCount(); ++r)
        if (t.rowInUse(r))
            out << t.row(r);
    return out;
}

GridTable registro(const QString &nome, const QByteArray &conteudo)
{
    // The table gets the summary's column list and 12 rows. The content is split into lines and
    // loaded under the register's file name, which is how the lookups below receive their rows.
    GridTable t(colunasResumo(), 12);
    preencheTabela(t, nome, fileio::splitLines(conteudo));
    return t;
}

} // namespace

class TestGeneration : public QObject
{
    Q_OBJECT
private slots:
    void tipoAplicacao_data();
    void tipoAplicacao();
    void linhaDetro_data();
    void linhaDetro();
    void veiculoDetro_data();
    void veiculoDetro();
    void casosDeGeracao_data();
    void casosDeGeracao();
    void arvoreDeExemplo();
    void erroFatalGuardaOQueFoiGravado();
    void diarioQueNaoPodeSerCriado();
    void falhaAoGravarDiario();
    void paradaPedidaNoProgresso();
    void progressoDentroDoArquivo();
    void paradaAntesDoInicio();
    void semCadastros();
    void periodoInvertido();
    void limitesDoPeriodo_data();
    void limitesDoPeriodo();
    void resumoCresceAlemDeOnzeLinhas();
    void muitosCodigosDeAplicacao();
    void entradaRuimNaoQuebraOsDiarios();
    void periodoEmUsoRecusado();
    void origemIlegivelNaoTocaOsDiarios();
    void nomeNaoUtf8NoDiarioRejeitado();
};

void TestGeneration::tipoAplicacao_data()
{
    QTest::addColumn<QByteArray>("cadastro");
    QTest::addColumn<QByteArray>("codigo");
    QTest::addColumn<QByteArray>("tipo");
    const QByteArray base = "200|ESPECIE|0\r\n100|VT|1\r\n0499|ESCOLAR|2\r\n300|SEM TIPO|S\r\n";
    // "_" marks a code that is not found, while "" marks a registered code that has no type.
    QTest::newRow("found") << base << QByteArray("0200") << QByteArray("0");
    // Codes are matched as numbers, so "0100" and " 100" both find the row 100. "100 " with a
    // trailing blank is not read as a number and finds nothing.
    QTest::newRow("0100 = 100") << base << QByteArray("0100") << QByteArray("1");
    QTest::newRow("leading blanks") << base << QByteArray(" 100") << QByteArray("1");
    QTest::newRow("trailing blank: no number") << base << QByteArray("100 ") << QByteArray("_");
    QTest::newRow("no type stored") << base << QByteArray("0300") << QByteArray("");
    // A type field of "2 " holds more than one digit and yields no type, not type 2.
    QTest::newRow("type digit with a blank is no type")
        << QByteArray("500|X|2 \r\n") << QByteArray("0500") << QByteArray("");
    QTest::newRow("not registered") << base << QByteArray("0777") << QByteArray("_");
    QTest::newRow("short code") << base << QByteArray("2") << QByteArray("_");
    QTest::newRow("empty code") << base << QByteArray("") << QByteArray("_");
    // Rows are taken in their loaded order (sorted by code): "0100" before
    // "100", both the number 100.
    QTest::newRow("first match") << QByteArray("100|B|1\r\n0100|A|2\r\n") << QByteArray("100")
                                 << QByteArray("2");
    // A code that is no number ends the search: "0ABC" sorts first.
    QTest::newRow("stops at a non-numeric code")
        << QByteArray("100|V|2\r\n0ABC|X|1\r\n") << QByteArray("100") << QByteArray("_");
    QTest::newRow("non-numeric code after the match")
        << QByteArray("100|V|2\r\nABC|X|1\r\n") << QByteArray("100") << QByteArray("2");
    // The register's code is cut to five characters before the comparison, so the row 123456 is
    // found by 12345.
    QTest::newRow("register code cut to five")
        << QByteArray("123456|X|9\r\n") << QByteArray("12345") << QByteArray("9");
    QTest::newRow("no register") << QByteArray() << QByteArray("0100") << QByteArray("_");
}

void TestGeneration::tipoAplicacao()
{
    QFETCH(QByteArray, cadastro);
    QFETCH(QByteArray, codigo);
    QFETCH(QByteArray, tipo);
    ListasConsulta l;
    // The codes reach the lookup in loaded order, which the first-match and stop rows depend on.
    l.defineAplicacoes(registro(kArquivoAplicacoes, cadastro));
    QCOMPARE(l.tipoAplicacao(codigo), tipo);
}

void TestGeneration::linhaDetro_data()
{
    QTest::addColumn<QByteArray>("codigo");
    QTest::addColumn<QByteArray>("detro");
    // Line codes are matched byte for byte: " 0101" does not find 00101.
    QTest::newRow("found") << QByteArray("00101") << QByteArray("000000111");
    // 00102 appears twice, and the row earlier in code order wins: 000000222 of L2 rather than
    // 000000999 of L9.
    QTest::newRow("first in code order") << QByteArray("00102") << QByteArray("000000222");
    QTest::newRow("not found") << QByteArray("00103") << QByteArray();
    QTest::newRow("blanks count") << QByteArray(" 0101") << QByteArray();
    // A row that is found but has an empty DETRO code reads as not found.
    QTest::newRow("row without DETRO code") << QByteArray("00104") << QByteArray();
}

void TestGeneration::linhaDetro()
{
    QFETCH(QByteArray, codigo);
    QFETCH(QByteArray, detro);
    ListasConsulta l;
    l.defineLinhas(registro(kArquivoLinhas, "L1|A|00101|000000111\r\nL2|B|00102|000000222\r\n"
                                            "L9|C|00102|000000999\r\nL4|D|00104|\r\n"));
    // falha starts as "x" so that the check shows both outcomes: it is cleared when the lookup
    // succeeds and set to the message when it fails.
    QByteArray falha = "x";
    QCOMPARE(l.linhaDetro(codigo, &falha), detro);
    QCOMPARE(falha, detro.isEmpty() ? "Linha n\xe3o encontrada <" + codigo + ">" : QByteArray());
}

void TestGeneration::veiculoDetro_data()
{
    QTest::addColumn<QByteArray>("codigo");
    QTest::addColumn<QByteArray>("campo");
    // The field is always ten characters. Blanks are removed from the DETRO code, which is placed
    // after "RJ" and filled with zeros in front. "1234567" gives "0RJ1234567", " AB 1 " gives
    // "00000RJAB1", and an empty code gives "00000000RJ".
    QTest::newRow("seven characters") << QByteArray("0000000501") << QByteArray("0RJ1234567");
    QTest::newRow("five characters") << QByteArray("0000000502") << QByteArray("000RJ12345");
    QTest::newRow("no DETRO code") << QByteArray("0000000503") << QByteArray("00000000RJ");
    QTest::newRow("blanks out") << QByteArray("0000000504") << QByteArray("00000RJAB1");
    QTest::newRow("not found") << QByteArray("0000000999") << QByteArray();
    // An eight-character code finds no vehicle, even though it is a prefix of registered codes.
    QTest::newRow("short code") << QByteArray("00000005") << QByteArray();
}

void TestGeneration::veiculoDetro()
{
    QFETCH(QByteArray, codigo);
    QFETCH(QByteArray, campo);
    ListasConsulta l;
    l.defineVeiculos(registro(kArquivoVeiculos,
                              "V1|P|0000000501|1234567\r\nV2|P|0000000502|12345\r\n"
                              "V3|P|0000000503|\r\nV4|P|0000000504| AB 1 \r\n"));
    QByteArray falha = "x";
    QCOMPARE(l.veiculoDetro(codigo, &falha), campo);
    QCOMPARE(falha, campo.isEmpty() ? "Ve\xed"
                                      "culo n\xe3o encontrado <" +
                                          codigo + ">"
                                    : QByteArray());
}

void TestGeneration::casosDeGeracao_data()
{
    QTest::addColumn<QString>("caso");
    for (const QString &c : casosGeracao())
        QTest::newRow(qPrintable(c)) << c;
}

// Every case folder: its tree and registers give its expected journals,
// byte for byte.
void TestGeneration::casosDeGeracao()
{
    // The same case folders as the command-line slot, but the run is driven directly through
    // GenerationRun and ScriptedPrompt, and only the journals are compared.
    QFETCH(QString, caso);
    QDate inicio, fim;
    QVERIFY(periodoDoCaso(caso, &inicio, &fim));
    AmbienteGeracao amb(caso);
    ScriptedPrompt p;
    const auto run = std::make_unique<GenerationRun>(*amb.state, p);
    run->setPeriodo(inicio, fim);
    run->setPastaOrigem(amb.origem);
    QCOMPARE(run->executa().fim, FimGeracao::Sucesso);
    const QString esperado = kCasosGeracao + QLatin1Char('/') + caso + QStringLiteral("/esperado/");
    QCOMPARE(leArquivo(amb.aceitos(inicio, fim)),
             leArquivo(esperado + nomeDiarioAceitos(inicio, fim)));
    QCOMPARE(leArquivo(amb.rejeitados(inicio, fim)),
             leArquivo(esperado + nomeDiarioRejeitados(inicio, fim)));
}

void TestGeneration::arvoreDeExemplo()
{
    Ambiente amb;
    ScriptedPrompt p;
    const auto run = amb.geracao(p);
    QStringList vistos;
    // The callback is called once per listed file, with a zero-based index and the total.
    run->setProgresso([&](int i, int total, const QString &caminho) {
        QCOMPARE(i, vistos.size());
        QCOMPARE(total, 7);
        vistos << caminho.mid(amb.origem.size());
    });
    const ResultadoGeracao res = run->executa();
    QCOMPARE(res.fim, FimGeracao::Sucesso);
    // Seven files are listed, among them those under COLETA_20240301, which is past the period,
    // and COLETA_20241331, whose name is no valid date. Only five are read. A folder named
    // TGDIR.TXT is descended into rather than taken as a file.
    QCOMPARE(vistos, (QStringList{
                         "/PRODATA_DADOS/COLETA_20240131/TG0001.TXT",
                         "/PRODATA_DADOS/COLETA_20240131/tga02.txt",
                         "/PRODATA_DADOS/COLETA_20240131/TG_05.TXT",
                         "/PRODATA_DADOS/COLETA_20240131/TGDIR.TXT/TG0007.TXT",
                         "/PRODATA_DADOS/COLETA_20240201/TG0003.TXT",
                         "/PRODATA_DADOS/COLETA_20240301/TG0004.TXT",
                         "/PRODATA_DADOS/COLETA_20241331/TG0006.TXT",
                     }));
    // The only message that reaches the prompt is the non-fatal time error of a record starting
    // with 002.
    QCOMPARE(p.texts(), QStringList{"Erro Registro 002 => Hora"});
    const QString esperado = kFixture + QStringLiteral("/esperado/");
    QCOMPARE(leArquivo(amb.aceitos()), leArquivo(esperado + nomeDiarioAceitos(kInicio, kFim)));
    QCOMPARE(leArquivo(amb.rejeitados()),
             leArquivo(esperado + nomeDiarioRejeitados(kInicio, kFim)));
    QCOMPARE(res.resumo.captions(), colunasResumo());
    // The summary keeps 12 rows even though four are in use. resumoCresceAlemDeOnzeLinhas shows it
    // growing past that.
    QCOMPARE(res.resumo.rowCount(), 12);
    QCOMPARE(linhasResumo(res.resumo), (QList<QStringList>{
                                           {"31/01/2024", "31/01/2024", "2", "3", "5"},
                                           {"31/01/2024", "30/01/2024", "1", "", "1"},
                                           {"01/02/2024", "01/02/2024", "", "1", "1"},
                                           {"01/02/2024", "31/01/2024", "1", "", "1"},
                                       }));
    // Seven files are listed and five are read, giving 8 accepted and 3 rejected card uses. These
    // match the example's expected journals.
    QCOMPARE(res.arquivos, 7);
    QCOMPARE(res.arquivosLidos, 5);
    QCOMPARE(res.aceitos, qint64(8));
    QCOMPARE(res.rejeitados, qint64(3));

    // A second run of the same object lists every file once and starts its
    // sequence again at 1: the same journals.
    vistos.clear();
    // The prompt's messages are cleared so that the second run is judged on its own.
    p.clear();
    QCOMPARE(run->executa().fim, FimGeracao::Sucesso);
    QCOMPARE(vistos.size(), 7);
    QCOMPARE(leArquivo(amb.aceitos()), leArquivo(esperado + nomeDiarioAceitos(kInicio, kFim)));
}

void TestGeneration::erroFatalGuardaOQueFoiGravado()
{
    Ambiente amb;
    QFile f(amb.origem + QStringLiteral("/PRODATA_DADOS/COLETA_20240131/TG_05.TXT"));
    QVERIFY(f.open(QIODevice::Append));
    // A record starting with 002 and carrying a bad date, followed by a valid use. The record ends
    // the run, so neither the use after it nor any later file is read.
    f.write("002000ABCDE\r\n" + uso(7701, 40000, "1", "0200") + "\r\n");
    f.close();
    ScriptedPrompt p;
    const auto run = amb.geracao(p);
    int arquivos = 0;
    run->setProgresso([&](int, int, const QString &) { ++arquivos; });
    const ResultadoGeracao res = run->executa();
    QCOMPARE(res.fim, FimGeracao::ErroFatal);
    // TG0001, tga02 and TG_05 are reported, and the run stops inside the third.
    QCOMPARE(arquivos, 3); // no file after the fatal one
    QCOMPARE(p.texts(),
             (QStringList{"Erro Registro 002 => Hora", "Erro Fatal: Registro 002 => Data"}));
    const QString esperado = kFixture + QStringLiteral("/esperado/");
    const QList<QByteArray> todas =
        fileio::splitLines(leArquivo(esperado + nomeDiarioAceitos(kInicio, kFim)));
    QByteArray cinco;
    // Only the first five lines of the full run's accepted journal were written before the fatal
    // record. The rejected journal is already whole, since all of its lines came earlier.
    for (int i = 0; i < 5; ++i)
        cinco += todas[i] + "\r\n";
    QCOMPARE(leArquivo(amb.aceitos()), cinco);
    QCOMPARE(leArquivo(amb.rejeitados()),
             leArquivo(esperado + nomeDiarioRejeitados(kInicio, kFim)));
    // No TOTAL after a fatal end.
    QCOMPARE(linhasResumo(res.resumo), (QList<QStringList>{
                                           {"31/01/2024", "31/01/2024", "1", "3", ""},
                                           {"31/01/2024", "30/01/2024", "1", "", ""},
                                       }));
}

void TestGeneration::diarioQueNaoPodeSerCriado()
{
    Ambiente amb;
    // Row 5, column 1 of the parameters table is the Pasta_Entrada value, as the next check
    // confirms. Here it points into a folder that does not exist.
    amb.state->parametros().setCell(5, 1, amb.saida + QStringLiteral("nao/existe/"));
    QCOMPARE(amb.state->parametro(QStringLiteral("Pasta_Entrada")),
             amb.saida + QStringLiteral("nao/existe/"));
    ScriptedPrompt p;
    const auto run = amb.geracao(p);
    int arquivos = 0;
    run->setProgresso([&](int, int, const QString &) { ++arquivos; });
    const ResultadoGeracao res = run->executa();
    QCOMPARE(res.fim, FimGeracao::FalhaDiario);
    // The run fails before any file is listed, and the failure is reported only through res.erro,
    // with the path and the system's text.
    QCOMPARE(arquivos, 0);
    // The front shows the failure: nothing went through the prompt.
    QVERIFY(p.shown.isEmpty());
    QVERIFY2(res.erro.contains(QStringLiteral("nao/existe/TVL_ACEITOS_")), qPrintable(res.erro));
    QVERIFY2(res.erro.contains(fileio::systemText(ENOENT)), qPrintable(res.erro));
}

void TestGeneration::falhaAoGravarDiario()
{
    Ambiente amb;
    gravaArquivo(amb.aceitos(), "antigo\r\n");
    // The disk is full from the first byte.
    fileio::Faults cheio;
    // With a write budget of zero bytes, every write of the save fails as on a full disk.
    cheio.bytesBeforeWriteFailure = 0;
    fileio::ScopedFaults falhas(cheio);
    ScriptedPrompt p;
    const auto run = amb.geracao(p);
    const ResultadoGeracao res = run->executa();
    QCOMPARE(res.fim, FimGeracao::FalhaDiario);
    QVERIFY2(res.erro.contains(fileio::systemText(ENOSPC)), qPrintable(res.erro));
    // The earlier journals stay whole; no half-written journal appears.
    QCOMPARE(leArquivo(amb.aceitos()), QByteArray("antigo\r\n"));
    QCOMPARE(leArquivo(amb.rejeitados()), QByteArray("<missing>"));
    // Only the old accepted journal is left in the output folder. No temporary or partial file
    // stays beside it.
    QCOMPARE(QDir(amb.saida).entryList(QDir::Files).size(), 1);
}

void TestGeneration::paradaPedidaNoProgresso()
{
    Ambiente amb;
    gravaArquivo(amb.aceitos(), "antigo\r\n");
    ScriptedPrompt p;
    const auto run = amb.geracao(p);
    run->setProgresso([&](int i, int, const QString &) {
        // Inside the progress callback the run reports itself as running. A nested executa is
        // refused without disturbing the outer run, and a stop asked for at the third file ends
        // the run as Interrompida.
        QVERIFY(run->emAndamento());
        // A window's second click while the run goes is refused.
        if (i == 1)
            QCOMPARE(run->executa().fim, FimGeracao::Recusada);
        if (i == 2)
            run->pedeParada();
    });
    const ResultadoGeracao res = run->executa();
    QCOMPARE(res.fim, FimGeracao::Interrompida);
    QVERIFY(!run->emAndamento());
    // An interrupted run replaces no journal: the old accepted one stays and no rejected one
    // appears.
    QCOMPARE(leArquivo(amb.aceitos()), QByteArray("antigo\r\n"));
    QCOMPARE(leArquivo(amb.rejeitados()), QByteArray("<missing>"));
    // The summary shows what was counted before the stop, without TOTAL.
    QCOMPARE(linhasResumo(res.resumo).size(), 2);
    // Row 1, column 4 is the TOTAL of the first summary row. It stays empty after a stop.
    QCOMPARE(res.resumo.cell(1, 4), QString());
}

// A file too large to be read ahead is read in blocks: after each one the
// run says how far it got, with the summary brought up to date; the
// journals are the same as without it.
void TestGeneration::progressoDentroDoArquivo()
{
    Ambiente amb(false);
    QByteArray grande = kCabecalho + "\r\n" + viagem("0000000501", "00101") + "\r\n";
    int usos = 0;
    // Uses are added until the file reaches 9 MiB. Their trip dates run over 2 to 21 January, and
    // every third use has code 0200 while the rest have 0499.
    for (; grande.size() < (9 << 20); ++usos) {
        const int i = usos;
        grande +=
            uso(dia(QDate(2024, 1, 2 + i % 20)), 1 + i % 80000, "1", i % 3 ? "0200" : "0499") +
            "\r\n";
    }
    const QString arquivo = amb.origem + QStringLiteral("/COLETA_20240131/TG0100.TXT");
    QVERIFY(gravaArquivo(arquivo, grande));

    ScriptedPrompt p;
    // A run without a read callback gives the reference journals that the run with one must match.
    GenerationRun semProgresso(*amb.state, p);
    semProgresso.setPeriodo(kInicio, kFim);
    semProgresso.setPastaOrigem(amb.origem);
    QCOMPARE(semProgresso.executa().fim, FimGeracao::Sucesso);
    const QByteArray aceitos = leArquivo(amb.aceitos());
    const QByteArray rejeitados = leArquivo(amb.rejeitados());
    // Every use is accepted, one journal line each.
    QCOMPARE(aceitos.count('\n'), usos);

    const auto run = amb.geracao(p);
    QList<qint64> lidos;
    QList<qint64> contados;
    run->setProgressoLeitura([&](qint64 l, qint64 tamanho) {
        QCOMPARE(tamanho, qint64(grande.size()));
        lidos << l;
        qint64 n = 0;
        // Adds the pagantes and gratuidades columns (2 and 3) over all summary rows at each
        // report, so the checks below can see the counts growing inside one file.
        for (int r = 1; r < run->resumo().rowCount(); ++r)
            n += run->resumo().cell(r, 2).toLongLong() + run->resumo().cell(r, 3).toLongLong();
        contados << n;
    });
    QCOMPARE(run->executa().fim, FimGeracao::Sucesso);
    // Read in 1 MiB blocks, the file gives nine full blocks and a last partial one. That makes ten
    // reports, the first at 1 << 20 and the last at the file's size.
    QCOMPARE(lidos.size(), 9 + 1);
    QCOMPARE(lidos.first(), qint64(1 << 20));
    QCOMPARE(lidos.last(), qint64(grande.size()));
    QVERIFY(std::is_sorted(lidos.begin(), lidos.end()));
    // The summary moves inside the file.
    QVERIFY(contados.first() > 0);
    QVERIFY(contados[4] > contados.first());
    QVERIFY(std::is_sorted(contados.begin(), contados.end()));
    QCOMPARE(leArquivo(amb.aceitos()), aceitos);
    QCOMPARE(leArquivo(amb.rejeitados()), rejeitados);
    QVERIFY(p.shown.isEmpty());
}

// A stop asked for from another thread before the run has begun is not
// lost: the run ends at its first check; the next run starts afresh.
void TestGeneration::paradaAntesDoInicio()
{
    Ambiente amb;
    gravaArquivo(amb.aceitos(), "antigo\r\n");
    ScriptedPrompt p;
    const auto run = amb.geracao(p);
    // The stop is asked for before executa. The first run honours it without replacing the
    // journal, and the next executa on the same object succeeds.
    run->pedeParada();
    QCOMPARE(run->executa().fim, FimGeracao::Interrompida);
    QCOMPARE(leArquivo(amb.aceitos()), QByteArray("antigo\r\n"));
    QVERIFY(p.shown.isEmpty());
    QCOMPARE(run->executa().fim, FimGeracao::Sucesso);

    // Nor with no file to read, where no file's check comes.
    Ambiente vazio(false);
    // This environment has no files to read. The stop is still honoured even though no per-file
    // check takes place.
    gravaArquivo(vazio.aceitos(), "antigo\r\n");
    GenerationRun semArquivos(*vazio.state, p);
    semArquivos.setPeriodo(kInicio, kFim);
    semArquivos.setPastaOrigem(vazio.origem);
    semArquivos.pedeParada();
    QCOMPARE(semArquivos.executa().fim, FimGeracao::Interrompida);
    QCOMPARE(leArquivo(vazio.aceitos()), QByteArray("antigo\r\n"));
}

void TestGeneration::semCadastros()
{
    Ambiente amb(true, false);
    ScriptedPrompt p;
    const auto run = amb.geracao(p);
    QCOMPARE(run->executa().fim, FimGeracao::Sucesso);
    // The accepted journal is still written, as an empty file and not left missing, even though
    // nothing was accepted.
    QCOMPARE(leArquivo(amb.aceitos()), QByteArray());
    const QList<QByteArray> rej = fileio::splitLines(leArquivo(amb.rejeitados()));
    // Every card use that the duplicate rule keeps: 8 + 1 + 1 + 2.
    QCOMPARE(rej.size(), 12);
    for (const QByteArray &l : rej)
        QVERIFY2(l.contains("|Aplicacao n\xe3o encontrada <0"), l.constData());
    // Each rejected line is the file name, the line number in that file and the reason, separated
    // by "|".
    QCOMPARE(rej.first(), QByteArray("TG0001.TXT|3|Aplicacao n\xe3o encontrada <0499>"));
}

void TestGeneration::periodoInvertido()
{
    Ambiente amb;
    ScriptedPrompt p;
    const auto run = std::make_unique<GenerationRun>(*amb.state, p);
    // The end comes before the start. The run still succeeds but reads no file, and it writes both
    // journals empty under names with the two dates in that order.
    run->setPeriodo(kFim, kInicio);
    run->setPastaOrigem(amb.origem);
    const ResultadoGeracao res = run->executa();
    QCOMPARE(res.fim, FimGeracao::Sucesso);
    QCOMPARE(res.arquivosLidos, 0);
    QCOMPARE(leArquivo(amb.aceitos(kFim, kInicio)), QByteArray());
    QCOMPARE(leArquivo(amb.rejeitados(kFim, kInicio)), QByteArray());
    QVERIFY(linhasResumo(res.resumo).isEmpty());
}

void TestGeneration::limitesDoPeriodo_data()
{
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<int>("aceitos");
    QTest::addColumn<int>("lidos");
    // The 31/01 folder gives 6 accepted uses from 4 files and the 01/02 folder gives 2 from 1.
    // Together they add up to the whole period's 8 and 5, and a period of 30/01 alone reads
    // nothing.
    QTest::newRow("both collection dates as bounds")
        << QDate(2024, 1, 31) << QDate(2024, 2, 1) << 8 << 5;
    QTest::newRow("first day only") << QDate(2024, 1, 31) << QDate(2024, 1, 31) << 6 << 4;
    QTest::newRow("second day only") << QDate(2024, 2, 1) << QDate(2024, 2, 1) << 2 << 1;
    QTest::newRow("the day before") << QDate(2024, 1, 30) << QDate(2024, 1, 30) << 0 << 0;
}

// Both bounds are inside the period; the dates are the folders' ones.
void TestGeneration::limitesDoPeriodo()
{
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(int, aceitos);
    QFETCH(int, lidos);
    Ambiente amb;
    ScriptedPrompt p;
    const auto run = std::make_unique<GenerationRun>(*amb.state, p);
    run->setPeriodo(inicio, fim);
    run->setPastaOrigem(amb.origem);
    const ResultadoGeracao res = run->executa();
    QCOMPARE(res.fim, FimGeracao::Sucesso);
    QCOMPARE(res.arquivosLidos, lidos);
    QCOMPARE(int(fileio::splitLines(leArquivo(amb.aceitos(inicio, fim))).size()), aceitos);
    // The sequence starts at 1 in every run, whatever was left out.
    if (aceitos > 0)
        QVERIFY(fileio::splitLines(leArquivo(amb.aceitos(inicio, fim)))
                    .first()
                    .contains(sufixoRegistro(
                        inicio == QDate(2024, 2, 1) ? inicio : QDate(2024, 1, 31), 1)));
}

void TestGeneration::resumoCresceAlemDeOnzeLinhas()
{
    Ambiente amb(false);
    // The folder C_20240115 is read even without the COLETA_ prefix, and all fourteen uses share
    // its collection date.
    QList<QByteArray> linhas = {kCabecalho, viagem("0000000501", "00101")};
    // Thirteen trip dates, then the first again: it adds to its own row.
    for (int i = 0; i < 13; ++i)
        linhas << uso(dia(QDate(2024, 1, 1).addDays(i)), 100 + i, "1", "0200");
    // The 01/01 use here has code 0499 where the first one had 0200, so row 01/01 ends with 1
    // paying passenger, 1 gratuidade and a total of 2.
    linhas << uso(dia(QDate(2024, 1, 1)), 500, "1", "0499");
    QByteArray dados;
    for (const QByteArray &l : linhas)
        dados += l + "\r\n";
    QVERIFY(gravaArquivo(amb.origem + QStringLiteral("/C_20240115/TG1.TXT"), dados));
    ScriptedPrompt p;
    const auto run = amb.geracao(p);
    const ResultadoGeracao res = run->executa();
    QCOMPARE(res.fim, FimGeracao::Sucesso);
    const QList<QStringList> rows = linhasResumo(res.resumo);
    QCOMPARE(rows.size(), 13);
    // Thirteen rows in use plus row 0 make 14, past the 12 a summary starts with.
    QCOMPARE(res.resumo.rowCount(), 14);
    QCOMPARE(rows.first(), (QStringList{"15/01/2024", "01/01/2024", "1", "1", "2"}));
    QCOMPARE(rows.last(), (QStringList{"15/01/2024", "13/01/2024", "1", "", "1"}));
}

// More application codes than the run keeps looked up, each met again
// after many others: every use gets its own code's type (or its rejection),
// never another code's.
void TestGeneration::muitosCodigosDeAplicacao()
{
    Ambiente amb(false);
    // The registered codes (types 0, 1, 2 and none), "0200" also written as
    // " 200", and 200 codes with no register row, in an order where
    // registered and unknown codes alternate.
    QList<QByteArray> codigos = {"0200", "0100", "0499", "0300", " 200"};
    for (int i = 0; i < 200; ++i)
        codigos.insert(1 + (i * 7) % codigos.size(), QByteArray::number(1000 + i));
    const QHash<QByteArray, QByteArray> tipos = {
        {"0200", "0"}, {"0100", "1"}, {"0499", "2"}, {"0300", ""}, {" 200", "0"}};
    QList<QByteArray> linhas = {kCabecalho, viagem("0000000501", "00101")};
    QList<QByteArray> esperados; // per use: its type, or "_" when rejected
    // Three passes over all 205 codes mean that each code is met again after all the others.
    for (int volta = 0; volta < 3; ++volta) {
        for (const QByteArray &c : std::as_const(codigos)) {
            linhas << uso(dia(QDate(2024, 1, 15)), 1 + int(linhas.size()), "1", c);
            esperados << tipos.value(c, "_");
        }
    }
    QByteArray dados;
    for (const QByteArray &l : linhas)
        dados += l + "\r\n";
    QVERIFY(gravaArquivo(amb.origem + QStringLiteral("/C_20240115/TG1.TXT"), dados));
    ScriptedPrompt p;
    const auto run = amb.geracao(p);
    QCOMPARE(run->executa().fim, FimGeracao::Sucesso);
    const QList<QByteArray> aceitos = fileio::splitLines(leArquivo(amb.aceitos()));
    const QList<QByteArray> rejeitados = fileio::splitLines(leArquivo(amb.rejeitados()));
    qsizetype a = 0, r = 0;
    for (qsizetype i = 0; i < esperados.size(); ++i) {
        // linhas[0] and linhas[1] are the header and the trip. A use's code sits at bytes 50 to 53
        // of its record, and the use is line i + 3 of the file.
        const QByteArray codigo = linhas[i + 2].mid(50, 4);
        const QByteArray linhaArquivo = QByteArray::number(i + 3);
        if (esperados[i] == "_") {
            QVERIFY(r < rejeitados.size());
            QCOMPARE(rejeitados[r++],
                     "TG1.TXT|" + linhaArquivo + "|Aplicacao n\xe3o encontrada <" + codigo + ">");
        } else {
            QVERIFY(a < aceitos.size());
            const QByteArray &l = aceitos[a++];
            // The type lies between the trip date and time and the ";".
            const qsizetype pv = l.indexOf(';');
            // The type begins 14 bytes after the start of the last "20240115" before the ";", that
            // is after the date and the six characters that follow it.
            const qsizetype tipo = l.lastIndexOf("20240115", pv) + 14;
            QCOMPARE(l.mid(tipo, pv - tipo), esperados[i]);
            QVERIFY2(l.endsWith("|" + codigo + "|"), l.constData());
        }
    }
    QCOMPARE(a, aceitos.size());
    QCOMPARE(r, rejeitados.size());
    // 600 = 200 unregistered codes × 3 passes.
    QCOMPARE(r, 3 * 200);
}

// Garbage, NUL bytes, a line of megabytes, control characters and "|" in
// card numbers, codes and file names: the run ends normally and each journal
// parses back into whole lines of the right number of fields.
void TestGeneration::entradaRuimNaoQuebraOsDiarios()
{
    Ambiente amb(false);
    const QString pasta = amb.origem + QStringLiteral("/C_20240115/");
    QByteArray lixo(2 * 1024 * 1024, 'x');
    for (qsizetype i = 0; i < lixo.size(); i += 97)
        lixo[i] = char(i % 256 == '\n' ? 0 : i % 256);
    QVERIFY(gravaArquivo(pasta + QStringLiteral("TG1.TXT"),
                         kCabecalho + "\n" + viagem("0000000501", "00101") + "\n" + lixo + "\n" +
                             uso(7701, 1, QByteArray("12|4\r6\0008\x01", 9), "0200") + "\n" +
                             uso(7701, 2, "1", QByteArray("0|\r\x01", 4)) + "\n" +
                             viagem("00|0\r00501", "0|\r01") + "\n" + uso(7701, 3, "1", "0200")));
    QVERIFY(gravaArquivo(pasta + QString::fromUtf8("TG|\u00e9\u4e2d.TXT"),
                         kCabecalho + "\n" + uso(7701, 4, "1", "0777")));
    // 5000 NUL bytes give neither a journal line nor a prompt message.
    QVERIFY(gravaArquivo(pasta + QStringLiteral("TG2.TXT"), QByteArray(5000, '\0')));
    ScriptedPrompt p;
    const auto run = amb.geracao(p);
    const ResultadoGeracao res = run->executa();
    QCOMPARE(res.fim, FimGeracao::Sucesso);
    QCOMPARE(p.texts(), QStringList());
    const QList<QByteArray> aceitos = fileio::splitLines(leArquivo(amb.aceitos()));
    const QList<QByteArray> rejeitados = fileio::splitLines(leArquivo(amb.rejeitados()));
    QCOMPARE(aceitos.size(), 1);
    QCOMPARE(rejeitados.size(), 3);
    QCOMPARE(separaCampos(aceitos[0] + "|").size(), 8);
    for (const QByteArray &l : rejeitados)
        QCOMPARE(separaCampos(l).size(), 3);
    // Each byte that could split a line or a field is a "?"; the rest of the
    // value stays as read.
    QVERIFY2(aceitos[0].contains("00000012?4?6?8?00000"), aceitos[0].constData());
    QVERIFY2(aceitos[0].endsWith("|2?.4?.6?8?0000-0|0200|"), aceitos[0].constData());
    QCOMPARE(rejeitados[0], QByteArray("TG1.TXT|5|Aplicacao n\xe3o encontrada <0?\?\?>"));
    QCOMPARE(rejeitados[1], QByteArray("TG1.TXT|7|Linha n\xe3o encontrada <0?\?01>"));
    // The name's "|" becomes "?", and so does a character that cp1252 lacks;
    // é is cp1252 0xE9.
    QCOMPARE(rejeitados[2], QByteArray("TG?\xe9?.TXT|2|Aplicacao n\xe3o encontrada <0777>"));
}

// Another run or send of the period holds its lock: nothing changes.
void TestGeneration::periodoEmUsoRecusado()
{
    Ambiente amb;
    gravaArquivo(amb.aceitos(), "antigo\r\n");
    // The lock is taken on the same period's journal pair before the run starts.
    PeriodLock outro(ParDiarios::doPeriodo(*amb.state, kInicio, kFim), QStringLiteral("x"));
    QVERIFY(outro.tenta());
    ScriptedPrompt p;
    const auto run = amb.geracao(p);
    const ResultadoGeracao res = run->executa();
    QCOMPARE(res.fim, FimGeracao::PeriodoEmUso);
    QVERIFY2(res.erro.contains(QStringLiteral("01/01/2024 a 29/02/2024")), qPrintable(res.erro));
    // Refused before any file is listed. The message names the period as dd/MM/yyyy a dd/MM/yyyy.
    QCOMPARE(res.arquivos, 0);
    QCOMPARE(leArquivo(amb.aceitos()), QByteArray("antigo\r\n"));
    QCOMPARE(leArquivo(amb.rejeitados()), QByteArray("<missing>"));
}

// A start folder that cannot be listed ends the run before either journal
// is touched; the front shows the reason.
void TestGeneration::origemIlegivelNaoTocaOsDiarios()
{
    Ambiente amb;
    gravaArquivo(amb.aceitos(), "antigo\r\n");
    gravaArquivo(amb.rejeitados(), "velho\r\n");
    // A regular file given as the start folder makes listing fail with ENOTDIR.
    const QString naoPasta = amb.tmp.path() + QStringLiteral("/arquivo");
    gravaArquivo(naoPasta, "x");
    ScriptedPrompt p;
    const auto run = std::make_unique<GenerationRun>(*amb.state, p);
    run->setPeriodo(kInicio, kFim);
    run->setPastaOrigem(naoPasta);
    const ResultadoGeracao res = run->executa();
    QCOMPARE(res.fim, FimGeracao::FalhaOrigem);
    QVERIFY2(res.erro.contains(naoPasta) && res.erro.contains(fileio::systemText(ENOTDIR)),
             qPrintable(res.erro));
    QVERIFY(p.shown.isEmpty());
    QCOMPARE(leArquivo(amb.aceitos()), QByteArray("antigo\r\n"));
    QCOMPARE(leArquivo(amb.rejeitados()), QByteArray("velho\r\n"));
    // Only the two old journals are in the output folder. Nothing temporary was created.
    QCOMPARE(QDir(amb.saida).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A file whose name is not UTF-8 is read, and the rejected journal names it
// by its own bytes (the name read as cp1252).
void TestGeneration::nomeNaoUtf8NoDiarioRejeitado()
{
    Ambiente amb(false);
    const QByteArray pasta = QFile::encodeName(amb.origem) + "/COLETA_20240131";
    QVERIFY(QDir().mkpath(QFile::decodeName(pasta)));
    const QByteArray nome = "TG\xC9"
                            "1.TXT";
    const QByteArray dados = kCabecalho + "\r\n" + viagem("0000000001", "00101") + "\r\n" +
                             uso(dia(QDate(2024, 1, 31)), 3600, "12345678901234", "0777") + "\r\n";
    {
        QFile f;
        // The file is created with ::open from the raw bytes of the folder and the name, so the
        // name's byte 0xC9 goes to the file system unchanged.
        const int fd = ::open(QByteArray(pasta + '/' + nome).constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        QCOMPARE(f.write(dados), dados.size());
    }
    ScriptedPrompt p;
    const auto run = amb.geracao(p);
    const ResultadoGeracao res = run->executa();
    // The folder is removed right after the run, before the checks, because a failing check
    // returns early and would skip the removal.
    std::filesystem::remove_all(std::string(pasta.constData()));
    QCOMPARE(res.fim, FimGeracao::Sucesso);
    QCOMPARE(res.arquivosLidos, 1);
    QVERIFY(p.shown.isEmpty());
    QCOMPARE(leArquivo(amb.rejeitados()), nome + "|3|Aplicacao n\xe3o encontrada <0777>\r\n");
}

QTEST_GUILESS_MAIN(TestGeneration)
#include "tst_generation.moc"
