#pragma once
// The layout of a ticketing file's records, in one place: the reader, the
// tree generator, the fuzz target and the test builders all place and find
// fields by these positions (1-based, as the layout is told).
#include <QByteArrayView>
#include <QDate>

#include <cstring>

namespace layout
{

struct Campo {
    qsizetype pos; // 1-based
    qsizetype width;
    constexpr qsizetype indice() const { return pos - 1; } // 0-based
};

// The record type: the first three characters of every line.
inline constexpr Campo kTipo{1, 3};
inline constexpr char kTipoCabecalho[] = "100"; // must be line 1
inline constexpr char kTipoViagem[] = "001";
inline constexpr char kTipoUso[] = "002";

// Trip record.
inline constexpr Campo kVeiculo{10, 10};
inline constexpr Campo kLinha{79, 5};

// Card-use record.
inline constexpr Campo kDia{7, 5};       // days after kDataBase
inline constexpr Campo kSegundos{12, 5}; // seconds since midnight
inline constexpr Campo kCartao{17, 14};
inline constexpr Campo kAplicacao{51, 4};
inline constexpr Campo kSubcodigo{55, 3};

// Day 1 is the day after the base date.
inline constexpr int kAnoBase = 2002, kMesBase = 12, kDiaBase = 31;
inline QDate dataBase()
{
    return QDate(kAnoBase, kMesBase, kDiaBase);
}

// Application 0100 with sub-code 001 is read as 0499.
inline constexpr char kAplicacaoEspecial[] = "0100";
inline constexpr char kSubcodigoEspecial[] = "001";
inline constexpr char kAplicacaoTrocada[] = "0499";

// Position (1-based) of the use status for a record length, or 0 when that
// length has none.
constexpr int posicaoSituacao(qint64 tamanho)
{
    switch (tamanho) {
    case 167:
    case 174:
    case 182:
        return 81;
    case 184:
    case 190:
    case 204:
    case 206:
    case 214:
    case 216:
    case 228:
        return 97;
    case 200:
    case 244:
    case 246:
        return 109;
    default:
        return 0;
    }
}

// Writes value over the field of a record being built (test data and
// synthetic trees); a value longer than the field is cut, and what would
// fall past the end of the record is not written.
inline void poe(char *registro, qsizetype tamanho, Campo c, QByteArrayView valor)
{
    const qsizetype n =
        std::min({valor.size(), c.width, std::max<qsizetype>(0, tamanho - c.indice())});
    if (n > 0)
        std::memcpy(registro + c.indice(), valor.data(), size_t(n));
}

} // namespace layout
