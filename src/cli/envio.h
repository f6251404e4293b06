#pragma once
// tarvo-cli enviar: the send run of a period's accepted journal, the same
// job on the same journal model as the window's.
#include <QStringList>

// args are the command's arguments, after its name. The result is the
// process's exit code.
int comandoEnviar(const QStringList &args);
