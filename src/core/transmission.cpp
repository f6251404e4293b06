#include "transmission.h"

#include "appstate.h"
#include "fileio.h"
#include "journals.h"
#include "review.h"
#include "tablefile.h"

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
    if (abreSocket())
        proximo();
}

bool SendRun::abreSocket()
{
    // The new socket takes its port while the old one still holds its own,
    // so the two never share one; the old one then closes, and a reply that
    // comes late to it finds no one there.
    auto *novo = new QUdpSocket(this);
    // Connected: the system hands it only the server's datagrams.
    novo->connectToHost(m_endereco, m_destino.porta);
    if (novo->state() != QAbstractSocket::ConnectedState) {
        const QString motivo = novo->errorString();
        delete novo;
        falha(QStringLiteral("Servidor %1 (porta %2): %3")
                  .arg(m_destino.host)
                  .arg(m_destino.porta)
                  .arg(motivo));
        return false;
    }
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->close();
        m_socket->deleteLater();
    }
    m_socket = novo;
    connect(m_socket, &QUdpSocket::readyRead, this, &SendRun::chegou);
    m_trocaSocket = false;
    return true;
}

void SendRun::proximo()
{
    if (m_indice >= total() || m_parada) {
        encerra(m_indice >= total() ? FimEnvio::Concluido : FimEnvio::Interrompido);
        return;
    }
    // After a time-out the record's reply may still come: the next record
    // goes out from another port.
    if (m_trocaSocket && !abreSocket())
        return;
    descartaPendentes();
    const QByteArray registro = m_journal.record(m_linhas[size_t(m_indice)]);
    if (m_socket->write(registro) != registro.size()) {
        falha(QStringLiteral("Servidor %1 (porta %2): %3")
                  .arg(m_destino.host)
                  .arg(m_destino.porta)
                  .arg(m_socket->errorString()));
        return;
    }
    m_aguardando = true;
    // One timer serves every record: it is not stopped when a reply comes,
    // and when it fires for a record already answered it is set again for
    // the record waiting now. Starting and stopping it for each record
    // would cost more than the rest of the record's own work.
    m_prazo.setRemainingTime(kEsperaResposta, Qt::PreciseTimer);
    if (!m_espera->isActive())
        m_espera->start(kEsperaResposta);
}

// Whatever waits on the socket before a record goes out belongs to no
// record that is still waiting (a reply sent twice): it is dropped. (Asking
// first could swallow a refusal that the socket holds; none can be there
// yet, since the refusal of a record comes after the record, and the run
// reads it then.)
void SendRun::descartaPendentes()
{
    while (m_socket->hasPendingDatagrams())
        m_socket->readDatagram(m_buffer.data(), m_buffer.size());
}

void SendRun::chegou()
{
    if (m_estado != Estado::Enviando || !m_socket)
        return;
    // The datagram is read without asking first whether one is there: the
    // question would swallow the error that a refused port leaves on the
    // socket, and the run would take it for a record without reply.
    const qint64 n = m_socket->readDatagram(m_buffer.data(), m_buffer.size());
    if (n < 0) {
        const QAbstractSocket::SocketError erro = m_socket->error();
        if (erro == QAbstractSocket::TemporaryError)
            return; // nothing there after all
        falha(erro == QAbstractSocket::ConnectionRefusedError
                  ? QStringLiteral("Servidor %1 (porta %2): ninguém atende nessa porta.")
                        .arg(m_destino.host)
                        .arg(m_destino.porta)
                  : QStringLiteral("Servidor %1 (porta %2): %3")
                        .arg(m_destino.host)
                        .arg(m_destino.porta)
                        .arg(m_socket->errorString()));
        return;
    }
    // A datagram when no record waits has no record to go to; what else is
    // waiting goes before the next record is sent.
    if (!m_aguardando)
        return;
    m_aguardando = false;
    concluiRegistro(QByteArrayView(m_buffer.constData(), n));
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
    concluiRegistro({});
}

void SendRun::concluiRegistro(QByteArrayView resposta)
{
    const qsizetype row = m_linhas[size_t(m_indice++)];
    const QByteArray aparada = aparaBytes(resposta);
    ++m_resultado.enviados;
    // An empty reply, like none, leaves the record ready to send.
    if (aparada.isEmpty())
        ++m_resultado.semResposta;
    else if (comeca(aparada, "ACK"))
        ++m_resultado.ok;
    else if (comeca(aparada, "NCK"))
        ++m_resultado.rejeitados;
    else
        ++m_resultado.outras;
    m_journal.setReply(row, aparada);

    const QPointer<SendRun> vivo(this);
    emit registroConcluido(row, !aparada.isEmpty());
    if (!vivo || m_estado != Estado::Enviando)
        return;
    gravaSePreciso();
    if (m_estado == Estado::Enviando)
        proximo();
}

void SendRun::falha(const QString &motivo)
{
    m_resultado.falha = motivo;
    encerra(FimEnvio::FalhaConexao);
}

void SendRun::gravaSePreciso()
{
    if (m_gravacao) {
        // The last one is still writing: look again after the next record.
        if (!m_gravacao->pronta.load(std::memory_order_acquire))
            return;
        if (Status s = colheGravacao(); !s) {
            // The journal cannot be written: sending on would only pile up
            // replies that a crash would lose.
            m_resultado.falha = s.error();
            encerra(FimEnvio::FalhaGravacao);
            return;
        }
    }
    if (m_desdeGravacao.elapsed() < m_intervaloGravacao)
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
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->close();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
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
