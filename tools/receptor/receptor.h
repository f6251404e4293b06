#pragma once
// A reception server for trying a send run on one machine, and for the
// tests: it listens on a UDP port and answers each datagram by a rule,
// the rules taken in turn (a list of one rule answers every datagram the
// same way). The ACK and NCK answers carry the record's suffix (the digits
// after its "#"), so whoever reads a journal can tell which record each
// reply answered.
#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QUdpSocket>

#include <optional>

enum class Regra {
    Ack,        // "ACK " + suffix
    Nck,        // "NCK " + suffix
    Minusculo,  // "ack " + suffix: no acceptance for the run
    Brancos,    // "  ACK " + suffix + "  " and a line ending: trimmed by the run
    Outra,      // "ERRO " + suffix: a reply that is neither
    Vazia,      // an empty datagram
    Silencio,   // no answer at all
    OutraPorta, // "ACK OUTRA PORTA" from another port, then "NCK " + suffix
};

struct Resposta {
    Regra regra = Regra::Ack;
    int atrasoMs = 0; // the answer goes this long after the datagram came
};

// "ack,nck@300,silencio,atraso": rule names (ack, nck, minusculo, brancos,
// outra, vazia, silencio, outraporta, atraso), each with an optional
// "@milliseconds" of delay; "atraso" is ack after atrasoPadrao. Nothing on
// a bad list, with erro saying why.
std::optional<QList<Resposta>> leRegras(const QString &texto, int atrasoPadrao, QString *erro);
QString nomesDasRegras();

// The text that rule answers to datagram (nothing for silence).
QByteArray textoResposta(Regra regra, QByteArrayView datagrama);

class ReceptorSimulado : public QObject
{
    Q_OBJECT
public:
    explicit ReceptorSimulado(QObject *parent = nullptr);

    // Listens on endereco:porta (0: any free port); false with erro set when
    // the port cannot be had.
    bool escuta(const QHostAddress &endereco = QHostAddress::LocalHost, quint16 porta = 0,
                QString *erro = nullptr);
    // Stops listening: a datagram to the port is refused from then on.
    void para();
    quint16 porta() const { return m_porta; }
    QHostAddress endereco() const { return m_socket.localAddress(); }

    // The rules, taken in turn from the first, one per datagram; the turn
    // starts again at the first rule.
    void setRegras(const QList<Resposta> &regras);
    void setRegra(Regra regra, int atrasoMs = 0) { setRegras({{regra, atrasoMs}}); }

    // Every datagram received, in order, and where each came from.
    const QList<QByteArray> &recebidos() const { return m_recebidos; }
    const QList<quint16> &portasDeOrigem() const { return m_portas; }
    // Answers sent so far.
    int respondidos() const { return m_respondidos; }

signals:
    // A datagram came (and was answered, unless its answer waits or never
    // goes).
    void recebido(const QByteArray &datagrama, int indice);

private:
    void chegou();
    void responde(const QByteArray &texto, const QHostAddress &para, quint16 porta);

    QUdpSocket m_socket;
    QUdpSocket m_outra; // the "other port" of OutraPorta
    QList<Resposta> m_regras{{Regra::Ack, 0}};
    QList<QByteArray> m_recebidos;
    QList<quint16> m_portas;
    int m_respondidos = 0;
    quint16 m_porta = 0;
};
