#pragma once
// Runs the built tarvo-cli as a test would run it from a shell.
#include <QByteArray>
#include <QString>
#include <QStringList>

inline const QString kCli = QStringLiteral(TARVO_BIN_DIR "/tarvo-cli");

struct Execucao {
    int codigo = -1; // -1: did not end in time; -2: crashed
    QByteArray saida, erro;
};

// semPrivilegios: folder permissions do not hold for root, so a suite run as
// root runs the command as nobody (setpriv) where permissions are tested.
Execucao executa(const QStringList &args, bool semPrivilegios = false);
