#include "journals.h"

#include "appstate.h"
#include "fileio.h"
#include "periodlock.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString nomeDiarioAceitos(QDate inicio, QDate fim)
{
    return QStringLiteral("TVL_ACEITOS_") + inicio.toString(QStringLiteral("yyyyMMdd")) +
           QLatin1Char('_') + fim.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".CRV");
}

QString nomeDiarioRejeitados(QDate inicio, QDate fim)
{
    return QStringLiteral("TVL_REJEITADOS_") + inicio.toString(QStringLiteral("yyyyMMdd")) +
           QLatin1Char('_') + fim.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".CRV");
}

bool existeDiarioAceitos(const AppState &state, QDate inicio, QDate fim)
{
    return QFileInfo::exists(state.caminhoTabela(nomeDiarioAceitos(inicio, fim)));
}

bool existeDiarioRejeitados(const AppState &state, QDate inicio, QDate fim)
{
    return QFileInfo::exists(state.caminhoTabela(nomeDiarioRejeitados(inicio, fim)));
}

bool periodoGerado(const AppState &state, QDate inicio, QDate fim)
{
    return existeDiarioAceitos(state, inicio, fim) || existeDiarioRejeitados(state, inicio, fim);
}

QString textoPeriodo(QDate inicio, QDate fim)
{
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    return inicio.toString(fmt) + QStringLiteral(" a ") + fim.toString(fmt);
}

ParDiarios ParDiarios::doPeriodo(const AppState &state, QDate inicio, QDate fim)
{
    return {state.caminhoTabela(nomeDiarioAceitos(inicio, fim)),
            state.caminhoTabela(nomeDiarioRejeitados(inicio, fim))};
}

namespace
{
QString pastaDe(const QString &caminho)
{
    const qsizetype corte = caminho.lastIndexOf(QLatin1Char('/'));
    return corte < 0 ? QStringLiteral(".") : caminho.first(corte + 1);
}

// Both journals' folders (one, unless a test put them apart).
Status sincronizaPastas(const ParDiarios &par)
{
    Status s = fileio::syncFolder(pastaDe(par.aceitos));
    if (s && pastaDe(par.rejeitados) != pastaDe(par.aceitos))
        s = fileio::syncFolder(pastaDe(par.rejeitados));
    return s;
}

void apaga(const QString &caminho)
{
    ::unlink(QFile::encodeName(caminho).constData());
}

bool existe(const QString &caminho)
{
    struct stat st;
    return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0;
}

Status criaMarca(const QString &caminho)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return Status::failure(fileio::mensagemErroGravacao(caminho, fileio::systemText(errno)));
    ::close(fd);
    return {};
}

const QString kAvisoPendente =
    QStringLiteral("Os arquivos novos do período já estão gravados e substituirão os anteriores "
                   "na próxima vez que o período for gerado, consultado ou enviado.");
} // namespace

// The guarantee: both journals of a period are always from the same run.
// A replacement goes in three steps, each durable before the next starts:
//   1. both new journals are written and synced beside the old ones (".novo");
//   2. the intent file (".troca") is made: from here on the new pair is the
//      period's pair;
//   3. both new journals are renamed over the old ones, back to back, and
//      the intent file is removed.
// A stop before step 2 leaves the old pair and some ".novo" files, which the
// next command on the period removes. A stop after step 2 leaves the intent
// file, and the next command on the period (which calls concluiTroca first)
// finishes step 3. A rename is atomic, so no journal is ever torn. Only
// step 2 waits for the folder to reach the disk: it is what orders the rest.
Status concluiTroca(const ParDiarios &par)
{
    const QString novoA = ParDiarios::novo(par.aceitos);
    const QString novoR = ParDiarios::novo(par.rejeitados);
    if (!existe(par.troca())) {
        // Undecided leftovers of an interrupted run: the old pair stands.
        if (existe(novoA) || existe(novoR)) {
            apaga(novoA);
            apaga(novoR);
        }
        return {};
    }
    for (const auto &[novo, diario] : {std::pair{novoA, par.aceitos}, {novoR, par.rejeitados}}) {
        if (!existe(novo))
            continue; // already in place
        if (Status s = fileio::renameFile(novo, diario); !s)
            return s;
    }
    // Neither the renames nor this removal wait for the disk: whatever part
    // of them a power loss undoes, the intent file that was made durable
    // before them brings the next command back here (the renames still to
    // do are done; an intent file with nothing left to rename is removed).
    apaga(par.troca());
    return {};
}

Status concluiTrocaPendente(const AppState &state, QDate inicio, QDate fim)
{
    const ParDiarios par = ParDiarios::doPeriodo(state, inicio, fim);
    // A lock file left by a process that was killed goes too, once taken over.
    if (!existe(par.troca()) && !existe(ParDiarios::novo(par.aceitos)) &&
        !existe(ParDiarios::novo(par.rejeitados)) && !existe(par.trava()))
        return {};
    PeriodLock trava(par, textoPeriodo(inicio, fim));
    if (!trava.tenta())
        return {}; // its writer finishes the replacement
    return concluiTroca(par);
}

// ---- the writer ------------------------------------------------------------

namespace
{
constexpr qsizetype kBloco = 1 << 20;
// Room past a block for the line that fills it, so that a line of usual
// size never needs the buffer to grow.
constexpr qsizetype kFolga = 1 << 16;
} // namespace

DiariosGeracao::DiariosGeracao() = default;

DiariosGeracao::~DiariosGeracao()
{
    descarta();
}

Status DiariosGeracao::abreSaida(Saida &s, const QString &caminho)
{
    s.caminho = caminho;
    const QString novo = ParDiarios::novo(caminho);
    s.fd =
        ::open(QFile::encodeName(novo).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (s.fd < 0)
        return Status::failure(fileio::mensagemErroGravacao(caminho, fileio::systemText(errno)));
    s.gravados = 0;
    s.buffer.resize(kBloco + kFolga);
    s.usado = 0;
    return {};
}

Status DiariosGeracao::abre(const ParDiarios &par)
{
    descarta();
    m_par = par;
    m_sequencia = 1;
    m_rejeitados = 0;
    Status s = abreSaida(m_aceitos, par.aceitos);
    if (s)
        s = abreSaida(m_rejeitados_, par.rejeitados);
    if (!s)
        descarta();
    return s;
}

Status DiariosGeracao::aguarda(Saida &s)
{
    if (!s.gravacao.valid())
        return {};
    return s.gravacao.get();
}

Status DiariosGeracao::esvazia(Saida &s)
{
    // One block is written in the background while the next one fills, so
    // the run does not wait on the system's write of every block. A failed
    // write is seen at the next block or at the commit; either way the run
    // then drops both new journals, so nothing half-written is ever kept.
    if (Status st = aguarda(s); !st)
        return st;
    if (s.usado == 0)
        return {};
    std::swap(s.buffer, s.emGravacao);
    if (s.buffer.size() < kBloco + kFolga)
        s.buffer.resize(kBloco + kFolga);
    const qsizetype n = s.usado;
    const qint64 desde = s.gravados;
    s.gravados += n;
    s.usado = 0;
    const int fd = s.fd;
    const char *dados = s.emGravacao.constData();
    const QString caminho = s.caminho;
    s.gravacao = std::async(std::launch::async, [fd, dados, n, desde, caminho] {
        Status st = fileio::writeAll(fd, QByteArrayView(dados, n), caminho);
#ifdef Q_OS_LINUX
        // Start writing this block to disk now, without waiting for it: the
        // commit's sync then finds little left to do instead of the whole
        // journal. Only the block's own range, so the cost stays per block.
        if (st)
            ::sync_file_range(fd, desde, n, SYNC_FILE_RANGE_WRITE);
#else
        Q_UNUSED(desde);
#endif
        return st;
    });
    return {};
}

char *DiariosGeracao::reserva(Saida &s, qsizetype n)
{
    // Lines are written straight into the buffer, which keeps its size: no
    // container call per line. Only a line larger than the room left makes
    // it grow (and that line's size is bounded by its values).
    if (s.usado + n > s.buffer.size())
        s.buffer.resize(s.usado + n);
    return s.buffer.data() + s.usado;
}

Status DiariosGeracao::talvezEsvazie(Saida &s)
{
    if (s.usado < kBloco)
        return {};
    return esvazia(s);
}

Status DiariosGeracao::gravaAceito(const UsoAceito &uso, QByteArrayView cnpj,
                                   QByteArrayView cnpjFixo)
{
    return gravaAceito(preparaPrefixo(cnpj, cnpjFixo, uso.veiculo, uso.linhaDetro), uso);
}

Status DiariosGeracao::gravaAceito(const PrefixoRegistro &prefixo, const UsoAceito &uso)
{
    if (m_aceitos.fd < 0)
        return Status::failure(fileio::mensagemErroGravacao(m_par.aceitos, QString()));
    char *p = reserva(m_aceitos, tamanhoLinhaAceita(prefixo, uso));
    m_aceitos.usado =
        escreveLinhaAceita(p, prefixo, uso, m_sequencia) - m_aceitos.buffer.constData();
    ++m_sequencia;
    return talvezEsvazie(m_aceitos);
}

Status DiariosGeracao::gravaRejeitado(QByteArrayView arquivo, qint64 linha, QByteArrayView motivo)
{
    if (m_rejeitados_.fd < 0)
        return Status::failure(fileio::mensagemErroGravacao(m_par.rejeitados, QString()));
    char *p = reserva(m_rejeitados_, tamanhoLinhaRejeitada(arquivo, motivo));
    m_rejeitados_.usado =
        escreveLinhaRejeitada(p, arquivo, linha, motivo) - m_rejeitados_.buffer.constData();
    ++m_rejeitados;
    return talvezEsvazie(m_rejeitados_);
}

void DiariosGeracao::fecha(Saida &s, bool apagaNovo)
{
    // No background write may still be using the file.
    if (s.gravacao.valid())
        s.gravacao.wait();
    s.gravacao = {};
    s.emGravacao = QByteArray();
    if (s.fd >= 0) {
        ::close(s.fd);
        s.fd = -1;
        if (apagaNovo)
            apaga(ParDiarios::novo(s.caminho));
    }
    s.buffer = QByteArray();
    s.usado = 0;
}

Status DiariosGeracao::confirma()
{
    if (m_aceitos.fd < 0 || m_rejeitados_.fd < 0)
        return Status::failure(fileio::mensagemErroGravacao(m_par.aceitos, QString()));
    // Step 1: both new journals whole and on disk. A failure here drops
    // them: the earlier pair is untouched.
    Status s = esvazia(m_aceitos);
    if (s)
        s = esvazia(m_rejeitados_);
    if (s)
        s = aguarda(m_aceitos);
    if (s)
        s = aguarda(m_rejeitados_);
    if (s)
        s = fileio::syncFile(m_aceitos.fd, m_par.aceitos);
    if (s)
        s = fileio::syncFile(m_rejeitados_.fd, m_par.rejeitados);
    if (!s) {
        descarta();
        return s;
    }
    fecha(m_aceitos, false);
    fecha(m_rejeitados_, false);
    // Step 2: the decision, durable before any journal is replaced. Its
    // name is all it says (both new journals are already whole on disk), so
    // an empty file made durable by its folder's sync is enough.
    s = criaMarca(m_par.troca());
    if (s)
        s = sincronizaPastas(m_par);
    if (!s) {
        apaga(m_par.troca());
        apaga(ParDiarios::novo(m_par.aceitos));
        apaga(ParDiarios::novo(m_par.rejeitados));
        return s;
    }
    // Step 3: both renames back to back. Once the decision is on disk a
    // failure cannot take it back: the intent file stays and the next
    // command on the period completes the replacement.
    s = concluiTroca(m_par);
    if (!s)
        return Status::failure(s.error() + QLatin1Char('\n') + kAvisoPendente);
    return {};
}

void DiariosGeracao::descarta()
{
    fecha(m_aceitos, true);
    fecha(m_rejeitados_, true);
}
