#include "fileio.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

ReadResult readWhole(const QString &path)
{
    ReadResult r;
    QFileInfo info(path);
    r.exists = info.exists();
    if (!r.exists)
        return r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = mensagemErroLeitura(path, f.errorString());
        return r;
    }
    r.data = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        r.error = mensagemErroLeitura(path, f.errorString());
        r.data.clear();
        return r;
    }
    r.ok = true;
    return r;
}

namespace
{
bool writeAll(QIODevice &dev, QByteArrayView data)
{
    return dev.write(data.data(), data.size()) == data.size();
}
Writer &writer()
{
    static Writer w = writeAll;
    return w;
}
} // namespace

void setWriterForTests(Writer w)
{
    writer() = w ? std::move(w) : Writer(writeAll);
}

bool writeBlock(QIODevice &dev, QByteArrayView data)
{
    return writer()(dev, data);
}

bool saveFile(const QString &path, QByteArrayView data, QString *error)
{
    QSaveFile f(path);
    // Never fall back to writing in place: a half-written register is lost data.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = mensagemErroGravacao(path, f.errorString());
        return false;
    }
    if (!writer()(f, data)) {
        const QString why = f.errorString();
        f.cancelWriting();
        if (error)
            *error = mensagemErroGravacao(path, why);
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = mensagemErroGravacao(path, f.errorString());
        return false;
    }
    return true;
}

QString mensagemErroGravacao(const QString &path, const QString &sistema)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1.\n%2").arg(path, sistema);
}

QString mensagemErroLeitura(const QString &path, const QString &sistema)
{
    return QStringLiteral("Não foi possível ler o arquivo %1.\n%2").arg(path, sistema);
}

} // namespace fileio
