#pragma once
// Where the program keeps its files: one rule, chosen once at start, that
// the window program and tarvo-cli both follow.
//
// pastaSistema (parameters, registers, settings) is the first of:
//   1. the folder given on the command line (--sistema PASTA);
//   2. the folder in the environment variable TARVO_SISTEMA;
//   3. for a program installed from the package, the user's data folder
//      (~/.local/share/tarvo-lite/), since /usr/bin cannot be written;
//      for a build or a portable copy, the executable's own folder.
// An empty option or variable counts as not given.
//
// The files shipped with the program (the operator roster, the example
// settings) are read from pastaSistema when the user keeps a copy there,
// and otherwise from the folder they were shipped in: the installed data
// folder (<prefix>/share/tarvo-lite/) when there is one, else the
// executable's folder (a build or portable copy).
#include <QString>

inline constexpr char kVariavelSistema[] = "TARVO_SISTEMA";
inline const QString kNomePastaUsuario = QStringLiteral("tarvo-lite");

struct ProgramFolders {
    enum class Source { Option, Environment, UserData, ExecutableFolder };
    QString sistema; // read and written; absolute, with its separator
    QString dados;   // the shipped read-only files; absolute, with its separator
    Source source = Source::ExecutableFolder;
};

// What the rule looks at, gathered by the caller so that the rule itself is
// a plain function of its inputs.
struct FolderInputs {
    QString option;              // --sistema, empty when not given
    QString environment;         // TARVO_SISTEMA, empty when unset
    bool installed = false;      // the build's mark: installed from the package
    QString executableFolder;    // the folder of the running executable
    QString userDataFolder;      // the user's data folder for this program
    QString installedDataFolder; // where an install put the shipped files; empty when none
};

ProgramFolders chooseProgramFolders(const FolderInputs &in);

// The rule applied to this process: the option as given, the environment,
// the build's mark and the platform's folders.
ProgramFolders programFolders(const QString &option);

// The file name in pastaSistema when it exists there, else in dados when it
// exists there, else the pastaSistema path (so that a message names the
// user's folder).
QString locateShipped(const QString &pastaSistema, const QString &pastaDados, const QString &name);
