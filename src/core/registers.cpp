/*
 * Defines the three registers' rules as static tables, and the edits the register windows make on
 * a GridTable. Every search starts at row 1, past the header row, so localizaCodigo can use 0 for
 * "not found", and alteraRegistro and excluiRegistro test for that 0. validaCodigos and validaTipo
 * run before an include or an alter, and mensagemFalha turns a FalhaCodigos into the rule's own
 * message.
 */
#include "registers.h"

const RegraCadastro &regraLinhas()
{
    // Built once, on the first call, and returned by reference. The rules for lines and vehicles
    // differ only in file, headers and message texts.
    static const RegraCadastro r{
        .arquivo = kArquivoLinhas,
        .cabecalhos = {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"),
                       QStringLiteral("PRODATA"), QStringLiteral("DETRO")},
        .colProdata = 2,
        .colDetro = 3,
        .msgProdataVazio = QStringLiteral("Por favor, informe o código da Linha junto a PRODATA"),
        .msgDetroVazio = QStringLiteral("Por favor, informe o código da Linha junto ao DETRO"),
        .msgProdataRepetido = QStringLiteral("Código da Linha junto a PRODATA já informado."),
        .msgDetroRepetido = QStringLiteral("Código da Linha junto ao DETRO já informado."),
    };
    return r;
}

const RegraCadastro &regraVeiculos()
{
    static const RegraCadastro r{
        .arquivo = kArquivoVeiculos,
        .cabecalhos = {QStringLiteral("CÓDIGO"), QStringLiteral("PLACA"), QStringLiteral("PRODATA"),
                       QStringLiteral("DETRO")},
        .colProdata = 2,
        .colDetro = 3,
        .msgProdataVazio = QStringLiteral("Por favor, informe o código do Veículo junto a PRODATA"),
        .msgDetroVazio = QStringLiteral("Por favor, informe o código do Veículo junto ao DETRO"),
        .msgProdataRepetido = QStringLiteral("Código do Veículo junto a PRODATA já informado."),
        .msgDetroRepetido = QStringLiteral("Código do Veículo junto ao DETRO já informado."),
    };
    return r;
}

const RegraCadastro &regraAplicacoes()
{
    // colProdata and colDetro stay at -1, so testaCodigos is false and validaCodigos passes every
    // record. paraArquivo stores only the cell's first character: a cell beginning with "3" is
    // written as "3".
    static const RegraCadastro r{
        .arquivo = kArquivoAplicacoes,
        .cabecalhos = {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"),
                       QStringLiteral("GRATUIDADE")},
        .colTipo = 2,
        // The file holds the type's digit, the grid its whole text; any
        // other value in the file shows as a blank cell.
        .formato = {.codecs = {{.coluna = 2,
                                .doArquivo = textoGratuidade,
                                .paraArquivo = [](const QString &c) { return c.left(1); }}}},
    };
    return r;
}

int localizaCodigo(const GridTable &table, const QString &cod)
{
    // A blank code names no record (it would match the blank rows).
    if (aparaTexto(cod).isEmpty())
        return 0;
    // The first matching row is returned; a duplicate code further down is never reached.
    for (int r = 1; r < table.rowCount(); ++r)
        if (table.cell(r, 0) == cod)
            return r;
    return 0;
}

FalhaCodigos validaCodigos(const GridTable &table, const RegraCadastro &regra, const QString &cod,
                           const QString &pro, const QString &det)
{
    if (!regra.testaCodigos())
        return FalhaCodigos::Nenhuma;
    if (aparaTexto(pro).isEmpty())
        return FalhaCodigos::ProdataVazio;
    if (aparaTexto(det).isEmpty())
        return FalhaCodigos::DetroVazio;
    for (int r = 1; r < table.rowCount(); ++r) {
        // The record's own row is skipped. Example: row 3 holds code "7" with Prodata "12".
        // Altering "7" with Prodata "12" passes, but including "8" with Prodata "12" gives
        // ProdataRepetido. Empty cells never conflict, because pro and det are known to be
        // non-blank here. Comparisons are untrimmed, so " 12" does not clash with "12".
        if (table.cell(r, 0) == cod)
            continue;
        if (table.cell(r, regra.colProdata) == pro)
            return FalhaCodigos::ProdataRepetido;
        if (table.cell(r, regra.colDetro) == det)
            return FalhaCodigos::DetroRepetido;
    }
    return FalhaCodigos::Nenhuma;
}

QString mensagemFalha(const RegraCadastro &regra, FalhaCodigos falha)
{
    // Nenhuma falls through to an empty text.
    switch (falha) {
    case FalhaCodigos::ProdataVazio:
        return regra.msgProdataVazio;
    case FalhaCodigos::DetroVazio:
        return regra.msgDetroVazio;
    case FalhaCodigos::ProdataRepetido:
        return regra.msgProdataRepetido;
    case FalhaCodigos::DetroRepetido:
        return regra.msgDetroRepetido;
    case FalhaCodigos::Nenhuma:
        break;
    }
    return {};
}

Status validaTipo(const RegraCadastro &regra, const QStringList &registro)
{
    // value gives an empty string when the record is shorter than colTipo, so a short record fails
    // too. Only an empty cell fails; a cell of spaces passes.
    if (regra.colTipo >= 0 && registro.value(regra.colTipo).isEmpty())
        return Status::failure(kMensagemTipoAplicacao);
    return {};
}

int incluiRegistro(GridTable &table, const QStringList &registro)
{
    // A negative free row means there is none, so the table grows by one and the new last row is
    // the target. Cells past the record's length are written empty, and record entries past the
    // table's columns are ignored.
    int alvo = table.firstFreeRow();
    if (alvo < 0) {
        alvo = table.rowCount();
        table.setRowCount(alvo + 1);
    }
    for (int c = 0; c < table.columnCount(); ++c)
        table.setCell(alvo, c, registro.value(c));
    return alvo;
}

bool alteraRegistro(GridTable &table, const QString &cod, const QStringList &registro)
{
    const int r = localizaCodigo(table, cod);
    if (r == 0)
        return false;
    // Column 0 is left alone, so the row keeps its code. Record entries that are missing blank
    // their cells.
    for (int c = 1; c < table.columnCount(); ++c)
        table.setCell(r, c, registro.value(c));
    return true;
}

bool excluiRegistro(GridTable &table, const QString &cod)
{
    const int r = localizaCodigo(table, cod);
    if (r == 0)
        return false;
    // Stepping i from r to the next-to-last row with trocaLinhas carries the removed row to the
    // bottom, where clearRow empties it. With 25 rows and r = 5, nineteen steps run and row 24 is
    // cleared.
    for (int i = r; i + 1 < table.rowCount(); ++i)
        trocaLinhas(table, i, i + 1);
    table.clearRow(table.rowCount() - 1);
    return true;
}

int indiceGratuidade(const QString &celula)
{
    // The empty test guards celula[0]. Only first characters are compared, so any text starting
    // with a type's digit matches that type, and the first such item wins.
    if (celula.isEmpty())
        return -1;
    const QStringList &tipos = tiposGratuidade();
    for (int i = 0; i < tipos.size(); ++i)
        if (tipos[i][0] == celula[0])
            return i;
    return -1;
}
