#pragma once
// One writer per period, across processes: a generation and a send never
// write the same period's journals at once. The lock is a file beside the
// journals that holds its owner's process and host; a lock left by a
// process that died is taken over.
#include "journals.h"
#include "result.h"

#include <QLockFile>
#include <QString>

class PeriodLock
{
public:
    // periodo: the period as the user reads it, for the message.
    PeriodLock(const ParDiarios &par, const QString &periodo);
    ~PeriodLock();
    PeriodLock(const PeriodLock &) = delete;
    PeriodLock &operator=(const PeriodLock &) = delete;

    // Takes the lock at once or fails with a message that names the period
    // and who holds it.
    Status tenta();
    bool travado() const { return m_lock.isLocked(); }
    // After a failed tenta: true when another process holds the lock, false
    // when no lock could be made (the folder cannot be written).
    bool ocupado() const { return m_lock.error() == QLockFile::LockFailedError; }

private:
    QLockFile m_lock;
    QString m_periodo;
    QString m_diario;
    QString m_pasta;
};

QString mensagemPeriodoEmUso(const QString &periodo, const QString &dono);
