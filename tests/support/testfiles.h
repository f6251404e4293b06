#pragma once
// Small file helpers that the core tests share.
#include <QByteArray>
#include <QString>

// The whole file, or "<missing>" when it cannot be read.
QByteArray leArquivo(const QString &path);
// Writes data as the whole file, creating its folder.
bool gravaArquivo(const QString &path, const QByteArray &data);
// Copies every file under de (hidden ones included) to the same place under para.
void copiaArvore(const QString &de, const QString &para);
