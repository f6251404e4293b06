#pragma once
// tarvo-cli aceitos and tarvo-cli rejeitados: a period's journals listed and
// totalled through the same journal model as the review windows.
#include <QStringList>

// args are the command's arguments, after its name. The result is the
// process's exit code.
int comandoAceitos(const QStringList &args);
int comandoRejeitados(const QStringList &args);
