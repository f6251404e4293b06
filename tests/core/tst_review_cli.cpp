// tarvo-cli aceitos and rejeitados, run as the built program: what they
// print, on which stream, and their exit codes.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "bilhetagem.h"
#include "cli.h"
#include "testfiles.h"

namespace
{

// The example tree depoisDaGeracao copies its system folder from and hands to gerar as --origem.
const QString kFixture = QStringLiteral(TARVO_FIXTURES "/geracao/exemplo");

// Round-trips the literal through QString, so expected output with accented text is spelled as its
// UTF-8 bytes.
QByteArray utf8(const char *s)
{
    return QString::fromUtf8(s).toUtf8();
}

// A record whose character 85 is tipo.
QByteArray registro(char tipo)
{
    const QByteArray r = "PAS11222333000181998887770001660RJ1234567000000111"
                         "00000012345678901234"
                         "20240131010000" +
                         QByteArray(1, tipo) + ";4429#2F200EE531";
    // The 84 characters before tipo put it at character 85 counting from one, so the ";" right
    // after it lands at index 85.
    Q_ASSERT(r.indexOf(';') == 85);
    return r;
}

// The fields after the reply, ending in "|" so that the status field is empty unless a caller
// appends one, as aceitos does with "Ok".
const QByteArray kTail = "|31/01/2024|000000111|1234567|23.45.67890123-4|0499|";

// resto starts with its own "|"; passing another one changes the fields after the reply, as the
// NCK line in aceitos does.
QByteArray linha(char tipo, const QByteArray &resposta, const QByteArray &resto = kTail)
{
    return registro(tipo) + '|' + resposta + resto;
}

// tmp is declared before sistema and entrada because their initializers use its path; entrada ends
// in "/" so journal names are appended directly.
struct Pastas {
    QTemporaryDir tmp;
    QString sistema = tmp.path() + QStringLiteral("/sistema");
    QString entrada = tmp.path() + QStringLiteral("/entrada/");
    Pastas()
    {
        // The parameters name entrada as the input folder, where both commands look for the
        // period's journal, as the message checked in semDiario shows.
        gravaArquivo(sistema + QStringLiteral("/TARVOPARAMETROS.CRV"),
                     parametros(sistema + QLatin1Char('/'), entrada));
        QDir().mkpath(entrada);
    }
    // Index 6 is the --fim value, which tests overwrite to change the period's end, and mid(0, 5)
    // cuts off --fim with its date.
    QStringList args(const char *comando, QStringList mais = {}) const
    {
        return QStringList{QString::fromLatin1(comando),
                           QStringLiteral("--sistema"),
                           sistema,
                           QStringLiteral("--inicio"),
                           QStringLiteral("01/01/2024"),
                           QStringLiteral("--fim"),
                           QStringLiteral("31/01/2024")}
               << mais;
    }
};

} // namespace

class TestReviewCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aceitos_data();
    void aceitos();
    void rejeitados();
    void semDiario_data();
    void semDiario();
    void diarioIlegivel();
    void argumentosRuins_data();
    void argumentosRuins();
    void depoisDaGeracao();
    void ajuda();
};

void TestReviewCli::initTestCase()
{
    // Every test runs the built program, so checking once here reports a missing build by its path
    // instead of as a failure in each run.
    QVERIFY2(QFileInfo(kCli).isExecutable(), qPrintable(kCli));
}

void TestReviewCli::aceitos_data()
{
    QTest::addColumn<QStringList>("opcoes");
    QTest::addColumn<QByteArray>("saida");
    // Only the fields after the reply are printed, tab-separated; the paying line and the type 1
    // line both print as l0 because they differ only in the record.
    const QByteArray l0 = "31/01/2024\t000000111\t1234567\t23.45.67890123-4\t0499\t\n";
    const QByteArray l2 = utf8("31/01/2024\t000000111\t1234567\t23.45.67890123-4\t0499\tOk\n");
    // "cartão" is written to the journal with the cp1252 byte E3 and must come out as UTF-8.
    const QByteArray l3 = utf8("01/02/2024\t000000222\t12345\tcartão\t0100\tRejeitado\n");
    // Of the four records, the two of type 0 are paying and those of types 1 and 2 are gratuities;
    // the blank line counts in no total.
    QTest::newRow("totals only") << QStringList{}
                                 << QByteArray("Pagantes: 2\nGratuidades: 2\n"
                                               "Total de Passageiros: 4\n");
    QTest::newRow("records, blank lines skipped")
        << QStringList{"--registros"}
        << l0 + l0 + l2 + l3 + "Pagantes: 2\nGratuidades: 2\nTotal de Passageiros: 4\n";
    // The two lines without a reply: one of type 0, paying, and one of type 1, a gratuity.
    QTest::newRow("ready to send")
        << QStringList{"--situacao", "1", "--registros"}
        << l0 + l0 + "Pagantes: 1\nGratuidades: 1\nTotal de Passageiros: 2\n";
    QTest::newRow("sent Ok") << QStringList{"--registros", "--situacao", "2"}
                             << l2 + "Pagantes: 0\nGratuidades: 1\nTotal de Passageiros: 1\n";
    // Only the NCK line, of type 0 and so paying; without --registros only the totals are printed.
    QTest::newRow("rejected") << QStringList{"--situacao", "3"}
                              << QByteArray("Pagantes: 1\nGratuidades: 0\n"
                                            "Total de Passageiros: 1\n");
}

void TestReviewCli::aceitos()
{
    QFETCH(QStringList, opcoes);
    QFETCH(QByteArray, saida);
    Pastas p;
    // A cp1252 byte in a field reaches standard output as UTF-8.
    gravaArquivo(p.entrada + QStringLiteral("TVL_ACEITOS_20240101_20240131.CRV"),
                 linha('0', "") + "\r\n" +     //
                     "\r\n" +                  //
                     linha('1', "") + "\r\n" + //
                     linha('2', "ACK", kTail + "Ok") + "\r\n" +
                     linha('0', "NCK", "|01/02/2024|000000222|12345|cart\xe3o|0100|") + "\r\n");
    // erro is compared first so that a failing run reports the program's own message before the
    // output mismatch.
    const Execucao e = executa(p.args("aceitos", opcoes));
    QCOMPARE(e.erro, QByteArray());
    QCOMPARE(e.codigo, 0);
    QCOMPARE(e.saida, saida);
}

void TestReviewCli::rejeitados()
{
    Pastas p;
    // Each line prints as its first three fields; a fourth is dropped, a two-field line gets an
    // empty third, and the line of blanks prints nothing.
    gravaArquivo(p.entrada + QStringLiteral("TVL_REJEITADOS_20240101_20240131.CRV"),
                 "TG0001.TXT|10|Ve\xed"
                 "culo n\xe3o encontrado <0000000999>\r\n"
                 "   \r\n"
                 "TG0001.TXT|11|Aplicacao|a mais\r\n"
                 "TG0002.TXT|13\r\n");
    const Execucao e = executa(p.args("rejeitados"));
    QCOMPARE(e.codigo, 0);
    QCOMPARE(e.erro, QByteArray());
    QCOMPARE(e.saida, utf8("TG0001.TXT\t10\tVeículo não encontrado <0000000999>\n"
                           "TG0001.TXT\t11\tAplicacao\n"
                           "TG0002.TXT\t13\t\n"));
}

void TestReviewCli::semDiario_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("arquivo");
    QTest::newRow("aceitos") << "aceitos"
                             << "TVL_ACEITOS_20240101_20240131.CRV";
    QTest::newRow("rejeitados") << "rejeitados"
                                << "TVL_REJEITADOS_20240101_20240131.CRV";
}

void TestReviewCli::semDiario()
{
    // No journal for the period: nothing on standard output, a message,
    // and no failure.
    QFETCH(QString, comando);
    QFETCH(QString, arquivo);
    Pastas p;
    // A missing journal still exits with 0; the message on standard error carries the full path
    // looked for under entrada.
    const Execucao e = executa(p.args(qPrintable(comando)));
    QCOMPARE(e.codigo, 0);
    QCOMPARE(e.saida, QByteArray());
    QVERIFY2(e.erro.contains(QFile::encodeName(p.entrada + arquivo)), e.erro.constData());
}

void TestReviewCli::diarioIlegivel()
{
    Pastas p;
    const QString caminho = p.entrada + QStringLiteral("TVL_ACEITOS_20240101_20240131.CRV");
    // A folder in the journal's place exists but cannot be read, which exits with 2, unlike the
    // missing journal of semDiario.
    QVERIFY(QDir().mkpath(caminho));
    const Execucao e = executa(p.args("aceitos", {"--registros"}));
    QCOMPARE(e.codigo, 2);
    QCOMPARE(e.saida, QByteArray());
    QVERIFY2(e.erro.contains(QFile::encodeName(caminho)), e.erro.constData());
}

void TestReviewCli::argumentosRuins_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("mensagem");
    // mensagem is text the standard error must contain: for an out-of-range situacao it points to
    // --help, and otherwise it names the bad value or option.
    QTest::newRow("situacao out of range") << QStringList{"--situacao", "4"} << "--help";
    QTest::newRow("situacao not a number") << QStringList{"--situacao", "x"} << "x";
    QTest::newRow("situacao without value") << QStringList{"--situacao"} << "--situacao";
    QTest::newRow("unknown option") << QStringList{"--tudo"} << "--tudo";
}

void TestReviewCli::argumentosRuins()
{
    QFETCH(QStringList, args);
    QFETCH(QString, mensagem);
    Pastas p;
    const Execucao e = executa(p.args("aceitos", args));
    QCOMPARE(e.codigo, 2);
    QCOMPARE(e.saida, QByteArray());
    QVERIFY2(QString::fromUtf8(e.erro).contains(mensagem), e.erro.constData());

    // An impossible date, a missing date, and options that only aceitos has.
    QStringList data = p.args("aceitos");
    // 31 April does not exist, so the date check rejects the end of the period.
    data[6] = QStringLiteral("31/04/2024");
    QVERIFY(executa(data).erro.contains("Data informada, incoerente..."));
    QCOMPARE(executa(p.args("aceitos").mid(0, 5)).codigo, 2);
    // --registros belongs only to aceitos, so rejeitados refuses it.
    QCOMPARE(executa(p.args("rejeitados", {"--registros"})).codigo, 2);
}

void TestReviewCli::depoisDaGeracao()
{
    // The journals that gerar leaves, read back: a type "1" record is
    // paying in the generation's summary and a gratuity here.
    Pastas p;
    copiaArvore(kFixture + QStringLiteral("/sistema"), p.sistema);
    QStringList gerar = p.args("gerar");
    gerar[0] = QStringLiteral("gerar");
    // 2024 is a leap year, so 29/02 is a valid end, and aceitos and rejeitados below use the same
    // period so they find the journals gerar wrote.
    gerar[6] = QStringLiteral("29/02/2024");
    gerar << QStringLiteral("--origem") << kFixture + QStringLiteral("/origem");
    QCOMPARE(executa(gerar).codigo, 0);
    QStringList aceitos = p.args("aceitos");
    aceitos[6] = QStringLiteral("29/02/2024");
    Execucao e = executa(aceitos);
    QCOMPARE(e.codigo, 0);
    QCOMPARE(e.saida, QByteArray("Pagantes: 2\nGratuidades: 6\nTotal de Passageiros: 8\n"));
    QStringList rejeitados = aceitos;
    rejeitados[0] = QStringLiteral("rejeitados");
    e = executa(rejeitados);
    QCOMPARE(e.codigo, 0);
    // One printed line for each rejected record gerar left.
    QCOMPARE(e.saida.count('\n'), 3);
}

void TestReviewCli::ajuda()
{
    // No --sistema and no dates are needed for help, which still exits with 0 and covers both
    // commands.
    const Execucao e = executa({QStringLiteral("aceitos"), QStringLiteral("--help")});
    QCOMPARE(e.codigo, 0);
    const QString t = QString::fromUtf8(e.saida);
    for (const char *s : {"tarvo-cli aceitos", "tarvo-cli rejeitados", "--situacao", "--registros",
                          "Pronto para Enviar", "Total de Passageiros", "ARQUIVO PRODATA", "UTF-8"})
        QVERIFY2(t.contains(QString::fromUtf8(s)), s);
}

QTEST_GUILESS_MAIN(TestReviewCli)
#include "tst_review_cli.moc"
