#include "transmission.h"

#include "appstate.h"
#include "fileio.h"
#include "journals.h"
#include "review.h"

#include <QFile>
#include <QHostInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// The largest datagram that UDP carries.
constexpr qsizetype kMaiorDatagrama = 65536;
// Datagrams taken from the socket by one call: the reply and whatever came
// with it.
constexpr unsigned kLote = 8;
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

// The socket of one stretch of the run: a UDP socket of the system,
// connected to the server, so that the system hands it only the server's
// datagrams, and watched by the event loop. The reply and whatever else
// waits come out in one call, so nothing that waited is left to be taken
// for the next record's reply.
struct SendRun::Canal {
    int fd = -1;
    QSocketNotifier *leitura = nullptr;

    ~Canal()
    {
        if (leitura) {
            // It may be the one whose signal is running now.
            leitura->setEnabled(false);
            leitura->deleteLater();
        }
        if (fd >= 0)
            ::close(fd);
    }

    // 0, or the system's error number.
    int abre(const QHostAddress &endereco, quint16 porta)
    {
        sockaddr_storage destino{};
        socklen_t tamanho = 0;
        if (endereco.protocol() == QAbstractSocket::IPv6Protocol) {
            auto *a = reinterpret_cast<sockaddr_in6 *>(&destino);
            a->sin6_family = AF_INET6;
            a->sin6_port = htons(porta);
            const Q_IPV6ADDR ip = endereco.toIPv6Address();
            std::memcpy(&a->sin6_addr, ip.c, sizeof ip.c);
            a->sin6_scope_id = endereco.scopeId().toUInt();
            tamanho = sizeof *a;
        } else {
            auto *a = reinterpret_cast<sockaddr_in *>(&destino);
            a->sin_family = AF_INET;
            a->sin_port = htons(porta);
            a->sin_addr.s_addr = htonl(endereco.toIPv4Address());
            tamanho = sizeof *a;
        }
        fd = ::socket(destino.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return errno;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&destino), tamanho) != 0)
            return errno;
        return 0;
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
    if (const int erro = enviaAtual())
        falha(motivoFalha(erro));
}

int SendRun::abreCanal()
{
    // The new socket takes its port while the old one still holds its own,
    // so the two never share one; the old one then closes, and a reply that
    // comes late to it finds no one there.
    auto novo = std::make_unique<Canal>();
    if (const int erro = novo->abre(m_endereco, m_destino.porta))
        return erro;
    novo->leitura = new QSocketNotifier(novo->fd, QSocketNotifier::Read, this);
    connect(novo->leitura, &QSocketNotifier::activated, this, &SendRun::chegou);
    m_canal = std::move(novo);
    m_trocaSocket = false;
    return 0;
}

QString SendRun::motivoFalha(int erro) const
{
    if (erro == ECONNREFUSED)
        return QStringLiteral("Servidor %1 (porta %2): ninguém atende nessa porta.")
            .arg(m_destino.host)
            .arg(m_destino.porta);
    return QStringLiteral("Servidor %1 (porta %2): %3")
        .arg(m_destino.host)
        .arg(m_destino.porta)
        .arg(fileio::systemText(erro));
}

int SendRun::enviaAtual()
{
    // After a time-out the record's reply may still come: the next record
    // goes out from another port.
    if (m_trocaSocket)
        if (const int erro = abreCanal())
            return erro;
    const QByteArrayView registro =
        aparada(m_journal.field(m_journal.lineOfRow(m_linhas[size_t(m_indice)]), 0));
    const ssize_t n = ::send(m_canal->fd, registro.data(), size_t(registro.size()), 0);
    if (n < 0)
        return errno;
    if (n != registro.size())
        return EMSGSIZE;
    m_aguardando = true;
    // One timer serves every record: it is not stopped when a reply comes,
    // and when it fires for a record already answered it is set again for
    // the record waiting now. Starting and stopping it for each record
    // would cost more than the rest of the record's own work.
    m_prazo.setRemainingTime(kEsperaResposta, Qt::PreciseTimer);
    if (!m_espera->isActive())
        m_espera->start(kEsperaResposta);
    return 0;
}

// Whatever waits on the socket before a record goes out belongs to no
// record that is still waiting (a reply sent twice): it is dropped. Gives
// the error that the socket held instead, if any (0 when none).
int SendRun::descartaPendentes()
{
    static char lixo[1];
    iovec parte{lixo, sizeof lixo};
    mmsghdr msgs[kLote] = {};
    for (mmsghdr &m : msgs) {
        m.msg_hdr.msg_iov = &parte;
        m.msg_hdr.msg_iovlen = 1;
    }
    for (;;) {
        const int n = ::recvmmsg(m_canal->fd, msgs, kLote, MSG_DONTWAIT, nullptr);
        if (n == int(kLote))
            continue;
        if (n >= 0 || errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

void SendRun::chegou()
{
    if (m_estado != Estado::Enviando || !m_canal)
        return;
    // The first datagram is the reply of the record waiting, if one is;
    // whatever came with it belongs to no record that still waits (a reply
    // sent twice) and is dropped here, just before the next record goes
    // out.
    static char lixo[1];
    mmsghdr msgs[kLote] = {};
    iovec partes[kLote];
    for (unsigned i = 0; i < kLote; ++i) {
        partes[i] =
            i == 0 ? iovec{m_buffer.data(), size_t(m_buffer.size())} : iovec{lixo, sizeof lixo};
        msgs[i].msg_hdr.msg_iov = &partes[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
    }
    const int n = ::recvmmsg(m_canal->fd, msgs, kLote, MSG_DONTWAIT, nullptr);
    if (n < 0) {
        // Nothing there after all; otherwise the socket's error: a refused
        // port, an unreachable network.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            falha(motivoFalha(errno));
        return;
    }
    const qsizetype tamanho = qsizetype(msgs[0].msg_len);
    // A full batch may leave more behind.
    if (n == int(kLote))
        (void)descartaPendentes();
    if (!m_aguardando)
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
    const int erro = segue ? enviaAtual() : 0;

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
    if (erro) {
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
