/*
 * Checks the rules a form applies to its date and code fields. It covers how the text of a
 * ten-position date is completed or refused when the field is left, which keys each field takes,
 * how a code is trimmed and zero-filled to its width, and which text can be written to a file.
 * Every date case passes kHoje as today, so completions with the current month and year are fixed.
 * The tag chooses what an empty date becomes and the side a code is filled from. A RelogioDeTeste
 * held in scope fixes what dataDeHoje() returns.
 */
#include "fieldrules.h"

#include <QTest>

// Today is fixed for every case: 16/12/2026, so that completions with the
// current month and year are known.
static const QDate kHoje(2026, 12, 16);

class TstFieldRules : public QObject
{
    Q_OBJECT
private slots:
    void saidaData_data();
    void saidaData();
    void dataTecla_data();
    void dataTecla();
    void saidaCodigo_data();
    void saidaCodigo();
    void codigoTecla_data();
    void codigoTecla();
    void textoGravavel_data();
    void textoGravavel();
    void relogioDeTeste();
};

void TstFieldRules::saidaData_data()
{
    QTest::addColumn<QString>("texto"); // the ten positions as shown
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("recusada");
    QTest::addColumn<QString>("resultado");

    // Missing parts are taken from today: "15/03/    " gets 2026, and "15/  /    " gets 12/2026.
    QTest::newRow("1503 takes the current year") << "15/03/    " << 1 << false << "15/03/2026";
    QTest::newRow("15 takes month and year") << "15/  /    " << 1 << false << "15/12/2026";
    QTest::newRow("a day below 10 alone") << "05/  /    " << 1 << false << "05/12/2026";
    // A two-digit year from 00 to 50 becomes 20xx and one from 51 to 99 becomes 19xx. The rows for
    // 00, 24, 50, 51 and 99 mark both ends.
    QTest::newRow("010224 is 2024") << "01/02/24  " << 1 << false << "01/02/2024";
    QTest::newRow("010299 is 1999") << "01/02/99  " << 1 << false << "01/02/1999";
    QTest::newRow("010250 is 2050") << "01/02/50  " << 1 << false << "01/02/2050";
    QTest::newRow("010251 is 1951") << "01/02/51  " << 1 << false << "01/02/1951";
    QTest::newRow("010200 is 2000") << "01/02/00  " << 1 << false << "01/02/2000";
    QTest::newRow("four-digit year stays") << "01/02/1850" << 1 << false << "01/02/1850";
    // Blanks in front of the year's digits are dropped before the year is read, but a blank
    // between its digits is refused, as the last refusal row shows.
    QTest::newRow("year typed with blanks first") << "01/02/  24" << 1 << false << "01/02/2024";
    // A four-digit year that starts with 00 is read as its last two digits, so 0024 becomes 2024
    // and 0000 becomes 2000. 1850 has no such prefix and stays.
    QTest::newRow("year 0024 is read as 24") << "01/02/0024" << 1 << false << "01/02/2024";
    QTest::newRow("year 0000 is read as 00") << "29/02/0000" << 1 << false << "29/02/2000";
    // A one-digit day followed by a blank is neither refused nor rewritten: the text comes back as
    // typed.
    QTest::newRow("one-digit day with a blank") << "1 /03/2024" << 1 << false << "1 /03/2024";
    QTest::newRow("29/02 of a leap year") << "29/02/2024" << 1 << false << "29/02/2024";
    QTest::newRow("29/02/00 is 2000, a leap year") << "29/02/00  " << 1 << false << "29/02/2000";

    // Refusals and empty fields both come back as kDataVazia.
    const QString vazia = kDataVazia;
    QTest::newRow("31/04 refused") << "31/04/2024" << 1 << true << vazia;
    QTest::newRow("29/02 of a common year refused") << "29/02/2023" << 0 << true << vazia;
    // "29/02/23" is first completed to 2023, a common year, and only then refused.
    QTest::newRow("29/02/23 refused in its century") << "29/02/23  " << 1 << true << vazia;
    QTest::newRow("31 completed into a 30-day month") << "31/  /    " << 1 << false << "31/12/2026";
    QTest::newRow("day 32 refused") << "32/01/2024" << 1 << true << vazia;
    QTest::newRow("month 13 refused") << "10/13/2024" << 1 << true << vazia;
    QTest::newRow("day 00 refused") << "00/01/2024" << 1 << true << vazia;
    // A day is required: a month or a year without a day is refused, and so is a half-typed month.
    QTest::newRow("month without day refused") << "  /03/2024" << 1 << true << vazia;
    QTest::newRow("month alone refused") << "  /03/    " << 0 << true << vazia;
    QTest::newRow("missing month with a year refused") << "15/  /2024" << 1 << true << vazia;
    QTest::newRow("half a month refused") << "15/0 /    " << 1 << true << vazia;
    QTest::newRow("a blank inside the year refused") << "01/01/2 24" << 1 << true << vazia;

    // Only the tag settles an empty field: 0 gives today, while 1 and -1 leave it empty.
    QTest::newRow("empty, Tag 0: today") << vazia << 0 << false << "16/12/2026";
    QTest::newRow("empty, Tag 1: stays empty") << vazia << 1 << false << vazia;
    QTest::newRow("empty, Tag -1: stays empty") << vazia << -1 << false << vazia;
}

void TstFieldRules::saidaData()
{
    QFETCH(QString, texto);
    QFETCH(int, tag);
    QFETCH(bool, recusada);
    QFETCH(QString, resultado);
    const SaidaData s = ::saidaData(texto, kHoje, tag);
    QCOMPARE(s.recusada, recusada);
    QCOMPARE(s.texto, resultado);
}

void TstFieldRules::dataTecla_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("passa");
    // Only the digits, backspace (8) and enter (13) pass. Any separator is refused, the slash
    // included, even though it shows in the field's text.
    QTest::newRow("0") << QChar('0') << true;
    QTest::newRow("9") << QChar('9') << true;
    QTest::newRow("backspace") << QChar(8) << true;
    QTest::newRow("enter") << QChar(13) << true;
    QTest::newRow("letter") << QChar('a') << false;
    QTest::newRow("slash") << QChar('/') << false;
    QTest::newRow("hyphen") << QChar('-') << false;
    QTest::newRow("full stop") << QChar('.') << false;
    QTest::newRow("space") << QChar(' ') << false;
    QTest::newRow("tab") << QChar(9) << false;
    QTest::newRow("superscript two") << QChar(0xB2) << false;
}

void TstFieldRules::dataTecla()
{
    QFETCH(QChar, c);
    QFETCH(bool, passa);
    QCOMPARE(dataAceitaTecla(c), passa);
}

void TstFieldRules::saidaCodigo_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("resultado");
    // The text is trimmed first and then filled with zeros up to maxLength. " 7 " in 3 becomes "7"
    // and then "007".
    QTest::newRow("12 in 5, Tag 0") << "12" << 5 << 0 << "00012";
    QTest::newRow("full width untouched") << "123456789" << 9 << 0 << "123456789";
    QTest::newRow("empty stays empty") << "" << 5 << 0 << "";
    // Text that is empty after trimming stays empty instead of being filled with zeros.
    QTest::newRow("blanks only become empty") << "   " << 5 << 0 << "";
    QTest::newRow("Tag 1 fills in front") << "AB" << 4 << 1 << "00AB";
    QTest::newRow("Tag -1 fills behind") << "12" << 4 << -1 << "1200";
    // With maxLength 0, or with text already at or over the width, the text is only trimmed: "
    // 1234567 " in 5 becomes "1234567".
    QTest::newRow("MaxLength 0 only trims") << "  12 " << 0 << 0 << "12";
    QTest::newRow("longer text only trimmed") << " 1234567 " << 5 << 0 << "1234567";
    QTest::newRow("trimmed before filling") << " 7 " << 3 << 0 << "007";
    // Tabs and line ends count as blanks when trimming, while a blank between characters stays and
    // counts toward the width.
    QTest::newRow("control characters trimmed") << "\t12\r\n" << 4 << 0 << "0012";
    QTest::newRow("inner blank stays") << " 1 2 " << 5 << 0 << "001 2";
}

void TstFieldRules::saidaCodigo()
{
    QFETCH(QString, texto);
    QFETCH(int, maxLength);
    QFETCH(int, tag);
    QFETCH(QString, resultado);
    QCOMPARE(::saidaCodigo(texto, maxLength, tag), resultado);
}

void TstFieldRules::codigoTecla_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("passa");
    // Tag 0 takes only digits, backspace and enter. Tags 1 and -1 also take letters.
    QTest::newRow("digit, Tag 0") << QChar('5') << 0 << true;
    QTest::newRow("backspace, Tag 0") << QChar(8) << 0 << true;
    QTest::newRow("enter, Tag 0") << QChar(13) << 0 << true;
    QTest::newRow("letter, Tag 0") << QChar('A') << 0 << false;
    QTest::newRow("blank, Tag 0") << QChar(' ') << 0 << false;
    QTest::newRow("control, Tag 0") << QChar(1) << 0 << false;
    QTest::newRow("letter, Tag 1") << QChar('A') << 1 << true;
    QTest::newRow("letter, Tag -1") << QChar('A') << -1 << true;
}

void TstFieldRules::codigoTecla()
{
    QFETCH(QChar, c);
    QFETCH(int, tag);
    QFETCH(bool, passa);
    QCOMPARE(codigoAceitaTecla(c, tag), passa);
}

void TstFieldRules::textoGravavel_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("gravavel");
    // Text is writable when it encodes in Windows-1252 and holds none of "|", tab, CR or LF. An
    // empty text passes.
    QTest::newRow("plain") << "LINHA 100 - NITERÓI" << true;
    QTest::newRow("euro sign is in 1252") << "€" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("separator") << "A|B" << false;
    QTest::newRow("tab") << "A\tB" << false;
    QTest::newRow("line feed") << "A\nB" << false;
    QTest::newRow("carriage return") << "A\rB" << false;
    // This C1 control character is refused, and so is text outside Windows-1252.
    QTest::newRow("C1 control") << QString(QChar(0x81)) << false;
    QTest::newRow("outside 1252") << "中" << false;
}

void TstFieldRules::textoGravavel()
{
    QFETCH(QString, texto);
    QFETCH(bool, gravavel);
    QCOMPARE(::textoGravavel(texto), gravavel);
}

void TstFieldRules::relogioDeTeste()
{
    {
        // While the relogio exists, dataDeHoje() returns kHoje. After its scope closes, it returns
        // the real date again.
        RelogioDeTeste relogio(kHoje);
        QCOMPARE(dataDeHoje(), kHoje);
    }
    QCOMPARE(dataDeHoje(), QDate::currentDate());
}

QTEST_GUILESS_MAIN(TstFieldRules)
#include "tst_fieldrules.moc"
