/*
 * Helpers shared by the tarvo-cli commands: UTF-8 output to a stream, one-line error messages, the
 * usage-error exit, the dd/MM/yyyy date parser, loading the program's state with its parameters,
 * and reading the period options. A command reads its options with leArgumentosPeriodo, then calls
 * carregaEstado. Either one returns early with an exit code once its message has been written.
 */
#include "comum.h"

#include "programfolders.h"
#include "tablefile.h"

void escreve(FILE *f, QByteArrayView utf8)
{
    // Nothing is flushed here. linhaErro flushes standard error itself, and callers that write to
    // standard output flush it when they finish.
    std::fwrite(utf8.data(), 1, size_t(utf8.size()), f);
}

void escreve(FILE *f, const QString &text)
{
    escreve(f, QByteArrayView(text.toUtf8()));
}

void linhaErro(const QString &text)
{
    escreve(stderr, text + QLatin1Char('\n'));
    // The flush keeps each message in order with anything the program writes later.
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
    // Surrounding blanks are dropped first. "31/02/2024" gives an invalid QDate, because it is not
    // a real date.
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

std::unique_ptr<AppState> carregaEstado(const QString &sistema)
{
    const ProgramFolders pastas = programFolders(sistema);
    auto state = std::make_unique<AppState>(pastas.sistema, pastas.dados);
    // An error means the parameters could not be read. A false value means the file is not there.
    // Both give null, each with its own message.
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

int leArgumentosPeriodo(const QStringList &args, int opcoes, ArgumentosPeriodo &a)
{
    bool temInicio = false, temFim = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // This consumes the option's value by moving i past it. It returns false when the option
        // is the last argument.
        auto valor = [&](QString &dest) {
            if (i + 1 >= args.size())
                return false;
            dest = args[++i];
            return true;
        };
        bool ok = true;
        // --situacao and --registros are accepted only when the caller's opcoes has their bit.
        // Otherwise they fall through to "Argumento desconhecido".
        if (arg == QLatin1String("--sistema")) {
            ok = valor(a.sistema);
        } else if (arg == QLatin1String("--inicio")) {
            ok = valor(a.inicioTexto);
            temInicio = true;
        } else if (arg == QLatin1String("--fim")) {
            ok = valor(a.fimTexto);
            temFim = true;
        } else if ((opcoes & kComSituacao) && arg == QLatin1String("--situacao")) {
            QString s;
            ok = valor(s);
            if (ok) {
                bool numero = false;
                const int v = s.toInt(&numero);
                // The length test rejects forms that toInt accepts, such as "01" or "+1". The
                // value must also be below the number of situation items.
                if (!numero || s.size() != 1 || v < 0 || v >= itensSituacao().size())
                    return erroUso(
                        QStringLiteral("Situação inválida: %1 (use 0, 1, 2 ou 3)").arg(s));
                a.situacao = Situacao(v);
            }
        } else if ((opcoes & kComRegistros) && arg == QLatin1String("--registros")) {
            a.registros = true;
        } else {
            return erroUso(QStringLiteral("Argumento desconhecido: %1").arg(arg));
        }
        if (!ok)
            return erroUso(QStringLiteral("Falta o valor de %1").arg(arg));
    }
    // The dates are checked only after every argument is read. When an option is repeated, its
    // last value is the one used.
    if (!temInicio || !temFim)
        return erroUso(QStringLiteral("Informe --inicio e --fim."));
    a.inicio = leData(a.inicioTexto);
    a.fim = leData(a.fimTexto);
    if (!a.inicio.isValid() || !a.fim.isValid()) {
        linhaErro(QStringLiteral("Data informada, incoerente..."));
        return kErroUso;
    }
    // -1 means "go on". It cannot be mistaken for an exit code, since every exit code is zero or
    // above.
    return -1;
}
