#pragma once
// The send run: every record of a loaded accepted journal that is ready to
// send goes to the reception server as one datagram, strictly one at a
// time, and the server's reply is stored against it. The run is driven by
// the event loop of the caller's thread (the QUdpSocket's readyRead, one
// timer for the waits), with no blocking wait: a window stays responsive
// between records, and tarvo-cli runs the very same job in its own loop.
#include "periodlock.h"
#include "result.h"

#include <QByteArray>
#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class AppState;
class JournalModel;
class QHostInfo;
class QTimer;

inline const QString kMsgFalhaConexao = QStringLiteral("Falha na conexão com Servidor Remoto.");
inline const QString kMsgEnvioRealizado = QStringLiteral("Envio Realizado !");

// How long a record waits for its reply, in milliseconds: the protocol's.
inline constexpr int kEsperaResposta = 1000;
// During a run the journal is written back at least this often, so that a
// crash or a power loss loses at most this much of the replies.
inline constexpr int kIntervaloGravacao = 30000;

// Where the records go: the host as the settings give it, and the port.
struct DestinoEnvio {
    QString host;
    quint16 porta = 0;
};
// The reception server that Ambiente chooses: "0" the regulator's,
// anything else (an empty value included) the Conecta service's.
DestinoEnvio destinoEnvio(const AppState &state);

// Takes the period's lock for a send and, under it, finishes a replacement
// of the period's journals that a kill or a failure left half-way, so that
// the journal read next is the period's. Fails with the lock's message
// (naming the period) when another process or run is writing it.
Result<std::unique_ptr<PeriodLock>> travaPeriodoEnvio(const AppState &state, QDate inicio,
                                                      QDate fim);

// True when the file at path holds exactly data (read in pieces, so a big
// journal is never held twice).
bool arquivoIgual(const QString &path, QByteArrayView data);

enum class FimEnvio {
    Concluido,    // every record that was ready went out
    Interrompido, // a stop request: ended before the next record
    FalhaConexao, // a socket failure: the run stopped at that record
    FalhaGravacao // a write-back during the run failed: the run stopped
};

struct ResultadoEnvio {
    FimEnvio fim = FimEnvio::Concluido;
    qint64 enviados = 0;    // records sent whose turn ended (reply or time-out)
    qint64 ok = 0;          // replies beginning with "ACK"
    qint64 rejeitados = 0;  // replies beginning with "NCK"
    qint64 semResposta = 0; // no reply within the wait (or an empty one)
    qint64 outras = 0;      // any other reply
    // For FalhaConexao: what failed, in the user's words (server, port and
    // the reason).
    QString falha;
    // The write-back at the end (or the one during the run that failed).
    Status gravacao;
};

class SendRun : public QObject
{
    Q_OBJECT
public:
    // The run sends the rows of journal that its filter shows and that are
    // ready to send, and writes the whole journal (hidden lines included)
    // back to caminho. trava is the period's lock (travaPeriodoEnvio): the
    // run keeps it until its journal is safely written back.
    SendRun(JournalModel &journal, QString caminho, DestinoEnvio destino,
            std::unique_ptr<PeriodLock> trava, QObject *parent = nullptr);
    // A run still going ends at once: the record waiting for its reply
    // stays ready to send, and the journal is written back.
    ~SendRun() override;

    // How often the journal is written back during the run (milliseconds).
    void setIntervaloGravacao(int ms) { m_intervaloGravacao = ms; }

    // Starts the run and returns at once; terminou() follows from the event
    // loop, after the write-back, however the run ends. Once only.
    void inicia();
    // Ends the run before the next record: the record waiting for its
    // reply still gets it (or its time-out).
    void pedeParada();
    bool emAndamento() const
    {
        return m_estado == Estado::Resolvendo || m_estado == Estado::Enviando;
    }
    bool terminado() const { return m_estado == Estado::Terminado; }

    // The rows to send (ready when the run started), and how many of them
    // are done.
    qsizetype total() const { return qsizetype(m_linhas.size()); }
    qsizetype feitos() const { return m_indice; }
    const ResultadoEnvio &resultado() const { return m_resultado; }
    const QString &caminho() const { return m_caminho; }

    // After a failed write-back at the end: tries it again, still under the
    // period's lock, which goes once the journal is written.
    Status gravaDeNovo();
    // Lets the period's lock go once the run is over, whether or not its
    // journal was written (the front gave up trying).
    void liberaTrava()
    {
        if (m_estado == Estado::Terminado)
            m_trava.reset();
    }

signals:
    // A record's turn is over: row is the journal's shown row; respondido
    // when a reply was stored in it. The next record is already out by
    // then; a stop asked here comes after that one.
    void registroConcluido(qsizetype row, bool respondido);
    // The run has ended and its journal was written back (see resultado).
    void terminou();

private:
    enum class Estado { Novo, Resolvendo, Enviando, Terminado };
    struct Gravacao;
    struct Canal;

    void hostResolvido(const QHostInfo &info);
    void conecta(const QHostAddress &endereco);
    // These give an empty text, or the system's reason.
    QString abreCanal();
    QString enviaAtual();
    void chegou();
    void esgotou();
    void fimDoTurno(QByteArrayView resposta);
    void falha(const QString &motivo);
    QString motivoFalha(const QString &sistema) const;
    bool gravacaoFalhou();
    void gravaSePreciso();
    Status colheGravacao();
    void encerra(FimEnvio fim);

    JournalModel &m_journal;
    QString m_caminho;
    DestinoEnvio m_destino;
    std::unique_ptr<PeriodLock> m_trava;
    Estado m_estado = Estado::Novo;
    bool m_parada = false;
    bool m_trocaSocket = false;
    bool m_aguardando = false;
    int m_consulta = -1;
    QHostAddress m_endereco;
    std::unique_ptr<Canal> m_canal;
    QTimer *m_espera;
    QDeadlineTimer m_prazo; // of the record waiting for its reply
    QByteArray m_buffer;
    std::vector<qsizetype> m_linhas;
    qsizetype m_indice = 0;
    ResultadoEnvio m_resultado;
    int m_intervaloGravacao = kIntervaloGravacao;
    QElapsedTimer m_desdeGravacao;
    std::unique_ptr<Gravacao> m_gravacao;
};
