#pragma once
// The passenger record in the regulator's layout and the lines of the two
// journals of a period: the accepted line (the record and its readable
// tail) and the rejected line (file, line number, reason). Built as bytes,
// in cp1252, straight into memory that the caller sized.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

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

// The same lines written straight into memory: at most the given size, and
// returning the end of what was written. For writers that keep one buffer
// for millions of lines.
qsizetype tamanhoLinhaAceita(const PrefixoRegistro &prefixo, const UsoAceito &uso);
char *escreveLinhaAceita(char *destino, const PrefixoRegistro &prefixo, const UsoAceito &uso,
                         qint64 sequencia);
qsizetype tamanhoLinhaRejeitada(QByteArrayView arquivo, QByteArrayView motivo);
char *escreveLinhaRejeitada(char *destino, QByteArrayView arquivo, qint64 linha,
                            QByteArrayView motivo);
