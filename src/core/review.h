#pragma once
// A period's journal as the review sees it: the accepted and rejected views,
// the send run and tarvo-cli all read a journal through JournalModel. The
// file's bytes are held once with an index of line starts and one byte of
// facts per line; cells are cut out and decoded only when asked for, so a
// journal of millions of lines loads at about the speed of reading it.
#include "result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

class AppState;
class GridTable;

// The items of the accepted view's status filter, in the list's order.
enum class Situacao { Todos = 0, ProntoParaEnviar = 1, EnviadosOk = 2, Rejeitados = 3 };
const QStringList &itensSituacao();

enum class JournalKind { Accepted, Rejected };

inline constexpr int kColunasAceitos = 8;
inline constexpr int kColunasRejeitados = 3;
// A review grid has at least this many rows, the header row included.
inline constexpr int kLinhasIniciaisRevisao = 30;

// The display status that a reply gives (column 7 of the accepted view).
inline const QByteArray kStatusOk = QByteArrayLiteral("Ok");
inline const QByteArray kStatusRejeitado = QByteArrayLiteral("Rejeitado");

// The journal of kind for the period: its name and where it lives.
QString nomeDiario(JournalKind kind, QDate inicio, QDate fim);
QString caminhoDiario(const AppState &state, JournalKind kind, QDate inicio, QDate fim);

// Reads a date typed as dd/mm/yyyy (blanks around the numbers allowed, as
// the date field leaves them); an invalid date for anything else, the empty
// field "  /  /    " included.
QDate leDataRevisao(const QString &texto);

class JournalModel
{
public:
    explicit JournalModel(JournalKind kind = JournalKind::Accepted);

    // Reads the whole file and shows it through the filter. A file that
    // cannot be opened or read gives the failure naming it with the system's
    // reason, and leaves the model empty. When cancel (if given) turns true
    // the load stops soon and the model is left empty; the caller, who asked
    // for it, throws the model away.
    Status load(const QString &path, Situacao situacao = Situacao::Todos,
                const std::atomic<bool> *cancel = nullptr);
    // The same on bytes already in memory.
    void setData(QByteArray data, Situacao situacao = Situacao::Todos,
                 const std::atomic<bool> *cancel = nullptr);
    void clear();

    // Shows the lines that pass the filter, blank lines always (as blank
    // rows), and counts the records shown.
    void applyFilter(Situacao situacao);
    Situacao situacao() const { return m_situacao; }

    JournalKind kind() const { return m_kind; }
    int columnCount() const;

    // Lines of the file, blank ones included.
    qsizetype lineCount() const { return qsizetype(m_flags.size()); }
    // Rows that the filter shows, blank rows included; row r shows line
    // lineOfRow(r).
    qsizetype rowCount() const { return qsizetype(m_rows.size()); }
    qsizetype lineOfRow(qsizetype row) const { return m_rows[size_t(row)]; }
    bool isBlankLine(qsizetype line) const { return m_flags[size_t(line)] & kBlank; }

    // The file's bytes as loaded (the replies stored since are not in them).
    const QByteArray &originalData() const { return m_data; }

    // A line without its ending, in its current form (a line given a reply
    // is the rebuilt one).
    QByteArrayView line(qsizetype line) const;
    // Field col of a line, as stored; empty past its last field.
    QByteArrayView field(qsizetype line, int col) const;
    // The cell of a shown row as the grid shows it: empty for a blank row
    // and past the row's fields; column 7 of the accepted journal is the
    // display status.
    QByteArray cellBytes(qsizetype row, int col) const;
    QString cell(qsizetype row, int col) const;

    // Records that the filter shows, by character 85 of the passenger
    // record: "0" is paying, anything else (";" of a record without a type
    // included) a gratuity.
    qint64 pagantes() const { return m_pagantes; }
    qint64 gratuidades() const { return m_gratuidades; }
    qint64 total() const { return m_pagantes + m_gratuidades; }

    // ---- What the send run does on the loaded journal ------------------

    // A shown row is ready to send when its record (column 0, trimmed) is
    // not empty and its reply (column 1, trimmed) is.
    bool isEligible(qsizetype row) const;
    std::vector<qsizetype> eligibleRows() const;
    // The datagram of a row: column 0, trimmed.
    QByteArray record(qsizetype row) const;
    // Stores a reply in a shown row: trimmed, with any "|" or control byte
    // made "?" so the line keeps its fields, into column 1; "ACK" at its
    // start puts "Ok" in column 7, "NCK" "Rejeitado", anything else leaves
    // the display status as shown. The line becomes its eight columns
    // joined by "|". An empty reply (a time-out) changes nothing.
    void setReply(qsizetype row, QByteArrayView reply);
    bool isChanged(qsizetype line) const { return m_changed.count(line) != 0; }

    // The journal as it is written back: blank lines are dropped, lines
    // given a reply are written in their rebuilt form and every other line,
    // hidden by the filter or not, exactly as read; each ends in CR LF.
    QByteArray contents() const;
    // Replaces the file with contents(), atomically.
    Status save(const QString &path) const;

private:
    enum : std::uint8_t {
        kBlank = 1,     // the line, trimmed, is empty
        kTermShift = 1, // bits 1-2: length of the line's ending (0, 1, 2)
        kTermMask = 3 << kTermShift,
        kReplyShift = 3, // bits 3-4: what field 1 holds
        kReplyMask = 3 << kReplyShift,
        kPaying = 1 << 5,   // character 85 of field 0 is "0"
        kNoRecord = 1 << 6, // field 0, trimmed, is empty
    };
    enum Reply : std::uint8_t { kReplyEmpty = 0, kReplyAck = 1, kReplyNck = 2, kReplyOther = 3 };

    static std::uint8_t classify(const char *p, qsizetype n);
    static Reply replyOf(std::uint8_t flags) { return Reply((flags & kReplyMask) >> kReplyShift); }
    void index(const std::atomic<bool> *cancel);
    QByteArrayView original(qsizetype line) const;

    JournalKind m_kind;
    Situacao m_situacao = Situacao::Todos;
    QByteArray m_data;
    std::vector<qint64> m_starts; // one per line, and the data's size after the last
    std::vector<std::uint8_t> m_flags;
    std::vector<qsizetype> m_rows;
    std::unordered_map<qsizetype, QByteArray> m_changed;
    qint64 m_pagantes = 0;
    qint64 m_gratuidades = 0;
};

// ---- The accepted record dialog's lists -------------------------------

// A drop-down list built from a register: its item texts and the item
// that the record's code selects (the last match), or -1.
struct ListaCadastro {
    QStringList itens;
    int selecionado = -1;
};

// From the lines register: DETRO code (column 3) padded or cut to 9, two
// blanks, description; selected where that code cut to 9 and trimmed
// equals lin0.
ListaCadastro listaLinhas(const GridTable &linhas, const QString &lin0);
// From the vehicles register: DETRO code (column 3) zero-filled to 7, two
// blanks, plate; selected where the zero-filled code equals vei0.
ListaCadastro listaVeiculos(const GridTable &veiculos, const QString &vei0);
// From the applications register: code zero-filled to 4, two blanks,
// description; selected where the zero-filled code equals apl0.
ListaCadastro listaAplicacoes(const GridTable &aplicacoes, const QString &apl0);

// The dialog's status items, and the one a reply selects (-1 for a reply
// that is neither empty nor begins with "ACK" or "NCK").
const QStringList &itensStatusRegistro();
int statusDaResposta(const QString &resposta);
