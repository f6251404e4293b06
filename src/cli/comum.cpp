#include "comum.h"

#include "programfolders.h"
#include "tablefile.h"

void escreve(FILE *f, QByteArrayView utf8)
{
    std::fwrite(utf8.data(), 1, size_t(utf8.size()), f);
}

void escreve(FILE *f, const QString &text)
{
    escreve(f, QByteArrayView(text.toUtf8()));
}

void linhaErro(const QString &text)
{
    escreve(stderr, text + QLatin1Char('\n'));
    std::fflush(stderr);
}

int erroUso(const QString &text)
{
    linhaErro(text);
    linhaErro(QStringLiteral("Use tarvo-cli --help para ver o uso."));
    return kErroUso;
}

QDate leData(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

std::unique_ptr<AppState> carregaEstado(const QString &sistema)
{
    const ProgramFolders pastas = programFolders(sistema);
    auto state = std::make_unique<AppState>(pastas.sistema, pastas.dados);
    const Result<bool> parametros = state->carregaParametros();
    if (!parametros) {
        linhaErro(parametros.error());
        return nullptr;
    }
    if (!*parametros) {
        linhaErro(QStringLiteral("Arquivo de parâmetros não encontrado: %1")
                      .arg(state->pastaSistema() + kArquivoParametros));
        return nullptr;
    }
    return state;
}
