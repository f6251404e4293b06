/*
 * Simulates a UDP receiver for send tests. leRegras parses a comma-separated list of answer rules.
 * Each incoming datagram is answered by the rule at its arrival index, cycling through the list,
 * either at once or after that rule's delay. Every datagram and its sender port are recorded,
 * answers sent are counted, and recebido is emitted. escuta must bind both sockets first; the
 * second, on a system-chosen port, sends the extra datagram for OutraPorta.
 */
#include "receptor.h"

#include <QNetworkDatagram>
#include <QStringList>
#include <QTimer>

namespace
{
struct NomeRegra {
    const char *nome;
    Regra regra;
};
// These are the names leRegras accepts; "atraso" is handled apart because it is an Ack with the
// default delay.
constexpr NomeRegra kNomes[] = {
    {"ack", Regra::Ack},
    {"nck", Regra::Nck},
    {"minusculo", Regra::Minusculo},
    {"brancos", Regra::Brancos},
    {"outra", Regra::Outra},
    {"vazia", Regra::Vazia},
    {"silencio", Regra::Silencio},
    {"outraporta", Regra::OutraPorta},
};

// The record's suffix: what follows its last "#" (the whole datagram when
// it has none).
QByteArrayView sufixo(QByteArrayView datagrama)
{
    const qsizetype i = datagrama.lastIndexOf('#');
    // For "...0;4429#2F..." this returns the text after "#".
    return i < 0 ? datagrama : datagrama.sliced(i + 1);
}
} // namespace

QString nomesDasRegras()
{
    QStringList nomes;
    for (const NomeRegra &n : kNomes)
        nomes << QLatin1String(n.nome);
    nomes << QStringLiteral("atraso");
    return nomes.join(QStringLiteral(", "));
}

std::optional<QList<Resposta>> leRegras(const QString &texto, int atrasoPadrao, QString *erro)
{
    QList<Resposta> regras;
    // Empty pieces are dropped, so "ack,,nck" gives two rules. Each piece is trimmed and
    // lowercased, so " NCK " means nck.
    for (const QString &parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = parte.trimmed().toLower();
        // A "name@ms" piece sets a delay: "nck@250" answers with NCK after 250 ms.
        const qsizetype arroba = item.indexOf(QLatin1Char('@'));
        const QString nome = arroba < 0 ? item : item.left(arroba);
        Resposta r;
        bool achou = false;
        if (nome == QLatin1String("atraso")) {
            // "atraso" alone is an Ack delayed by atrasoPadrao; a value after "@" replaces that
            // delay.
            r = {Regra::Ack, atrasoPadrao};
            achou = true;
        }
        for (const NomeRegra &n : kNomes) {
            if (nome == QLatin1String(n.nome)) {
                r.regra = n.regra;
                achou = true;
            }
        }
        if (!achou) {
            if (erro)
                *erro =
                    QStringLiteral("regra desconhecida: %1 (use %2)").arg(nome, nomesDasRegras());
            return std::nullopt;
        }
        if (arroba >= 0) {
            bool ok = false;
            // A non-number or negative value after "@" rejects the whole list. "ack@" also fails,
            // because an empty string does not convert.
            r.atrasoMs = item.mid(arroba + 1).toInt(&ok);
            if (!ok || r.atrasoMs < 0) {
                if (erro)
                    *erro = QStringLiteral("atraso inválido em %1").arg(item);
                return std::nullopt;
            }
        }
        regras.append(r);
    }
    // This is reached only when the text is empty or holds only commas, since a blank piece fails
    // as an unknown rule.
    if (regras.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("nenhuma regra dada");
        return std::nullopt;
    }
    return regras;
}

QByteArray textoResposta(Regra regra, QByteArrayView datagrama)
{
    const QByteArray s = sufixo(datagrama).toByteArray();
    switch (regra) {
    case Regra::Ack:
        // The answer repeats the record's suffix, so the sender can match it to its record.
        return "ACK " + s;
    case Regra::Nck:
    case Regra::OutraPorta:
        return "NCK " + s;
    case Regra::Minusculo:
        return "ack " + s;
    case Regra::Brancos:
        return "  ACK " + s + "  \r\n";
    case Regra::Outra:
        return "ERRO " + s;
    case Regra::Vazia:
    case Regra::Silencio:
        break;
    }
    // Vazia reaches this and sends an empty datagram; Silencio never gets here, because chegou
    // skips it.
    return {};
}

ReceptorSimulado::ReceptorSimulado(QObject *parent) : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &ReceptorSimulado::chegou);
}

bool ReceptorSimulado::escuta(const QHostAddress &endereco, quint16 porta, QString *erro)
{
    if (!m_socket.bind(endereco, porta)) {
        if (erro)
            *erro = m_socket.errorString();
        return false;
    }
    // If the second bind fails, the first socket is closed so that escuta leaves nothing bound.
    if (!m_outra.bind(endereco, 0)) {
        if (erro)
            *erro = m_outra.errorString();
        m_socket.close();
        return false;
    }
    // This is the actual bound port, which differs from porta when porta was 0.
    m_porta = m_socket.localPort();
    return true;
}

void ReceptorSimulado::para()
{
    m_socket.close();
    m_outra.close();
}

void ReceptorSimulado::setRegras(const QList<Resposta> &regras)
{
    // An empty list becomes a single immediate Ack, so the modulo in chegou has a non-zero size
    // after this call.
    m_regras = regras.isEmpty() ? QList<Resposta>{{Regra::Ack, 0}} : regras;
}

void ReceptorSimulado::chegou()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket.receiveDatagram();
        if (!d.isValid())
            break;
        // The index counts every datagram received. With rules [ack, nck], datagrams 0, 1 and 2
        // get Ack, Nck and Ack.
        const int indice = int(m_recebidos.size());
        const QByteArray dados = d.data();
        m_recebidos.append(dados);
        m_portas.append(quint16(d.senderPort()));
        const Resposta r = m_regras[indice % m_regras.size()];
        const QHostAddress de = d.senderAddress();
        const quint16 porta = quint16(d.senderPort());
        if (r.regra != Regra::Silencio) {
            const QByteArray texto = textoResposta(r.regra, dados);
            // Captures are by value, so a delayed answer still uses this datagram's text, rule and
            // sender.
            auto envia = [this, r, texto, de, porta] {
                // A datagram from a port that is not the server's: a client
                // that listens to the server only never sees it.
                if (r.regra == Regra::OutraPorta)
                    m_outra.writeDatagram(QByteArrayLiteral("ACK OUTRA PORTA"), de, porta);
                responde(texto, de, porta);
            };
            if (r.atrasoMs > 0)
                QTimer::singleShot(r.atrasoMs, Qt::PreciseTimer, this, envia);
            else
                envia();
        }
        // After the answer, so that whoever stops the server here stops it
        // once this datagram is answered.
        emit recebido(dados, indice);
    }
}

void ReceptorSimulado::responde(const QByteArray &texto, const QHostAddress &para, quint16 porta)
{
    m_socket.writeDatagram(texto, para, porta);
    // The count includes empty Vazia answers and delayed ones once they are sent, but not the
    // OutraPorta datagram from the second socket.
    ++m_respondidos;
}
