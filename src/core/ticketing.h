#pragma once
// The ticketing files (TG*.TXT) that the operator's ticketing system leaves
// in a folder tree: finding them, dating them by their folder path, and
// reading their records as bytes into trip items and card uses.
#include "result.h"
#include "ticketinglayout.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>

class Prompt;

inline const QString kMascaraBilhetagem = QStringLiteral("TG*.TXT");

// A whole number: leading spaces, at most one "+" or "-", one or more ASCII
// digits and nothing after them. False for anything else (and on overflow).
bool numeroInteiro(QByteArrayView text, qint64 *value);

// The time text "hh:mm:ss" of a seconds field. A field that is not a whole
// number, or a negative one (which has no time of day and would not fit the
// record's six time digits), gives "00:00:00" with ok false.
QByteArray segundosParaHora(QByteArrayView campo, bool *ok = nullptr);

// The collection date that the folder part of a path carries: the eight
// characters after its sixth "_" (or after its last one when it has fewer;
// the first eight when it has none), read as yyyymmdd. Invalid when they are
// not eight ASCII digits forming a real date.
QDate dataColeta(const QString &caminho);

// The search pattern of a start folder: the folder, a "/" unless it already
// ends with one, and the mask.
QString padraoBusca(const QString &pasta);
// True when name, in upper case, matches mask (one "*" at most).
bool casaMascara(const QString &name, const QString &mask = kMascaraBilhetagem);

// A ticketing file found under the start folder. Names are kept as the
// system gives them, so that a name that is not UTF-8 (a cp1252 byte such
// as 0xC9 or 0xE9, as copies from Windows media leave them) is found and
// opened like any other; its text, for the user and the journals, reads
// such a name as cp1252.
struct ArquivoEncontrado {
    QByteArray caminho; // the path as the system names it
    QString texto;      // the same path as the user reads it
    // The file's name without its folder, as text.
    QString nome() const { return texto.sliced(texto.lastIndexOf(QLatin1Char('/')) + 1); }
};

// The text of one name as the system gives it: UTF-8 when it is valid
// UTF-8, cp1252 otherwise.
QString textoDeNome(QByteArrayView nome);

// The message for a folder under the start folder that cannot be listed.
QString mensagemPastaIlegivel(const QString &pasta, const QString &sistema);

// Appends every ticketing file under the pattern's folder to dirs: within a
// folder, names ordered by their upper case by code point; the files of a
// folder before its subfolders, subfolders depth first. Hidden names
// (".") are skipped; only regular files are listed; symbolic links to
// folders are not followed, so a link loop cannot trap the scan.
// A subfolder that cannot be listed is told to pastaIlegivel (with its
// message) and the scan goes on; a start folder that cannot be listed is
// a failure, naming it with the system's reason.
Status procuraArquivos(const QString &padrao, QList<ArquivoEncontrado> &dirs,
                       const std::function<void(const QString &mensagem)> &pastaIlegivel = {});

using layout::posicaoSituacao;

// One line as the reader sees it: its first bytes (no terminator) and its
// full length. Only the first kPrefixo bytes of a line are ever looked at,
// so a line of megabytes costs no more memory than a short one.
struct Linha {
    QByteArrayView prefixo;
    qint64 tamanho = 0;
};

// Splits a byte stream fed in pieces into lines. A line ends at LF or CR LF;
// a CR elsewhere is part of the line. A last line without an ending counts,
// and a CR at the very end of the stream is taken as its (cut) ending.
class SeparadorLinhas
{
public:
    static constexpr qsizetype kPrefixo = 256;

    // Calls f(const Linha &) for every line completed by piece; stops early
    // and returns false when f returns false.
    template <class F> bool alimenta(QByteArrayView piece, F &&f);
    // Delivers the pending last line, if any.
    template <class F> bool termina(F &&f);
    void limpa();

private:
    QByteArray m_parcial; // the first bytes of the pending line
    qint64 m_tamParcial = 0;
    char m_ultimo = 0;

    template <class F> bool entrega(QByteArrayView rest, F &&f);
};

struct ItemViagem {
    QByteArrayView veiculo; // positions 10-19, raw
    QByteArrayView linha;   // positions 79-83, raw
};

struct CardUse {
    qint64 linha = 0; // line number in its file, from 1
    QDate dataViagem;
    std::array<char, 8> hora{}; // "hh:mm:ss"
    QByteArrayView cartao;      // positions 17-30, as read
    QByteArrayView aplicacao;   // positions 51-54, or "0499" for 0100/001
    char situacao = 0;          // the use status
    bool temSituacao = false;
};

// Receives what the reader delivers, in line order. Returning false from
// cardUse ends the reading (the run's journals failed).
class LeitorSink
{
public:
    virtual ~LeitorSink() = default;
    virtual void viagem(const ItemViagem &item) = 0;
    virtual bool cardUse(const CardUse &uso) = 0;
};

// Reads ticketing files for one generation run. The time of the previous
// card-use record carries from file to file; a new reader starts empty.
class TicketingReader
{
public:
    enum class Resultado {
        Lido,       // read to its end (or its header was not "100")
        FalhaAbrir, // could not be opened; the message was shown
        ErroFatal,  // a day number that is not a whole number
        Parado,     // the sink, or a stop request, ended the reading
    };

    explicit TicketingReader(Prompt *prompt);

    // A stop request checked now and then inside a long file.
    void setPedidoParada(const std::atomic<bool> *pedido) { m_parada = pedido; }

    // Told after each block of a file read from disk has been handled: the
    // bytes read so far and the file's size when it was opened. A window
    // shows with it how far a file of gigabytes has got.
    using ProgressoBloco = std::function<void(qint64 lidos, qint64 tamanho)>;
    void setProgressoBloco(ProgressoBloco progresso) { m_progressoBloco = std::move(progresso); }

    // Fails when the system fails in the middle of the file: the text names
    // the file and gives the system's reason, and the run ends there.
    Result<Resultado> leArquivo(const ArquivoEncontrado &arquivo, LeitorSink &sink);
    // A file named by its text (test and tool use).
    Result<Resultado> leArquivo(const QString &caminho, LeitorSink &sink);

    // The reading of a file already in memory, in pieces of the given size
    // (0: whole); the same rules as leArquivo.
    Resultado leBytes(QByteArrayView dados, LeitorSink &sink, qsizetype pedaco = 0);

private:
    enum class Passo { Segue, FimArquivo, Fatal, Parar };
    static Resultado resultadoDe(Passo fim);
    void comecaArquivo();
    Passo trataLinha(const Linha &linha, LeitorSink &sink);
    Passo trataUso(QByteArrayView r, qint64 tamanho, LeitorSink &sink);

    Prompt *m_prompt;
    const std::atomic<bool> *m_parada = nullptr;
    ProgressoBloco m_progressoBloco;
    QByteArray m_buffer;
    SeparadorLinhas m_separador;
    std::array<char, 8> m_horaAnterior{};
    bool m_temHoraAnterior = false;
    qint64 m_numeroLinha = 0;
    qint64 m_diaCache = 0;
    QDate m_dataCache;
};

// Messages of the reader, as the user sees them.
inline const QString kMsgErroHora = QStringLiteral("Erro Registro 002 => Hora");
inline const QString kMsgErroFatalData = QStringLiteral("Erro Fatal: Registro 002 => Data");
inline const QString kMsgErroLendo = QStringLiteral("Erro Lendo Registros no arquivo ");
inline const QString kMsgErroLendoPasta = QStringLiteral("Erro Lendo a pasta ");

// ---- template members ----

template <class F> bool SeparadorLinhas::entrega(QByteArrayView rest, F &&f)
{
    // rest: the bytes of the line in this piece (after m_parcial), no LF.
    const qint64 bruto = m_tamParcial + rest.size();
    const char ultimo = rest.isEmpty() ? m_ultimo : rest.back();
    const qint64 tamanho = (bruto > 0 && ultimo == '\r') ? bruto - 1 : bruto;
    const qsizetype usar = qsizetype(std::min<qint64>(tamanho, kPrefixo));
    Linha l;
    l.tamanho = tamanho;
    if (m_tamParcial == 0) {
        l.prefixo = rest.first(usar);
    } else {
        if (m_parcial.size() < usar)
            m_parcial.append(rest.first(usar - m_parcial.size()));
        l.prefixo = QByteArrayView(m_parcial).first(usar);
    }
    const bool segue = f(l);
    // Only when used: resizing the never-allocated array allocates it.
    if (!m_parcial.isEmpty())
        m_parcial.resize(0);
    m_tamParcial = 0;
    m_ultimo = 0;
    return segue;
}

template <class F> bool SeparadorLinhas::alimenta(QByteArrayView piece, F &&f)
{
    const char *d = piece.data();
    const qsizetype n = piece.size();
    qsizetype start = 0;
    while (start < n) {
        const void *lf = std::memchr(d + start, '\n', size_t(n - start));
        if (!lf) {
            // Keep only what a line's reader may look at, and its length.
            const qsizetype falta = kPrefixo - m_parcial.size();
            if (falta > 0)
                m_parcial.append(d + start, std::min(falta, n - start));
            m_tamParcial += n - start;
            m_ultimo = d[n - 1];
            return true;
        }
        const qsizetype pos = static_cast<const char *>(lf) - d;
        if (!entrega(QByteArrayView(d + start, pos - start), f))
            return false;
        start = pos + 1;
    }
    return true;
}

template <class F> bool SeparadorLinhas::termina(F &&f)
{
    if (m_tamParcial == 0)
        return true;
    return entrega(QByteArrayView(), f);
}
