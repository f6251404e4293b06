/*
 * Tests the record tables of the registers: a helper fills a lines table from pipe-separated rows,
 * and the tests check code validation, exact code lookup, inserting, deleting and changing
 * records, the free-travel type index, and the type check of each register rule. Rows are filled
 * from row 1 on and read back from row 1 on, so a lookup result of 0 is never a record. The second
 * helper reads column 0 back so that row moves can be compared as a list of codes.
 */
#include "registers.h"

#include <QTest>

namespace
{
// A lines table from "code|description|prodata|detro" rows, 25 rows in all.
GridTable linhas(const QStringList &rows)
{
    // The table starts with the lines rule's headers and kLinhasIniciaisCadastro rows, and r
    // starts at 1, so row 0 never holds a record.
    GridTable t(regraLinhas().cabecalhos, kLinhasIniciaisCadastro);
    int r = 1;
    for (const QString &row : rows) {
        // A row written as "|" splits into two empty fields, so that row stays blank and counts as
        // free space for the insert test.
        const QStringList f = row.split(QLatin1Char('|'));
        for (int c = 0; c < f.size(); ++c)
            t.setCell(r, c, f[c]);
        ++r;
    }
    return t;
}

QStringList codigos(const GridTable &t)
{
    QStringList out;
    for (int r = 1; r < t.rowCount(); ++r)
        out << t.cell(r, 0);
    // Only trailing blanks are dropped: a blank between records stays in the list, which is why
    // the delete test compares just the first two codes.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}
} // namespace

class TstRegisters : public QObject
{
    Q_OBJECT
private slots:
    void validaCodigos_data();
    void validaCodigos();
    void localizaExato();
    void incluiUsaPrimeiraLinhaLivreECresce();
    void excluiSobeLinhas();
    void alteraMantemCodigo();
    void gratuidade_data();
    void gratuidade();
    void tipoExigido_data();
    void tipoExigido();
};

void TstRegisters::validaCodigos_data()
{
    QTest::addColumn<QStringList>("tabela");
    QTest::addColumn<QString>("cod");
    QTest::addColumn<QString>("pro");
    QTest::addColumn<QString>("det");
    QTest::addColumn<int>("falha");

    // Row 1 holds code 100 and row 2 holds code 200, each with its own Prodata and DETRO values
    // for the conflict cases below.
    const QStringList duas = {"100|A|00001|000000001", "200|B|00002|000000002"};
    QTest::newRow("new codes pass") << duas << "300"
                                    << "00003"
                                    << "000000003" << int(FalhaCodigos::Nenhuma);
    QTest::newRow("blank prodata first") << duas << "300"
                                         << "  "
                                         << "" << int(FalhaCodigos::ProdataVazio);
    QTest::newRow("blank detro") << duas << "300"
                                 << "00003"
                                 << " " << int(FalhaCodigos::DetroVazio);
    QTest::newRow("prodata taken") << duas << "300"
                                   << "00002"
                                   << "000000009" << int(FalhaCodigos::ProdataRepetido);
    QTest::newRow("detro taken") << duas << "300"
                                 << "00009"
                                 << "000000002" << int(FalhaCodigos::DetroRepetido);
    // The upper conflicting row decides: row 1 conflicts on DETRO, row 2 on
    // Prodata, so the DETRO message wins.
    QTest::newRow("upper row decides") << duas << "300"
                                       << "00002"
                                       << "000000001" << int(FalhaCodigos::DetroRepetido);
    // Within a row, Prodata is tested before DETRO.
    QTest::newRow("prodata before detro in a row")
        << duas << "300"
        << "00001"
        << "000000001" << int(FalhaCodigos::ProdataRepetido);
    // Code 200 finds row 2 itself, so that row's Prodata 00002 and DETRO 000000002 are not counted
    // as taken.
    QTest::newRow("own row never conflicts") << duas << "200"
                                             << "00002"
                                             << "000000002" << int(FalhaCodigos::Nenhuma);
    // "2" differs from "00002" because no zero padding is added before the values are compared.
    QTest::newRow("comparison is exact") << duas << "300"
                                         << "2"
                                         << "000000003" << int(FalhaCodigos::Nenhuma);
    // "200 " does not match row 2, so row 2 counts as another record and its Prodata 00002
    // clashes.
    QTest::newRow("code with a trailing blank is another record")
        << duas << "200 "
        << "00002"
        << "000000002" << int(FalhaCodigos::ProdataRepetido);
}

void TstRegisters::validaCodigos()
{
    QFETCH(QStringList, tabela);
    QFETCH(QString, cod);
    QFETCH(QString, pro);
    QFETCH(QString, det);
    QFETCH(int, falha);
    const GridTable t = linhas(tabela);
    // The result is cast to int to match the int column filled from FalhaCodigos values.
    QCOMPARE(int(::validaCodigos(t, regraLinhas(), cod, pro, det)), falha);
    // The applications register has no such test.
    QCOMPARE(::validaCodigos(t, regraAplicacoes(), cod, "", ""), FalhaCodigos::Nenhuma);
}

void TstRegisters::localizaExato()
{
    const GridTable t = linhas({"A1|x|1|1", "A1|y|2|2", "a2|z|3|3"});
    // Rows 1 and 2 both hold A1, and the lookup returns the first match from the top, row 1.
    QCOMPARE(localizaCodigo(t, "A1"), 1); // the upper of two equal codes
    QCOMPARE(localizaCodigo(t, "A1 "), 0);
    QCOMPARE(localizaCodigo(t, "A2"), 0);
    // Matching is case-sensitive: "A2" finds nothing, while "a2" finds row 3.
    QCOMPARE(localizaCodigo(t, "a2"), 3);
    QCOMPARE(localizaCodigo(t, ""), 0); // never a blank row
    QCOMPARE(localizaCodigo(t, "  "), 0);
}

void TstRegisters::incluiUsaPrimeiraLinhaLivreECresce()
{
    GridTable t = linhas({"A|x|1|1", "|", "C|z|3|3"});
    // Row 2 was left blank by "|", so the new record goes there rather than after row 3.
    QCOMPARE(incluiRegistro(t, {"B", "y", "2", "2"}), 2);
    QCOMPARE(t.row(2), QStringList({"B", "y", "2", "2"}));
    // With 25 rows, rows 1 to 3 are filled already and i runs from 4 to 24, filling every row up
    // to the last.
    for (int i = 4; i < kLinhasIniciaisCadastro; ++i)
        incluiRegistro(t, {QString::number(i), "", "", ""});
    QCOMPARE(t.rowCount(), kLinhasIniciaisCadastro);
    QCOMPARE(t.firstFreeRow(), -1);
    // With no free row left, the insert adds row 25, and the table grows by one.
    QCOMPARE(incluiRegistro(t, {"Z", "", "", ""}), kLinhasIniciaisCadastro);
    QCOMPARE(t.rowCount(), kLinhasIniciaisCadastro + 1);
}

void TstRegisters::excluiSobeLinhas()
{
    GridTable t = linhas({"A|x|1|1", "B|y|2|2", "C|z|3|3"});
    // The record in the last row shows that deleting B moves every lower row up by one, down to
    // the end of the table.
    t.setCell(kLinhasIniciaisCadastro - 1, 0, "LAST"); // a record in the last row
    QVERIFY(excluiRegistro(t, "B"));
    QCOMPARE(codigos(t).mid(0, 2), QStringList({"A", "C"}));
    QCOMPARE(t.cell(kLinhasIniciaisCadastro - 2, 0), QString("LAST"));
    // The vacated last row is left blank and the row count stays the same, so deleting never
    // shrinks the table.
    QCOMPARE(t.row(kLinhasIniciaisCadastro - 1), QStringList({"", "", "", ""}));
    QCOMPARE(t.rowCount(), kLinhasIniciaisCadastro);
    QVERIFY(!excluiRegistro(t, "B"));
}

void TstRegisters::alteraMantemCodigo()
{
    GridTable t = linhas({"A|x|1|1", "B|y|2|2"});
    // The code in the new values is ignored: row 2 keeps B and takes only the other fields.
    QVERIFY(alteraRegistro(t, "B", {"OTHER", "new", "5", "6"}));
    QCOMPARE(t.row(2), QStringList({"B", "new", "5", "6"}));
    QVERIFY(!alteraRegistro(t, "Q", {"Q", "", "", ""}));
}

void TstRegisters::gratuidade_data()
{
    QTest::addColumn<QString>("celula");
    QTest::addColumn<int>("indice");
    QTest::newRow("0") << "0 - Pagante (espécie)" << 0;
    QTest::newRow("4") << "4 - Senior" << 4;
    // Codes 0 to 4 map to their own index, and 9 is the item after them; a bare "5" or "S" gives
    // -1.
    QTest::newRow("9 is the sixth item") << "9 - Outras Gratuidades" << 5;
    QTest::newRow("blank") << "" << -1;
    QTest::newRow("S of the seed") << "S" << -1;
    QTest::newRow("5") << "5" << -1;
}

void TstRegisters::gratuidade()
{
    QFETCH(QString, celula);
    QFETCH(int, indice);
    QCOMPARE(indiceGratuidade(celula), indice);
}

void TstRegisters::tipoExigido_data()
{
    QTest::addColumn<QString>("registro");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("application without a type") << "aplicacoes|999|OUTRAS|"
                                                << "Defina o Tipo de Aplicação";
    QTest::newRow("application with a type") << "aplicacoes|999|OUTRAS|9 - Outras Gratuidades"
                                             << "";
    QTest::newRow("lines have no type") << "linhas|100|A|00001|000000001"
                                        << "";
    QTest::newRow("vehicles have no type") << "veiculos|V1||0000000001|"
                                           << "";
}

void TstRegisters::tipoExigido()
{
    QFETCH(QString, registro);
    QFETCH(QString, mensagem);
    QStringList campos = registro.split(QLatin1Char('|'));
    // The first field names the register rule, and the fields left over are the record that
    // validaTipo checks.
    const QString qual = campos.takeFirst();
    const RegraCadastro &regra = qual == "aplicacoes" ? regraAplicacoes()
                                 : qual == "linhas"   ? regraLinhas()
                                                      : regraVeiculos();
    const Status s = validaTipo(regra, campos);
    // An empty expected message means the status must be ok, and a failed status must carry
    // exactly that message.
    QCOMPARE(s.ok(), mensagem.isEmpty());
    QCOMPARE(s.error(), mensagem);
}

QTEST_GUILESS_MAIN(TstRegisters)
#include "tst_registers.moc"
