/*
 * Builds fixed-width ticketing records and parameters-file text for tests. Each record starts as a
 * buffer of '0' bytes, and layout::poe writes each field where its layout::Campo places it. The
 * numeric uso overload pads its numbers and delegates to the text overload with the default
 * subcode and length.
 */
#include "bilhetagem.h"

#include "ticketing.h"
#include "ticketinglayout.h"

#include <QFile>

// The header record is its type followed by 40 '0' bytes.
const QByteArray kCabecalho = layout::kTipoCabecalho + QByteArray(40, '0');

QByteArray viagem(QByteArrayView veiculo, QByteArrayView linha)
{
    // Trip records are 100 bytes long.
    QByteArray r(100, '0');
    layout::poe(r.data(), r.size(), layout::kTipo, layout::kTipoViagem);
    layout::poe(r.data(), r.size(), layout::kVeiculo, veiculo);
    layout::poe(r.data(), r.size(), layout::kLinha, linha);
    return r;
}

QByteArray uso(QByteArrayView dia, QByteArrayView segundos, QByteArrayView cartao,
               QByteArrayView aplicacao, QByteArrayView subcodigo, int tamanho, char situacao)
{
    QByteArray r(tamanho, '0');
    auto poe = [&](layout::Campo c, QByteArrayView v) { layout::poe(r.data(), r.size(), c, v); };
    poe(layout::kTipo, layout::kTipoUso);
    poe(layout::kDia, dia);
    poe(layout::kSegundos, segundos);
    poe(layout::kCartao, cartao);
    poe(layout::kAplicacao, aplicacao);
    poe(layout::kSubcodigo, subcodigo);
    // posicaoSituacao gives a 1-based position for this record length. When it is zero or less,
    // that length has no status byte and the record stays all '0' there.
    if (const int pos = posicaoSituacao(tamanho); pos > 0)
        r[pos - 1] = situacao;
    return r;
}

QByteArray uso(int dia, int segundos, QByteArrayView cartao, QByteArrayView aplicacao,
               char situacao)
{
    // Numbers are padded to five digits: day 42 becomes "00042". rightJustified does not cut
    // longer numbers, so a six-digit value stays six digits.
    return uso(QByteArray::number(dia).rightJustified(5, '0'),
               QByteArray::number(segundos).rightJustified(5, '0'), cartao, aplicacao, "000", 167,
               situacao);
}

int dia(QDate d)
{
    // Days are counted from layout::dataBase(), so a date before it gives a negative number.
    return int(layout::dataBase().daysTo(d));
}

QByteArray parametros(const QString &pastaSaida, const QString &pastaEntrada,
                      QByteArrayView ambiente, QByteArrayView cnpj)
{
    // Each line is "key|value" ending in CRLF. The folders go through QFile::encodeName as they
    // are, with no trailing "/" added.
    return "Empresa_Codigo|015\r\nEmpresa_Nome|EMPRESA\r\nCNPJ|" + cnpj.toByteArray() +
           "\r\nPasta_Saida|" + QFile::encodeName(pastaSaida) + "\r\nPasta_Entrada|" +
           QFile::encodeName(pastaEntrada) + "\r\nAmbiente|" + ambiente.toByteArray() + "\r\n";
}
