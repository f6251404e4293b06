/*
 * Starts tarvo-cli in a child process, optionally as uid and gid 65534 through setpriv. It waits
 * up to 60 seconds while the event loop runs, then returns the exit code and both output streams.
 */
#include "cli.h"

#include <QProcess>
#include <QSignalSpy>

#include <unistd.h>

Execucao executa(const QStringList &args, bool semPrivilegios,
                 const std::function<void(QProcess &)> &durante)
{
    QProcess p;
    // The spy is attached before start so that even a quick exit is caught. Its wait spins the
    // event loop, which lets a server in the test answer the command.
    QSignalSpy fim(&p, &QProcess::finished);
    if (semPrivilegios && ::geteuid() == 0)
        p.start(QStringLiteral("setpriv"),
                QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), QStringLiteral("--"), kCli} +
                    args);
    else
        p.start(kCli, args);
    if (durante)
        durante(p);
    Execucao e;
    // On timeout the process is killed and reaped, and an Execucao with code -1 and empty outputs
    // is returned.
    if (!fim.wait(60000)) {
        p.kill();
        p.waitForFinished();
        return e;
    }
    e.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    e.saida = p.readAllStandardOutput();
    e.erro = p.readAllStandardError();
    return e;
}
