/*
 * Holds the in-memory grid tables and the code that moves them to and from "|"-separated table
 * files. Row 0 of a GridTable is its header; data rows follow and the table only grows. Loading
 * reads a file, splits it into lines and passes them to preencheTabela. That function puts each
 * line's fields, decoded from cp1252 and run through the file's column codecs, at the line's own
 * row and may sort by column 0. Saving goes the opposite way in conteudoTabela and writes only
 * rows whose first cell is in use. formatoDoArquivo picks the codecs and the sort rule by file
 * name for both directions.
 */
#include "tablefile.h"

#include "appstate.h"
#include "cp1252.h"
#include "fileio.h"
#include "prompt.h"
#include "registers.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

// Even a rowCount of 0 gives one row, so row 0 always exists to hold the captions. Every row is as
// wide as the caption list.
GridTable::GridTable(const QStringList &captions, int rowCount) : m_captions(captions)
{
    m_rows.resize(std::max(rowCount, 1));
    for (auto &r : m_rows)
        r.resize(m_captions.size());
    m_rows[0] = m_captions;
}

// New rows are filled with empty cells as wide as the captions; existing rows keep their text.
void GridTable::setRowCount(int n)
{
    const int old = rowCount();
    if (n <= old)
        return;
    m_rows.resize(n);
    for (int r = old; r < n; ++r)
        m_rows[r].resize(columnCount());
}

// Keeps only the header, then grows back with blank rows; reset(0) leaves the header alone.
void GridTable::reset(int rowCount)
{
    m_rows.resize(1);
    setRowCount(std::max(rowCount, 1));
}

QString GridTable::cell(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return {};
    return m_rows[row][col];
}

// Writing past the last row grows the table to reach it. A negative row or an out-of-range column
// is ignored, while row 0, the header, can be written.
void GridTable::setCell(int row, int col, const QString &text)
{
    if (row < 0 || col < 0 || col >= columnCount())
        return;
    setRowCount(row + 1);
    m_rows[row][col] = text;
}

// The header row never counts as in use.
bool GridTable::rowInUse(int r) const
{
    return r > 0 && r < rowCount() && !aparaTexto(m_rows[r][0]).isEmpty();
}

void GridTable::clearRow(int r)
{
    if (r <= 0 || r >= rowCount())
        return;
    for (auto &c : m_rows[r])
        c.clear();
}

void GridTable::clearData()
{
    for (int r = 1; r < rowCount(); ++r)
        clearRow(r);
}

// This tests the untrimmed cell, so a column-0 cell holding only blanks is not free here, although
// rowInUse treats that row as unused.
int GridTable::firstFreeRow() const
{
    for (int r = 1; r < rowCount(); ++r)
        if (m_rows[r][0].isEmpty())
            return r;
    return -1;
}

// Every character up to U+0020 counts as blank: "\t ab \r" gives "ab", and a text of only blanks
// gives an empty one.
QString aparaTexto(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 0x20)
        ++b;
    while (e > b && text[e - 1].unicode() <= 0x20)
        --e;
    return text.mid(b, e - b);
}

QByteArray aparaBytes(QByteArrayView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 0x20)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20)
        --e;
    return text.sliced(b, e - b).toByteArray();
}

// "12 3" at width 5 gives "00123"; "123456" at width 4 is returned unchanged.
QString completaZeros(const QString &text, int width)
{
    QString s = text;
    s.remove(QLatin1Char(' '));
    if (s.size() < width)
        s.prepend(QString(width - s.size(), QLatin1Char('0')));
    return s;
}

QByteArray completaZeros(QByteArrayView text, int width)
{
    QByteArray s;
    s.reserve(std::max<qsizetype>(text.size(), width));
    for (char c : text)
        if (c != ' ')
            s.append(c);
    if (s.size() < width)
        s.prepend(QByteArray(width - s.size(), '0'));
    return s;
}

void trocaLinhas(GridTable &table, int a, int b)
{
    table.swapRows(a, b);
}

// With three rows or fewer there is at most one data row, so there is nothing to sort. The header
// row, index 0, never moves.
void ordenaLinhas(GridTable &table, int col)
{
    const int n = table.rowCount();
    if (n <= 2 || col < 0 || col >= table.columnCount())
        return;
    QCollator collator; // the user's locale
    collator.setCaseSensitivity(Qt::CaseSensitive);
    collator.setNumericMode(false);

    std::vector<int> order(size_t(n - 1));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QString &x = table.row(a)[col];
        const QString &y = table.row(b)[col];
        const bool bx = aparaTexto(x).isEmpty(), by = aparaTexto(y).isEmpty();
        // When either cell is blank, x comes first only if x has text and y is blank. Two blank
        // cells compare equal, and stable_sort keeps their order.
        if (bx || by)
            return !bx && by;
        return collator.compare(x, y) < 0;
    });
    // Apply the order with row swaps: position p must end up holding the
    // row that stood at order[p - 1].
    std::vector<int> where(static_cast<size_t>(n)), at(static_cast<size_t>(n));
    // where maps an original row to its current position and at maps a position to the original
    // row it holds. With order {3,1,2}, p=1 swaps 1 and 3, p=2 swaps 2 and 3, and p=3 finds row 2
    // already in place: at most n-1 swaps.
    for (int r = 0; r < n; ++r)
        where[size_t(r)] = at[size_t(r)] = r;
    for (int p = 1; p < n; ++p) {
        const int want = order[size_t(p - 1)];
        const int cur = where[size_t(want)];
        if (cur != p) {
            trocaLinhas(table, p, cur);
            const int displaced = at[size_t(p)];
            at[size_t(cur)] = displaced;
            where[size_t(displaced)] = cur;
            at[size_t(p)] = want;
            where[size_t(want)] = p;
        }
    }
}

// Any other kind gives an empty text.
QString textoConfirmacao(QChar kind)
{
    switch (kind.unicode()) {
    case 'I':
        return QStringLiteral("Você Confirma a Inclusão ?");
    case 'A':
        return QStringLiteral("Você Confirma a Alteração ?");
    case 'E':
        return QStringLiteral("Você Confirma a Exclusão ?");
    case 'P':
        return QStringLiteral("Você Confirma o Processamento ?");
    default:
        return {};
    }
}

bool confirmaOperacao(Prompt &prompt, QChar kind)
{
    return prompt.question(textoConfirmacao(kind));
}

const QStringList &tiposGratuidade()
{
    static const QStringList tipos = {QStringLiteral("0 - Pagante (espécie)"),
                                      QStringLiteral("1 - Pagante (vt)"),
                                      QStringLiteral("2 - Estudante"),
                                      QStringLiteral("3 - PNE"),
                                      QStringLiteral("4 - Senior"),
                                      QStringLiteral("9 - Outras Gratuidades")};
    return tipos;
}

// The code is matched against the first character of each item: "9" gives "9 - Outras
// Gratuidades", while "5" or "12" gives an empty text.
QString textoGratuidade(const QString &codigo)
{
    if (codigo.size() != 1)
        return {};
    for (const QString &t : tiposGratuidade())
        if (t[0] == codigo[0])
            return t;
    return {};
}

// "a||b|" gives "a", "" and "b"; "|" gives one empty field, and an empty line gives no fields.
QList<QByteArray> separaCampos(QByteArrayView line)
{
    QList<QByteArray> fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '|') {
            fields.append(line.sliced(start, i - start).toByteArray());
            start = i + 1;
        }
    }
    // The piece after a final "|" is not a field.
    if (start < line.size())
        fields.append(line.sliced(start).toByteArray());
    return fields;
}

// A name that is neither the parameters file nor a register's file gets the default format: no
// codecs and sorted on load.
FormatoTabela formatoDoArquivo(const QString &name)
{
    if (name == kArquivoParametros)
        return {.ordena = false};
    for (const RegraCadastro *r : {&regraLinhas(), &regraVeiculos(), &regraAplicacoes()})
        if (r->arquivo == name)
            return r->formato;
    return {};
}

void preencheTabela(GridTable &table, const QList<QByteArray> &lines, const FormatoTabela &formato)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (aparaBytes(line).isEmpty())
            continue;
        // The row follows the line's position in the file, so a blank line leaves its row empty
        // instead of shifting later lines up; the sort below then moves those empty rows to the
        // end.
        const int row = int(i) + 1;
        table.setRowCount(row + 1);
        const QList<QByteArray> fields = separaCampos(line);
        // Fields past the table's width are dropped. When two codecs name the same column, each
        // one runs on the previous result.
        for (int j = 0; j < fields.size() && j < table.columnCount(); ++j) {
            QString text = fromCp1252(fields[j]);
            for (const CodecColuna &c : formato.codecs)
                if (c.coluna == j)
                    text = c.doArquivo(text);
            table.setCell(row, j, text);
        }
    }
    if (formato.ordena)
        ordenaLinhas(table, 0);
}

void preencheTabela(GridTable &table, const QString &name, const QList<QByteArray> &lines)
{
    preencheTabela(table, lines, formatoDoArquivo(name));
}

Result<LoadStatus> carregaTabela(GridTable &table, const QString &name, const AppState &state)
{
    const auto r = fileio::readWhole(state.caminhoTabela(name));
    // Missing is returned before clearData, so a missing file leaves the old rows untouched. A
    // read failure returns only after the data rows are blanked.
    if (r && !r->exists)
        return LoadStatus::Missing;
    table.clearData();
    if (!r)
        return r.status();
    // The row count is never reduced, so rows beyond the file's lines stay as blank rows.
    preencheTabela(table, fileio::splitLines(r->data), formatoDoArquivo(name));
    return LoadStatus::Loaded;
}

QByteArray conteudoTabela(const GridTable &table, const FormatoTabela &formato)
{
    QByteArray out;
    // Starts at row 1, so the header is never written. A row not in use is left out whatever its
    // other cells hold.
    for (int r = 1; r < table.rowCount(); ++r) {
        if (!table.rowInUse(r))
            continue;
        // Every column is written, even an empty one, so each line holds columnCount - 1
        // separators.
        for (int c = 0; c < table.columnCount(); ++c) {
            if (c > 0)
                out.append('|');
            QString cell = table.row(r)[c];
            for (const CodecColuna &k : formato.codecs)
                if (k.coluna == c)
                    cell = k.paraArquivo(cell);
            out.append(toCp1252(cell));
        }
        out.append("\r\n");
    }
    return out;
}

QByteArray conteudoTabela(const GridTable &table, const QString &name)
{
    return conteudoTabela(table, formatoDoArquivo(name));
}

Status gravaTabela(const GridTable &table, const QString &name, const AppState &state)
{
    return fileio::saveFile(state.caminhoTabela(name), conteudoTabela(table, name));
}
