#pragma once
// Passenger records and the two journals of a period: the accepted journal
// (one passenger record and its readable tail a line) and the rejected
// journal (file, line number, reason). Built as bytes, written in cp1252.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <future>
#include <memory>

class AppState;
class QSaveFile;

// The sum of the 8-bit codes of text before its first ";" (of the whole
// text when it has none).
quint64 somaControleValor(QByteArrayView text);
// The same sum as decimal text.
QByteArray somaControle(QByteArrayView text);

// The record's ending digits: trip date yyyymmdd followed by the sequence
// with at least 4 digits, read as a number and written in uppercase
// hexadecimal with at least 10 digits.
QByteArray sufixoRegistro(QDate dataViagem, qint64 sequencia);

// Values copied from ticketing files and file names must never break a
// journal line: a "|", CR, LF or any other control byte (and DEL) becomes
// "?". Inside a passenger record ";" and "#" also become "?", since they
// mark the checksum and the suffix. Every other byte is kept as it is.
QByteArray limpaCampo(QByteArrayView valor);
QByteArray limpaRegistro(QByteArrayView valor);

// An accepted card use, ready to be written.
struct UsoAceito {
    QDate dataViagem;
    QByteArrayView hora;       // "hh:mm:ss"
    QByteArrayView cartao;     // up to 14 bytes, as read
    QByteArrayView aplicacao;  // up to 4 bytes
    QByteArrayView tipo;       // one digit, or empty
    QByteArrayView linhaDetro; // DETRO line code
    QByteArrayView veiculo;    // the 10-character vehicle field
};

// What the records of one trip share, prepared once per trip: the record's
// start ("PAS", CNPJ, fixed CNPJ, vehicle field, DETRO line code) with its
// byte sum, and the accepted line's "|line|vehicle code|".
struct PrefixoRegistro {
    QByteArray inicio;
    quint64 soma = 0;
    QByteArray meio;
};
PrefixoRegistro preparaPrefixo(QByteArrayView cnpj, QByteArrayView cnpjFixo, QByteArrayView veiculo,
                               QByteArrayView linhaDetro);

// Appends the PassengerRecord (no line ending).
void montaRegistroPassageiro(QByteArray &out, const UsoAceito &uso, QByteArrayView cnpj,
                             QByteArrayView cnpjFixo, qint64 sequencia);
// Appends the whole accepted-journal line, CR LF included.
void montaLinhaAceita(QByteArray &out, const UsoAceito &uso, QByteArrayView cnpj,
                      QByteArrayView cnpjFixo, qint64 sequencia);
// The same with the trip's prepared prefix (uso.veiculo and uso.linhaDetro
// are not read).
void montaLinhaAceita(QByteArray &out, const PrefixoRegistro &prefixo, const UsoAceito &uso,
                      qint64 sequencia);
// Appends a rejected-journal line, CR LF included.
void montaLinhaRejeitada(QByteArray &out, QByteArrayView arquivo, qint64 linha,
                         QByteArrayView motivo);

// Journal names of a period (dates written yyyymmdd); they live in the
// Pasta_Entrada folder (AppState::caminhoTabela).
QString nomeDiarioAceitos(QDate inicio, QDate fim);
QString nomeDiarioRejeitados(QDate inicio, QDate fim);
bool existeDiarioAceitos(const AppState &state, QDate inicio, QDate fim);
bool existeDiarioRejeitados(const AppState &state, QDate inicio, QDate fim);
// True when either journal of the period exists.
bool periodoGerado(const AppState &state, QDate inicio, QDate fim);

// The two journals of a run, open for writing. Each is written to a
// temporary file beside it and replaces the earlier journal only when the
// run commits, so an interrupted or failed run never leaves a half-written
// line or a half-replaced journal behind.
class DiariosGeracao
{
public:
    DiariosGeracao();
    ~DiariosGeracao();
    DiariosGeracao(const DiariosGeracao &) = delete;
    DiariosGeracao &operator=(const DiariosGeracao &) = delete;

    // Creates both journals empty. False (with erro()) when either cannot
    // be created.
    bool abre(const QString &caminhoAceitos, const QString &caminhoRejeitados);

    // Builds the record with the current sequence, appends the line and
    // moves the sequence on.
    bool gravaAceito(const UsoAceito &uso, QByteArrayView cnpj, QByteArrayView cnpjFixo);
    bool gravaAceito(const PrefixoRegistro &prefixo, const UsoAceito &uso);
    bool gravaRejeitado(QByteArrayView arquivo, qint64 linha, QByteArrayView motivo);

    // Writes what is pending and puts both journals in place.
    bool confirma();
    // Drops both new journals; earlier journals of the period stay whole.
    void descarta();

    qint64 sequencia() const { return m_sequencia; }
    qint64 aceitos() const { return m_sequencia - 1; }
    qint64 rejeitados() const { return m_rejeitados; }
    QString erro() const { return m_erro; }

private:
    struct Saida {
        std::unique_ptr<QSaveFile> arquivo;
        QByteArray buffer; // fixed size; the first usado bytes are pending
        qsizetype usado = 0;
        QString caminho;
        qint64 gravados = 0; // bytes already handed to the file
        // The block being written in the background, and its result.
        QByteArray emGravacao;
        std::future<bool> gravacao;
    };
    bool abreSaida(Saida &s, const QString &caminho);
    bool esvazia(Saida &s);
    bool aguarda(Saida &s);
    bool talvezEsvazie(Saida &s);
    char *reserva(Saida &s, qsizetype n);

    Saida m_aceitos;
    Saida m_rejeitados_;
    qint64 m_sequencia = 1;
    qint64 m_rejeitados = 0;
    QString m_erro;
};
