#include "transmission.h"

#include "appstate.h"
#include "fileio.h"
#include "journals.h"
#include "review.h"

#include <QFile>
#include <QHostInfo>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>

#include <atomic>
#include <cstring>
#include <thread>

namespace
{
// The largest datagram that UDP carries.
constexpr qsizetype kMaiorDatagrama = 65536;
// Pieces in which a journal is compared with its file.
constexpr qint64 kPedacoComparacao = 4 << 20;

// The view without its leading and trailing blanks and control bytes.
QByteArrayView aparada(QByteArrayView v)
{
    while (!v.isEmpty() && static_cast<unsigned char>(v.front()) <= 0x20)
        v = v.sliced(1);
    while (!v.isEmpty() && static_cast<unsigned char>(v.back()) <= 0x20)
        v.chop(1);
    return v;
}

bool comeca(QByteArrayView texto, const char (&tres)[4])
{
    return texto.size() >= 3 && std::memcmp(texto.data(), tres, 3) == 0;
}

// A name may give both families; a server that listens on IPv4 only is
// the common case, so an IPv4 address goes first.
QHostAddress escolheEndereco(const QList<QHostAddress> &enderecos)
{
    for (const QHostAddress &a : enderecos)
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    return enderecos.value(0);
}
} // namespace

DestinoEnvio destinoEnvio(const AppState &state)
{
    const Config &c = state.config();
    if (state.ambienteDetro())
        return {c.hostDetro, c.portaDetro};
    return {c.hostConecta, c.portaConecta};
}

Result<std::unique_ptr<PeriodLock>> travaPeriodoEnvio(const AppState &state, QDate inicio,
                                                      QDate fim)
{
    const ParDiarios par = ParDiarios::doPeriodo(state, inicio, fim);
    auto trava = std::make_unique<PeriodLock>(par, textoPeriodo(inicio, fim));
    if (Status s = trava->tenta(); !s)
        return s;
    if (Status s = concluiTroca(par); !s)
        return s;
    return trava;
}

bool arquivoIgual(const QString &path, QByteArrayView data)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() != data.size())
        return false;
    QByteArray pedaco(qsizetype(std::min<qint64>(kPedacoComparacao, data.size())),
                      Qt::Uninitialized);
    qsizetype pos = 0;
    while (pos < data.size()) {
        const qint64 n = f.read(pedaco.data(), std::min<qint64>(pedaco.size(), data.size() - pos));
        if (n <= 0 || std::memcmp(pedaco.constData(), data.data() + pos, size_t(n)) != 0)
            return false;
        pos += qsizetype(n);
    }
    char resto;
    return f.read(&resto, 1) == 0;
}

// A write-back during the run, done on a thread of its own so that the
// records keep going while a big journal reaches the disk.
struct SendRun::Gravacao {
    std::thread fio;
    std::atomic<bool> pronta{false};
    Status status;
};

// The socket of one stretch of the run, connected to the server, so that
// the system hands it only the server's datagrams.
struct SendRun::Canal {
    QUdpSocket *socket = nullptr;

    ~Canal()
    {
        if (socket) {
            // It may be the one whose signal is running now.
            socket->disconnect();
            socket->abort();
            socket->deleteLater();
        }
    }

    // Empty, or the system's reason.
    QString abre(const QHostAddress &endereco, quint16 porta, QObject *dono)
    {
        socket = new QUdpSocket(dono);
        // An address, not a name: the socket is connected when this returns.
        socket->connectToHost(endereco, porta);
        if (socket->state() != QAbstractSocket::ConnectedState)
            return socket->errorString();
        return {};
    }

    // Takes every datagram waiting; the first one (when wanted) into
    // destino. Gives how many bytes went there (-1 when none came), or a
    // socket error's text in erro: after a record went out, a refused port
    // shows here as the read's failure.
    qsizetype le(QByteArray *destino, QString *erro)
    {
        qsizetype primeiro = -1;
        for (;;) {
            char *dados = primeiro < 0 && destino ? destino->data() : nullptr;
            const qint64 n = socket->readDatagram(dados, dados ? destino->size() : 0);
            if (n < 0) {
                const auto e = socket->error();
                if (e != QAbstractSocket::TemporaryError &&
                    e != QAbstractSocket::UnknownSocketError && erro)
                    *erro = socket->errorString();
                return primeiro;
            }
            if (primeiro < 0 && destino)
                primeiro = qsizetype(n);
            if (!socket->hasPendingDatagrams())
                return primeiro;
        }
    }
};

SendRun::SendRun(JournalModel &journal, QString caminho, DestinoEnvio destino,
                 std::unique_ptr<PeriodLock> trava, QObject *parent)
    : QObject(parent), m_journal(journal), m_caminho(std::move(caminho)),
      m_destino(std::move(destino)), m_trava(std::move(trava)), m_espera(new QTimer(this)),
      m_buffer(kMaiorDatagrama, Qt::Uninitialized)
{
    m_espera->setSingleShot(true);
    m_espera->setTimerType(Qt::PreciseTimer);
    connect(m_espera, &QTimer::timeout, this, &SendRun::esgotou);
}

SendRun::~SendRun()
{
    if (m_estado == Estado::Resolvendo || m_estado == Estado::Enviando)
        encerra(FimEnvio::Interrompido);
    // A write-back still going must end before the journal it copies can go.
    (void)colheGravacao();
}

void SendRun::inicia()
{
    if (m_estado != Estado::Novo)
        return;
    m_linhas = m_journal.eligibleRows();
    m_desdeGravacao.start();
    // Nothing to send: the host is not even looked up, and the journal is
    // still written back.
    if (m_linhas.empty()) {
        m_estado = Estado::Enviando;
        encerra(FimEnvio::Concluido);
        return;
    }
    m_estado = Estado::Resolvendo;
    QHostAddress ip;
    if (ip.setAddress(m_destino.host)) {
        conecta(ip);
        return;
    }
    m_consulta = QHostInfo::lookupHost(m_destino.host, this, &SendRun::hostResolvido);
}

void SendRun::pedeParada()
{
    m_parada = true;
    // Before the first record nothing is waiting for a reply: stop now.
    if (m_estado == Estado::Resolvendo)
        encerra(FimEnvio::Interrompido);
}

void SendRun::hostResolvido(const QHostInfo &info)
{
    m_consulta = -1;
    if (m_estado != Estado::Resolvendo)
        return;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        falha(QStringLiteral("Servidor %1 (porta %2): nome não encontrado.")
                  .arg(m_destino.host)
                  .arg(m_destino.porta));
        return;
    }
    conecta(escolheEndereco(info.addresses()));
}

void SendRun::conecta(const QHostAddress &endereco)
{
    m_endereco = endereco;
    m_estado = Estado::Enviando;
    m_trocaSocket = true;
    if (const QString erro = enviaAtual(); !erro.isEmpty())
        falha(motivoFalha(erro));
}

QString SendRun::abreCanal()
{
    // The new socket takes its port while the old one still holds its own,
    // so the two never share one; the old one then closes, and a reply that
    // comes late to it finds no one there.
    auto novo = std::make_unique<Canal>();
    if (QString erro = novo->abre(m_endereco, m_destino.porta, this); !erro.isEmpty())
        return erro;
    connect(novo->socket, &QUdpSocket::readyRead, this, &SendRun::chegou);
    m_canal = std::move(novo);
    m_trocaSocket = false;
    return {};
}

QString SendRun::motivoFalha(const QString &sistema) const
{
    return QStringLiteral("Servidor %1 (porta %2): %3")
        .arg(m_destino.host)
        .arg(m_destino.porta)
        .arg(sistema);
}

QString SendRun::enviaAtual()
{
    // After a time-out the record's reply may still come: the next record
    // goes out from another port.
    if (m_trocaSocket) {
        if (QString erro = abreCanal(); !erro.isEmpty())
            return erro;
    } else {
        // Whatever waits before a record goes out belongs to no record that
        // is still waiting (a reply sent twice): it is dropped.
        QString erro;
        m_canal->le(nullptr, &erro);
        if (!erro.isEmpty())
            return erro;
    }
    const QByteArrayView registro =
        aparada(m_journal.field(m_journal.lineOfRow(m_linhas[size_t(m_indice)]), 0));
    const qint64 n = m_canal->socket->write(registro.data(), registro.size());
    if (n != registro.size())
        return m_canal->socket->errorString();
    m_aguardando = true;
    // One timer serves every record: it is not stopped when a reply comes,
    // and when it fires for a record already answered it is set again for
    // the record waiting now. Starting and stopping it for each record
    // would cost more than the rest of the record's own work.
    m_prazo.setRemainingTime(kEsperaResposta, Qt::PreciseTimer);
    if (!m_espera->isActive())
        m_espera->start(kEsperaResposta);
    return {};
}

void SendRun::chegou()
{
    if (m_estado != Estado::Enviando || !m_canal)
        return;
    // The first datagram is the reply of the record waiting, if one is;
    // whatever came with it belongs to no record that still waits (a reply
    // sent twice) and is dropped with it.
    QString erro;
    const qsizetype tamanho = m_canal->le(&m_buffer, &erro);
    if (!erro.isEmpty()) {
        // The socket's error: a refused port, an unreachable network.
        falha(motivoFalha(erro));
        return;
    }
    if (tamanho < 0 || !m_aguardando)
        return;
    m_aguardando = false;
    fimDoTurno(QByteArrayView(m_buffer.constData(), tamanho));
}

void SendRun::esgotou()
{
    if (!m_aguardando)
        return;
    // The wait that ran out was an earlier record's: this one still has
    // time (to the millisecond).
    const qint64 resta = m_prazo.remainingTimeNSecs();
    if (resta >= 1000000) {
        m_espera->start(int(resta / 1000000));
        return;
    }
    m_aguardando = false;
    m_trocaSocket = true;
    fimDoTurno({});
}

void SendRun::fimDoTurno(QByteArrayView resposta)
{
    const qsizetype row = m_linhas[size_t(m_indice++)];
    // The next record goes out first: storing this reply, whoever watches
    // the run and a write-back are done while it travels. (The reply stays
    // in the buffer until the next read, which only the event loop makes.)
    // A write-back during the run that failed stops it: sending on would
    // only pile up replies that a crash would lose.
    const bool semGravacao = gravacaoFalhou();
    const bool segue = !m_parada && !semGravacao && m_indice < total();
    const QString erro = segue ? enviaAtual() : QString();

    const QByteArrayView texto = aparada(resposta);
    ++m_resultado.enviados;
    // An empty reply, like none, leaves the record ready to send.
    if (texto.isEmpty())
        ++m_resultado.semResposta;
    else if (comeca(texto, "ACK"))
        ++m_resultado.ok;
    else if (comeca(texto, "NCK"))
        ++m_resultado.rejeitados;
    else
        ++m_resultado.outras;
    m_journal.setReply(row, texto);

    const QPointer<SendRun> vivo(this);
    emit registroConcluido(row, !texto.isEmpty());
    if (!vivo || m_estado != Estado::Enviando)
        return;
    if (!erro.isEmpty()) {
        falha(motivoFalha(erro));
        return;
    }
    if (!segue) {
        encerra(semGravacao           ? FimEnvio::FalhaGravacao
                : m_indice >= total() ? FimEnvio::Concluido
                                      : FimEnvio::Interrompido);
        return;
    }
    gravaSePreciso();
}

void SendRun::falha(const QString &motivo)
{
    m_resultado.falha = motivo;
    encerra(FimEnvio::FalhaConexao);
}

bool SendRun::gravacaoFalhou()
{
    // One still writing is looked at again after the next record.
    if (!m_gravacao || !m_gravacao->pronta.load(std::memory_order_acquire))
        return false;
    const Status s = colheGravacao();
    if (!s)
        m_resultado.falha = s.error();
    return !s;
}

void SendRun::gravaSePreciso()
{
    if (m_gravacao || m_desdeGravacao.elapsed() < m_intervaloGravacao)
        return;
    m_desdeGravacao.restart();
    auto g = std::make_unique<Gravacao>();
    Gravacao *p = g.get();
    g->fio = std::thread([p, caminho = m_caminho, dados = m_journal.contents()] {
        p->status = fileio::saveFile(caminho, dados);
        p->pronta.store(true, std::memory_order_release);
    });
    m_gravacao = std::move(g);
}

Status SendRun::colheGravacao()
{
    if (!m_gravacao)
        return {};
    m_gravacao->fio.join();
    Status s = m_gravacao->status;
    m_gravacao.reset();
    return s;
}

void SendRun::encerra(FimEnvio fim)
{
    if (m_estado == Estado::Terminado)
        return;
    m_estado = Estado::Terminado;
    m_resultado.fim = fim;
    m_espera->stop();
    m_aguardando = false;
    if (m_consulta >= 0) {
        QHostInfo::abortHostLookup(m_consulta);
        m_consulta = -1;
    }
    m_canal.reset();
    // The last write-back goes after the one that may still be writing, so
    // the file ends as the journal in memory.
    (void)colheGravacao();
    m_resultado.gravacao = m_journal.save(m_caminho);
    if (m_resultado.gravacao)
        m_trava.reset();
    QMetaObject::invokeMethod(
        this, [this] { emit terminou(); }, Qt::QueuedConnection);
}

Status SendRun::gravaDeNovo()
{
    if (m_estado != Estado::Terminado)
        return {};
    m_resultado.gravacao = m_journal.save(m_caminho);
    if (m_resultado.gravacao)
        m_trava.reset();
    return m_resultado.gravacao;
}
