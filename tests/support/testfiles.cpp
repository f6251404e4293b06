/*
 * Reads, writes and copies whole files for tests, creating parent folders as needed.
 */
#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

QByteArray leArquivo(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

bool gravaArquivo(const QString &path, const QByteArray &data)
{
    // The result of mkpath is ignored; if the folder cannot be made, open fails and false is
    // returned.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // WriteOnly truncates an existing file. A short write also returns false.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

void copiaArvore(const QString &de, const QString &para)
{
    QDirIterator it(de, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // The path relative to de is kept under para: "/x/sistema/a/b.ini" copied from
        // "/x/sistema" lands at para + "/a/b.ini". QFile::copy does not overwrite an existing
        // destination.
        const QString destino = para + f.mid(de.size());
        QDir().mkpath(QFileInfo(destino).absolutePath());
        QFile::copy(f, destino);
    }
}
