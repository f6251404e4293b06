#pragma once
// The one place where table files are read as lines and where any file that
// the system replaces is written. Every write reports the system's own
// reason when it fails (a full disk says so), and a file counts as saved
// only once it has reached the disk.
#include "result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cerrno>

namespace fileio
{

// CR LF, LF and a lone CR each end a line; a last line without an ending
// counts; an ending at the very end does not start another line.
QList<QByteArray> splitLines(QByteArrayView data);

// A whole file as read. A missing file is no failure: exists says so.
struct Contents {
    bool exists = false;
    QByteArray data;
};
// Fails only when the file exists and cannot be read.
Result<Contents> readWhole(const QString &path);

// Replaces the file at path with data, atomically: a temporary file beside
// it is written, synced and renamed over it. On any failure the old file
// stays whole and the text names the file and the system's reason.
Status saveFile(const QString &path, QByteArrayView data);

// The pieces a save is made of, for writers that commit several files as
// one (the journals of a period). Each failure names path and the reason.
Status writeAll(int fd, QByteArrayView data, const QString &path);
Status syncFile(int fd, const QString &path);
Status renameFile(const QString &from, const QString &to);
// Makes the folder's entries (renames, new and removed names) durable.
Status syncFolder(const QString &folder);

// The system's text for an error number.
QString systemText(int errnum);

QString mensagemErroGravacao(const QString &path, const QString &sistema);
QString mensagemErroLeitura(const QString &path, const QString &sistema);
QString mensagemErroPasta(const QString &path, const QString &sistema);

// Failures that tests ask of the pieces above, for as long as a
// ScopedFaults lives: the real system calls run otherwise. Counters are
// shared by every file and thread.
struct Faults {
    // Writes go through until this many bytes in all, then fail with
    // writeErrno (a short write, then the error); -1: never.
    qint64 bytesBeforeWriteFailure = -1;
    int writeErrno = ENOSPC;
    // The n-th sync (from 1) fails with syncErrno; 0: none.
    int failingSync = 0;
    int syncErrno = EIO;
    // The n-th rename (from 1) fails with renameErrno; 0: none.
    int failingRename = 0;
    int renameErrno = EIO;
};

class ScopedFaults
{
public:
    explicit ScopedFaults(const Faults &faults);
    ~ScopedFaults();
    ScopedFaults(const ScopedFaults &) = delete;
    ScopedFaults &operator=(const ScopedFaults &) = delete;

    int syncs() const;
    int renames() const;
};

} // namespace fileio
