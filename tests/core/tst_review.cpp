// The journal model of the review: lines, filter, totals, cells, the
// write-back that the send run uses, and the record dialog's lists.
#include "appstate.h"
#include "fileio.h"
#include "review.h"
#include "tablefile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "testfiles.h"

namespace
{

// A passenger record whose character 85 is tipo; tipo 0 gives a record
// without a type character, whose position 85 holds the ";".
QByteArray registro(char tipo)
{
    QByteArray r = "PAS11222333000181998887770001660RJ1234567000000111000000123456789012342024"
                   "0131010000";
    Q_ASSERT(r.size() == 84);
    if (tipo)
        r.append(tipo);
    return r + ";4429#2F200EE531";
}

QByteArray linha(char tipo, const QByteArray &resposta, const QByteArray &status = {})
{
    return registro(tipo) + '|' + resposta +
           "|31/01/2024|000000111|1234567|23.45.67890123-4|0499|" + status;
}

QList<int> linhasVisiveis(const JournalModel &m)
{
    QList<int> l;
    for (qsizetype r = 0; r < m.rowCount(); ++r)
        l.append(int(m.lineOfRow(r)));
    return l;
}

// One line of each kind the filter tells apart.
QByteArray diarioMisto()
{
    return linha('0', "") + "\r\n"        // 0 paying, ready to send
           + "\r\n"                       // 1 blank
           + linha('1', "ACK") + "\r\n"   // 2 type 1 is a gratuity here, accepted
           + linha('0', " ACK") + "\r\n"  // 3 a reply, but not "ACK" at its start
           + linha('2', "ack") + "\r\n"   // 4 letter case counts
           + linha(0, "NCK xyz") + "\r\n" // 5 ";" at 85: a gratuity; rejected
           + registro('0') + "\r\n"       // 6 no "|": no reply, ready to send
           + "   \t\r\n"                  // 7 blank
           + linha('0', "  ") + "\r\n"    // 8 a reply of blanks is no reply
           + linha('9', "NCK") + "\r\n"   // 9
           + "|ACK|x\r\n";                // 10 an empty record is still a line
}

} // namespace

class TestReview : public QObject
{
    Q_OBJECT
private slots:
    void filtroETotais_data();
    void filtroETotais();
    void finsDeLinha_data();
    void finsDeLinha();
    void celulas();
    void diarioRejeitado();
    void cargaDoArquivo();
    void cargaInterrompida();
    void respostasEGravacao();
    void respostaVaziaNaoMexeNaLinha();
    void listasDoDialogo();
    void statusDoDialogo_data();
    void statusDoDialogo();
    void datasDoPeriodo();
};

void TestReview::filtroETotais_data()
{
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QList<int>>("linhas");
    QTest::addColumn<int>("pagantes");
    QTest::addColumn<int>("gratuidades");
    QTest::newRow("<todos>") << 0 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << 4 << 5;
    QTest::newRow("Pronto para Enviar") << 1 << QList<int>{0, 1, 6, 7, 8} << 3 << 0;
    QTest::newRow("Enviados Ok") << 2 << QList<int>{1, 2, 7, 10} << 0 << 2;
    QTest::newRow("Rejeitados") << 3 << QList<int>{1, 5, 7, 9} << 0 << 2;
}

void TestReview::filtroETotais()
{
    QFETCH(int, situacao);
    QFETCH(QList<int>, linhas);
    QFETCH(int, pagantes);
    QFETCH(int, gratuidades);
    JournalModel m;
    m.setData(diarioMisto(), Situacao(situacao));
    QCOMPARE(m.lineCount(), 11);
    QCOMPARE(linhasVisiveis(m), linhas);
    QCOMPARE(m.pagantes(), pagantes);
    QCOMPARE(m.gratuidades(), gratuidades);
    QCOMPARE(m.total(), pagantes + gratuidades);

    // Filtering again on the loaded lines gives what a fresh load gives.
    JournalModel outro;
    outro.setData(diarioMisto(), Situacao::Todos);
    outro.applyFilter(Situacao(situacao));
    QCOMPARE(linhasVisiveis(outro), linhas);
    QCOMPARE(outro.total(), pagantes + gratuidades);

    JournalModel vazio;
    vazio.setData(QByteArray(), Situacao(situacao));
    QCOMPARE(vazio.rowCount(), 0);
    QCOMPARE(vazio.total(), 0);
}

void TestReview::finsDeLinha_data()
{
    QTest::addColumn<QByteArray>("dados");
    QTest::newRow("CR LF") << QByteArray("a|1\r\nb|2\r\n");
    QTest::newRow("LF, last line unended") << QByteArray("a\nb");
    QTest::newRow("lone CR") << QByteArray("a\rb\r");
    QTest::newRow("CR then CR LF") << QByteArray("a\r\r\nb");
    QTest::newRow("CR at the very end") << QByteArray("a\n\r");
    QTest::newRow("blank lines") << QByteArray("\r\n\n\r \r\nx\n\n");
    QTest::newRow("only endings") << QByteArray("\r\n");
    QTest::newRow("lone CRs, long") << QByteArray("abc\r").repeated(2000);
}

void TestReview::finsDeLinha()
{
    // The same lines as every other table file of the system.
    QFETCH(QByteArray, dados);
    JournalModel m;
    m.setData(dados);
    const QList<QByteArray> esperadas = fileio::splitLines(dados);
    QCOMPARE(m.lineCount(), esperadas.size());
    for (qsizetype i = 0; i < m.lineCount(); ++i)
        QCOMPARE(m.line(i).toByteArray(), esperadas[i]);
}

void TestReview::celulas()
{
    JournalModel m;
    m.setData(linha('0', "ACK", "Rejeitado") + "\r\n" +     // the reply decides
              linha('0', "NCK") + "\r\n" +                  //
              linha('0', "XYZ", "como lido") + "\r\n" +     // neither: field 7 as read
              "\r\n" +                                      //
              linha('0', "", "a\xe9") + "|extra|mais\r\n" + // cp1252, fields past 8 dropped
              "x|y|\r\n");                                  // a final "|" adds no field
    QCOMPARE(m.cell(0, 7), QStringLiteral("Ok"));
    QCOMPARE(m.cell(1, 7), QStringLiteral("Rejeitado"));
    QCOMPARE(m.cell(2, 7), QStringLiteral("como lido"));
    QCOMPARE(m.cell(2, 1), QStringLiteral("XYZ"));
    for (int c = 0; c < kColunasAceitos; ++c)
        QCOMPARE(m.cell(3, c), QString());
    QCOMPARE(m.cell(4, 7), QStringLiteral("aé"));
    QCOMPARE(m.cell(4, 8), QString());
    QCOMPARE(m.cell(0, 0), QString::fromLatin1(registro('0')));
    QCOMPARE(m.cell(0, 2), QStringLiteral("31/01/2024"));
    QCOMPARE(m.cell(0, 5), QStringLiteral("23.45.67890123-4"));
    QCOMPARE(m.cell(5, 0), QStringLiteral("x"));
    QCOMPARE(m.cell(5, 1), QStringLiteral("y"));
    QCOMPARE(m.cell(5, 2), QString());
    // Past the rows: nothing.
    QCOMPARE(m.cell(6, 0), QString());
    QCOMPARE(m.cell(-1, 0), QString());
}

void TestReview::diarioRejeitado()
{
    // The n-th line in row n, blank lines kept, three columns.
    JournalModel m(JournalKind::Rejected);
    m.setData("TG0001.TXT|10|Ve\xed"
              "culo n\xe3o encontrado <0000000999>\r\n"
              "\r\n"
              "TG0001.TXT|11|Aplicacao|mais\r\n"
              "TG0002.TXT|7\r\n");
    QCOMPARE(m.columnCount(), 3);
    QCOMPARE(m.rowCount(), 4);
    QCOMPARE(m.cell(0, 2), QStringLiteral("Veículo não encontrado <0000000999>"));
    QCOMPARE(m.cell(1, 0), QString());
    QCOMPARE(m.cell(2, 2), QStringLiteral("Aplicacao"));
    QCOMPARE(m.cell(2, 3), QString());
    QCOMPARE(m.cell(3, 1), QStringLiteral("7"));
    QCOMPARE(m.cell(3, 2), QString());
}

void TestReview::cargaDoArquivo()
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("TVL_ACEITOS_20240101_20240131.CRV"));
    QVERIFY(gravaArquivo(caminho, diarioMisto()));
    JournalModel m;
    QVERIFY(m.load(caminho, Situacao::EnviadosOk).ok());
    QCOMPARE(linhasVisiveis(m), (QList<int>{1, 2, 7, 10}));

    // A path that cannot be read: the system's reason, naming the file, and
    // nothing left of the previous load.
    const QString pasta = dir.filePath(QStringLiteral("TVL_ACEITOS_20240201_20240229.CRV"));
    QVERIFY(QDir().mkpath(pasta));
    const Status s = m.load(pasta);
    QVERIFY(!s.ok());
    QVERIFY2(s.error().contains(pasta), qPrintable(s.error()));
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.total(), 0);

    // The journal of a period lives in Pasta_Entrada.
    AppState state(dir.path());
    QVERIFY(gravaArquivo(dir.filePath(kArquivoParametros),
                         "Pasta_Entrada|" + QFile::encodeName(dir.path()) + "/entrada/\r\n"));
    QVERIFY(*state.carregaParametros());
    QCOMPARE(caminhoDiario(state, JournalKind::Rejected, QDate(2024, 1, 1), QDate(2024, 1, 31)),
             dir.path() + QStringLiteral("/entrada/TVL_REJEITADOS_20240101_20240131.CRV"));
}

void TestReview::cargaInterrompida()
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("d.CRV"));
    QVERIFY(gravaArquivo(caminho, diarioMisto()));
    const std::atomic<bool> parar{true};
    JournalModel m;
    QVERIFY(m.load(caminho, Situacao::Todos, &parar).ok());
    QCOMPARE(m.lineCount(), 0);
    QCOMPARE(m.rowCount(), 0);
}

void TestReview::respostasEGravacao()
{
    const QByteArray l0 = linha('0', "");
    const QByteArray l2 = linha('0', "ACK", "Ok");
    const QByteArray l3 = "   |" + linha('0', "").mid(registro('0').size() + 1);
    const QByteArray l4 = linha('1', "");
    const QByteArray l5 = registro('2');
    // LF endings and a last line without one: the write-back ends every
    // line in CR LF.
    const QByteArray dados = l0 + "\n\n" + l2 + "\n" + l3 + "\n" + l4 + "\n" + l5;
    JournalModel m;
    m.setData(dados, Situacao::ProntoParaEnviar);
    QCOMPARE(linhasVisiveis(m), (QList<int>{0, 1, 3, 4, 5}));
    // Not the blank row, nor the line without a record.
    QCOMPARE(m.eligibleRows(), (std::vector<qsizetype>{0, 3, 4}));
    QCOMPARE(m.record(0), registro('0'));

    m.setReply(0, "  ACK 123\r\n");
    m.setReply(3, "X|Y\tZ\n");
    m.setReply(4, "NCK");
    QCOMPARE(m.cell(0, 1), QStringLiteral("ACK 123"));
    QCOMPARE(m.cell(0, 7), QStringLiteral("Ok"));
    QCOMPARE(m.cell(3, 1), QStringLiteral("X?Y?Z"));
    QCOMPARE(m.cell(3, 7), QString());
    QCOMPARE(m.cell(4, 7), QStringLiteral("Rejeitado"));
    // The rows shown stay until the next load; none is ready to send now.
    QCOMPARE(m.rowCount(), 5);
    QVERIFY(m.eligibleRows().empty());
    QVERIFY(m.isChanged(0) && !m.isChanged(2) && !m.isChanged(3));

    const QByteArray tail = "|31/01/2024|000000111|1234567|23.45.67890123-4|0499|";
    const QByteArray esperado = registro('0') + "|ACK 123" + tail + "Ok\r\n" + //
                                l2 + "\r\n" +                                  // hidden: as read
                                l3 + "\r\n" +                                  // no record: as read
                                registro('1') + "|X?Y?Z" + tail + "\r\n" +     //
                                registro('2') + "|NCK||||||Rejeitado\r\n";
    QCOMPARE(m.contents(), esperado);

    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("TVL_ACEITOS_20240101_20240131.CRV"));
    QVERIFY(gravaArquivo(caminho, dados));
    QVERIFY(m.save(caminho).ok());
    QCOMPARE(leArquivo(caminho), esperado);
    JournalModel relido;
    QVERIFY(relido.load(caminho, Situacao::Todos).ok());
    QCOMPARE(relido.rowCount(), 5);
    QCOMPARE(relido.cell(3, 1), QStringLiteral("X?Y?Z"));
    QCOMPARE(relido.cell(4, 7), QStringLiteral("Rejeitado"));

    // A save that cannot replace the file reports it and leaves it whole.
    const QString pasta = dir.filePath(QStringLiteral("pasta"));
    QVERIFY(QDir().mkpath(pasta));
    const Status s = m.save(pasta);
    QVERIFY(!s.ok());
    QVERIFY2(s.error().contains(pasta), qPrintable(s.error()));
}

void TestReview::respostaVaziaNaoMexeNaLinha()
{
    // No reply within the time-out: the record stays as it was, ready to
    // send, and is written back as read.
    JournalModel m;
    m.setData(registro('0') + "\r\n" + linha('0', "") + "\r\n");
    m.setReply(0, "");
    m.setReply(1, " \r\n ");
    QVERIFY(!m.isChanged(0) && !m.isChanged(1));
    QCOMPARE(m.eligibleRows(), (std::vector<qsizetype>{0, 1}));
    QCOMPARE(m.contents(), registro('0') + "\r\n" + linha('0', "") + "\r\n");
}

void TestReview::listasDoDialogo()
{
    GridTable t({"CÓDIGO", "PLACA", "PRODATA", "DETRO"}, 10);
    preencheTabela(t, kArquivoLinhas,
                   fileio::splitLines("L2|LINHA DOIS|00102|000000222\r\n"
                                      "L1|LINHA UM|00101|000000111\r\n"
                                      "L3|LONGA|00103|0000002229999\r\n"
                                      "L4|CURTA|00104|77\r\n"));
    const QStringList linhas = {"000000111  LINHA UM", "000000222  LINHA DOIS", "000000222  LONGA",
                                "77         CURTA"};
    QCOMPARE(listaLinhas(t, "000000111").itens, linhas);
    QCOMPARE(listaLinhas(t, "000000111").selecionado, 0);
    // The DETRO code cut to 9 matches too: the last match wins.
    QCOMPARE(listaLinhas(t, "000000222").selecionado, 2);
    QCOMPARE(listaLinhas(t, "77").selecionado, 3);
    QCOMPARE(listaLinhas(t, "0000002229999").selecionado, -1);

    t.clearData();
    preencheTabela(t, kArquivoVeiculos,
                   fileio::splitLines("V1|ABC1234|0000000501|1234567\r\n"
                                      "V2|XYZ9876|0000000502|12345\r\n"
                                      "V3|COM ESPACO|0000000503|12 34 5\r\n"));
    QCOMPARE(listaVeiculos(t, "1234567").itens,
             (QStringList{"1234567  ABC1234", "0012345  XYZ9876", "0012345  COM ESPACO"}));
    QCOMPARE(listaVeiculos(t, "1234567").selecionado, 0);
    // A short code is listed zero-filled, and the record's code is not.
    QCOMPARE(listaVeiculos(t, "12345").selecionado, -1);
    QCOMPARE(listaVeiculos(t, "0012345").selecionado, 2);

    t.clearData();
    preencheTabela(t, kArquivoAplicacoes,
                   fileio::splitLines("100|VALE|1\r\n0499|ESCOLAR|2\r\n499|DUP|0\r\n"));
    QCOMPARE(listaAplicacoes(t, "0100").itens,
             (QStringList{"0499  ESCOLAR", "0100  VALE", "0499  DUP"}));
    QCOMPARE(listaAplicacoes(t, "0100").selecionado, 1);
    QCOMPARE(listaAplicacoes(t, "0499").selecionado, 2);
    QCOMPARE(listaAplicacoes(t, "100").selecionado, -1);

    t.clearData();
    QVERIFY(listaAplicacoes(t, "0100").itens.isEmpty());
    QCOMPARE(listaAplicacoes(t, "0100").selecionado, -1);
}

void TestReview::statusDoDialogo_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<int>("item");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blanks") << "  " << 0;
    QTest::newRow("ACK") << "ACK" << 1;
    QTest::newRow("ACK and more") << "ACK123" << 1;
    QTest::newRow("NCK") << "NCK" << 2;
    QTest::newRow("blank before ACK") << " ACK" << -1;
    QTest::newRow("lower case") << "ack" << -1;
    QTest::newRow("other") << "X" << -1;
}

void TestReview::statusDoDialogo()
{
    QFETCH(QString, resposta);
    QFETCH(int, item);
    QCOMPARE(statusDaResposta(resposta), item);
    QCOMPARE(itensStatusRegistro(),
             (QStringList{"Pronto para Enviar", "Enviado Ok", "Rejeitados"}));
}

void TestReview::datasDoPeriodo()
{
    QCOMPARE(leDataRevisao(QStringLiteral("31/01/2024")), QDate(2024, 1, 31));
    QVERIFY(!leDataRevisao(QStringLiteral("  /  /    ")).isValid());
    QVERIFY(!leDataRevisao(QStringLiteral("31/04/2024")).isValid());
    QVERIFY(!leDataRevisao(QStringLiteral("31/01/")).isValid());
    QCOMPARE(nomeDiario(JournalKind::Accepted, QDate(2024, 1, 1), QDate(2024, 1, 31)),
             QStringLiteral("TVL_ACEITOS_20240101_20240131.CRV"));
}

QTEST_GUILESS_MAIN(TestReview)
#include "tst_review.moc"
