#include "programfolders.h"

#include "appstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// The build says whether this is the packaged program and where, relative to
// the executable, the package puts the shipped files.
#ifndef TARVO_INSTALLED
#define TARVO_INSTALLED 0
#endif
#ifndef TARVO_DATA_FROM_BIN
#define TARVO_DATA_FROM_BIN "../share/tarvo-lite"
#endif

namespace
{
QString absoluta(const QString &pasta)
{
    return comSeparador(QDir::cleanPath(QDir(pasta).absolutePath()));
}
} // namespace

ProgramFolders chooseProgramFolders(const FolderInputs &in)
{
    ProgramFolders f;
    f.dados =
        absoluta(!in.installedDataFolder.isEmpty() ? in.installedDataFolder : in.executableFolder);
    if (!in.option.isEmpty()) {
        f.source = ProgramFolders::Source::Option;
        f.sistema = absoluta(in.option);
    } else if (!in.environment.isEmpty()) {
        f.source = ProgramFolders::Source::Environment;
        f.sistema = absoluta(in.environment);
    } else if (in.installed && !in.userDataFolder.isEmpty()) {
        f.source = ProgramFolders::Source::UserData;
        f.sistema = absoluta(in.userDataFolder);
    } else {
        f.source = ProgramFolders::Source::ExecutableFolder;
        f.sistema = absoluta(in.executableFolder);
    }
    return f;
}

ProgramFolders programFolders(const QString &option)
{
    FolderInputs in;
    in.option = option;
    in.environment = qEnvironmentVariable(kVariavelSistema);
    in.installed = TARVO_INSTALLED;
    in.executableFolder = QCoreApplication::applicationDirPath();
    // One folder for both programs: the application name differs between
    // the window program and tarvo-cli, so the folder is named here rather
    // than taken from each process's own name.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!base.isEmpty())
        in.userDataFolder = base + QLatin1Char('/') + kNomePastaUsuario;
    // Relative to the executable, so that a package unpacked anywhere (and
    // not only under /usr) finds its own files.
    const QString share =
        in.executableFolder + QLatin1Char('/') + QLatin1String(TARVO_DATA_FROM_BIN);
    if (QFileInfo(share).isDir())
        in.installedDataFolder = share;
    return chooseProgramFolders(in);
}

QString locateShipped(const QString &pastaSistema, const QString &pastaDados, const QString &name)
{
    const QString proprio = pastaSistema + name;
    if (QFileInfo::exists(proprio) || pastaDados.isEmpty())
        return proprio;
    const QString distribuido = pastaDados + name;
    return QFileInfo::exists(distribuido) ? distribuido : proprio;
}
