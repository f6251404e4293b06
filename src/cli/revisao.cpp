#include "revisao.h"

#include "comum.h"
#include "cp1252.h"
#include "journals.h"
#include "prompt.h"
#include "review.h"

#include <QDate>
#include <QFileInfo>

#include <cstdio>

namespace
{

// Standard output is written in pieces of about this size.
constexpr qsizetype kPedacoSaida = 1 << 20;

// A journal field as UTF-8; most fields are plain ASCII and go as they are.
void appendUtf8(QByteArray &out, QByteArrayView campo)
{
    for (char c : campo) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            out.append(fromCp1252(campo).toUtf8());
            return;
        }
    }
    out.append(campo);
}

// Loads the period's journal of kind into model. Returns -1 when it was
// loaded, else the exit code after the message has been written.
int carrega(const ArgumentosPeriodo &a, JournalKind kind, JournalModel &model)
{
    const std::unique_ptr<AppState> estado = carregaEstado(a.sistema);
    if (!estado)
        return kErroUso;
    const AppState &state = *estado;
    // A replacement of the period's journals that a kill left half-way is
    // finished before either is read.
    if (const Status s = concluiTrocaPendente(state, a.inicio, a.fim); !s) {
        linhaErro(s.error());
        return kErroUso;
    }
    const QString caminho = caminhoDiario(state, kind, a.inicio, a.fim);
    if (!QFileInfo::exists(caminho)) {
        // No journal for the period is an empty period, as in the window.
        linhaErro((kind == JournalKind::Accepted
                       ? QStringLiteral("Nenhum arquivo de registros aceitos do período: %1")
                       : QStringLiteral("Nenhum arquivo de registros rejeitados do período: %1"))
                      .arg(caminho));
        return kOk;
    }
    const Status s = model.load(caminho, a.situacao);
    if (!s) {
        linhaErro(s.error());
        return kErroUso;
    }
    return -1;
}

// Writes out when it has grown to a piece, or always when fim.
void descarrega(QByteArray &out, bool fim)
{
    if (out.size() >= kPedacoSaida || (fim && !out.isEmpty())) {
        escreve(stdout, QByteArrayView(out));
        out.resize(0);
    }
}

// The given columns of every shown row that is not blank, one line each,
// separated by tabs.
void imprimeLinhas(const JournalModel &model, int primeira, int ultima, QByteArray &out)
{
    for (qsizetype r = 0; r < model.rowCount(); ++r) {
        if (model.isBlankLine(model.lineOfRow(r)))
            continue;
        for (int c = primeira; c <= ultima; ++c) {
            if (c > primeira)
                out.append('\t');
            appendUtf8(out, model.cellBytes(r, c));
        }
        out.append('\n');
        descarrega(out, false);
    }
}

} // namespace

int comandoAceitos(const QStringList &args)
{
    ArgumentosPeriodo a;
    if (const int codigo = leArgumentosPeriodo(args, kComSituacao | kComRegistros, a); codigo >= 0)
        return codigo;
    JournalModel model(JournalKind::Accepted);
    if (const int codigo = carrega(a, JournalKind::Accepted, model); codigo >= 0)
        return codigo;
    QByteArray out;
    out.reserve(kPedacoSaida + 4096);
    if (a.registros)
        imprimeLinhas(model, 2, 7, out);
    out.append("Pagantes: " + QByteArray::number(model.pagantes()) + '\n');
    out.append("Gratuidades: " + QByteArray::number(model.gratuidades()) + '\n');
    out.append("Total de Passageiros: " + QByteArray::number(model.total()) + '\n');
    descarrega(out, true);
    std::fflush(stdout);
    return kOk;
}

int comandoRejeitados(const QStringList &args)
{
    ArgumentosPeriodo a;
    if (const int codigo = leArgumentosPeriodo(args, 0, a); codigo >= 0)
        return codigo;
    JournalModel model(JournalKind::Rejected);
    if (const int codigo = carrega(a, JournalKind::Rejected, model); codigo >= 0)
        return codigo;
    QByteArray out;
    out.reserve(kPedacoSaida + 4096);
    imprimeLinhas(model, 0, 2, out);
    descarrega(out, true);
    std::fflush(stdout);
    return kOk;
}
