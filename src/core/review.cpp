/*
 * Holds a journal file as one byte buffer and serves it as a table without splitting it into
 * strings. load reads the file, then setData indexes it: for each line, its start and one byte of
 * flags (blank, paying, no record, reply class, terminator length). applyFilter then maps visible
 * rows to line numbers. These steps must run in that order, and setData runs the last two itself.
 * setReply stores whole replacement lines in m_changed and leaves the buffer untouched, and
 * contents merges both when saving. The file also builds the record dialog's lists and reads
 * review dates.
 */
#include "review.h"

#include "appstate.h"
#include "cp1252.h"
#include "fieldrules.h"
#include "fileio.h"
#include "journals.h"
#include "tablefile.h"

#include <QFile>

#include <cstring>

namespace
{
// Reading in pieces lets a cancelled load stop between them.
constexpr qint64 kPedacoLeitura = 8 << 20;
// Lines indexed between two looks at the cancel flag.
constexpr qsizetype kLinhasEntreConsultas = 1 << 16;

bool cancelado(const std::atomic<bool> *cancel)
{
    // A null pointer means no cancel can be asked for.
    return cancel && cancel->load(std::memory_order_relaxed);
}

const char *busca(const char *p, const char *fim, char c)
{
    // memchr over the half-open range [p, fim). An empty or inverted range gives null without
    // calling it.
    return fim > p ? static_cast<const char *>(std::memchr(p, c, size_t(fim - p))) : nullptr;
}

bool comeca(QByteArrayView campo, const char (&tres)[4])
{
    // An exact, case-sensitive test of the first three bytes. A field shorter than three bytes
    // never matches, so "AC" is neither ACK nor NCK.
    return campo.size() >= 3 && std::memcmp(campo.data(), tres, 3) == 0;
}

bool vazioAparado(QByteArrayView v)
{
    // Every byte up to 0x20 counts as blank, control bytes included. The cast keeps bytes from
    // 0x80 up from turning negative and passing as blank.
    for (char c : v)
        if (static_cast<unsigned char>(c) > 0x20)
            return false;
    return true;
}

// Field col of a line by the table-file rule: fields lie between the "|";
// the piece after a final "|" is no field.
QByteArrayView campoDaLinha(QByteArrayView linha, int col)
{
    const char *p = linha.data();
    const char *fim = p + linha.size();
    // For "A||C|": col 0 is "A", col 1 is empty and col 2 is "C". Col 3 lands past the final bar
    // and gives an empty view.
    for (int i = 0; i < col; ++i) {
        const char *barra = busca(p, fim, '|');
        if (!barra)
            return {};
        p = barra + 1;
    }
    if (p == fim)
        return {};
    const char *barra = busca(p, fim, '|');
    return QByteArrayView(p, (barra ? barra : fim) - p);
}
} // namespace

const QStringList &itensSituacao()
{
    static const QStringList itens = {QStringLiteral("<todos>"),
                                      QStringLiteral("Pronto para Enviar"),
                                      QStringLiteral("Enviados Ok"), QStringLiteral("Rejeitados")};
    return itens;
}

QString nomeDiario(JournalKind kind, QDate inicio, QDate fim)
{
    return kind == JournalKind::Accepted ? nomeDiarioAceitos(inicio, fim)
                                         : nomeDiarioRejeitados(inicio, fim);
}

QString caminhoDiario(const AppState &state, JournalKind kind, QDate inicio, QDate fim)
{
    return state.caminhoTabela(nomeDiario(kind, inicio, fim));
}

QDate leDataRevisao(const QString &texto)
{
    if (!dataValida(texto))
        return {};
    // Day, month and year sit at offsets 0, 3 and 6 once dataValida accepts the text. For
    // "05/03/24" that gives day 5, month 3, and "24" passed to anoComSeculo.
    const int d = texto.mid(0, 2).trimmed().toInt();
    const int m = texto.mid(3, 2).trimmed().toInt();
    const int a = anoComSeculo(texto.mid(6, 4).trimmed().toInt());
    return QDate(a, m, d);
}

// ---- JournalModel ------------------------------------------------------

JournalModel::JournalModel(JournalKind kind) : m_kind(kind) {}

int JournalModel::columnCount() const
{
    return m_kind == JournalKind::Accepted ? kColunasAceitos : kColunasRejeitados;
}

void JournalModel::clear()
{
    // m_changed must be cleared too: its entries are keyed by line number and would land on the
    // wrong lines of a new buffer.
    m_data = QByteArray();
    m_starts = {};
    m_flags = {};
    m_rows = {};
    m_changed.clear();
    m_pagantes = m_gratuidades = 0;
}

Status JournalModel::load(const QString &path, Situacao situacao, const std::atomic<bool> *cancel)
{
    // Cleared first, so a failed or cancelled load leaves an empty model. A cancel still returns
    // success; only the flag tells it apart from an empty file.
    clear();
    m_situacao = situacao;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Status::failure(fileio::mensagemErroLeitura(path, f.errorString()));
    // One allocation of the file's size, filled in pieces; a file that grows
    // while it is read is read to its end all the same.
    QByteArray data(qsizetype(std::max<qint64>(f.size(), 0)), Qt::Uninitialized);
    qsizetype lidos = 0;
    for (;;) {
        if (cancelado(cancel))
            return Status();
        // A full buffer grows by one piece and reading goes on. A 20 MiB file is read as 8, 8 and
        // 4 MiB; the buffer then grows to 28 MiB, the next read gets 0 bytes, and the resize below
        // cuts it back to 20 MiB. An empty file grows to 8 MiB and is cut to 0.
        if (lidos == data.size())
            data.resize(data.size() + kPedacoLeitura);
        const qint64 n =
            f.read(data.data() + lidos, std::min<qint64>(kPedacoLeitura, data.size() - lidos));
        if (n < 0)
            return Status::failure(fileio::mensagemErroLeitura(path, f.errorString()));
        if (n == 0)
            break;
        lidos += qsizetype(n);
    }
    data.resize(lidos);
    setData(std::move(data), situacao, cancel);
    return Status();
}

void JournalModel::setData(QByteArray data, Situacao situacao, const std::atomic<bool> *cancel)
{
    clear();
    m_data = std::move(data);
    // A cancelled index leaves m_starts without its closing entry, so the half-built index is
    // dropped.
    index(cancel);
    if (cancelado(cancel)) {
        clear();
        return;
    }
    applyFilter(situacao);
}

std::uint8_t JournalModel::classify(const char *p, qsizetype n)
{
    const char *fim = p + n;
    const QByteArrayView linha(p, n);
    // A blank line gets kBlank alone, with no reply bits.
    if (vazioAparado(linha))
        return kBlank;
    std::uint8_t flags = 0;
    const char *barra = busca(p, fim, '|');
    const QByteArrayView registro(p, (barra ? barra : fim) - p);
    // The record, the part before the first "|", counts as paying when it has at least 85 bytes
    // and its 85th byte is '0'.
    if (registro.size() >= 85 && registro[84] == '0')
        flags |= kPaying;
    if (vazioAparado(registro))
        flags |= kNoRecord;
    // A line without "|" has no reply: it counts as a record not yet sent.
    Reply reply = kReplyEmpty;
    // Only the second field is read for the reply. A leading "ACK" or "NCK" names it, any other
    // non-blank text is kReplyOther, and a blank field counts as no reply.
    if (barra) {
        const char *inicio = barra + 1;
        const char *outra = busca(inicio, fim, '|');
        const QByteArrayView resposta(inicio, (outra ? outra : fim) - inicio);
        if (comeca(resposta, "ACK"))
            reply = kReplyAck;
        else if (comeca(resposta, "NCK"))
            reply = kReplyNck;
        else if (!vazioAparado(resposta))
            reply = kReplyOther;
    }
    return std::uint8_t(flags | (reply << kReplyShift));
}

void JournalModel::index(const std::atomic<bool> *cancel)
{
    const char *d = m_data.constData();
    const qsizetype n = m_data.size();
    // Journal lines are about 150 bytes; a guess saves most regrowing.
    m_starts.reserve(size_t(n / 128 + 16));
    m_flags.reserve(size_t(n / 128 + 16));
    qsizetype pos = 0;
    // The next LF at or after pos (n when none): kept between lines, so a
    // file that ends its lines with a lone CR is not searched to its end
    // for every line.
    qsizetype lf = -1;
    qsizetype contador = 0;
    while (pos < n) {
        if (++contador == kLinhasEntreConsultas) {
            contador = 0;
            if (cancelado(cancel))
                return;
        }
        if (lf < pos) {
            const char *p = busca(d + pos, d + n, '\n');
            lf = p ? p - d : n;
        }
        qsizetype fim, proxima;
        int termino;
        // A CR before the next LF ends the line there. A CR directly followed by an LF makes a
        // two-byte terminator, and any other CR is a one-byte one. For "ab\r\ncd" the first line
        // is "ab" with terminator 2 and the next line starts at 4. For "a\rb\n" the lines are "a"
        // and "b", each with terminator 1. A CR as the file's last byte is one byte long, since no
        // LF follows it.
        if (const char *cr = busca(d + pos, d + lf, '\r')) {
            fim = cr - d;
            if (fim + 1 == lf && lf < n) {
                proxima = lf + 1;
                termino = 2;
            } else {
                proxima = fim + 1;
                termino = 1;
            }
        } else if (lf < n) {
            fim = lf;
            proxima = lf + 1;
            termino = 1;
        } else {
            // A last line with no terminator runs to the end of the buffer, with terminator 0.
            fim = proxima = n;
            termino = 0;
        }
        m_starts.push_back(pos);
        m_flags.push_back(std::uint8_t(classify(d + pos, fim - pos) | (termino << kTermShift)));
        pos = proxima;
    }
    // The closing entry at n makes m_starts one longer than m_flags, so original can take the next
    // start as every line's end.
    m_starts.push_back(n);
}

void JournalModel::applyFilter(Situacao situacao)
{
    m_situacao = situacao;
    m_rows.clear();
    m_pagantes = m_gratuidades = 0;
    m_rows.reserve(situacao == Situacao::Todos ? m_flags.size() : m_flags.size() / 4);
    for (size_t i = 0; i < m_flags.size(); ++i) {
        const std::uint8_t f = m_flags[i];
        if (f & kBlank) {
            // A blank line keeps its row under every filter and counts for
            // nothing.
            m_rows.push_back(qsizetype(i));
            continue;
        }
        bool passa = true;
        switch (situacao) {
        case Situacao::Todos:
            break;
        case Situacao::ProntoParaEnviar:
            passa = replyOf(f) == kReplyEmpty;
            break;
        case Situacao::EnviadosOk:
            passa = replyOf(f) == kReplyAck;
            break;
        case Situacao::Rejeitados:
            passa = replyOf(f) == kReplyNck;
            break;
        }
        if (!passa)
            continue;
        m_rows.push_back(qsizetype(i));
        // Every counted line that is not paying counts as a gratuity.
        if (f & kPaying)
            ++m_pagantes;
        else
            ++m_gratuidades;
    }
}

QByteArrayView JournalModel::original(qsizetype line) const
{
    const qsizetype inicio = m_starts[size_t(line)];
    // The end is the next start minus this line's terminator length, so the view never includes a
    // terminator.
    const qsizetype fim =
        m_starts[size_t(line) + 1] - ((m_flags[size_t(line)] & kTermMask) >> kTermShift);
    return QByteArrayView(m_data.constData() + inicio, fim - inicio);
}

QByteArrayView JournalModel::line(qsizetype line) const
{
    // Replaced lines come before the buffer. A view into m_changed lasts only until setReply
    // replaces that entry or the model is cleared.
    if (!m_changed.empty()) {
        const auto it = m_changed.find(line);
        if (it != m_changed.end())
            return it->second;
    }
    return original(line);
}

QByteArrayView JournalModel::field(qsizetype line, int col) const
{
    return campoDaLinha(this->line(line), col);
}

QByteArray JournalModel::cellBytes(qsizetype row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return {};
    const qsizetype l = lineOfRow(row);
    const std::uint8_t f = m_flags[size_t(l)];
    if (f & kBlank)
        return {};
    // In the accepted journal, column 7 follows the reply: ACK shows kStatusOk and NCK shows
    // kStatusRejeitado, whatever the stored field holds. Any other reply shows the stored field.
    if (m_kind == JournalKind::Accepted && col == 7) {
        if (replyOf(f) == kReplyAck)
            return kStatusOk;
        if (replyOf(f) == kReplyNck)
            return kStatusRejeitado;
    }
    return field(l, col).toByteArray();
}

QString JournalModel::cell(qsizetype row, int col) const
{
    // Journal bytes are read as CP1252 and decoded only when a cell is asked for.
    return fromCp1252(cellBytes(row, col));
}

bool JournalModel::isEligible(qsizetype row) const
{
    if (row < 0 || row >= rowCount())
        return false;
    const std::uint8_t f = m_flags[size_t(lineOfRow(row))];
    return !(f & (kBlank | kNoRecord)) && replyOf(f) == kReplyEmpty;
}

std::vector<qsizetype> JournalModel::eligibleRows() const
{
    std::vector<qsizetype> rows;
    // Only visible rows are tested, so under the EnviadosOk or Rejeitados filter the list comes
    // back empty.
    for (qsizetype r = 0; r < rowCount(); ++r)
        if (isEligible(r))
            rows.push_back(r);
    return rows;
}

QByteArray JournalModel::record(qsizetype row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // The record is field 0, trimmed by aparaBytes.
    return aparaBytes(field(lineOfRow(row), 0));
}

void JournalModel::setReply(qsizetype row, QByteArrayView reply)
{
    // Only the accepted journal takes replies; rows out of range and other journals are ignored.
    if (row < 0 || row >= rowCount() || m_kind != JournalKind::Accepted)
        return;
    const qsizetype l = lineOfRow(row);
    const QByteArray resposta = limpaCampo(aparaBytes(reply));
    // No reply (a time-out) leaves the record as it was: ready to send.
    if ((m_flags[size_t(l)] & kBlank) || resposta.isEmpty())
        return;
    // The line is rebuilt from its cells, so afterwards it always has kColunasAceitos fields.
    // Missing fields become empty, and column 7 starts from the value cellBytes derives. Column 1
    // takes the reply; a reply that is neither ACK nor NCK leaves column 7 as derived.
    QByteArray colunas[kColunasAceitos];
    for (int c = 0; c < kColunasAceitos; ++c)
        colunas[c] = cellBytes(row, c);
    colunas[1] = resposta;
    if (comeca(colunas[1], "ACK"))
        colunas[7] = kStatusOk;
    else if (comeca(colunas[1], "NCK"))
        colunas[7] = kStatusRejeitado;
    QByteArray nova;
    for (int c = 0; c < kColunasAceitos; ++c) {
        if (c > 0)
            nova.append('|');
        nova.append(colunas[c]);
    }
    // The old terminator bits are kept because original still measures the buffer's line with
    // them; m_starts never changes.
    const auto termino = std::uint8_t(m_flags[size_t(l)] & kTermMask);
    m_flags[size_t(l)] = std::uint8_t(classify(nova.constData(), nova.size()) | termino);
    m_changed[l] = std::move(nova);
}

QByteArray JournalModel::contents() const
{
    QByteArray out;
    // The file's size, give or take the replies: one allocation.
    out.reserve(m_data.size() + lineCount() + 64 * qsizetype(m_changed.size()));
    for (qsizetype i = 0; i < lineCount(); ++i) {
        // Blank lines are dropped, and every kept line ends with CRLF whatever terminator it had.
        // All lines are written, not only the rows the filter shows.
        if (isBlankLine(i))
            continue;
        out.append(line(i));
        out.append("\r\n", 2);
    }
    return out;
}

Status JournalModel::save(const QString &path) const
{
    return fileio::saveFile(path, contents());
}

// ---- The record dialog's lists -------------------------------------------

ListaCadastro listaLinhas(const GridTable &linhas, const QString &lin0)
{
    ListaCadastro l;
    // Rows with an empty code are skipped. Each item is the DETRO code from column 3, cut and
    // padded to 9 characters, then two spaces and column 1: "1234" becomes "1234" plus five
    // spaces. The last item whose trimmed code equals lin0 sets selecionado.
    for (int r = 1; r < linhas.rowCount(); ++r) {
        if (linhas.cell(r, 0).isEmpty())
            continue;
        const QString detro = linhas.cell(r, 3).left(9);
        if (aparaTexto(detro) == lin0)
            l.selecionado = int(l.itens.size());
        l.itens.append(detro.leftJustified(9, QLatin1Char(' ')) + QStringLiteral("  ") +
                       linhas.cell(r, 1));
    }
    return l;
}

namespace
{
ListaCadastro listaPorCodigo(const GridTable &t, int colCodigo, int largura, const QString &codigo)
{
    ListaCadastro l;
    for (int r = 1; r < t.rowCount(); ++r) {
        if (t.cell(r, 0).isEmpty())
            continue;
        // completaZeros fills the code to the given width, and the result is compared with codigo
        // exactly. As in listaLinhas, the last match sets selecionado.
        const QString cheio = completaZeros(t.cell(r, colCodigo), largura);
        if (cheio == codigo)
            l.selecionado = int(l.itens.size());
        l.itens.append(cheio + QStringLiteral("  ") + t.cell(r, 1));
    }
    return l;
}
} // namespace

ListaCadastro listaVeiculos(const GridTable &veiculos, const QString &vei0)
{
    // Vehicles are listed by their DETRO column, 3, at width 7.
    return listaPorCodigo(veiculos, 3, 7, vei0);
}

ListaCadastro listaAplicacoes(const GridTable &aplicacoes, const QString &apl0)
{
    // Applications are listed by their own code, column 0, at width 4.
    return listaPorCodigo(aplicacoes, 0, 4, apl0);
}

const QStringList &itensStatusRegistro()
{
    static const QStringList itens = {QStringLiteral("Pronto para Enviar"),
                                      QStringLiteral("Enviado Ok"), QStringLiteral("Rejeitados")};
    return itens;
}

int statusDaResposta(const QString &resposta)
{
    // The result indexes itensStatusRegistro: blank or all-space text gives 0, a leading "ACK"
    // gives 1, "NCK" gives 2, and anything else gives -1. The prefix test runs on the untrimmed
    // text, so " ACK" gives -1.
    if (aparaTexto(resposta).isEmpty())
        return 0;
    if (resposta.startsWith(QLatin1String("ACK")))
        return 1;
    if (resposta.startsWith(QLatin1String("NCK")))
        return 2;
    return -1;
}
