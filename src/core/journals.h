#pragma once
// The two journals of a period: their names and folder, the writer that a
// generation run fills, and the commit that replaces both as one.
#include "passengerrecord.h"
#include "result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <future>

class AppState;

// Journal names of a period (dates written yyyymmdd); they live in the
// Pasta_Entrada folder (AppState::caminhoTabela).
QString nomeDiarioAceitos(QDate inicio, QDate fim);
QString nomeDiarioRejeitados(QDate inicio, QDate fim);
bool existeDiarioAceitos(const AppState &state, QDate inicio, QDate fim);
bool existeDiarioRejeitados(const AppState &state, QDate inicio, QDate fim);
// True when either journal of the period exists.
bool periodoGerado(const AppState &state, QDate inicio, QDate fim);
// "dd/mm/aaaa a dd/mm/aaaa", for messages.
QString textoPeriodo(QDate inicio, QDate fim);

// The paths of a period's two journals, and of the files that their
// replacement and their lock use beside them.
struct ParDiarios {
    QString aceitos;
    QString rejeitados;

    static ParDiarios doPeriodo(const AppState &state, QDate inicio, QDate fim);
    // Each new journal is written here before it replaces the journal.
    static QString novo(const QString &diario) { return diario + QStringLiteral(".novo"); }
    // Present from the moment both new journals are on disk until both
    // have replaced the earlier ones: the replacement is decided.
    QString troca() const { return aceitos + QStringLiteral(".troca"); }
    // The period's lock: one writer at a time, across processes.
    QString trava() const { return aceitos + QStringLiteral(".lock"); }
};

// Brings a period's pair back to one run after a replacement that a kill,
// a power loss or a failure stopped half-way: when the replacement was
// decided, the new journals that have not replaced their old ones yet do
// so; when it was not, what it left behind is removed and the old pair
// stands. Call it with the period's lock held, before reading or writing
// either journal.
Status concluiTroca(const ParDiarios &par);

// The same, for a command that touches the period without writing it: it
// takes the period's lock for the moment it needs. When another process
// holds the lock, that writer finishes its own replacement, and nothing is
// done here.
Status concluiTrocaPendente(const AppState &state, QDate inicio, QDate fim);

// The two journals of a run, open for writing. Lines go to a new file beside
// each journal, written in blocks in the background while the run goes on.
// The commit replaces both journals as one (see confirma); until then, and
// after any failure or a stop, the earlier journals are untouched.
class DiariosGeracao
{
public:
    DiariosGeracao();
    ~DiariosGeracao();
    DiariosGeracao(const DiariosGeracao &) = delete;
    DiariosGeracao &operator=(const DiariosGeracao &) = delete;

    // Creates both new journals empty.
    Status abre(const ParDiarios &par);
    Status abre(const QString &caminhoAceitos, const QString &caminhoRejeitados)
    {
        return abre(ParDiarios{caminhoAceitos, caminhoRejeitados});
    }

    // Builds the record with the current sequence, appends the line and
    // moves the sequence on. A failure is a block that could not be written.
    Status gravaAceito(const UsoAceito &uso, QByteArrayView cnpj, QByteArrayView cnpjFixo);
    Status gravaAceito(const PrefixoRegistro &prefixo, const UsoAceito &uso);
    Status gravaRejeitado(QByteArrayView arquivo, qint64 linha, QByteArrayView motivo);

    // Writes what is pending and replaces both journals as one.
    Status confirma();
    // Drops both new journals; the earlier journals of the period stay whole.
    void descarta();

    qint64 sequencia() const { return m_sequencia; }
    qint64 aceitos() const { return m_sequencia - 1; }
    qint64 rejeitados() const { return m_rejeitados; }

private:
    struct Saida {
        int fd = -1;
        QString caminho;   // the journal it will replace
        QByteArray buffer; // fixed size; the first usado bytes are pending
        qsizetype usado = 0;
        qint64 gravados = 0; // bytes already handed to the file
        // The block being written in the background, and its result.
        QByteArray emGravacao;
        std::future<Status> gravacao;
    };
    Status abreSaida(Saida &s, const QString &caminho);
    Status esvazia(Saida &s);
    Status aguarda(Saida &s);
    Status talvezEsvazie(Saida &s);
    char *reserva(Saida &s, qsizetype n);
    void fecha(Saida &s, bool apagaNovo);

    ParDiarios m_par;
    Saida m_aceitos;
    Saida m_rejeitados_;
    qint64 m_sequencia = 1;
    qint64 m_rejeitados = 0;
};
