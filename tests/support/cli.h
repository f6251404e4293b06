#pragma once
// Runs the built tarvo-cli as a test would run it from a shell.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

inline const QString kCli = QStringLiteral(TARVO_BIN_DIR "/tarvo-cli");

struct Execucao {
    int codigo = -1; // -1: did not end in time; -2: crashed
    QByteArray saida, erro;
};

// semPrivilegios: folder permissions do not hold for root, so a suite run as
// root runs the command as nobody (setpriv) where permissions are tested.
// The test's event loop runs while the command does (a server of the test's
// own answers it); durante is called once the command has started.
Execucao executa(const QStringList &args, bool semPrivilegios = false,
                 const std::function<void(QProcess &)> &durante = {});
