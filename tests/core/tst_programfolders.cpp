// Where the program keeps its files: the rule that picks pastaSistema, the
// shipped files read from their own folder when the user keeps no copy, and
// the set-up making the user's folder on its first write.
#include "appstate.h"
#include "programfolders.h"
#include "prompt.h"
#include "setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "testfiles.h"

Q_DECLARE_METATYPE(ProgramFolders::Source)

class TstProgramFolders : public QObject
{
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void relativeFolderBecomesAbsolute();
    void environmentOfTheProcess();
    void shippedFilesLookup();
    void rosterAndSettingsFromTheShippedFolder();
    void setUpMakesTheUsersFolder();
};

void TstProgramFolders::rule_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("userData"); // the user's data folder ("" when none)
    QTest::addColumn<QString>("share");    // the installed data folder ("" when none)
    QTest::addColumn<QString>("sistema");
    QTest::addColumn<QString>("dados");
    QTest::addColumn<ProgramFolders::Source>("source");

    using S = ProgramFolders::Source;
    const QString user = "/home/op/.local/share/tarvo-lite";
    const QString share = "/usr/bin/../share/tarvo-lite";
    QTest::newRow("build copy: the executable's folder") << ""
                                                         << "" << false << user << ""
                                                         << "/opt/t/bin/"
                                                         << "/opt/t/bin/" << S::ExecutableFolder;
    QTest::newRow("installed: the user's data folder") << ""
                                                       << "" << true << user << share << user + "/"
                                                       << "/usr/share/tarvo-lite/" << S::UserData;
    QTest::newRow("installed, no user folder known")
        << ""
        << "" << true << "" << share << "/opt/t/bin/"
        << "/usr/share/tarvo-lite/" << S::ExecutableFolder;
    QTest::newRow("build copy installed by hand: shipped files from share")
        << ""
        << "" << false << user << share << "/opt/t/bin/"
        << "/usr/share/tarvo-lite/" << S::ExecutableFolder;
    QTest::newRow("variable beats the build copy's rule") << ""
                                                          << "/srv/tarvo" << false << user << ""
                                                          << "/srv/tarvo/"
                                                          << "/opt/t/bin/" << S::Environment;
    QTest::newRow("variable beats the installed rule")
        << ""
        << "/srv/tarvo/" << true << user << share << "/srv/tarvo/"
        << "/usr/share/tarvo-lite/" << S::Environment;
    QTest::newRow("option beats the variable") << "/mnt/x"
                                               << "/srv/tarvo" << true << user << share << "/mnt/x/"
                                               << "/usr/share/tarvo-lite/" << S::Option;
    QTest::newRow("folder written with dots and double separators") << "/mnt//x/../y/"
                                                                    << "" << false << user << ""
                                                                    << "/mnt/y/"
                                                                    << "/opt/t/bin/" << S::Option;
}

void TstProgramFolders::rule()
{
    QFETCH(QString, option);
    QFETCH(QString, environment);
    QFETCH(bool, installed);
    QFETCH(QString, userData);
    QFETCH(QString, share);
    FolderInputs in;
    in.option = option;
    in.environment = environment;
    in.installed = installed;
    in.executableFolder = "/opt/t/bin";
    in.userDataFolder = userData;
    in.installedDataFolder = share;
    const ProgramFolders f = chooseProgramFolders(in);
    QTEST(f.sistema, "sistema");
    QTEST(f.dados, "dados");
    QTEST(f.source, "source");
}

void TstProgramFolders::relativeFolderBecomesAbsolute()
{
    // The set-up stores pastaSistema as the output folder: a relative one
    // would mean another folder once the program starts elsewhere.
    FolderInputs in;
    in.option = "meus/dados";
    in.executableFolder = "/opt/t/bin";
    QCOMPARE(chooseProgramFolders(in).sistema, QDir::currentPath() + "/meus/dados/");
}

void TstProgramFolders::environmentOfTheProcess()
{
    // This is a build copy: the executable's folder, unless TARVO_SISTEMA
    // or the option says otherwise.
    const QString bin = QCoreApplication::applicationDirPath() + "/";
    qunsetenv(kVariavelSistema);
    ProgramFolders f = programFolders({});
    QCOMPARE(f.sistema, bin);
    QCOMPARE(f.dados, bin);
    // Set but empty counts as not set.
    qputenv(kVariavelSistema, "");
    QCOMPARE(programFolders({}).sistema, bin);

    qputenv(kVariavelSistema, "/srv/tarvo");
    f = programFolders({});
    QCOMPARE(f.sistema, QStringLiteral("/srv/tarvo/"));
    QCOMPARE(programFolders("/mnt/x").sistema, QStringLiteral("/mnt/x/"));
    qunsetenv(kVariavelSistema);
}

void TstProgramFolders::shippedFilesLookup()
{
    QTemporaryDir tmp;
    const QString user = tmp.path() + "/user/", shipped = tmp.path() + "/shipped/";
    QDir().mkpath(user);
    QVERIFY(gravaArquivo(shipped + "A.CRV", "shipped"));
    QVERIFY(gravaArquivo(shipped + "B.CRV", "shipped"));
    QVERIFY(gravaArquivo(user + "B.CRV", "user"));
    QCOMPARE(locateShipped(user, shipped, "A.CRV"), shipped + "A.CRV");
    QCOMPARE(locateShipped(user, shipped, "B.CRV"), user + "B.CRV");
    // Nowhere, or no shipped folder at all: the user's path, which a
    // message then names.
    QCOMPARE(locateShipped(user, shipped, "C.CRV"), user + "C.CRV");
    QCOMPARE(locateShipped(user, {}, "A.CRV"), user + "A.CRV");
}

void TstProgramFolders::rosterAndSettingsFromTheShippedFolder()
{
    QTemporaryDir tmp;
    const QString user = tmp.path() + "/user/", shipped = tmp.path() + "/shipped/";
    QDir().mkpath(user);
    QVERIFY(gravaArquivo(shipped + "TARVOEMPRESAS.CRV", "015|UM\r\n102|DOIS\r\n"));
    QVERIFY(gravaArquivo(shipped + "TARVOCONFIG.INI",
                         "[Recepcao]\nHostDetro=10.0.0.1\n[Registro]\nCnpjFixo=12345678000199\n"));

    AppState state(user, shipped);
    QCOMPARE(state.config().hostDetro, QStringLiteral("10.0.0.1"));
    QCOMPARE(state.config().cnpjFixo, QByteArray("12345678000199"));
    QList<Empresa> roster = carregaEmpresas(user, shipped);
    QCOMPARE(roster.size(), 2);
    QCOMPARE(roster[1].codigo, QStringLiteral("102"));

    // The user's own files win, whole: no key comes from the shipped
    // settings once the user keeps a settings file.
    QVERIFY(gravaArquivo(user + "TARVOEMPRESAS.CRV", "999|MINHA\r\n"));
    QVERIFY(gravaArquivo(user + "TARVOCONFIG.INI", "[Recepcao]\nHostDetro=10.9.9.9\n"));
    state.recarregaConfig();
    QCOMPARE(state.config().hostDetro, QStringLiteral("10.9.9.9"));
    QCOMPARE(state.config().cnpjFixo, kCnpjFixoPadrao);
    roster = carregaEmpresas(user, shipped);
    QCOMPARE(roster.size(), 1);
    QCOMPARE(roster[0].codigo, QStringLiteral("999"));
}

void TstProgramFolders::setUpMakesTheUsersFolder()
{
    // The first start of an installed program: the user's data folder does
    // not exist yet, and only the finish of the set-up makes it.
    QTemporaryDir tmp;
    const QString user = tmp.path() + "/home/.local/share/tarvo-lite/";
    AppState state(user);
    QVERIFY(!QFileInfo::exists(user));
    RespostasAssistente r;
    r.pastaSaida = state.pastaSistema();
    r.pastaEntrada = tmp.path() + "/entrada/";
    r.ambiente = 0;
    QVERIFY(gravaConfiguracaoInicial(r, state));
    QVERIFY(state.existeParametros());
    QCOMPARE(leArquivo(user + "TARVOAPLICACOES.CRV").count("\r\n"), 38);

    // A folder that cannot be made is the first save's failure, naming it.
    QVERIFY(gravaArquivo(tmp.path() + "/arquivo", "x"));
    AppState blocked(tmp.path() + "/arquivo/tarvo-lite/");
    const Status s = gravaConfiguracaoInicial(r, blocked);
    QVERIFY(!s);
    QVERIFY2(s.error().contains(tmp.path() + "/arquivo/tarvo-lite/"), qPrintable(s.error()));
    QVERIFY(!blocked.existeParametros());
}

QTEST_GUILESS_MAIN(TstProgramFolders)
#include "tst_programfolders.moc"
