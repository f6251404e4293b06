#include "appstate.h"
#include "prompt.h"
#include "setup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "testfiles.h"

class TstSetup : public QObject
{
    Q_OBJECT
private slots:
    void validaCNPJ_data();
    void validaCNPJ();
    void parametersFileBytes();
    void finishWritesSeedAndParameters();
    void finishThatCannotWriteLeavesNoParameters();
    void rosterFile();
    void shippedRoster();
    void configDefaultsAndValues();
    void parameterStep();
};

void TstSetup::validaCNPJ_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("14 digits, right check digits") << "11222333000181" << true;
    QTest::newRow("last digit changed") << "11222333000182" << false;
    QTest::newRow("first check digit changed") << "11222333000191" << false;
    QTest::newRow("masked form") << "11.222.333/0001-81" << true;
    QTest::newRow("masked form, wrong") << "11.222.333/0001-80" << false;
    QTest::newRow("empty counts as zeros") << "" << true;
    QTest::newRow("all zeros") << "00000000000000" << true;
    QTest::newRow("check digit 10 becomes 0") << "11444777000161" << true;
    QTest::newRow("a blank inside is removed") << "1122233300018 1" << true;
    QTest::newRow("short number is zero-filled") << "191" << true;
}

void TstSetup::validaCNPJ()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    ScriptedPrompt prompt;
    QCOMPARE(::validaCNPJ(text, prompt), valid);
    QCOMPARE(prompt.texts(), valid ? QStringList{} : QStringList{"CNPJ inválido !"});
}

void TstSetup::parametersFileBytes()
{
    RespostasAssistente r;
    r.empresaCodigo = "015";
    r.empresaNome = "EMPRESA 015 (NOME A DEFINIR)";
    r.cnpj = "11222333000181";
    r.pastaSaida = "/opt/tarvo/";
    r.pastaEntrada = "/dados/diários/";
    r.ambiente = 1;
    QCOMPARE(conteudoParametros(r),
             QByteArray("Empresa_Codigo|015\r\nEmpresa_Nome|EMPRESA 015 (NOME A DEFINIR)\r\n"
                        "CNPJ|11222333000181\r\nPasta_Saida|/opt/tarvo/\r\n"
                        "Pasta_Entrada|/dados/di\xE1rios/\r\nAmbiente|1\r\n"));

    // Nothing chosen and nothing typed: the keys stay, with empty values.
    QCOMPARE(conteudoParametros(RespostasAssistente{}),
             QByteArray("Empresa_Codigo|\r\nEmpresa_Nome|\r\nCNPJ|\r\nPasta_Saida|\r\n"
                        "Pasta_Entrada|\r\nAmbiente|\r\n"));
}

void TstSetup::finishWritesSeedAndParameters()
{
    QTemporaryDir dir;
    AppState state(dir.path());
    QVERIFY(gravaArquivo(state.pastaSistema() + "TARVOAPLICACOES.CRV", "999|OLD|2\r\n"));
    RespostasAssistente r;
    r.pastaSaida = state.pastaSistema();
    r.pastaEntrada = "/x/";
    r.ambiente = 0;
    ScriptedPrompt prompt;
    QVERIFY(gravaConfiguracaoInicial(r, state, prompt));
    QVERIFY(prompt.shown.isEmpty());

    QFile expected(QStringLiteral(TARVO_FIXTURES "/setup/TARVOAPLICACOES.CRV"));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(leArquivo(state.pastaSistema() + "TARVOAPLICACOES.CRV"), expected.readAll());
    QCOMPARE(aplicacoesIniciais().size(), 38);
    QCOMPARE(leArquivo(state.pastaSistema() + "TARVOPARAMETROS.CRV"), conteudoParametros(r));
}

void TstSetup::finishThatCannotWriteLeavesNoParameters()
{
    QTemporaryDir dir;
    AppState state(dir.path());
    // A folder in the applications file's place: the seed cannot be saved.
    QVERIFY(QDir(dir.path()).mkdir("TARVOAPLICACOES.CRV"));
    ScriptedPrompt prompt;
    QVERIFY(!gravaConfiguracaoInicial(RespostasAssistente{}, state, prompt));
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown[0].kind, ScriptedPrompt::Kind::IoError);
    // The set-up is not half done: the next start opens it again.
    QVERIFY(!state.existeParametros());
}

void TstSetup::rosterFile()
{
    QTemporaryDir dir;
    QVERIFY(gravaArquivo(dir.path() + "/TARVOEMPRESAS.CRV",
                         "# comment\r\n015|VIA\xC7\xC3O UM\r\n\r\n102|DOIS\n210|TR\xCAS"));
    const QList<Empresa> list = carregaEmpresas(dir.path() + "/");
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0].codigo, QStringLiteral("015"));
    QCOMPARE(list[0].nome, QStringLiteral("VIAÇÃO UM"));
    QCOMPARE(list[2].nome, QStringLiteral("TRÊS"));
    QVERIFY(carregaEmpresas(dir.path() + "/none/").isEmpty());
}

void TstSetup::shippedRoster()
{
    const QList<Empresa> list = carregaEmpresas(QStringLiteral(TARVO_BIN_DIR "/"));
    QCOMPARE(list.size(), 119);
    QCOMPARE(list[0].codigo, QStringLiteral("015"));
    QCOMPARE(list[1].codigo, QStringLiteral("102"));
    QCOMPARE(list[2].codigo, QStringLiteral("210"));
    QSet<QString> codes, names;
    for (const Empresa &e : list) {
        codes.insert(e.codigo);
        names.insert(e.nome);
        QCOMPARE(e.codigo.size(), 3);
        QVERIFY(e.codigo >= "011" && e.codigo <= "230");
        QVERIFY(e.nome.size() <= 47);
    }
    QCOMPARE(codes.size(), 119);
    QCOMPARE(names.size(), 119);
}

void TstSetup::configDefaultsAndValues()
{
    QTemporaryDir dir;
    Config none = Config::load(dir.path() + "/");
    QCOMPARE(none.hostDetro, kHostDetroPadrao);
    QCOMPARE(none.hostConecta, kHostConectaPadrao);
    QCOMPARE(none.cnpjFixo, QByteArray("00000000000000"));

    QVERIFY(gravaArquivo(dir.path() + "/TARVOCONFIG.INI",
                         "[Recepcao]\nHostDetro=10.1.2.3\nHostConecta=conecta.example.net\n"
                         "[Registro]\nCnpjFixo=12345678000199\n"));
    Config set = Config::load(dir.path() + "/");
    QCOMPARE(set.hostDetro, QStringLiteral("10.1.2.3"));
    QCOMPARE(set.hostConecta, QStringLiteral("conecta.example.net"));
    QCOMPARE(set.cnpjFixo, QByteArray("12345678000199"));

    // A fixed CNPJ that is not 14 digits would shift every record.
    QVERIFY(gravaArquivo(dir.path() + "/TARVOCONFIG.INI", "[Registro]\nCnpjFixo=1234\n"));
    QCOMPARE(Config::load(dir.path() + "/").cnpjFixo, QByteArray("00000000000000"));
}

void TstSetup::parameterStep()
{
    QTemporaryDir dir;
    AppState state(dir.path());
    QVERIFY(!state.carregaParametros(nullptr));
    QVERIFY(state.ambiente().isNull());

    struct Case {
        QByteArray value;
        bool detro;
    };
    for (const Case &c :
         {Case{"0", true}, Case{"1", false}, Case{"07", true}, Case{"x", false}, Case{"", false}}) {
        QVERIFY(gravaArquivo(state.pastaSistema() + "TARVOPARAMETROS.CRV",
                             "CNPJ|11222333000181\r\nAmbiente|" + c.value + "\r\n"));
        QVERIFY(state.carregaParametros(nullptr));
        QCOMPARE(state.ambienteDetro(), c.detro);
        QCOMPARE(state.parametro("CNPJ"), QStringLiteral("11222333000181"));
        QCOMPARE(state.parametro("cnpj"), QString());
    }
}

QTEST_GUILESS_MAIN(TstSetup)
#include "tst_setup.moc"
