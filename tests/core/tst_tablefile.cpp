/*
 * Tests the loading of pipe-separated table files into a GridTable with carregaTabela, and the
 * writing back with gravaTabela, using paths that AppState gives for each file name. gravaArquivo
 * plants raw bytes on disk and leArquivo reads them back. init gives each test a new temporary
 * folder and an AppState rooted in it, and cleanup frees them in reverse order so the state is
 * gone before its folder. The helper rows flattens a table into strings so expected contents can
 * be written inline. Separate tests cover cp1252 conversion, zero padding, column sorting and
 * confirmation texts.
 */
#include "appstate.h"
#include "cp1252.h"
#include "fileio.h"
#include "prompt.h"
#include "tablefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "testfiles.h"

namespace
{
// The data rows in use, each as its cells joined by "|" (row numbers kept
// for blank rows in between, as "-").
QStringList rows(const GridTable &t)
{
    QStringList out;
    for (int r = 1; r < t.rowCount(); ++r)
        out.append(t.rowInUse(r) ? t.row(r).join(QLatin1Char('|')) : QStringLiteral("-"));
    // Trailing unused rows are dropped so a grid with spare capacity compares equal to just its
    // data, while a gap between used rows stays: used, unused, used, unused gives {"x", "-", "y"}.
    while (!out.isEmpty() && out.last() == QLatin1String("-"))
        out.removeLast();
    return out;
}
} // namespace

class TstTableFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadAndSave_data();
    void loadAndSave();
    void growsButNeverShrinks();
    void missingFileKeepsTable();
    void unreadableFileIsReported();
    void journalNamesLiveInPastaEntrada();
    void failedSaveKeepsOldFile();
    void saveIntoMissingFolderReportsError();
    void accentsRoundTrip();
    void completaZeros_data();
    void completaZeros();
    void sortByColumnPutsBlanksLast();
    void confirmationTexts();

private:
    // Created again by init before each test function, so files written by one test never reach
    // another.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Built on m_dir's path, so cleanup resets it before the folder is removed.
    std::unique_ptr<AppState> m_state;
};

void TstTableFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_state = std::make_unique<AppState>(m_dir->path());
}

void TstTableFile::cleanup()
{
    m_state.reset();
    m_dir.reset();
}

// Each row gives the table file name, the grid's column count, the raw file bytes, the data rows
// expected after loading and the bytes expected after saving them back.
void TstTableFile::loadAndSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("two texts each followed by |")
        << "TARVOLINHAS.CRV" << 3 << QByteArray("A|B|\r\n") << QStringList{"A|B|"}
        << QByteArray("A|B|\r\n");
    // The second line starts with | so its first field is empty, and only A||C is expected among
    // the rows in use.
    QTest::newRow("|| gives an empty field, leading | an empty first field")
        << "TARVOLINHAS.CRV" << 3 << QByteArray("A||C\r\n|X|Y\r\n") << QStringList{"A||C"}
        << QByteArray("A||C\r\n");
    // The blank line yields a row with no text, which ordering puts after A|1 and B|2 and saving
    // leaves out.
    QTest::newRow("blank line in the middle sorts last and is dropped")
        << "TARVOLINHAS.CRV" << 2 << QByteArray("B|2\r\n   \r\nA|1\r\n")
        << QStringList{"A|1", "B|2"} << QByteArray("A|1\r\nB|2\r\n");
    QTest::newRow("extra fields are not kept")
        << "TARVOLINHAS.CRV" << 2 << QByteArray("A|1|x|y\r\n") << QStringList{"A|1"}
        << QByteArray("A|1\r\n");
    // Ordering compares the first cell as text, character by character: "100" < "1000" < "411" <
    // "99".
    QTest::newRow("codes order as text, not numbers")
        << "TARVOLINHAS.CRV" << 1 << QByteArray("99\r\n411\r\n1000\r\n100\r\n")
        << QStringList{"100", "1000", "411", "99"} << QByteArray("100\r\n1000\r\n411\r\n99\r\n");
    // TARVOPARAMETROS.CRV is expected unsorted, so Z|1 stays before A|2.
    QTest::newRow("parameters keep file order")
        << "TARVOPARAMETROS.CRV" << 2 << QByteArray("Z|1\r\nA|2\r\n") << QStringList{"Z|1", "A|2"}
        << QByteArray("Z|1\r\nA|2\r\n");
    // CR LF, LF and a lone CR each end a line, and a final line needs no ending; saving writes CR
    // LF after every row.
    QTest::newRow("LF, lone CR and a last line without ending")
        << "TARVOLINHAS.CRV" << 1 << QByteArray("C\nB\rA") << QStringList{"A", "B", "C"}
        << QByteArray("A\r\nB\r\nC\r\n");
    // Neither loading nor saving trims: the spaces around each field survive the round trip.
    QTest::newRow("fields keep their spaces")
        << "TARVOLINHAS.CRV" << 2 << QByteArray(" A | b \r\n") << QStringList{" A | b "}
        << QByteArray(" A | b \r\n");
    QTest::newRow("gratuity 2 shows its item and saves its digit")
        << "TARVOAPLICACOES.CRV" << 3 << QByteArray("100|ESTUDANTE|2\r\n")
        << QStringList{"100|ESTUDANTE|2 - Estudante"} << QByteArray("100|ESTUDANTE|2\r\n");
    // Values outside the known set load as an empty cell, so the saved file loses them.
    QTest::newRow("gratuity 5, S and 22 show blank and save empty")
        << "TARVOAPLICACOES.CRV" << 3 << QByteArray("1|A|5\r\n2|B|S\r\n3|C|22\r\n")
        << QStringList{"1|A|", "2|B|", "3|C|"} << QByteArray("1|A|\r\n2|B|\r\n3|C|\r\n");
    QTest::newRow("gratuity only translated in the applications file")
        << "TARVOLINHAS.CRV" << 3 << QByteArray("1|A|2\r\n") << QStringList{"1|A|2"}
        << QByteArray("1|A|2\r\n");
    // An empty file still counts as Loaded, and saving an empty table writes zero bytes.
    QTest::newRow("empty file saves empty")
        << "TARVOLINHAS.CRV" << 2 << QByteArray() << QStringList{} << QByteArray();
}

void TstTableFile::loadAndSave()
{
    QFETCH(QString, name);
    QFETCH(int, columns);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, loaded);
    QFETCH(QByteArray, saved);

    QStringList captions;
    // Captions are "0", "1", …, so the header cell (0,0) must still read "0" after loading.
    for (int c = 0; c < columns; ++c)
        captions.append(QString::number(c));
    GridTable t(captions, 25);
    // The file is planted at the same path carregaTabela and gravaTabela compute from the name.
    QVERIFY(gravaArquivo(m_state->caminhoTabela(name), file));
    QCOMPARE(*carregaTabela(t, name, *m_state), LoadStatus::Loaded);
    QCOMPARE(rows(t), loaded);
    QCOMPARE(t.cell(0, 0), QStringLiteral("0")); // the header stays

    QVERIFY(gravaTabela(t, name, *m_state));
    QCOMPARE(leArquivo(m_state->caminhoTabela(name)), saved);
}

void TstTableFile::growsButNeverShrinks()
{
    // Ten rows to start; thirty lines need 31 rows (header plus 30), so loading must enlarge the
    // grid.
    GridTable t({"A"}, 10);
    QByteArray many;
    for (int i = 0; i < 30; ++i)
        many += QByteArray::number(100 + i) + "\r\n";
    QVERIFY(gravaArquivo(m_state->caminhoTabela(kArquivoLinhas), many));
    QVERIFY(carregaTabela(t, kArquivoLinhas, *m_state));
    QCOMPARE(t.rowCount(), 31);

    // Reloading a one-line file keeps all 31 rows, but only the first data row stays in use, so
    // rows() drops the stale ones.
    QVERIFY(gravaArquivo(m_state->caminhoTabela(kArquivoLinhas), "7\r\n"));
    QVERIFY(carregaTabela(t, kArquivoLinhas, *m_state));
    QCOMPARE(t.rowCount(), 31);
    QCOMPARE(rows(t), QStringList{"7"});
}

void TstTableFile::missingFileKeepsTable()
{
    GridTable t({"A", "B"}, 5);
    t.setCell(1, 0, "kept");
    // A missing file is a Missing status, not an error, and the grid keeps its earlier contents.
    QCOMPARE(*carregaTabela(t, kArquivoVeiculos, *m_state), LoadStatus::Missing);
    QCOMPARE(t.cell(1, 0), QStringLiteral("kept"));
}

void TstTableFile::unreadableFileIsReported()
{
    // A folder where the file should be: it exists but cannot be read.
    QVERIFY(QDir(m_dir->path()).mkdir(kArquivoLinhas));
    GridTable t({"A", "B"}, 5);
    t.setCell(1, 0, "old");
    // Unlike the Missing case, this failure leaves no row in use, and the message names the file.
    const Result<LoadStatus> carga = carregaTabela(t, kArquivoLinhas, *m_state);
    QVERIFY(!carga);
    QVERIFY2(carga.error().contains(kArquivoLinhas), qPrintable(carga.error()));
    QCOMPARE(rows(t), QStringList{});
}

void TstTableFile::journalNamesLiveInPastaEntrada()
{
    const QString entrada = m_dir->path() + "/entrada/";
    QVERIFY(QDir().mkpath(entrada));
    // The parameters file points Pasta_Entrada at the new folder; carregaParametros must read it
    // before caminhoTabela can use it.
    QVERIFY(gravaArquivo(m_state->pastaSistema() + kArquivoParametros,
                         "Pasta_Entrada|" + entrada.toUtf8() + "\r\n"));
    QVERIFY(*m_state->carregaParametros());

    QCOMPARE(m_state->caminhoTabela("TVL_ACEITOS_20240101_20240131.CRV"),
             entrada + "TVL_ACEITOS_20240101_20240131.CRV");
    QCOMPARE(m_state->caminhoTabela("TVL_REJEITADOS_20240101_20240131.CRV"),
             entrada + "TVL_REJEITADOS_20240101_20240131.CRV");
    // Case-sensitive: any other spelling is an ordinary name.
    QCOMPARE(m_state->caminhoTabela("tvl_aceitos_20240101_20240131.CRV"),
             m_state->pastaSistema() + "tvl_aceitos_20240101_20240131.CRV");
    QCOMPARE(m_state->caminhoTabela(kArquivoLinhas), m_state->pastaSistema() + kArquivoLinhas);

    // Eight columns with only the first filled save as that value followed by seven | separators.
    GridTable t({"0", "1", "2", "3", "4", "5", "6", "7"}, 25);
    t.setCell(1, 0, "PAS123");
    QVERIFY(gravaTabela(t, "TVL_ACEITOS_20240101_20240131.CRV", *m_state));
    QCOMPARE(leArquivo(entrada + "TVL_ACEITOS_20240101_20240131.CRV"),
             QByteArray("PAS123|||||||\r\n"));
}

void TstTableFile::failedSaveKeepsOldFile()
{
    const QString path = m_state->caminhoTabela(kArquivoLinhas);
    QVERIFY(gravaArquivo(path, "OLD|1\r\n"));
    // The disk fills up half-way through the file.
    fileio::Faults cheio;
    // Three bytes of the new row get through before the write fails.
    cheio.bytesBeforeWriteFailure = 3;
    fileio::ScopedFaults falhas(cheio);
    GridTable t({"A", "B"}, 25);
    t.setCell(1, 0, "NEW");
    t.setCell(1, 1, "2");
    const Status s = gravaTabela(t, kArquivoLinhas, *m_state);
    QVERIFY(!s);
    // The original bytes must still be there after the failed save.
    QCOMPARE(leArquivo(path), QByteArray("OLD|1\r\n"));
    // The system's reason, not "Unknown error".
    QVERIFY2(s.error().contains(fileio::systemText(ENOSPC)), qPrintable(s.error()));
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{kArquivoLinhas});
}

void TstTableFile::saveIntoMissingFolderReportsError()
{
    // An AppState rooted at a folder that does not exist: saving fails, with a message that names
    // the file.
    AppState gone(m_dir->path() + "/no/such/folder");
    GridTable t({"A"}, 25);
    t.setCell(1, 0, "X");
    const Status s = gravaTabela(t, kArquivoLinhas, gone);
    QVERIFY(!s);
    QVERIFY(s.error().contains(kArquivoLinhas));
}

void TstTableFile::accentsRoundTrip()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Every one of the 256 byte values comes back unchanged through fromCp1252 then toCp1252.
    QCOMPARE(toCp1252(fromCp1252(all)), all);
    QCOMPARE(fromCp1252("\xC7\xC3O \x80"), QStringLiteral("ÇÃO €"));
    bool ok = true;
    // A character with no cp1252 byte becomes byte 0x1A and sets ok to false.
    QCOMPARE(toCp1252(QStringLiteral("Ω"), &ok), QByteArray("\x1A"));
    QVERIFY(!ok);

    // Loading must decode the accented second field, and saving must write the very same bytes
    // back, zero-padded numbers included.
    const QByteArray line = "A|DESCRI\xC7\xC3O VE\xCD"
                            "CULO|00012|000000034\r\n";
    QVERIFY(gravaArquivo(m_state->caminhoTabela(kArquivoLinhas), line));
    GridTable t({"1", "2", "3", "4"}, 25);
    QVERIFY(carregaTabela(t, kArquivoLinhas, *m_state));
    QCOMPARE(t.cell(1, 1), QStringLiteral("DESCRIÇÃO VEÍCULO"));
    QVERIFY(gravaTabela(t, kArquivoLinhas, *m_state));
    QCOMPARE(leArquivo(m_state->caminhoTabela(kArquivoLinhas)), line);
}

void TstTableFile::completaZeros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    // completaZeros drops spaces and left-pads with 0 up to the width: "12 3" at 5 loses its space
    // to give "123", then "00123"; " 7 " at 2 gives "07"; text already at or past the width stays
    // whole; a tab is kept and counts, so "1\t" at 4 gives "001\t".
    QTest::newRow("inner blank") << "12 3" << 5 << "00123";
    QTest::newRow("empty") << "" << 3 << "000";
    QTest::newRow("longer stays whole") << "123456" << 4 << "123456";
    QTest::newRow("blanks around") << " 7 " << 2 << "07";
    QTest::newRow("letters") << "ABC" << 2 << "ABC";
    QTest::newRow("tab is kept") << "1\t" << 4 << "001\t";
}

void TstTableFile::completaZeros()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(::completaZeros(text, width), expected);
    // The byte-array overload must agree with the QString one for the same ASCII input.
    QCOMPARE(::completaZeros(QByteArrayView(text.toLatin1()), width), expected.toLatin1());
}

void TstTableFile::sortByColumnPutsBlanksLast()
{
    // Six rows: header, four data rows and one row never used.
    GridTable t({"C", "D"}, 6);
    const QStringList codes = {"3", "1", "2", "4"};
    const QStringList descs = {"b", "", "a", "B"};
    for (int i = 0; i < codes.size(); ++i) {
        t.setCell(i + 1, 0, codes[i]);
        t.setCell(i + 1, 1, descs[i]);
    }
    // Sorts by column 1, the descriptions, moving each whole row with its cell.
    ordenaLinhas(t, 1);
    // C locale: code-point order, case-sensitive; the blank cell last, then
    // the rows not in use.
    QCOMPARE(rows(t), (QStringList{"4|B", "2|a", "3|b", "1|"}));
}

void TstTableFile::confirmationTexts()
{
    ScriptedPrompt prompt;
    // Two answers are queued, yes for inclusion and no for exclusion; the return values of the
    // last two calls are not checked.
    prompt.queueAnswers({true, false});
    QVERIFY(confirmaOperacao(prompt, 'I'));
    QVERIFY(!confirmaOperacao(prompt, 'E'));
    confirmaOperacao(prompt, 'A');
    confirmaOperacao(prompt, 'P');
    // Each operation letter, I, E, A and P in turn, gets its own question text.
    QCOMPARE(prompt.texts(),
             (QStringList{"Você Confirma a Inclusão ?", "Você Confirma a Exclusão ?",
                          "Você Confirma a Alteração ?", "Você Confirma o Processamento ?"}));
}

QTEST_GUILESS_MAIN(TstTableFile)
#include "tst_tablefile.moc"
