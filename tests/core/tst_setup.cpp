/*
 * Tests the set-up pieces: CNPJ checking and reading the masked CNPJ field, the checks on the
 * general parameters and on a chosen folder, and the company roster and INI config readers. The
 * answers gathered in a RespostasAssistente turn into parameter-file bytes through
 * conteudoParametros. gravaConfiguracaoInicial writes the seed applications file and that
 * parameters file into the AppState's system folder, and a failure on the seed leaves no
 * parameters behind. AppState::carregaParametros reads the file back for ambienteDetro and
 * parametro. Each slot that touches files works in its own QTemporaryDir, and each *_data slot
 * feeds the rows of the slot of the same name.
 */
#include "appstate.h"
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
    void cnpjDaMascara_data();
    void cnpjDaMascara();
    void parametrosGerais_data();
    void parametrosGerais();
    void pastaEscolhida_data();
    void pastaEscolhida();
    void parametersFileBytes();
    void finishWritesSeedAndParameters();
    void finishThatCannotWriteLeavesNoParameters();
    void rosterFile();
    void shippedRoster();
    void configDefaultsAndValues();
    void parameterStep();
};

// Dots, slash, dash and blanks are dropped before the check, and a short number is zero-filled, so
// "191" is checked as 00000000000191; an empty text passes like fourteen zeros.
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
    QCOMPARE(::validaCNPJ(text), valid);
}

void TstSetup::cnpjDaMascara_data()
{
    // The field's shown text ("99.999.999/9999-99", a blank as a space), the
    // CNPJ stored from it, and where typing goes on after a click beyond
    // the digits.
    QTest::addColumn<QString>("exibido");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<int>("vazio");
    // The number after the CNPJ is the index of the first blank digit position; a full field gives
    // 18, the mask's length, so typing goes on past its end.
    QTest::newRow("complete") << "11.222.333/0001-81"
                              << "11222333000181" << 18;
    QTest::newRow("nothing typed") << "  .   .   /    -  "
                                   << "" << 0;
    // The first blank is at index 8, after "11.222.3"; the trailing blanks are dropped from the
    // stored text, but a blank between digits is kept, as the next row shows.
    QTest::newRow("half typed: blanks at the end dropped") << "11.222.3  /    -  "
                                                           << "112223" << 8;
    QTest::newRow("a blank inside stays") << "11.2 2.333/0001-81"
                                          << "112 2333000181" << 4;
    QTest::newRow("blank in the last position") << "11.222.333/0001-8 "
                                                << "1122233300018" << 17;
}

void TstSetup::cnpjDaMascara()
{
    QFETCH(QString, exibido);
    QFETCH(QString, cnpj);
    QFETCH(int, vazio);
    QCOMPARE(::cnpjDaMascara(exibido), cnpj);
    QCOMPARE(primeiroDigitoVazio(exibido), vazio);
}

// The message is that of the first failing check, in the order output folder, input folder,
// environment; a folder of blanks counts as none, and an ambiente of -1 as no environment chosen.
void TstSetup::parametrosGerais_data()
{
    QTest::addColumn<QString>("saida");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<int>("ambiente");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("all set") << "/a/"
                             << "/b/" << 0 << "";
    QTest::newRow("no output folder") << ""
                                      << "/b/" << 1 << "Indique a Pasta dos Arquivos de Saída";
    QTest::newRow("blanks are no folder") << "   "
                                          << "/b/" << 1 << "Indique a Pasta dos Arquivos de Saída";
    QTest::newRow("no input folder") << "/a/"
                                     << " " << 1 << "Indique a Pasta dos Arquivos de Entrada";
    QTest::newRow("no environment") << "/a/"
                                    << "/b/" << -1 << "Indique o ambiente da Empresa.";
    QTest::newRow("everything missing: the output folder speaks")
        << ""
        << "" << -1 << "Indique a Pasta dos Arquivos de Saída";
    QTest::newRow("folders missing: output before input")
        << ""
        << "" << 0 << "Indique a Pasta dos Arquivos de Saída";
}

void TstSetup::parametrosGerais()
{
    QFETCH(QString, saida);
    QFETCH(QString, entrada);
    QFETCH(int, ambiente);
    QFETCH(QString, mensagem);
    const Status s = validaParametrosGerais(saida, entrada, ambiente);
    QCOMPARE(s.ok(), mensagem.isEmpty());
    QCOMPARE(s.error(), mensagem);
}

void TstSetup::pastaEscolhida_data()
{
    QTest::addColumn<QString>("pasta");
    QTest::addColumn<bool>("aceita");
    // A chosen folder is accepted only if it can be written in code page 1252, the encoding
    // parametersFileBytes shows for Pasta_Entrada, and holds no "|", which splits each parameter
    // line into key and value.
    QTest::newRow("accented letters of code page 1252") << "/dados/diários/Ação/" << true;
    QTest::newRow("root") << "/" << true;
    QTest::newRow("letters of another alphabet") << "/dados/日本/" << false;
    QTest::newRow("a sign outside the code page") << "/dados/x\u2192y/" << false;
    QTest::newRow("the field separator") << "/dados/a|b/" << false;
}

void TstSetup::pastaEscolhida()
{
    QFETCH(QString, pasta);
    QFETCH(bool, aceita);
    const Status s = validaPastaEscolhida(pasta);
    QCOMPARE(s.ok(), aceita);
    // The message names the folder, so the user sees which one.
    if (!aceita)
        QVERIFY2(s.error().contains(pasta), qPrintable(s.error()));
}

void TstSetup::parametersFileBytes()
{
    // The keys come out in a fixed order, each line ends in CR LF, ambiente 1 is written as "1",
    // and "diários" is stored with the single cp1252 byte E1 for "á".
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
    // An applications file already in the system folder is replaced: afterwards it matches the
    // shipped fixture byte for byte, not "999|OLD|2".
    QTemporaryDir dir;
    AppState state(dir.path());
    QVERIFY(gravaArquivo(state.pastaSistema() + "TARVOAPLICACOES.CRV", "999|OLD|2\r\n"));
    RespostasAssistente r;
    r.pastaSaida = state.pastaSistema();
    r.pastaEntrada = "/x/";
    r.ambiente = 0;
    const Status s = gravaConfiguracaoInicial(r, state);
    QVERIFY2(s.ok(), qPrintable(s.error()));

    QFile expected(QStringLiteral(TARVO_FIXTURES "/setup/TARVOAPLICACOES.CRV"));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(leArquivo(state.pastaSistema() + "TARVOAPLICACOES.CRV"), expected.readAll());
    // The seed list that the written applications file holds has 38 entries.
    QCOMPARE(aplicacoesIniciais().size(), 38);
    QCOMPARE(leArquivo(state.pastaSistema() + "TARVOPARAMETROS.CRV"), conteudoParametros(r));
}

void TstSetup::finishThatCannotWriteLeavesNoParameters()
{
    QTemporaryDir dir;
    AppState state(dir.path());
    // A folder in the applications file's place: the seed cannot be saved.
    QVERIFY(QDir(dir.path()).mkdir("TARVOAPLICACOES.CRV"));
    const Status s = gravaConfiguracaoInicial(RespostasAssistente{}, state);
    QVERIFY(!s.ok());
    // The message starts with the fixed text and names the file that could not be written.
    QVERIFY2(s.error().startsWith("Não foi possível gravar o arquivo ") &&
                 s.error().contains("TARVOAPLICACOES.CRV"),
             qPrintable(s.error()));
    // The set-up is not half done: the next start opens it again.
    QVERIFY(!state.existeParametros());
}

void TstSetup::rosterFile()
{
    QTemporaryDir dir;
    // Lines starting with "#" and blank lines are skipped, CR LF and lone LF both end a line, the
    // last line may be unended, and names are read as cp1252, so bytes C7 C3 give "ÇÃ".
    QVERIFY(gravaArquivo(dir.path() + "/TARVOEMPRESAS.CRV",
                         "# comment\r\n015|VIA\xC7\xC3O UM\r\n\r\n102|DOIS\n210|TR\xCAS"));
    const QList<Empresa> list = carregaEmpresas(dir.path() + "/");
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0].codigo, QStringLiteral("015"));
    QCOMPARE(list[0].nome, QStringLiteral("VIAÇÃO UM"));
    QCOMPARE(list[2].nome, QStringLiteral("TRÊS"));
    // A folder with no roster gives an empty list rather than an error.
    QVERIFY(carregaEmpresas(dir.path() + "/none/").isEmpty());
}

void TstSetup::shippedRoster()
{
    // The roster installed beside the built program: 119 companies in file order, starting 015,
    // 102, 210.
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
        // Codes are compared as strings, which for three-digit codes orders them the same as
        // numbers.
        QVERIFY(e.codigo >= "011" && e.codigo <= "230");
        QVERIFY(e.nome.size() <= 47);
    }
    // No code and no name appears twice.
    QCOMPARE(codes.size(), 119);
    QCOMPARE(names.size(), 119);
}

void TstSetup::configDefaultsAndValues()
{
    QTemporaryDir dir;
    // A folder with no TARVOCONFIG.INI gives the built-in hosts and fourteen zeros as the fixed
    // CNPJ.
    Config none = Config::load(dir.path() + "/");
    QCOMPARE(none.hostDetro, kHostDetroPadrao);
    QCOMPARE(none.hostConecta, kHostConectaPadrao);
    QCOMPARE(none.cnpjFixo, QByteArray("00000000000000"));

    // The hosts are read from the [Recepcao] section and the fixed CNPJ from [Registro].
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
    // A missing parameters file is not an error: the Result holds false, and no environment is
    // set.
    const Result<bool> semArquivo = state.carregaParametros();
    QVERIFY(semArquivo && !*semArquivo);
    QVERIFY(state.ambiente().isNull());

    struct Case {
        QByteArray value;
        bool detro;
    };
    // The same AppState is loaded again for each value, so each load must replace what the last
    // one read; "0" and "07" count as the DETRO environment, and "1", "x" and an empty value do
    // not.
    for (const Case &c :
         {Case{"0", true}, Case{"1", false}, Case{"07", true}, Case{"x", false}, Case{"", false}}) {
        QVERIFY(gravaArquivo(state.pastaSistema() + "TARVOPARAMETROS.CRV",
                             "CNPJ|11222333000181\r\nAmbiente|" + c.value + "\r\n"));
        QVERIFY(*state.carregaParametros());
        QCOMPARE(state.ambienteDetro(), c.detro);
        QCOMPARE(state.parametro("CNPJ"), QStringLiteral("11222333000181"));
        // Keys are matched with their case: "cnpj" finds nothing.
        QCOMPARE(state.parametro("cnpj"), QString());
    }
}

QTEST_GUILESS_MAIN(TstSetup)
#include "tst_setup.moc"
