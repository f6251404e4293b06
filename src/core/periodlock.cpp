#include "periodlock.h"

#include "fileio.h"

#include <QFileInfo>

PeriodLock::PeriodLock(const ParDiarios &par, const QString &periodo)
    : m_lock(par.trava()), m_periodo(periodo), m_diario(par.aceitos),
      m_pasta(QFileInfo(par.aceitos).absolutePath())
{
    // A run may hold the lock for many minutes: age never makes it stale,
    // only an owner that is no longer running.
    m_lock.setStaleLockTime(0);
}

PeriodLock::~PeriodLock()
{
    if (m_lock.isLocked())
        m_lock.unlock();
}

QString mensagemPeriodoEmUso(const QString &periodo, const QString &dono)
{
    QString texto =
        QStringLiteral("O período %1 está sendo gravado por outro processo").arg(periodo);
    if (!dono.isEmpty())
        texto += QStringLiteral(" (%1)").arg(dono);
    return texto + QStringLiteral(". Nada foi alterado; tente de novo quando ele terminar.");
}

Status PeriodLock::tenta()
{
    if (m_lock.isLocked() || m_lock.tryLock(0))
        return {};
    switch (m_lock.error()) {
    case QLockFile::LockFailedError: {
        qint64 pid = 0;
        QString host, app;
        QString dono;
        if (m_lock.getLockInfo(&pid, &host, &app))
            dono = QStringLiteral("%1, processo %2 em %3").arg(app).arg(pid).arg(host);
        return Status::failure(mensagemPeriodoEmUso(m_periodo, dono));
    }
    default: {
        // No lock file can be made beside the journals, so no journal could
        // be written there either: say it of the journal.
        const int motivo = m_lock.error() == QLockFile::PermissionError ? EACCES
                           : QFileInfo(m_pasta).isDir()                 ? EIO
                                                                        : ENOENT;
        return Status::failure(fileio::mensagemErroGravacao(m_diario, fileio::systemText(motivo)));
    }
    }
}
