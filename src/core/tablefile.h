#pragma once
// Table files: one record a line, fields separated by "|", no header, no
// escape; and the in-memory table that a window shows in its grid.
#include "result.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class AppState;
class Prompt;

// A rectangular table of text cells. Row 0 is the header; data rows run from
// 1 to rowCount() - 1. The row count grows but is never reduced here.
class GridTable
{
public:
    GridTable() = default;
    GridTable(const QStringList &captions, int rowCount);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_captions.size()); }
    const QStringList &captions() const { return m_captions; }

    // Grows to n rows; a smaller n is ignored.
    void setRowCount(int n);
    // Tables that the caller blanks and sizes afresh (a run's summary).
    void reset(int rowCount);

    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString &text);
    const QStringList &row(int r) const { return m_rows[r]; }

    // A data row is in use when its column-0 cell, trimmed, is not empty.
    bool rowInUse(int r) const;
    void clearRow(int r);
    void clearData();
    // First data row not in use, or -1.
    int firstFreeRow() const;

    void swapRows(int a, int b) { m_rows.swapItemsAt(a, b); }

private:
    QStringList m_captions;
    QList<QStringList> m_rows;
};

// Trims leading and trailing spaces and control characters (every
// character up to and including the space).
QString aparaTexto(const QString &text);
QByteArray aparaBytes(QByteArrayView text);

// Removes every space, then puts "0" in front up to width; a longer text
// stays whole.
QString completaZeros(const QString &text, int width);
QByteArray completaZeros(QByteArrayView text, int width);

void trocaLinhas(GridTable &table, int a, int b);

// Sorts data rows by column col: ascending by the case-sensitive collation
// of the user's locale, blank cells after all others; rows move whole.
void ordenaLinhas(GridTable &table, int col);

// The OK/Cancel question of kind 'I', 'A', 'E' or 'P'.
bool confirmaOperacao(Prompt &prompt, QChar kind);
QString textoConfirmacao(QChar kind);

// The gratuity types of the applications register, as the register's list
// shows them; the file holds the digit.
const QStringList &tiposGratuidade();
// The item text for a stored code, or empty for any other value.
QString textoGratuidade(const QString &codigo);

inline const QString kArquivoParametros = QStringLiteral("TARVOPARAMETROS.CRV");
inline const QString kArquivoLinhas = QStringLiteral("TARVOLINHAS.CRV");
inline const QString kArquivoVeiculos = QStringLiteral("TARVOVEICULOS.CRV");
inline const QString kArquivoAplicacoes = QStringLiteral("TARVOAPLICACOES.CRV");

// How one column is kept in its file when the file holds a code and the
// grid shows a text (the gratuity type of the applications register).
struct CodecColuna {
    int coluna = -1;
    QString (*doArquivo)(const QString &) = nullptr;   // file field -> cell
    QString (*paraArquivo)(const QString &) = nullptr; // cell -> file field
};

// What a table file asks of the load and the save beyond the common rules:
// its columns kept as codes, and whether a load sorts the rows by code.
struct FormatoTabela {
    QList<CodecColuna> codecs{};
    bool ordena = true;
};

// The format of a file by its name: the registers give their own, the
// parameters file is never sorted, every other file is plain.
FormatoTabela formatoDoArquivo(const QString &name);

enum class LoadStatus { Loaded, Missing };

// Refills table from the file: a missing file leaves the table as it was
// (Missing); a file that cannot be read leaves the data rows blank and
// fails with the system's text (a window that showed a blank table would
// otherwise overwrite the real file at its next save).
Result<LoadStatus> carregaTabela(GridTable &table, const QString &name, const AppState &state);

// The file bytes that gravaTabela writes for table under name.
QByteArray conteudoTabela(const GridTable &table, const FormatoTabela &formato);
QByteArray conteudoTabela(const GridTable &table, const QString &name);

// Replaces the file with the rows in use. A save that fails leaves the old
// file whole and fails with the system's text.
Status gravaTabela(const GridTable &table, const QString &name, const AppState &state);

// Fills table from lines of a table file, as carregaTabela does once it has
// read them (sort included).
void preencheTabela(GridTable &table, const QList<QByteArray> &lines, const FormatoTabela &formato);
void preencheTabela(GridTable &table, const QString &name, const QList<QByteArray> &lines);
// Splits one table-file line into its fields ("|" rule for a trailing "|").
QList<QByteArray> separaCampos(QByteArrayView line);
