// tarvo-cli gerar, run as the built program: its arguments, messages,
// summary, exit codes and the journals it leaves.
#include "journals.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "ambiente.h"
#include "cli.h"
#include "testfiles.h"

namespace
{

const QString kFixture = kCasosGeracao + QStringLiteral("/exemplo");
const QDate kInicio(2024, 1, 1), kFim(2024, 2, 29);

// The example case, run through the command line.
struct Ambiente : AmbienteGeracao {
    // The case folder name is passed straight to AmbienteGeracao, so casosDeGeracao builds one of
    // these per case folder while every other slot takes the example case.
    explicit Ambiente(const QString &caso = QStringLiteral("exemplo")) : AmbienteGeracao(caso) {}
    // Returns the gerar command line with sistema and origem taken from the base environment. The
    // dates stay as text so that a caller can pass malformed ones. argumentosRuins finds entries
    // of this list by value with indexOf and replaces or drops them, so each value a row targets
    // must appear here exactly once.
    QStringList args(const QString &inicio = QStringLiteral("01/01/2024"),
                     const QString &fim = QStringLiteral("29/02/2024")) const
    {
        return {QStringLiteral("gerar"),
                QStringLiteral("--sistema"),
                sistema,
                QStringLiteral("--origem"),
                origem,
                QStringLiteral("--inicio"),
                inicio,
                QStringLiteral("--fim"),
                fim};
    }
    // Both journal paths are fixed to kInicio..kFim, the period that args() passes by default, so
    // they name the journals of a default run.
    QString aceitos() const { return AmbienteGeracao::aceitos(kInicio, kFim); }
    QString rejeitados() const { return AmbienteGeracao::rejeitados(kInicio, kFim); }
};

} // namespace

// Each slot runs the built program through executa and checks the Execucao it returns: codigo is
// the exit code, erro what was written to the error stream and saida what was written to standard
// output.
class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void casosDeGeracao_data();
    void casosDeGeracao();
    void periodoJaGerado();
    void argumentosRuins_data();
    void argumentosRuins();
    void diarioQueNaoPodeSerCriado();
    void erroFatal();
    void pastasIlegiveis_data();
    void pastasIlegiveis();
    void ajuda();
};

// Every later slot runs kCli. Checking it once here reports a missing or non-executable build as a
// single failure naming the path.
void TestCli::initTestCase()
{
    QVERIFY2(QFileInfo(kCli).isExecutable(), qPrintable(kCli));
}

// One row per folder returned by casosGeracao(), each row named after its folder.
void TestCli::casosDeGeracao_data()
{
    QTest::addColumn<QString>("caso");
    for (const QString &c : casosGeracao())
        QTest::newRow(qPrintable(c)) << c;
}

// Every case folder through the built program: its messages, its summary
// and its journals, byte for byte.
void TestCli::casosDeGeracao()
{
    QFETCH(QString, caso);
    QDate inicio, fim;
    // Each case carries its own period, read by periodoDoCaso. The dates are then formatted as
    // dd/MM/yyyy because that is the text args() puts on the command line.
    QVERIFY(periodoDoCaso(caso, &inicio, &fim));
    Ambiente amb(caso);
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    const Execucao e = executa(amb.args(inicio.toString(fmt), fim.toString(fmt)));
    const QString esperado = kCasosGeracao + QLatin1Char('/') + caso + QStringLiteral("/esperado/");
    QCOMPARE(e.codigo, 0);
    const QByteArray erros = leArquivo(esperado + QStringLiteral("erros.txt"));
    // A case with no erros.txt reads back as leArquivo's "<missing>" marker, which stands for an
    // expected empty error stream.
    QCOMPARE(e.erro, erros == "<missing>" ? QByteArray() : erros);
    QCOMPARE(e.saida, leArquivo(esperado + QStringLiteral("saida.txt")));
    // The base-class path is called with the case's own period because Ambiente::aceitos is tied
    // to the example period.
    QCOMPARE(leArquivo(amb.AmbienteGeracao::aceitos(inicio, fim)),
             leArquivo(esperado + nomeDiarioAceitos(inicio, fim)));
    QCOMPARE(leArquivo(amb.AmbienteGeracao::rejeitados(inicio, fim)),
             leArquivo(esperado + nomeDiarioRejeitados(inicio, fim)));
}

void TestCli::periodoJaGerado()
{
    Ambiente amb;
    // A rejected journal alone, with no accepted one, is enough for the period to count as
    // generated. The run exits with code 3, prints nothing to standard output, leaves that file as
    // it was and creates no accepted journal.
    QVERIFY(gravaArquivo(amb.rejeitados(), "antigo\r\n"));
    Execucao e = executa(amb.args());
    QCOMPARE(e.codigo, 3);
    QCOMPARE(e.erro, QString::fromUtf8("Período já foi gerado !\n").toUtf8());
    QCOMPARE(e.saida, QByteArray());
    QCOMPARE(leArquivo(amb.rejeitados()), QByteArray("antigo\r\n"));
    QCOMPARE(leArquivo(amb.aceitos()), QByteArray("<missing>"));

    // With --reprocessar the same period runs, and the old rejected journal is replaced by the
    // example's expected one.
    e = executa(amb.args() << QStringLiteral("--reprocessar"));
    QCOMPARE(e.codigo, 0);
    QCOMPARE(leArquivo(amb.rejeitados()), leArquivo(kFixture + QStringLiteral("/esperado/") +
                                                    nomeDiarioRejeitados(kInicio, kFim)));
    // Another period of the same start is another pair of journals.
    e = executa(amb.args(QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024")));
    QCOMPARE(e.codigo, 0);
}

void TestCli::argumentosRuins_data()
{
    // For example {"--fim", "", "29/02/2024", ""} first drops the option and then drops its value,
    // so no trace of --fim is left.
    QTest::addColumn<QStringList>("trocas"); // pairs: argument, new value ("" drops it)
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("impossible date") << QStringList{"01/01/2024", "31/04/2024"}
                                     << QStringLiteral("Data informada, incoerente...");
    // "1/3/2024" is refused even though it is a real date: the day and month must be written with
    // two digits each.
    QTest::newRow("short date") << QStringList{"29/02/2024", "1/3/2024"}
                                << QStringLiteral("Data informada, incoerente...");
    QTest::newRow("29 Feb of a common year") << QStringList{"29/02/2024", "29/02/2023"}
                                             << QStringLiteral("Data informada, incoerente...");
    QTest::newRow("missing --fim")
        << QStringList{"--fim", "", "29/02/2024", ""} << QStringLiteral("--fim");
    QTest::newRow("unknown option")
        << QStringList{"--sistema", "--pasta"} << QStringLiteral("--pasta");
    QTest::newRow("unknown command") << QStringList{"gerar", "apagar"} << QStringLiteral("apagar");
    // "@sistema" and "@origem" stand for the environment's two folders and "@vazio" for an empty
    // folder made by the test. Pointing sistema at the empty folder leaves no parameters file, and
    // "@vazio/nada" names a folder that does not exist.
    QTest::newRow("no parameters file")
        << QStringList{"@sistema", "@vazio"} << QStringLiteral("TARVOPARAMETROS.CRV");
    QTest::newRow("no start folder")
        << QStringList{"@origem", "@vazio/nada"} << QStringLiteral("nada");
}

void TestCli::argumentosRuins()
{
    QFETCH(QStringList, trocas);
    QFETCH(QString, mensagem);
    Ambiente amb;
    // The empty folder must exist before the arguments are rewritten, so that "@vazio" names a
    // real empty folder while "@vazio/nada" still does not exist.
    QDir().mkpath(amb.tmp.path() + QStringLiteral("/vazio"));
    QStringList args = amb.args();
    // The loop stops at i + 1 < size, so a trailing entry without a partner is ignored.
    for (qsizetype i = 0; i + 1 < trocas.size(); i += 2) {
        QString de = trocas[i], para = trocas[i + 1];
        if (de == QLatin1String("@sistema"))
            de = amb.sistema;
        if (de == QLatin1String("@origem"))
            de = amb.origem;
        para.replace(QLatin1String("@vazio"), amb.tmp.path() + QStringLiteral("/vazio"));
        const qsizetype at = args.indexOf(de);
        // If a pair targets a value that is not in the list, for example one an earlier pair
        // already removed, the row fails and names that value.
        QVERIFY2(at >= 0, qPrintable(de));
        if (para.isEmpty())
            args.removeAt(at);
        else
            args[at] = para;
    }
    const Execucao e = executa(args);
    // Every bad argument gives exit code 2, prints nothing to standard output and creates nothing
    // in the output folder.
    QCOMPARE(e.codigo, 2);
    QVERIFY2(QString::fromUtf8(e.erro).contains(mensagem), e.erro.constData());
    QCOMPARE(e.saida, QByteArray());
    QVERIFY(QDir(amb.saida).isEmpty());
}

void TestCli::diarioQueNaoPodeSerCriado()
{
    Ambiente amb;
    // The journal folder is placed inside a path that does not exist. The accepted journal cannot
    // be created there, and its full name for the default period appears in the message.
    amb.defineEntrada(amb.saida + QStringLiteral("nao/existe/"));
    const Execucao e = executa(amb.args());
    QCOMPARE(e.codigo, 2);
    QVERIFY2(e.erro.contains("nao/existe/TVL_ACEITOS_20240101_20240229.CRV"), e.erro.constData());
    QCOMPARE(e.saida, QByteArray());
}

void TestCli::erroFatal()
{
    Ambiente amb;
    QFile f(amb.origem + QStringLiteral("/PRODATA_DADOS/COLETA_20240131/TG_05.TXT"));
    QVERIFY(f.open(QIODevice::Append));
    // The appended record starts with 002. The expected error stream shows it first reported as a
    // plain Hora error and then ending the run as a fatal Data error, with exit code 1.
    f.write("002000X\r\n");
    f.close();
    const Execucao e = executa(amb.args());
    QCOMPARE(e.codigo, 1);
    QCOMPARE(e.erro, QByteArray("Erro Registro 002 => Hora\nErro Fatal: Registro 002 => Data\n"));
    // The summary is printed tab-separated under a header row. After a fatal end its TOTAL column
    // stays empty, and 31/01 shows one paying passenger rather than the two of a full run.
    QCOMPARE(e.saida, QString::fromUtf8("COMUNICAÇÃO\tVIAGEM\tPAGANTES\tGRATUIDADES\tTOTAL\n"
                                        "31/01/2024\t31/01/2024\t1\t3\t\n"
                                        "31/01/2024\t30/01/2024\t1\t\t\n")
                          .toUtf8());
    // The journals hold the lines written before the fatal record.
    QCOMPARE(leArquivo(amb.aceitos()).count("\r\n"), 5);
    QCOMPARE(leArquivo(amb.rejeitados()).count("\r\n"), 3);
}

void TestCli::pastasIlegiveis_data()
{
    // mensagem holds a %1, which the slot fills with the unreadable path. substitui tells whether
    // the run is expected to replace both journals.
    QTest::addColumn<QString>("pasta"); // under the start folder; "" is the start folder
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("substitui");
    // A run that could read nothing must not replace the journals with
    // empty ones and call it a success.
    QTest::newRow("start folder") << QString() << 2
                                  << QStringLiteral("Não foi possível ler a pasta %1") << false;
    // A garage folder is said and passed over, like a file that cannot be
    // opened.
    QTest::newRow("garage folder") << QStringLiteral("/PRODATA_DADOS/COLETA_20240201") << 0
                                   << QStringLiteral("Erro Lendo a pasta %1 (") << true;
}

void TestCli::pastasIlegiveis()
{
    QFETCH(QString, pasta);
    QFETCH(int, codigo);
    QFETCH(QString, mensagem);
    QFETCH(bool, substitui);
    Ambiente amb;
    // Each journal gets its own marker, so the checks below show which of them the run replaced,
    // if any.
    QVERIFY(gravaArquivo(amb.aceitos(), "antigo\r\n"));
    QVERIFY(gravaArquivo(amb.rejeitados(), "velho\r\n"));
    // Everything readable by the unprivileged user but the folder tried.
    QFile::setPermissions(amb.tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
    QFile::setPermissions(amb.saida, QFileDevice::Permissions(0x7777));
    const QString ilegivel = amb.origem + pasta;
    // All permissions are cleared on the chosen folder. The QVERIFY also fails the row if that
    // folder does not exist.
    QVERIFY(QFile::setPermissions(ilegivel, QFileDevice::Permissions()));
    const Execucao e = executa(amb.args() << QStringLiteral("--reprocessar"), true);
    // Owner permissions are restored right after the run and before any check. A failing check
    // returns at once, and this way it still cannot leave an unlistable folder under the temporary
    // directory.
    QFile::setPermissions(ilegivel,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(e.codigo, codigo);
    const QString erro = QString::fromUtf8(e.erro);
    // The message must name the unreadable folder and also carry the system text "Permission
    // denied".
    QVERIFY2(erro.contains(mensagem.arg(ilegivel)) &&
                 erro.contains(QStringLiteral("Permission denied")),
             e.erro.constData());
    // When substitui is false, both journals keep their markers. When it is true, both differ from
    // them.
    QCOMPARE(leArquivo(amb.aceitos()) == "antigo\r\n", !substitui);
    QCOMPARE(leArquivo(amb.rejeitados()) == "velho\r\n", !substitui);
    if (substitui)
        QVERIFY(e.saida.endsWith("Processo realizado com sucesso.\n"));
}

void TestCli::ajuda()
{
    const Execucao e = executa({QStringLiteral("gerar"), QStringLiteral("--help")});
    QCOMPARE(e.codigo, 0);
    const QString t = QString::fromUtf8(e.saida);
    // The help printed to standard output must mention every option, the Pasta_Entrada parameter,
    // a section on exit codes and the success line.
    for (const char *s : {"--sistema", "--origem", "--inicio", "--fim", "--reprocessar",
                          "Pasta_Entrada", "Códigos de saída", "Processo realizado com sucesso."})
        QVERIFY2(t.contains(QString::fromUtf8(s)), s);
    // No arguments at all exits with 2, the same code as a bad argument.
    QCOMPARE(executa({}).codigo, 2);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
