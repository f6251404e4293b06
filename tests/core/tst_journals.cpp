// Passenger records, journal lines and the journal files of a run.
#include "appstate.h"
#include "fileio.h"
#include "journals.h"
#include "periodlock.h"
#include "tablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "testfiles.h"

namespace
{

// Tests how accepted and rejected journal lines are built and how a run's pair of journal files is
// written and replaced. The first group feeds fixed cards, vehicles, bytes and sequence numbers to
// somaControle, sufixoRegistro, montaLinhaAceita and montaLinhaRejeitada and compares whole lines.
// The second group drives DiariosGeracao through abre, the gravaAceito and gravaRejeitado calls,
// then confirma or descarta. It uses fileio::ScopedFaults to make syncs, renames or writes fail
// partway, then checks with Par that the pair is either all old or, after concluiTroca, all new.
// The last test covers PeriodLock.
const QByteArray kCnpj = "11222333000181";
const QByteArray kFixo = "99888777000166";

// A card use as most tests write it; each test changes what it is about.
UsoAceito usoDeExemplo()
{
    // These values are the ones the expected lines in linhaAceita_data are written against: the
    // date becomes "20240131" and "31/01/2024", the time loses its colons as "010000", and "0499"
    // ends the tail.
    UsoAceito u;
    u.dataViagem = QDate(2024, 1, 31);
    u.hora = "01:00:00";
    u.cartao = "12345678901234";
    u.aplicacao = "0499";
    u.tipo = "2";
    u.linhaDetro = "000000111";
    u.veiculo = "0RJ1234567";
    return u;
}

// A period's pair in a folder of its own, with an earlier pair in place.
struct Par {
    QTemporaryDir tmp;
    // tmp is declared before par, so it is built first and par can take its path; swapping the two
    // members would read the path of an unbuilt QTemporaryDir.
    ParDiarios par{tmp.path() + QStringLiteral("/TVL_ACEITOS_20240101_20240131.CRV"),
                   tmp.path() + QStringLiteral("/TVL_REJEITADOS_20240101_20240131.CRV")};
    // Passing false gives an empty folder, used to write a new pair aside with no earlier journals
    // to replace.
    explicit Par(bool comAnteriores = true)
    {
        if (comAnteriores) {
            gravaArquivo(par.aceitos, "aceito antigo\r\n");
            gravaArquivo(par.rejeitados, "rejeitado antigo\r\n");
        }
    }
    // A run that writes one line in each journal and commits.
    Status geraNovos()
    {
        DiariosGeracao d;
        // Each step returns the first failing Status unchanged, so a fault injected at any sync or
        // rename reaches the caller; only confirma touches the journals in place.
        if (Status s = d.abre(par); !s)
            return s;
        if (Status s = d.gravaRejeitado("TG1.TXT", 4, "novo"); !s)
            return s;
        UsoAceito u = usoDeExemplo();
        if (Status s = d.gravaAceito(u, kCnpj, kFixo); !s)
            return s;
        return d.confirma();
    }
    // "old", "new" or "torn", for each journal.
    QString estado() const
    {
        // Anything that is neither the exact old content nor a recognised new line counts as
        // "torn". This includes a missing file, a partial line or a mix.
        auto um = [](const QByteArray &b, const char *antigo) {
            if (b == antigo)
                return QStringLiteral("old");
            if (b == "TG1.TXT|4|novo\r\n" || (b.startsWith("PAS") && b.endsWith("|0499|\r\n")))
                return QStringLiteral("new");
            return QStringLiteral("torn");
        };
        return um(leArquivo(par.aceitos), "aceito antigo\r\n") + QLatin1Char('/') +
               um(leArquivo(par.rejeitados), "rejeitado antigo\r\n");
    }
    // Every file in the folder other than the two journals.
    QStringList sobras() const
    {
        // QDir::Hidden is included so hidden files left in the folder are also reported as
        // leftovers.
        QStringList l = QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden);
        l.removeAll(QFileInfo(par.aceitos).fileName());
        l.removeAll(QFileInfo(par.rejeitados).fileName());
        return l;
    }
};

} // namespace

// QtTest runs each private slot as a test; a slot named with "_data" supplies the rows that its
// partner reads with QFETCH.
class TestJournals : public QObject
{
    Q_OBJECT
private slots:
    void somaControle_data();
    void somaControle();
    void sufixo_data();
    void sufixo();
    void linhaAceita_data();
    void linhaAceita();
    void linhaRejeitada();
    void nenhumByteQuebraOsCampos();
    void cartaoQuaseSoDigitos_data();
    void cartaoQuaseSoDigitos();
    void numerosDoRegistro_data();
    void numerosDoRegistro();
    void nomesDoPeriodo();
    void diariosSubstituemSoAoConfirmar();
    void falhaDeGravacaoPreservaOsAnteriores();
    void pastaInexistente();
    void paresTrocadosComoUm_data();
    void paresTrocadosComoUm();
    void conclusaoDeTrocaInterrompida_data();
    void conclusaoDeTrocaInterrompida();
    void umGravadorPorPeriodo();
};

// The checksum is the sum of the byte values before the first ";", for example "abc" gives
// 97+98+99 = 294. Bytes above 0x7F count as unsigned, so 0xFF and 0xE9 give 255+233 = 488. Empty
// input gives "0".
void TestJournals::somaControle_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QByteArray>("soma");
    QTest::newRow("abc;") << QByteArray("abc;") << QByteArray("294");
    QTest::newRow("after ; not counted") << QByteArray("abc;zzz") << QByteArray("294");
    QTest::newRow("no ;") << QByteArray("abc") << QByteArray("294");
    QTest::newRow("empty") << QByteArray() << QByteArray("0");
    QTest::newRow("8-bit codes") << QByteArray("\xff\xe9;") << QByteArray("488");
}

void TestJournals::somaControle()
{
    QFETCH(QByteArray, texto);
    QFETCH(QByteArray, soma);
    // The leading :: reaches the free function, because the slot of the same name would otherwise
    // hide it.
    QCOMPARE(::somaControle(texto), soma);
}

void TestJournals::sufixo_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<qint64>("sequencia");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("1") << QDate(2024, 1, 31) << qint64(1) << QByteArray("2F200EE531");
    QTest::newRow("9999") << QDate(2024, 1, 31) << qint64(9999) << QByteArray("2F200F0C3F");
    // At sequence 10000 the suffix has eleven characters, so it is not cut to a fixed width.
    QTest::newRow("10000") << QDate(2024, 1, 31) << qint64(10000) << QByteArray("1D740951AF0");
    // A small value still gets ten digits.
    QTest::newRow("year 1975") << QDate(1975, 8, 15) << qint64(2) << QByteArray("2DFC6732F2");
}

void TestJournals::sufixo()
{
    QFETCH(QDate, data);
    QFETCH(qint64, sequencia);
    QFETCH(QByteArray, hex);
    QCOMPARE(sufixoRegistro(data, sequencia), hex);
}

void TestJournals::linhaAceita_data()
{
    QTest::addColumn<QByteArray>("veiculo");
    QTest::addColumn<QByteArray>("linhaDetro");
    QTest::addColumn<QByteArray>("cartao");
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<qint64>("sequencia");
    QTest::addColumn<QByteArray>("linha");
    // Pieces of the record in order: "PAS", CNPJ, fixed CNPJ, vehicle, line,
    // card (20), date, time, type, ";", checksum, "#", suffix; then the tail.
    const QByteArray inicio = "PAS11222333000181"
                              "99888777000166";
    // The tail after "||" holds the date, the line, the part of the vehicle after "RJ", and the
    // card. The card drops its first byte and is cut 2.2.8-1, so "12345678901234" gives
    // "23.45.67890123-4". In the record the card is left-padded with zeros to twenty.
    QTest::newRow("seven-character vehicle")
        << QByteArray("0RJ1234567") << QByteArray("000000111") << QByteArray("12345678901234")
        << QByteArray("2") << qint64(1)
        << inicio + "0RJ1234567"
                    "000000111"
                    "00000012345678901234"
                    "20240131"
                    "010000"
                    "2"
                    ";"
                    "4429"
                    "#"
                    "2F200EE531"
                    "||31/01/2024|000000111|1234567|23.45.67890123-4|0499|\r\n";
    QTest::newRow("five-character vehicle, sequence 2")
        << QByteArray("000RJ12345") << QByteArray("000000111") << QByteArray("12345678901234")
        << QByteArray("2") << qint64(2)
        << inicio + "000RJ12345"
                    "000000111"
                    "00000012345678901234"
                    "20240131"
                    "010000"
                    "2"
                    ";"
                    "4416"
                    "#"
                    "2F200EE532"
                    "||31/01/2024|000000111|12345|23.45.67890123-4|0499|\r\n";
    // The blanks are removed before padding: "9 876 54321012" becomes "987654321012", then
    // "00000000987654321012". The tail cuts the card as typed, so the blanks stay, giving " 8.76.
    // 5432101-2".
    QTest::newRow("card with blanks: out of the record, kept in the tail")
        << QByteArray("0RJ1234567") << QByteArray("000000111") << QByteArray("9 876 54321012")
        << QByteArray("1") << qint64(3)
        << inicio + "0RJ1234567"
                    "000000111"
                    "00000000987654321012"
                    "20240131"
                    "010000"
                    "1"
                    ";"
                    "4421"
                    "#"
                    "2F200EE533"
                    "||31/01/2024|000000111|1234567| 8.76. 5432101-2|0499|\r\n";
    // This row also shows the eleven-character suffix of sequence 10000 inside a full line.
    QTest::newRow("no type: the ; moves one place left")
        << QByteArray("0RJ1234567") << QByteArray("000000111") << QByteArray("12345678901234")
        << QByteArray() << qint64(10000)
        << inicio + "0RJ1234567"
                    "000000111"
                    "00000012345678901234"
                    "20240131"
                    "010000"
                    ";"
                    "4379"
                    "#"
                    "1D740951AF0"
                    "||31/01/2024|000000111|1234567|23.45.67890123-4|0499|\r\n";
    // A vehicle with nothing after "RJ" leaves that tail field empty, while the record still
    // carries all ten characters.
    QTest::newRow("register without DETRO code")
        << QByteArray("00000000RJ") << QByteArray("000000111") << QByteArray("12345678901234")
        << QByteArray("0") << qint64(1)
        << inicio + "00000000RJ"
                    "000000111"
                    "00000012345678901234"
                    "20240131"
                    "010000"
                    "0"
                    ";"
                    "4399"
                    "#"
                    "2F200EE531"
                    "||31/01/2024|000000111||23.45.67890123-4|0499|\r\n";
    // An empty vehicle and line are left out of the record and of the tail. The card "12345" pads
    // to twenty, and its tail is "23" "." "45" "." with empty later pieces, so "23.45.-".
    QTest::newRow("before any trip, short card")
        << QByteArray() << QByteArray() << QByteArray("12345") << QByteArray("0") << qint64(1)
        << inicio + "00000000000000012345"
                    "20240131"
                    "010000"
                    "0"
                    ";"
                    "3384"
                    "#"
                    "2F200EE531"
                    "||31/01/2024|||23.45.-|0499|\r\n";
}

void TestJournals::linhaAceita()
{
    QFETCH(QByteArray, veiculo);
    QFETCH(QByteArray, linhaDetro);
    QFETCH(QByteArray, cartao);
    QFETCH(QByteArray, tipo);
    QFETCH(qint64, sequencia);
    QFETCH(QByteArray, linha);
    UsoAceito u = usoDeExemplo();
    u.cartao = cartao;
    u.tipo = tipo;
    u.linhaDetro = linhaDetro;
    u.veiculo = veiculo;
    // Starting from "x" checks that montaLinhaAceita appends to the buffer instead of replacing
    // it.
    QByteArray out = "x";
    montaLinhaAceita(out, u, kCnpj, kFixo, sequencia);
    QCOMPARE(out, "x" + linha);
    // The checksum is what somaControle gives for the record before it.
    const QByteArray registro = out.mid(1, out.indexOf("||") - 1);
    QCOMPARE(registro.mid(registro.indexOf(';') + 1).split('#').first(), ::somaControle(registro));
}

void TestJournals::linhaRejeitada()
{
    QByteArray out;
    // The 8-bit byte 0xE3 and the "<", ">" and blanks pass through unchanged.
    montaLinhaRejeitada(out, "TG0001.TXT", 12, "Linha n\xe3o encontrada < 1 2>");
    QCOMPARE(out, QByteArray("TG0001.TXT|12|Linha n\xe3o encontrada < 1 2>\r\n"));
    out.clear();
    // A "|" is legal in a file name here, and a CR in a code read from a
    // damaged file: neither may split the line or its fields.
    montaLinhaRejeitada(out, "TG|01\xe9.TXT", 3, "Aplicacao n\xe3o encontrada <1\r|\n>");
    QCOMPARE(out, QByteArray("TG?01\xe9.TXT|3|Aplicacao n\xe3o encontrada <1?\?\?>\r\n"));
}

// Whatever byte a card number or an application code holds, the accepted
// line parses back into one line of eight fields, and the record keeps one
// ";" and one "#".
void TestJournals::nenhumByteQuebraOsCampos()
{
    // Each of the 256 byte values is placed once at card position 7 and once at application
    // position 1.
    for (int b = 0; b < 256; ++b) {
        const QByteArray cartao = QByteArray("1234567") + char(b) + QByteArray("890123");
        const QByteArray app = QByteArray("0") + char(b) + "00";
        UsoAceito u = usoDeExemplo();
        u.cartao = cartao;
        u.aplicacao = app;
        u.tipo = "0";
        QByteArray out;
        montaLinhaAceita(out, u, kCnpj, kFixo, 1);
        const QList<QByteArray> linhas = fileio::splitLines(out);
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(separaCampos(linhas[0] + "|").size(), 8);
        const QByteArray registro = separaCampos(linhas[0]).first();
        QCOMPARE(registro.count(';'), 1);
        QCOMPARE(registro.count('#'), 1);
        // Printable bytes other than "|" and DEL are expected verbatim in the application field.
        // In the record, a blank is dropped and ";" or "#" would add a separator, so those three
        // bytes are not expected verbatim there.
        const bool normal = b >= 0x20 && b != 0x7F && b != '|';
        if (normal && b != ' ' && b != ';' && b != '#')
            QVERIFY(registro.contains(cartao));
        if (normal)
            QVERIFY(linhas[0].endsWith("|" + app + "|"));
    }
}

// A fourteen-byte card takes a shorter way when every byte is a digit: one
// byte just outside "0".."9", at the start, the end or where the card's two
// halves are checked, must take the long way and give the same line.
void TestJournals::cartaoQuaseSoDigitos_data()
{
    QTest::addColumn<int>("posicao");
    QTest::addColumn<char>("byte");
    // "/" and ":" sit just below "0" and just above "9" in ASCII. "0" and "9" themselves keep the
    // card all digits, as a control, and 0xB0 checks a byte with the high bit set.
    for (int pos : {0, 5, 6, 7, 8, 13})
        for (char b : {'/', ':', ' ', 'A', '\xb0', '9', '0'})
            QTest::addRow("byte %02x at %d", static_cast<unsigned char>(b), pos) << pos << b;
}

void TestJournals::cartaoQuaseSoDigitos()
{
    QFETCH(int, posicao);
    QFETCH(char, byte);
    QByteArray cartao = "12345678901234";
    cartao[posicao] = byte;
    UsoAceito u = usoDeExemplo();
    u.cartao = cartao;
    u.tipo = "1";
    QByteArray out;
    montaLinhaAceita(out, u, kCnpj, kFixo, 3);

    // None of these bytes is replaced; a blank is left out of the record.
    QByteArray semBrancos = cartao;
    // The expected record is built here independently of montaLinhaAceita. Its checksum comes from
    // ::somaControle, so the short and long ways must agree byte for byte.
    semBrancos.replace(" ", "");
    const QByteArray registro = "PAS" + kCnpj + kFixo + "0RJ1234567000000111" +
                                QByteArray(20 - semBrancos.size(), '0') + semBrancos +
                                "20240131010000" + "1";
    const QByteArray esperada = registro + ";" + ::somaControle(registro) +
                                "#2F200EE533||31/01/2024|" + "000000111|1234567|" +
                                cartao.mid(1, 2) + "." + cartao.mid(3, 2) + "." + cartao.mid(5, 8) +
                                "-" + cartao.mid(13, 1) + "|0499|\r\n";
    QCOMPARE(out, esperada);
}

// The checksum and the suffix across digit counts: sequences around the
// points where the suffix gains a digit, and checksums of three to six
// digits.
void TestJournals::numerosDoRegistro_data()
{
    QTest::addColumn<QByteArray>("cnpj");
    QTest::addColumn<qint64>("sequencia");
    QTest::addColumn<QByteArray>("sufixo");
    // The suffix takes only the date and the sequence, so an empty CNPJ leaves it unchanged. The
    // record then starts "PAS" followed directly by kFixo.
    QTest::newRow("empty cnpj, first") << QByteArray() << qint64(1) << QByteArray("2F200EE531");
    QTest::newRow("9999") << kCnpj << qint64(9999) << QByteArray("2F200F0C3F");
    QTest::newRow("10000") << kCnpj << qint64(10000) << QByteArray("1D740951AF0");
    QTest::newRow("99999") << kCnpj << qint64(99999) << QByteArray("1D740967A7F");
    QTest::newRow("100000") << kCnpj << qint64(100000) << QByteArray("126885D30D60");
    // Two hundred nines and a nine-digit sequence push both the checksum and the suffix to their
    // longest values in this table.
    QTest::newRow("long cnpj") << QByteArray(200, '9') << qint64(123456789)
                               << QByteArray("47E84AC1D22B15");
}

void TestJournals::numerosDoRegistro()
{
    QFETCH(QByteArray, cnpj);
    QFETCH(qint64, sequencia);
    QFETCH(QByteArray, sufixo);
    // Checking sufixoRegistro directly and inside the line ties the line's suffix to that
    // function.
    QCOMPARE(sufixoRegistro(QDate(2024, 1, 31), sequencia), sufixo);
    UsoAceito u = usoDeExemplo();
    u.tipo = "1";
    QByteArray out;
    montaLinhaAceita(out, u, cnpj, kFixo, sequencia);
    const QByteArray registro = out.left(out.indexOf("||"));
    const qsizetype pv = registro.indexOf(';');
    QCOMPARE(registro.mid(pv + 1).split('#').first(), ::somaControle(registro));
    QCOMPARE(registro.mid(registro.indexOf('#') + 1), sufixo);
    // The CNPJ is copied as given, with no padding or cutting, whatever its length.
    QCOMPARE(registro.left(pv), "PAS" + cnpj + kFixo + "0RJ1234567" + "000000111" +
                                    "00000012345678901234" + "20240131" + "010000" + "1");
}

void TestJournals::nomesDoPeriodo()
{
    // Names are the prefix, then the start and end dates as yyyyMMdd joined by "_", then ".CRV".
    QCOMPARE(nomeDiarioAceitos(QDate(2024, 1, 1), QDate(2024, 1, 31)),
             QStringLiteral("TVL_ACEITOS_20240101_20240131.CRV"));
    QCOMPARE(nomeDiarioRejeitados(QDate(2024, 1, 1), QDate(2024, 1, 15)),
             QStringLiteral("TVL_REJEITADOS_20240101_20240115.CRV"));

    QTemporaryDir tmp;
    AppState state(tmp.path() + QStringLiteral("/sis"));
    // Row 1 of the parameters table holds the "Pasta_Entrada" key and the folder with a trailing
    // slash. This is where the period's journals are looked for.
    state.parametros().setCell(1, 0, QStringLiteral("Pasta_Entrada"));
    state.parametros().setCell(1, 1, tmp.path() + QLatin1Char('/'));
    const QDate a(2024, 1, 1), b(2024, 1, 31);
    QVERIFY(!periodoGerado(state, a, b));
    QVERIFY(gravaArquivo(tmp.path() + QLatin1Char('/') + nomeDiarioRejeitados(a, b), ""));
    // One journal on disk is enough for the period to count as generated, even an empty rejected
    // journal.
    QVERIFY(periodoGerado(state, a, b));
    QVERIFY(existeDiarioRejeitados(state, a, b));
    QVERIFY(!existeDiarioAceitos(state, a, b));
    // A different end date gives a different file name, so the same folder shows no journal for
    // it.
    QVERIFY(!periodoGerado(state, a, QDate(2024, 1, 15)));
}

void TestJournals::diariosSubstituemSoAoConfirmar()
{
    QTemporaryDir tmp;
    const QString aceitos = tmp.path() + QStringLiteral("/A.CRV");
    const QString rejeitados = tmp.path() + QStringLiteral("/R.CRV");
    QVERIFY(gravaArquivo(aceitos, "antigo\r\n"));
    DiariosGeracao d;
    QVERIFY(d.abre(aceitos, rejeitados));
    UsoAceito u = usoDeExemplo();
    QVERIFY(d.gravaAceito(u, kCnpj, kFixo));
    QVERIFY(d.gravaAceito(u, kCnpj, kFixo));
    QVERIFY(d.gravaRejeitado("TG1.TXT", 4, "motivo"));
    // The sequence counts accepted and rejected lines together: two accepted plus one rejected
    // gives 3.
    QCOMPARE(d.sequencia(), qint64(3));
    // Until the run commits, the earlier journal is whole.
    QCOMPARE(leArquivo(aceitos), QByteArray("antigo\r\n"));
    // The rejected journal did not exist before the run, and it still reads as missing until the
    // commit.
    QCOMPARE(leArquivo(rejeitados), QByteArray("<missing>"));
    QVERIFY(d.confirma());
    const QList<QByteArray> linhas = fileio::splitLines(leArquivo(aceitos));
    QCOMPARE(linhas.size(), 2);
    // The two accepted lines carry the suffixes of sequences 1 and 2 from sufixo_data.
    QVERIFY(linhas[0].contains("#2F200EE531|"));
    QVERIFY(linhas[1].contains("#2F200EE532|"));
    QCOMPARE(leArquivo(rejeitados), QByteArray("TG1.TXT|4|motivo\r\n"));

    // Dropped: nothing changes on disk.
    DiariosGeracao e;
    QVERIFY(e.abre(aceitos, rejeitados));
    QVERIFY(e.gravaRejeitado("TG2.TXT", 5, "outro"));
    // After descarta, the rejected journal still holds the committed line, and only the two
    // journals remain in the folder, with no working file left.
    e.descarta();
    QCOMPARE(leArquivo(rejeitados), QByteArray("TG1.TXT|4|motivo\r\n"));
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files).size(), 2);
}

void TestJournals::falhaDeGravacaoPreservaOsAnteriores()
{
    QTemporaryDir tmp;
    const QString aceitos = tmp.path() + QStringLiteral("/A.CRV");
    const QString rejeitados = tmp.path() + QStringLiteral("/R.CRV");
    QVERIFY(gravaArquivo(aceitos, "antigo\r\n"));
    QVERIFY(gravaArquivo(rejeitados, "velho\r\n"));
    // The disk fills up in the middle of a block.
    fileio::Faults cheio;
    // About 40 bytes per line over 20000 lines goes well past 100000 bytes. The failure may
    // surface in a gravaRejeitado call or only at confirma, so the loop stops at the first failing
    // Status and confirma runs only if none failed.
    cheio.bytesBeforeWriteFailure = 100000;
    fileio::ScopedFaults falhas(cheio);
    DiariosGeracao d;
    QVERIFY(d.abre(aceitos, rejeitados));
    Status s;
    for (int i = 0; i < 20000 && s; ++i)
        s = d.gravaRejeitado("TG1.TXT", i, "Linha n\xe3o encontrada <00001>");
    if (s)
        s = d.confirma();
    QVERIFY(!s);
    // The error must name the rejected journal's path and the system text for a full disk.
    QVERIFY2(s.error().contains(rejeitados), qPrintable(s.error()));
    QVERIFY2(s.error().contains(fileio::systemText(ENOSPC)), qPrintable(s.error()));
    QCOMPARE(leArquivo(aceitos), QByteArray("antigo\r\n"));
    QCOMPARE(leArquivo(rejeitados), QByteArray("velho\r\n"));
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files).size(), 2);
}

void TestJournals::pastaInexistente()
{
    QTemporaryDir tmp;
    DiariosGeracao d;
    const QString aceitos = tmp.path() + QStringLiteral("/nao/existe/A.CRV");
    // A missing folder fails at abre, before any line is written; the error names the accepted
    // path and nothing is created in tmp.
    const Status s = d.abre(aceitos, tmp.path() + QStringLiteral("/R.CRV"));
    QVERIFY(!s);
    QVERIFY2(s.error().contains(aceitos), qPrintable(s.error()));
    QVERIFY(QDir(tmp.path()).entryList(QDir::Files).isEmpty());
}

void TestJournals::paresTrocadosComoUm_data()
{
    QTest::addColumn<int>("sincronizacao");
    QTest::addColumn<int>("renomeacao");
    QTest::addColumn<QString>("depoisDaFalha");
    QTest::addColumn<bool>("pendente");
    // Before the decision: the earlier pair stays and nothing is left over.
    QTest::newRow("first new journal not synced") << 1 << 0 << "old/old" << false;
    QTest::newRow("second new journal not synced") << 2 << 0 << "old/old" << false;
    QTest::newRow("decision not synced") << 3 << 0 << "old/old" << false;
    // After it: the replacement is finished by the next command.
    QTest::newRow("first rename fails") << 0 << 1 << "old/old" << true;
    // The accepted journal was already renamed into place when the second rename failed, so the
    // pair is left mixed until the pending replacement is finished.
    QTest::newRow("second rename fails") << 0 << 2 << "new/old" << true;
}

// Both journals of a period are replaced as one: whatever step fails, the
// pair is both old or, once the pending replacement is finished, both new.
void TestJournals::paresTrocadosComoUm()
{
    QFETCH(int, sincronizacao);
    QFETCH(int, renomeacao);
    QFETCH(QString, depoisDaFalha);
    QFETCH(bool, pendente);
    Par p;
    Status s;
    {
        fileio::Faults f;
        f.failingSync = sincronizacao;
        f.failingRename = renomeacao;
        // The faults last only for this block, so concluiTroca further down runs with no injected
        // failure.
        fileio::ScopedFaults falhas(f);
        s = p.geraNovos();
    }
    QVERIFY(!s);
    QVERIFY2(s.error().contains(fileio::systemText(EIO)), qPrintable(s.error()));
    QCOMPARE(p.estado(), depoisDaFalha);
    // The message never claims the earlier journals were kept when they
    // were not.
    QCOMPARE(s.error().contains(QStringLiteral("substituirão os anteriores")), pendente);
    if (!pendente) {
        QCOMPARE(p.sobras(), QStringList());
        return;
    }
    // The decision file from troca() is what stays behind for the next command to find and finish.
    QVERIFY(p.sobras().contains(QFileInfo(p.par.troca()).fileName()));
    QVERIFY(concluiTroca(p.par));
    QCOMPARE(p.estado(), QStringLiteral("new/new"));
    QCOMPARE(p.sobras(), QStringList());
}

void TestJournals::conclusaoDeTrocaInterrompida_data()
{
    QTest::addColumn<bool>("decidida");
    QTest::addColumn<bool>("novoAceitos");
    QTest::addColumn<bool>("novoRejeitados");
    QTest::addColumn<QString>("estado");
    // "decidida" means the decision file exists; "novo..." means the new file still sits beside
    // its journal. With a decision, a missing new file stands for one already renamed into place.
    QTest::newRow("killed while writing") << false << true << false << "old/old";
    QTest::newRow("killed before the decision") << false << true << true << "old/old";
    QTest::newRow("killed after the decision") << true << true << true << "new/new";
    QTest::newRow("killed between the renames") << true << false << true << "new/new";
    QTest::newRow("killed before removing the decision") << true << false << false << "new/new";
}

// What a kill leaves on disk at each moment of a replacement, and what the
// next command on the period makes of it.
void TestJournals::conclusaoDeTrocaInterrompida()
{
    QFETCH(bool, decidida);
    QFETCH(bool, novoAceitos);
    QFETCH(bool, novoRejeitados);
    QFETCH(QString, estado);
    Par p;
    // The new pair, written aside as a run writes it.
    Par novos(false);
    QVERIFY(novos.geraNovos());
    // The new content is already at the journal's own path when the decision was made and its new
    // file is gone.
    const bool jaNoLugarA = decidida && !novoAceitos;
    const bool jaNoLugarR = decidida && !novoRejeitados;
    // QFile::copy does not overwrite an existing file, so content meant for the journal's own path
    // goes to ".x" first. It is then renamed over the removed old journal.
    QVERIFY(QFile::copy(novos.par.aceitos,
                        jaNoLugarA ? p.par.aceitos + ".x" : ParDiarios::novo(p.par.aceitos)));
    QVERIFY(QFile::copy(novos.par.rejeitados,
                        jaNoLugarR ? p.par.rejeitados + ".x" : ParDiarios::novo(p.par.rejeitados)));
    if (jaNoLugarA) {
        QFile::remove(p.par.aceitos);
        QVERIFY(QFile::rename(p.par.aceitos + ".x", p.par.aceitos));
    }
    if (jaNoLugarR) {
        QFile::remove(p.par.rejeitados);
        QVERIFY(QFile::rename(p.par.rejeitados + ".x", p.par.rejeitados));
    }
    // Without a decision, a new file that was not yet written is removed again, leaving only the
    // one that was.
    if (!novoAceitos && !decidida)
        QFile::remove(ParDiarios::novo(p.par.aceitos));
    if (!novoRejeitados && !decidida)
        QFile::remove(ParDiarios::novo(p.par.rejeitados));
    if (decidida)
        QVERIFY(gravaArquivo(p.par.troca(), "x\r\n"));

    // With no decision, the old pair must stay and the new files be removed. With one, the
    // replacement must be finished. Either way nothing else may remain in the folder.
    QVERIFY(concluiTroca(p.par));
    QCOMPARE(p.estado(), estado);
    QCOMPARE(p.sobras(), QStringList());
}

// One writer per period: a second one is refused with a message naming the
// period, and a command that only reads leaves a held period alone.
void TestJournals::umGravadorPorPeriodo()
{
    Par p;
    // The label given here is the text the refusal message must carry.
    PeriodLock primeiro(p.par, QStringLiteral("01/01/2024 a 31/01/2024"));
    QVERIFY(primeiro.tenta());
    PeriodLock segundo(p.par, QStringLiteral("01/01/2024 a 31/01/2024"));
    const Status s = segundo.tenta();
    QVERIFY(!s);
    // ocupado tells a period held by another writer apart from any other failure to lock.
    QVERIFY(segundo.ocupado());
    QVERIFY2(s.error().contains(QStringLiteral("01/01/2024 a 31/01/2024")), qPrintable(s.error()));

    // A folder where no lock can be made is no "period in use".
    PeriodLock semPasta(ParDiarios{p.tmp.path() + QStringLiteral("/nao/existe/A.CRV"),
                                   p.tmp.path() + QStringLiteral("/nao/existe/R.CRV")},
                        QStringLiteral("x"));
    const Status t = semPasta.tenta();
    QVERIFY(!t);
    QVERIFY(!semPasta.ocupado());
    QVERIFY2(t.error().contains(QStringLiteral("/nao/existe/A.CRV")), qPrintable(t.error()));
}

// A main without a GUI application runs the slots. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestJournals)
#include "tst_journals.moc"
