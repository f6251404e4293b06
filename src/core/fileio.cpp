#include "fileio.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace fileio
{

QList<QByteArray> splitLines(QByteArrayView data)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c == '\n' || c == '\r') {
            lines.append(data.sliced(start, i - start).toByteArray());
            if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(data.sliced(start).toByteArray());
    return lines;
}

Result<Contents> readWhole(const QString &path)
{
    Contents c;
    if (!QFileInfo::exists(path))
        return c;
    c.exists = true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<Contents>::failure(mensagemErroLeitura(path, f.errorString()));
    c.data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return Result<Contents>::failure(mensagemErroLeitura(path, f.errorString()));
    return c;
}

QString systemText(int errnum)
{
    return qt_error_string(errnum);
}

QString mensagemErroGravacao(const QString &path, const QString &sistema)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1.\n%2").arg(path, sistema);
}

QString mensagemErroLeitura(const QString &path, const QString &sistema)
{
    return QStringLiteral("Não foi possível ler o arquivo %1.\n%2").arg(path, sistema);
}

QString mensagemErroPasta(const QString &path, const QString &sistema)
{
    return QStringLiteral("Não foi possível ler a pasta %1.\n%2").arg(path, sistema);
}

// ---- test faults -----------------------------------------------------------

namespace
{
struct FaultState {
    std::mutex lock;
    Faults faults;
    qint64 written = 0;
    int syncs = 0;
    int renames = 0;
};
// Checked on every call: a relaxed load when no test asked for anything.
std::atomic<bool> g_faultsOn{false};
FaultState &faultState()
{
    static FaultState s;
    return s;
}

// How many bytes of a write of n may go through before it fails, or n.
qint64 allowedBytes(qint64 n)
{
    if (!g_faultsOn.load(std::memory_order_relaxed))
        return n;
    FaultState &s = faultState();
    std::lock_guard guard(s.lock);
    if (s.faults.bytesBeforeWriteFailure < 0)
        return n;
    const qint64 left = std::max<qint64>(0, s.faults.bytesBeforeWriteFailure - s.written);
    const qint64 ok = std::min(left, n);
    s.written += ok;
    return ok;
}

// The error number a test asked for this call of the counted kind, or 0.
int injected(int FaultState::*counter, int Faults::*failing, int Faults::*errnum)
{
    if (!g_faultsOn.load(std::memory_order_relaxed))
        return 0;
    FaultState &s = faultState();
    std::lock_guard guard(s.lock);
    const int n = ++(s.*counter);
    return n == s.faults.*failing ? s.faults.*errnum : 0;
}
} // namespace

ScopedFaults::ScopedFaults(const Faults &faults)
{
    FaultState &s = faultState();
    std::lock_guard guard(s.lock);
    s.faults = faults;
    s.written = 0;
    s.syncs = 0;
    s.renames = 0;
    g_faultsOn = true;
}

ScopedFaults::~ScopedFaults()
{
    FaultState &s = faultState();
    std::lock_guard guard(s.lock);
    g_faultsOn = false;
    s.faults = Faults();
}

int ScopedFaults::syncs() const
{
    std::lock_guard guard(faultState().lock);
    return faultState().syncs;
}

int ScopedFaults::renames() const
{
    std::lock_guard guard(faultState().lock);
    return faultState().renames;
}

// ---- the pieces of a save --------------------------------------------------

Status writeAll(int fd, QByteArrayView data, const QString &path)
{
    const char *p = data.data();
    qint64 left = data.size();
    while (left > 0) {
        const qint64 allowed = allowedBytes(left);
        if (allowed == 0)
            return Status::failure(
                mensagemErroGravacao(path, systemText(faultState().faults.writeErrno)));
        const ssize_t n = ::write(fd, p, size_t(allowed));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Kept at the failing call: the device's own error string says
            // "Unknown error" after a short write on a full disk.
            return Status::failure(mensagemErroGravacao(path, systemText(errno)));
        }
        if (n == 0)
            return Status::failure(mensagemErroGravacao(path, systemText(ENOSPC)));
        p += n;
        left -= n;
    }
    return {};
}

Status syncFile(int fd, const QString &path)
{
    if (const int e = injected(&FaultState::syncs, &Faults::failingSync, &Faults::syncErrno))
        return Status::failure(mensagemErroGravacao(path, systemText(e)));
    if (::fdatasync(fd) != 0)
        return Status::failure(mensagemErroGravacao(path, systemText(errno)));
    return {};
}

Status renameFile(const QString &from, const QString &to)
{
    if (const int e = injected(&FaultState::renames, &Faults::failingRename, &Faults::renameErrno))
        return Status::failure(mensagemErroGravacao(to, systemText(e)));
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return Status::failure(mensagemErroGravacao(to, systemText(errno)));
    return {};
}

Status syncFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Status::failure(mensagemErroGravacao(folder, systemText(errno)));
    Status s = syncFile(fd, folder);
    ::close(fd);
    return s;
}

Status saveFile(const QString &path, QByteArrayView data)
{
    QSaveFile f(path);
    // Never fall back to writing in place: a half-written register is lost data.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Status::failure(mensagemErroGravacao(path, f.errorString()));
    // Written and synced here, where the system's reason is still known:
    // the commit reports neither a short write's reason nor a failed sync.
    Status s = writeAll(f.handle(), data, path);
    if (s)
        s = syncFile(f.handle(), path);
    if (!s) {
        f.cancelWriting();
        return s;
    }
    if (!f.commit())
        return Status::failure(mensagemErroGravacao(path, f.errorString()));
    // The rename too reaches the disk before the save counts as done: a
    // power loss then never brings the old file back after a success.
    const qsizetype corte = path.lastIndexOf(QLatin1Char('/'));
    return syncFolder(corte < 0 ? QStringLiteral(".") : path.first(corte + 1));
}

} // namespace fileio
