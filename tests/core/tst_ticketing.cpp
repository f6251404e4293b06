// The ticketing reader: whole numbers, times, collection dates, the scan of
// a folder tree and the reading of records into trip items and card uses.
#include "fileio.h"
#include "prompt.h"
#include "ticketing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "bilhetagem.h"

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Records what the reader delivers as short text lines.
struct Gravador : LeitorSink {
    // Each delivered item as one short line: "V vehicle line" for a trip, and for a card use "U",
    // then the record's line number in the file, the date, the time, the card, the application in
    // brackets and the status. This lets data rows list expected output as plain strings.
    QStringList itens;
    void viagem(const ItemViagem &v) override
    {
        itens << QStringLiteral("V %1 %2").arg(QString::fromLatin1(v.veiculo),
                                               QString::fromLatin1(v.linha));
    }
    bool cardUse(const CardUse &u) override
    {
        // u.hora is taken as exactly 8 characters, hh:mm:ss; a record with no status shows "-".
        itens << QStringLiteral("U %1 %2 %3 %4 [%5] %6")
                     .arg(u.linha)
                     .arg(u.dataViagem.toString(QStringLiteral("dd/MM/yyyy")),
                          QString::fromLatin1(u.hora.data(), 8), QString::fromLatin1(u.cartao),
                          QString::fromLatin1(u.aplicacao),
                          u.temSituacao ? QString(QLatin1Char(u.situacao)) : QStringLiteral("-"));
        return true;
    }
};

// Every line, the last one included, is followed by fim (LF unless given), so rows that want an
// unended last line append it after the call.
QByteArray junta(const QList<QByteArray> &linhas, const QByteArray &fim = "\n")
{
    QByteArray out;
    for (const QByteArray &l : linhas)
        out += l + fim;
    return out;
}

void escreve(const QString &path, const QByteArray &data)
{
    // Parent folders are created first, so tests can write deep paths in one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

class TestTicketing : public QObject
{
    Q_OBJECT
private slots:
    void numeroInteiro_data();
    void numeroInteiro();
    void segundosParaHora_data();
    void segundosParaHora();
    void dataColeta_data();
    void dataColeta();
    void mascara_data();
    void mascara();
    void procuraArquivosOrdemEFiltros();
    void nomesQueNaoSaoUtf8();
    void textoDeNome_data();
    void textoDeNome();
    void origemQueNaoELista();
    void situacaoPorTamanho_data();
    void situacaoPorTamanho();
    void leitura_data();
    void leitura();
    void horaRepetidaEntreArquivos();
    void horaInvalidaMostraMensagem();
    void diaInvalidoEncerra_data();
    void diaInvalidoEncerra();
    void pedacosDaoAsMesmasLinhas();
    void linhaDeMegabytes();
    void arquivoQueNaoAbre();
};

void TestTicketing::numeroInteiro_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<qint64>("valor");
    // Accepted: leading spaces, then at most one sign, then only ASCII digits to the end, within
    // qint64. Trailing spaces, tabs, a blank after the sign, hex and an embedded NUL all fail.
    QTest::newRow("digits") << QByteArray("3601") << true << qint64(3601);
    QTest::newRow("leading spaces") << QByteArray(" 3601") << true << qint64(3601);
    QTest::newRow("trailing space") << QByteArray("3602 ") << false << qint64(0);
    QTest::newRow("plus") << QByteArray("+12") << true << qint64(12);
    QTest::newRow("minus") << QByteArray("-0005") << true << qint64(-5);
    QTest::newRow("space after sign") << QByteArray("- 5") << false << qint64(0);
    QTest::newRow("two signs") << QByteArray("+-1") << false << qint64(0);
    QTest::newRow("sign only") << QByteArray("  +") << false << qint64(0);
    QTest::newRow("empty") << QByteArray() << false << qint64(0);
    QTest::newRow("blanks") << QByteArray("     ") << false << qint64(0);
    QTest::newRow("inner blank") << QByteArray("1 2") << false << qint64(0);
    QTest::newRow("hex") << QByteArray("0x1F") << false << qint64(0);
    QTest::newRow("tab before") << QByteArray("\t12") << false << qint64(0);
    // The explicit length 3 keeps the NUL and the 2 inside the array.
    QTest::newRow("NUL inside") << QByteArray("1\0002", 3) << false << qint64(0);
    // Twenty digits exceed qint64's maximum of about 9.2e18, so the parse must fail.
    QTest::newRow("overflow") << QByteArray("99999999999999999999") << false << qint64(0);
}

void TestTicketing::numeroInteiro()
{
    QFETCH(QByteArray, texto);
    QFETCH(bool, valido);
    QFETCH(qint64, valor);
    qint64 v = 0;
    QCOMPARE(::numeroInteiro(texto, &v), valido);
    // On failure only the return value is checked, not what v holds.
    if (valido)
        QCOMPARE(v, valor);
}

void TestTicketing::segundosParaHora_data()
{
    QTest::addColumn<QByteArray>("campo");
    QTest::addColumn<QByteArray>("hora");
    QTest::addColumn<bool>("valido");
    // The field counts seconds and becomes hh:mm:ss without wrapping at 24 hours. 3601 gives
    // 01:00:01; 99999 is 27×3600 + 46×60 + 39, so 27:46:39; 360000 gives 100:00:00. Rejected input
    // yields 00:00:00.
    QTest::newRow("midnight") << QByteArray("00000") << QByteArray("00:00:00") << true;
    QTest::newRow("last second") << QByteArray("86399") << QByteArray("23:59:59") << true;
    QTest::newRow("five nines") << QByteArray("99999") << QByteArray("27:46:39") << true;
    QTest::newRow("leading blank") << QByteArray(" 3601") << QByteArray("01:00:01") << true;
    QTest::newRow("plus sign") << QByteArray("+0061") << QByteArray("00:01:01") << true;
    QTest::newRow("trailing blank") << QByteArray("3602 ") << QByteArray("00:00:00") << false;
    QTest::newRow("letters") << QByteArray("72X0") << QByteArray("00:00:00") << false;
    // Five bytes, the usual width, each a byte next to the digits.
    QTest::newRow("colon last") << QByteArray("3600:") << QByteArray("00:00:00") << false;
    QTest::newRow("slash first") << QByteArray("/3600") << QByteArray("00:00:00") << false;
    QTest::newRow("8-bit byte") << QByteArray("36\xb0"
                                              "00")
                                << QByteArray("00:00:00") << false;
    QTest::newRow("all digits, zeros inside")
        << QByteArray("03600") << QByteArray("01:00:00") << true;
    QTest::newRow("empty") << QByteArray() << QByteArray("00:00:00") << false;
    // No time of day, and no room in the record's six time digits.
    QTest::newRow("negative") << QByteArray("-0001") << QByteArray("00:00:00") << false;
    QTest::newRow("wide field") << QByteArray("360000") << QByteArray("100:00:00") << true;
}

void TestTicketing::segundosParaHora()
{
    QFETCH(QByteArray, campo);
    QFETCH(QByteArray, hora);
    QFETCH(bool, valido);
    // ok starts opposite to the expected value, so the test fails unless the call sets it.
    bool ok = !valido;
    QCOMPARE(::segundosParaHora(campo, &ok), hora);
    QCOMPARE(ok, valido);
}

void TestTicketing::dataColeta_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QDate>("data");
    // The date is taken from the folder part of the path as eight ASCII characters, yyyyMMdd of a
    // real date, else an invalid QDate. They are read after the last underscore, going no further
    // than the sixth. With no underscore they come from the path's start, so 20240131/TG0001.TXT
    // works and /dados/coleta/TG0001.TXT does not.
    QTest::newRow("no underscore") << QStringLiteral("/dados/coleta/TG0001.TXT") << QDate();
    QTest::newRow("no underscore, digits first")
        << QStringLiteral("20240131/TG0001.TXT") << QDate(2024, 1, 31);
    QTest::newRow("two underscores, the last counts")
        << QStringLiteral("D:/PRODATA_DADOS/COLETA_20240131/TG0001.TXT") << QDate(2024, 1, 31);
    QTest::newRow("six underscores")
        << QStringLiteral("/a_b_c_d_e_f_20230615/TG1.TXT") << QDate(2023, 6, 15);
    QTest::newRow("seven underscores: the sixth counts")
        << QStringLiteral("/a_b_c_d_e_f_20230615_20240131/TG1.TXT") << QDate(2023, 6, 15);
    // The date after the folder's underscore is used, not the one in the file name.
    QTest::newRow("underscore in the file name does not count")
        << QStringLiteral("/dados/x_20240131/TG_20990101.TXT") << QDate(2024, 1, 31);
    QTest::newRow("month 13") << QStringLiteral("/p/COLETA_20241331/TG1.TXT") << QDate();
    QTest::newRow("31 April") << QStringLiteral("/p/COLETA_20240431/TG1.TXT") << QDate();
    QTest::newRow("29 Feb leap") << QStringLiteral("/p/COLETA_20240229/TG1.TXT")
                                 << QDate(2024, 2, 29);
    QTest::newRow("29 Feb common") << QStringLiteral("/p/COLETA_20230229/TG1.TXT") << QDate();
    QTest::newRow("too short") << QStringLiteral("/p/C_2024013/TG1.TXT") << QDate();
    QTest::newRow("blank inside") << QStringLiteral("/p/C_2024 131/TG1.TXT") << QDate();
    QTest::newRow("sign inside") << QStringLiteral("/p/C_+2024013/TG1.TXT") << QDate();
    QTest::newRow("non-ASCII digits")
        << QString::fromUtf8("/p/C_\u0662\u0660\u0662\u0664\u0660\u0661\u0663\u0661/TG1.TXT")
        << QDate();
    // Year 0000 is rejected even though month and day are valid.
    QTest::newRow("year zero") << QStringLiteral("/p/C_00000101/TG1.TXT") << QDate();
}

void TestTicketing::dataColeta()
{
    QFETCH(QString, caminho);
    QFETCH(QDate, data);
    QCOMPARE(::dataColeta(caminho), data);
}

void TestTicketing::mascara_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("casa");
    // The mask is TG*.TXT matched without regard to case: the name must begin with TG and end
    // exactly in .TXT.
    QTest::newRow("upper") << QStringLiteral("TG0001.TXT") << true;
    QTest::newRow("lower") << QStringLiteral("tg0001.txt") << true;
    QTest::newRow("bare") << QStringLiteral("TG.TXT") << true;
    QTest::newRow("pipe in name") << QStringLiteral("TG|01.TXT") << true;
    QTest::newRow("other prefix") << QStringLiteral("XTG1.TXT") << false;
    QTest::newRow("other extension") << QStringLiteral("TG1.TXT.BAK") << false;
    QTest::newRow("too short") << QStringLiteral("TG.TX") << false;
    QTest::newRow("no dot") << QStringLiteral("TGTXT") << false;
}

void TestTicketing::mascara()
{
    QFETCH(QString, nome);
    QFETCH(bool, casa);
    QCOMPARE(casaMascara(nome), casa);
}

void TestTicketing::procuraArquivosOrdemEFiltros()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString raiz = tmp.path() + QStringLiteral("/origem");
    // Every file gets a header line; only names and places matter here.
    const QByteArray d = kCabecalho + "\n";
    // Names starting with a dot are skipped, whether files or folders, as are other extensions.
    // The folder TGZ.TXT is searched but not listed itself.
    for (const char *n :
         {"b/TG_1.TXT", "b/TGA1.TXT", "b/tg01.txt", "b/TG.TXT", "b/.TG2.TXT", "b/TG3.DAT",
          "b/TGZ.TXT/TG9.TXT", "a/TG5.TXT", "TGR.TXT", ".oculta/TG7.TXT", "c/d/TG8.TXT"})
        escreve(raiz + QLatin1Char('/') + QLatin1String(n), d);
    // A link back to the top and a link to a file's folder: never followed.
    QVERIFY(QFile::link(raiz, raiz + QStringLiteral("/c/TGLOOP.TXT")));
    QVERIFY(QFile::link(raiz + QStringLiteral("/a"), raiz + QStringLiteral("/z")));
    // A named pipe that matches the mask would block a read: not listed.
    QCOMPARE(::mkfifo(QFile::encodeName(raiz + QStringLiteral("/TGFIFO.TXT")).constData(), 0600),
             0);
    // A dangling link is no regular file.
    QVERIFY(QFile::link(raiz + QStringLiteral("/nada"), raiz + QStringLiteral("/TGX.TXT")));

    QList<ArquivoEncontrado> achados;
    QVERIFY(procuraArquivos(padraoBusca(raiz), achados));
    QStringList dirs;
    for (const ArquivoEncontrado &a : achados) {
        // caminho holds the bytes used to open the file and texto its display text; for these
        // ASCII names the two agree.
        QCOMPARE(a.caminho, QFile::encodeName(a.texto));
        dirs << a.texto;
    }
    // Within a folder its files come first, then its subfolders in turn, so TGR.TXT precedes a/,
    // and b's files precede b/TGZ.TXT/. The order ignores case: tg01.txt sits between TG.TXT and
    // TGA1.TXT. The z link to a adds no second TG5.TXT.
    const QStringList esperado = {
        raiz + "/TGR.TXT",           raiz + "/a/TG5.TXT",   raiz + "/b/TG.TXT",
        raiz + "/b/tg01.txt",        raiz + "/b/TGA1.TXT",  raiz + "/b/TG_1.TXT",
        raiz + "/b/TGZ.TXT/TG9.TXT", raiz + "/c/d/TG8.TXT",
    };
    QCOMPARE(dirs, esperado);

    // A start folder given with its separator is not doubled.
    achados.clear();
    // A trailing separator on the start folder gives the same path, with no double slash.
    QVERIFY(procuraArquivos(padraoBusca(raiz + QStringLiteral("/a/")), achados));
    QCOMPARE(achados.size(), 1);
    QCOMPARE(achados[0].texto, raiz + "/a/TG5.TXT");
}

// Names copied from Windows media keep their cp1252 bytes: they are found,
// dated and opened like any other, and read as cp1252.
void TestTicketing::nomesQueNaoSaoUtf8()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QByteArray raiz = QFile::encodeName(tmp.path()) + "/origem";
    // Qt cannot remove what it cannot name: the tree goes by its bytes.
    struct Remove {
        QByteArray raiz;
        // Runs when the test returns, also after a failed QVERIFY, which returns early.
        ~Remove() { std::filesystem::remove_all(std::string(raiz.constData())); }
    } remove{raiz};
    const QByteArray pasta = raiz + "/GARAGEM_S\xC3O/COLETA_20240131"; // not UTF-8
    const QByteArray arquivo = pasta + "/TG\xC9"
                                       "01.TXT";
    QVERIFY(QDir().mkpath(QFile::decodeName(raiz)));
    // The folders are made with the raw system call so their bytes reach the file system
    // unchanged.
    QCOMPARE(::mkdir(QByteArray(raiz + "/GARAGEM_S\xC3O").constData(), 0755), 0);
    QCOMPARE(::mkdir(pasta.constData(), 0755), 0);
    // A valid UTF-8 name beside them sorts by its text, as always.
    escreve(QFile::decodeName(raiz) + QStringLiteral("/\u00C1GUA_20240131/TG1.TXT"),
            kCabecalho + "\n");
    {
        // The file is written the same way, for the same reason.
        const int fd = ::open(arquivo.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        const QByteArray dados = kCabecalho + "\n" + viagem("0000000001", "00001") + "\n";
        QCOMPARE(::write(fd, dados.constData(), size_t(dados.size())), ssize_t(dados.size()));
        ::close(fd);
    }

    QList<ArquivoEncontrado> dirs;
    QVERIFY(procuraArquivos(padraoBusca(QFile::decodeName(raiz)), dirs));
    // Both trees are found, and the non-UTF-8 one sorts first.
    QCOMPARE(dirs.size(), 2);
    const QString texto = QFile::decodeName(raiz) +
                          QStringLiteral("/GARAGEM_S\u00C3O/COLETA_20240131/TG\u00C901.TXT");
    QCOMPARE(dirs[0].texto, texto);
    // caminho keeps the original bytes so the file can be opened, while texto is those bytes read
    // as cp1252.
    QCOMPARE(dirs[0].caminho, arquivo);
    QCOMPARE(dirs[0].nome(), QStringLiteral("TG\u00C901.TXT"));
    // The collection date is read from the text form of the path.
    QCOMPARE(::dataColeta(dirs[0].texto), QDate(2024, 1, 31));
    QCOMPARE(dirs[1].texto,
             QFile::decodeName(raiz) + QStringLiteral("/\u00C1GUA_20240131/TG1.TXT"));

    Gravador g;
    TicketingReader leitor(nullptr);
    // The reader opens the file through the found entry and delivers its one trip.
    QCOMPARE(*leitor.leArquivo(dirs[0], g), TicketingReader::Resultado::Lido);
    QCOMPARE(g.itens, QStringList{QStringLiteral("V 0000000001 00001")});
}

void TestTicketing::textoDeNome_data()
{
    QTest::addColumn<QByteArray>("nome");
    QTest::addColumn<QString>("texto");
    // Name bytes are read as UTF-8 when they form valid UTF-8, otherwise as cp1252. The two-byte
    // sequence and the single byte therefore give the same text, and a sequence cut off at the end
    // falls back to cp1252.
    QTest::newRow("ascii") << QByteArray("TG01.TXT") << QStringLiteral("TG01.TXT");
    QTest::newRow("utf-8") << QByteArray("S\xC3\x83O") << QStringLiteral("S\u00C3O");
    QTest::newRow("cp1252 byte") << QByteArray("S\xC3O") << QStringLiteral("S\u00C3O");
    QTest::newRow("cp1252 euro") << QByteArray("\x80") << QStringLiteral("\u20AC");
    QTest::newRow("cut utf-8 sequence") << QByteArray("A\xC3") << QStringLiteral("A\u00C3");
}

void TestTicketing::textoDeNome()
{
    QFETCH(QByteArray, nome);
    QFETCH(QString, texto);
    QCOMPARE(::textoDeNome(nome), texto);
}

// A start folder that cannot be listed is a failure naming it, not an
// empty tree (which would replace a period's journals with empty ones).
void TestTicketing::origemQueNaoELista()
{
    QTemporaryDir tmp;
    const QString arquivo = tmp.path() + QStringLiteral("/naoepasta");
    escreve(arquivo, "x");
    QList<ArquivoEncontrado> dirs;
    // A start path that is a file fails, and the message carries both the path and the system's
    // not-a-directory text.
    Status s = procuraArquivos(padraoBusca(arquivo), dirs);
    QVERIFY(!s);
    QVERIFY2(s.error().contains(arquivo) && s.error().contains(fileio::systemText(ENOTDIR)),
             qPrintable(s.error()));
    // A start folder that does not exist fails with the system's no-such-file text, and nothing is
    // added to the list.
    s = procuraArquivos(padraoBusca(tmp.path() + QStringLiteral("/nada")), dirs);
    QVERIFY2(s.error().contains(fileio::systemText(ENOENT)), qPrintable(s.error()));
    QVERIFY(dirs.isEmpty());
}

void TestTicketing::situacaoPorTamanho_data()
{
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<int>("posicao");
    // The status byte's 1-based position depends on the record's total length: 81 for 167, 174 and
    // 182; 97 for 184 to 228 as listed; 109 for 200, 244 and 246. Any other length has no status.
    for (int t : {167, 174, 182})
        QTest::addRow("%d", t) << t << 81;
    for (int t : {184, 190, 204, 206, 214, 216, 228})
        QTest::addRow("%d", t) << t << 97;
    for (int t : {200, 244, 246})
        QTest::addRow("%d", t) << t << 109;
    for (int t : {57, 166, 168, 191, 245, 1000})
        QTest::addRow("%d", t) << t << 0;
}

// The status is read where the record length puts it, and nowhere else.
void TestTicketing::situacaoPorTamanho()
{
    QFETCH(int, tamanho);
    QFETCH(int, posicao);
    QByteArray r = uso("07701", "00100", "12345678901234", "0200", "000", tamanho, 'X');
    QByteArray chars = r;
    // Mark the other candidate positions so that a wrong one shows.
    for (int p : {81, 97, 109})
        if (p != posicao && p <= r.size())
            r[p - 1] = 'W';
    // The right position gets '7', which the Gravador shows as the last field once it is read.
    if (posicao > 0)
        r[posicao - 1] = '7';
    Gravador g;
    TicketingReader leitor(nullptr);
    QCOMPARE(leitor.leBytes(kCabecalho + "\r\n" + r + "\r\n", g), TicketingReader::Resultado::Lido);
    QCOMPARE(g.itens.size(), 1);
    // With no status position the line must end in "-", showing that none of the W marks was
    // taken.
    QVERIFY2(g.itens[0].endsWith(posicao ? QStringLiteral(" 7") : QStringLiteral(" -")),
             qPrintable(g.itens[0]));
}

void TestTicketing::leitura_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QStringList>("itens");

    const QByteArray u1 = uso("07701", "03600", "12345678901234", "0200", "000");
    // A file's first line must begin with 100 to be a header; otherwise the whole file is passed
    // over and nothing is delivered.
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("header only, no ending") << kCabecalho << QStringList();
    QTest::newRow("header on line 2 is not a header")
        << junta({"x", kCabecalho, u1}) << QStringList();
    QTest::newRow("trip on line 1: file passed over")
        << junta({viagem("0000000501", "00101"), u1}) << QStringList();
    // A first line that is just "100" is still a header.
    QTest::newRow("short header text still begins with 100")
        << junta({"100", u1}) << QStringList{"U 2 31/01/2024 01:00:00 12345678901234 [0200] 0"};
    QTest::newRow("trip then card, LF, last line without ending")
        << (junta({kCabecalho, viagem("0000000501", "00101")}) + u1)
        << QStringList{"V 0000000501 00101", "U 3 31/01/2024 01:00:00 12345678901234 [0200] 0"};
    QTest::newRow("CR LF endings, other lines counted")
        << junta({kCabecalho, "", "999 qualquer", "100 de novo", u1}, "\r\n")
        << QStringList{"U 5 31/01/2024 01:00:00 12345678901234 [0200] 0"};
    // Trip fields stop where the line ends: "001000000000005" yields vehicle 000005 and an empty
    // line field.
    QTest::newRow("short trip line")
        << junta({kCabecalho, "001000000000005", "001" + QByteArray(75, '1') + "123"})
        << QStringList{"V 000005 ", "V 1111111111 123"};
    // Application 0100 with sub-code 001 is reported as 0499; every other pairing keeps its code.
    // The day field counts from 31/12/2002: 00000 is that date, 00001 is 01/01/2003, and 07701 is
    // 31/01/2024.
    QTest::newRow("0100 with 001 becomes 0499")
        << junta({kCabecalho, uso("00001", "00001", "1", "0100", "001")})
        << QStringList{"U 2 01/01/2003 00:00:01 10000000000000 [0499] 0"};
    QTest::newRow("0100 with another sub-code stays")
        << junta({kCabecalho, uso("00000", "00001", "1", "0100", "002")})
        << QStringList{"U 2 31/12/2002 00:00:01 10000000000000 [0100] 0"};
    QTest::newRow("0101 with 001 stays")
        << junta({kCabecalho, uso("00001", "00001", "1", "0101", "001")})
        << QStringList{"U 2 01/01/2003 00:00:01 10000000000000 [0101] 0"};
    // A card use whose time equals the previous record's is dropped whatever its card; " 3600"
    // parses to the same seconds, so it repeats too.
    QTest::newRow("same time twice: the second dropped, whatever the card")
        << junta({kCabecalho, uso("07701", "03600", "A", "0200", "000"),
                  uso("07701", "03600", "B", "0200", "000"),
                  uso("07701", " 3600", "C", "0200", "000")})
        << QStringList{"U 2 31/01/2024 01:00:00 A0000000000000 [0200] 0"};
    // The comparison is only with the record just before, so equal times with another in between
    // are both kept.
    QTest::newRow("equal times with another between are kept")
        << junta({kCabecalho, uso("07701", "03600", "A", "0200", "000"),
                  uso("07701", "03601", "B", "0200", "000"),
                  uso("07701", "03600", "C", "0200", "000")})
        << QStringList{"U 2 31/01/2024 01:00:00 A0000000000000 [0200] 0",
                       "U 3 31/01/2024 01:00:01 B0000000000000 [0200] 0",
                       "U 4 31/01/2024 01:00:00 C0000000000000 [0200] 0"};
    // The card number is passed on exactly as in the record, inner blanks included.
    QTest::newRow("card number with blanks, as read")
        << junta({kCabecalho, uso("07701", "00005", "9 876 54321012", "0200", "000")})
        << QStringList{"U 2 31/01/2024 00:00:05 9 876 54321012 [0200] 0"};
    // A 21-byte record: the fields past the line end come out short or empty, and a record this
    // short has no status.
    QTest::newRow("short card use: fields cut at the end of the line")
        << junta({kCabecalho, "002000077010000512345"})
        << QStringList{"U 2 31/01/2024 00:00:05 12345 [] -"};
    // A lone CR is not a line end: it stays in the record and counts in its
    // length (168 has no status position; 167 would).
    QTest::newRow("lone CR inside a record")
        << junta({kCabecalho, uso("07701", "00005", "1", "0200", "000").insert(100, '\r')})
        << QStringList{"U 2 31/01/2024 00:00:05 10000000000000 [0200] -"};
    // A CR ending the unended last line is not kept in the record, so the record keeps a length
    // that has a status position.
    QTest::newRow("CR at the end of the last line, LF cut off")
        << (kCabecalho + "\n" + uso("07701", "00005", "1", "0200", "000") + "\r")
        << QStringList{"U 2 31/01/2024 00:00:05 10000000000000 [0200] 0"};
}

void TestTicketing::leitura()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(QStringList, itens);
    Gravador g;
    TicketingReader leitor(nullptr);
    QCOMPARE(leitor.leBytes(arquivo, g), TicketingReader::Resultado::Lido);
    QCOMPARE(g.itens, itens);
}

void TestTicketing::horaRepetidaEntreArquivos()
{
    Gravador g;
    TicketingReader leitor(nullptr);
    // A sets 01:00:00 as the previous time.
    leitor.leBytes(junta({kCabecalho, uso("07701", "03600", "A", "0200", "000")}), g);
    // A file passed over for its header does not reset the previous time.
    leitor.leBytes(junta({"xyz", uso("07701", "03700", "B", "0200", "000")}), g);
    leitor.leBytes(junta({kCabecalho, uso("07701", "03600", "C", "0200", "000"),
                          uso("07701", "03601", "D", "0200", "000")}),
                   g);
    QCOMPARE(g.itens, (QStringList{"U 2 31/01/2024 01:00:00 A0000000000000 [0200] 0",
                                   "U 3 31/01/2024 01:00:01 D0000000000000 [0200] 0"}));
    // A new reader (a new run) starts with no previous time.
    Gravador g2;
    TicketingReader outro(nullptr);
    outro.leBytes(junta({kCabecalho, uso("07701", "03600", "E", "0200", "000")}), g2);
    // E is kept because a new reader has no previous time.
    QCOMPARE(g2.itens.size(), 1);
}

void TestTicketing::horaInvalidaMostraMensagem()
{
    ScriptedPrompt p;
    Gravador g;
    TicketingReader leitor(&p);
    // The message comes even for the second record, which the duplicate
    // rule then drops: the time is read first.
    leitor.leBytes(junta({kCabecalho, uso("07701", "3602 ", "A", "0200", "000"),
                          uso("07701", "72X0 ", "B", "0200", "000")}),
                   g);
    QCOMPARE(p.texts(), (QStringList{"Erro Registro 002 => Hora", "Erro Registro 002 => Hora"}));
    // A record whose time is rejected is still delivered, with time 00:00:00.
    QCOMPARE(g.itens, QStringList{"U 2 31/01/2024 00:00:00 A0000000000000 [0200] 0"});
}

void TestTicketing::diaInvalidoEncerra_data()
{
    QTest::addColumn<QByteArray>("registro");
    // A day field that is not a valid whole number, or a record too short to hold one, stops the
    // run with ErroFatal and a single message.
    QTest::newRow("letters") << uso("77O1 ", "00010", "B", "0200", "000");
    QTest::newRow("trailing blank") << uso("7701 ", "00010", "B", "0200", "000");
    QTest::newRow("blank field") << uso("     ", "00010", "B", "0200", "000");
    QTest::newRow("record shorter than 7") << QByteArray("002000");
    QTest::newRow("type only") << QByteArray("002");
}

void TestTicketing::diaInvalidoEncerra()
{
    QFETCH(QByteArray, registro);
    ScriptedPrompt p;
    Gravador g;
    TicketingReader leitor(&p);
    const auto r = leitor.leBytes(junta({kCabecalho, uso("07701", "00001", "A", "0200", "000"),
                                         registro, uso("07701", "00002", "C", "0200", "000")}),
                                  g);
    QCOMPARE(r, TicketingReader::Resultado::ErroFatal);
    QCOMPARE(p.texts(), QStringList{"Erro Fatal: Registro 002 => Data"});
    QCOMPARE(g.itens.size(), 1); // nothing after the fatal record
}

void TestTicketing::pedacosDaoAsMesmasLinhas()
{
    QByteArray arquivo = junta({kCabecalho, viagem("0000000501", "00101")}, "\r\n");
    // Card uses of several lengths, odd ones ending in LF and even ones in CR LF. Times are
    // length×7 seconds, so no two neighbours share a time.
    for (int t : {167, 190, 191, 200, 246})
        arquivo += uso("07701", QByteArray::number(t * 7).rightJustified(5, '0'), "1234", "0200",
                       "000", t) +
                   (t % 2 ? "\n" : "\r\n");
    // A 600-byte junk line and an unended last record follow, so lines cross every chunk boundary
    // tried.
    arquivo += QByteArray(600, 'x') + "\r\n" + uso("07701", "00009", "9", "0100", "001");
    Gravador inteiro;
    TicketingReader a(nullptr);
    a.leBytes(arquivo, inteiro);
    // Seven items: the trip, five card uses and the last record.
    QCOMPARE(inteiro.itens.size(), 7);
    // Reading in pieces of 1 to 257 bytes, including sizes around 256, must deliver exactly what
    // one pass over the whole array does.
    for (qsizetype pedaco : {1, 2, 3, 7, 255, 256, 257}) {
        Gravador g;
        TicketingReader b(nullptr);
        b.leBytes(arquivo, g, pedaco);
        QCOMPARE(g.itens, inteiro.itens);
    }
}

void TestTicketing::linhaDeMegabytes()
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/TG1.TXT");
    // Over 3 MiB of bytes cycling through 1 to 251, with the LF value swapped for 'x'. The block
    // is thus one long line that holds no NUL.
    QByteArray lixo(3 * 1024 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < lixo.size(); ++i)
        lixo[i] = char((i * 131) % 251 + 1 == '\n' ? 'x' : (i * 131) % 251 + 1);
    // First file: the junk follows "002", making it a card-use record with a bad day field.
    escreve(path, junta({kCabecalho, "002" + lixo, lixo,
                         uso("07701", "00005", QByteArray("12\0004|", 5), "0200", "000")}));
    ScriptedPrompt p;
    Gravador g;
    TicketingReader leitor(&p);
    QCOMPARE(*leitor.leArquivo(path, g), TicketingReader::Resultado::ErroFatal);
    // The garbage "002" line ends the run on its day field; without it the
    // record after the garbage is read whole, NUL and "|" as they are.
    escreve(path, junta({kCabecalho, lixo,
                         uso("07701", "00005", QByteArray("12\0004|", 5), "0200", "000")}));
    Gravador g2;
    TicketingReader leitor2(&p);
    QCOMPARE(*leitor2.leArquivo(path, g2), TicketingReader::Resultado::Lido);
    QCOMPARE(g2.itens.size(), 1);
    // The length 14 is given because the text holds a NUL, which would end a plain C string early.
    QVERIFY(g2.itens[0].contains(QString::fromLatin1("12\0004|000000000", 14)));
}

void TestTicketing::arquivoQueNaoAbre()
{
    ScriptedPrompt p;
    Gravador g;
    TicketingReader leitor(&p);
    const QString path = QStringLiteral("/nao/existe/TG1.TXT");
    // A path that cannot be opened gives FalhaAbrir and a message carrying the path.
    QCOMPARE(*leitor.leArquivo(path, g), TicketingReader::Resultado::FalhaAbrir);
    QCOMPARE(p.texts(), QStringList{"Erro Lendo Registros no arquivo /nao/existe/TG1.TXT"});
}

QTEST_GUILESS_MAIN(TestTicketing)
#include "tst_ticketing.moc"
