#pragma once
// The one place where table files are read as lines and where any file that
// the system replaces is saved.
#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QString>

#include <functional>

namespace fileio
{

// CR LF, LF and a lone CR each end a line; a last line without an ending
// counts; an ending at the very end does not start another line.
QList<QByteArray> splitLines(QByteArrayView data);

struct ReadResult {
    bool exists = false;
    bool ok = false;
    QString error; // the system's text, when exists && !ok
    QByteArray data;
};
ReadResult readWhole(const QString &path);

// Replaces the file at path with data, atomically: on any failure the old
// file stays whole and error gets a message naming the file and the
// system's text.
bool saveFile(const QString &path, QByteArrayView data, QString *error);

// Tests swap the writer to show what a save that fails half-way leaves
// behind. It returns false (with the device's error) when the write fails.
using Writer = std::function<bool(QIODevice &, QByteArrayView)>;
void setWriterForTests(Writer w);
// Writes data through the same writer, for the files that are written in
// several blocks before their save is committed.
bool writeBlock(QIODevice &dev, QByteArrayView data);

QString mensagemErroGravacao(const QString &path, const QString &sistema);
QString mensagemErroLeitura(const QString &path, const QString &sistema);

} // namespace fileio
