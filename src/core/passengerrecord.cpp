#include "passengerrecord.h"

#include "bytes.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>

quint64 somaControleValor(QByteArrayView text)
{
    quint64 soma = 0;
    for (char c : text) {
        if (c == ';')
            break;
        soma += static_cast<unsigned char>(c);
    }
    return soma;
}

QByteArray somaControle(QByteArrayView text)
{
    return QByteArray::number(somaControleValor(text));
}

namespace
{

// Each byte's replacement (itself when it is kept): one load a byte, no
// branch.
using Tabela = std::array<char, 256>;

constexpr Tabela tabelaCampo()
{
    Tabela t{};
    for (int i = 0; i < 256; ++i)
        t[size_t(i)] = char(i);
    for (int i = 0; i < 0x20; ++i)
        t[size_t(i)] = '?';
    t[0x7F] = '?';
    t[size_t('|')] = '?';
    return t;
}
constexpr Tabela tabelaRegistro()
{
    Tabela t = tabelaCampo();
    t[size_t(';')] = '?';
    t[size_t('#')] = '?';
    return t;
}
constexpr Tabela kCampo = tabelaCampo();
constexpr Tabela kRegistro = tabelaRegistro();

// "00".."99" and "00".."FF": numbers are written two digits at a time.
constexpr std::array<char, 200> paresDecimais()
{
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[size_t(2 * i)] = char('0' + i / 10);
        t[size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return t;
}
constexpr std::array<char, 512> paresHex()
{
    std::array<char, 512> t{};
    for (int i = 0; i < 256; ++i) {
        t[size_t(2 * i)] = "0123456789ABCDEF"[i >> 4];
        t[size_t(2 * i + 1)] = "0123456789ABCDEF"[i & 0xF];
    }
    return t;
}
constexpr std::array<char, 200> kPares = paresDecimais();
constexpr std::array<char, 512> kHexPares = paresHex();

// Writes straight into memory the caller has sized: millions of lines a
// run go through here, so no per-byte container calls.
struct Escritor {
    char *p;

    void poe(QByteArrayView v)
    {
        if (!v.isEmpty())
            std::memcpy(p, v.data(), size_t(v.size()));
        p += v.size();
    }
    void poe(char c) { *p++ = c; }
    void poeLimpo(QByteArrayView v, const Tabela &t)
    {
        for (char c : v)
            *p++ = t[static_cast<unsigned char>(c)];
    }
    void poeDecimal(quint64 v)
    {
        int n = 1;
        for (quint64 limite = 10; n < 20 && v >= limite; limite *= 10)
            ++n;
        char *q = p + n;
        while (v >= 100) {
            q -= 2;
            std::memcpy(q, kPares.data() + 2 * (v % 100), 2);
            v /= 100;
        }
        if (v >= 10) {
            q -= 2;
            std::memcpy(q, kPares.data() + 2 * v, 2);
        } else {
            *--q = char('0' + v);
        }
        p += n;
    }
    void poeHex(quint64 v, int minimo)
    {
        const int n = std::max(minimo, std::max(1, int(std::bit_width(v) + 3) / 4));
        // Two digits a byte, from the right; an odd count starts with one.
        char *q = p + n;
        int falta = n;
        for (; falta >= 2; falta -= 2) {
            q -= 2;
            std::memcpy(q, kHexPares.data() + 2 * (v & 0xFF), 2);
            v >>= 8;
        }
        if (falta)
            *--q = "0123456789ABCDEF"[v & 0xF];
        p += n;
    }
};

// The texts of a trip date, worked out once per date rather than per record.
struct TextosData {
    qint64 juliano = std::numeric_limits<qint64>::min();
    quint64 ymdNumero = 0;
    quint64 somaYmd = 0; // byte sum of ymd
    char ymd[8];
    char dmy[10];

    void para(QDate d)
    {
        if (d.toJulianDay() == juliano)
            return;
        juliano = d.toJulianDay();
        int y = 0, m = 0, dia = 0;
        d.getDate(&y, &m, &dia);
        ymdNumero = quint64(y) * 10000 + quint64(m) * 100 + quint64(dia);
        int ano = y;
        for (int i = 3; i >= 0; --i) {
            ymd[i] = char('0' + ano % 10);
            ano /= 10;
        }
        ymd[4] = char('0' + m / 10);
        ymd[5] = char('0' + m % 10);
        ymd[6] = char('0' + dia / 10);
        ymd[7] = char('0' + dia % 10);
        dmy[0] = ymd[6];
        dmy[1] = ymd[7];
        dmy[2] = '/';
        dmy[3] = ymd[4];
        dmy[4] = ymd[5];
        dmy[5] = '/';
        std::memcpy(dmy + 6, ymd, 4);
        somaYmd = 0;
        for (char c : ymd)
            somaYmd += static_cast<unsigned char>(c);
    }
};

const TextosData &textosData(QDate d)
{
    thread_local TextosData t;
    t.para(d);
    return t;
}

quint64 valorSufixo(quint64 ymd, qint64 sequencia)
{
    // The sequence takes at least four digits, more when it needs them.
    quint64 escala = 10000;
    while (quint64(sequencia) >= escala)
        escala *= 10;
    return ymd * escala + quint64(sequencia);
}

QByteArray limpo(QByteArrayView v, const Tabela &t)
{
    QByteArray out(v.size(), Qt::Uninitialized);
    Escritor e{out.data()};
    e.poeLimpo(v, t);
    return out;
}

// Room enough for a record after its prefix: card, date, time, type, ";",
// and a checksum and a suffix of up to 20 digits each.
qsizetype tamanhoResto(const UsoAceito &uso)
{
    return std::max<qsizetype>(20, uso.cartao.size()) + 8 + uso.hora.size() + uso.tipo.size() + 1 +
           20 + 1 + 20;
}

} // namespace

// Room enough for a whole accepted line.
qsizetype tamanhoLinhaAceita(const PrefixoRegistro &prefixo, const UsoAceito &uso)
{
    return prefixo.inicio.size() + tamanhoResto(uso) + 2 + 10 + prefixo.meio.size() +
           uso.cartao.size() + 3 + 1 + uso.aplicacao.size() + 3;
}

namespace
{

constexpr qsizetype kTamCartao = 14;

inline char limpa(char c, const Tabela &t)
{
    return t[static_cast<unsigned char>(c)];
}

// Eight bytes at p, as one number (the first byte in the low bits).
inline quint64 oitoBytes(const char *p)
{
    quint64 x;
    std::memcpy(&x, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        x = __builtin_bswap64(x);
    return x;
}

// True when all eight bytes of x are ASCII digits. No byte >= 0x80, none
// below '0' (a borrow would set its top bit) and none above '9' (adding
// 0x46 would).
inline bool oitoDigitos(quint64 x)
{
    constexpr quint64 kAlto = 0x8080808080808080ULL;
    return ((x | (x - 0x3030303030303030ULL) | (x + 0x4646464646464646ULL)) & kAlto) == 0;
}

// The sum of the eight bytes of x.
inline quint64 somaOito(quint64 x)
{
    constexpr quint64 kPar = 0x00FF00FF00FF00FFULL;
    const quint64 pares = (x & kPar) + ((x >> 8) & kPar);
    return (pares * 0x0001000100010001ULL) >> 48;
}

// A card of kTamCartao digits, the usual one: nothing to drop or replace.
// Its byte sum in *soma.
inline bool cartaoDigitos(QByteArrayView k, quint64 *soma)
{
    if (k.size() != kTamCartao)
        return false;
    // Two overlapping loads; the second's first two bytes are the first's
    // last two.
    const quint64 a = oitoBytes(k.data());
    const quint64 b = oitoBytes(k.data() + kTamCartao - 8);
    if (!oitoDigitos(a) || !oitoDigitos(b))
        return false;
    *soma = somaOito(a) + somaOito(b >> 16);
    return true;
}

char *escreveRegistro(char *destino, const PrefixoRegistro &prefixo, const UsoAceito &uso,
                      qint64 sequencia, const TextosData &data)
{
    Escritor e{destino};
    e.poe(prefixo.inicio);
    // somaControle of the record: it starts with "PAS" and its only ";" is
    // the one after the type, since every value had ";" replaced, so neither
    // the trim nor the stop at ";" changes the plain sum. Each part adds its
    // bytes as it is written.
    quint64 soma = prefixo.soma;
    // The card zero-filled to 20 (completaZeros): blanks out, zeros in front.
    quint64 somaCartao = 0;
    if (cartaoDigitos(uso.cartao, &somaCartao)) {
        std::memset(e.p, '0', 20 - kTamCartao);
        std::memcpy(e.p + 20 - kTamCartao, uso.cartao.data(), kTamCartao);
        e.p += 20;
        soma += somaCartao + (20 - kTamCartao) * '0';
    } else {
        qsizetype semBrancos = 0;
        for (char b : uso.cartao)
            semBrancos += b != ' ';
        for (qsizetype i = semBrancos; i < 20; ++i) {
            e.poe('0');
            soma += '0';
        }
        for (char b : uso.cartao) {
            if (b != ' ') {
                const char r = limpa(b, kRegistro);
                e.poe(r);
                soma += static_cast<unsigned char>(r);
            }
        }
    }
    std::memcpy(e.p, data.ymd, 8);
    e.p += 8;
    soma += data.somaYmd;
    const QByteArrayView h = uso.hora;
    if (h.size() == 8) {
        const char *s = h.data();
        const char hhmmss[6] = {s[0], s[1], s[3], s[4], s[6], s[7]};
        for (char b : hhmmss)
            soma += static_cast<unsigned char>(b);
        std::memcpy(e.p, hhmmss, 6);
        e.p += 6;
    } else {
        char *antes = e.p;
        e.poe(fieldAt(h, 1, 2));
        e.poe(fieldAt(h, 4, 2));
        e.poe(fieldAt(h, 7, 2));
        for (const char *q = antes; q < e.p; ++q)
            soma += static_cast<unsigned char>(*q);
    }
    for (char b : uso.tipo) {
        const char r = limpa(b, kRegistro);
        e.poe(r);
        soma += static_cast<unsigned char>(r);
    }
    e.poe(';');
    e.poeDecimal(soma);
    e.poe('#');
    e.poeHex(valorSufixo(data.ymdNumero, sequencia), 10);
    return e.p;
}

} // namespace

char *escreveLinhaAceita(char *destino, const PrefixoRegistro &prefixo, const UsoAceito &uso,
                         qint64 sequencia)
{
    const TextosData &data = textosData(uso.dataViagem);
    Escritor e{escreveRegistro(destino, prefixo, uso, sequencia, data)};
    e.poe('|');
    e.poe('|');
    std::memcpy(e.p, data.dmy, 10);
    e.p += 10;
    e.poe(prefixo.meio);
    // The card number as xx.xx.xxxxxxxx-x, from its characters 2 to 14.
    const QByteArrayView k = uso.cartao;
    quint64 somaCartao = 0;
    if (cartaoDigitos(k, &somaCartao)) {
        const char *s = k.data();
        char *p = e.p;
        std::memcpy(p, s + 1, 2);
        p[2] = '.';
        std::memcpy(p + 3, s + 3, 2);
        p[5] = '.';
        std::memcpy(p + 6, s + 5, 8);
        p[14] = '-';
        p[15] = s[13];
        e.p += 16;
    } else {
        e.poeLimpo(fieldAt(k, 2, 2), kCampo);
        e.poe('.');
        e.poeLimpo(fieldAt(k, 4, 2), kCampo);
        e.poe('.');
        e.poeLimpo(fieldAt(k, 6, 8), kCampo);
        e.poe('-');
        e.poeLimpo(fieldAt(k, 14, 1), kCampo);
    }
    e.poe('|');
    e.poeLimpo(uso.aplicacao, kCampo);
    e.poe('|');
    e.poe('\r');
    e.poe('\n');
    return e.p;
}

PrefixoRegistro preparaPrefixo(QByteArrayView cnpj, QByteArrayView cnpjFixo, QByteArrayView veiculo,
                               QByteArrayView linhaDetro)
{
    PrefixoRegistro p;
    p.inicio.resize(3 + cnpj.size() + cnpjFixo.size() + veiculo.size() + linhaDetro.size());
    Escritor e{p.inicio.data()};
    e.poe(QByteArrayView("PAS", 3));
    e.poeLimpo(cnpj, kRegistro);
    e.poeLimpo(cnpjFixo, kRegistro);
    e.poeLimpo(veiculo, kRegistro);
    e.poeLimpo(linhaDetro, kRegistro);
    p.soma = somaControleValor(p.inicio);
    // The vehicle code: what follows the first "J" of the vehicle field.
    const qsizetype j = veiculo.indexOf('J');
    const QByteArrayView codigo = j < 0 ? veiculo : veiculo.sliced(j + 1);
    p.meio.resize(1 + linhaDetro.size() + 1 + codigo.size() + 1);
    Escritor m{p.meio.data()};
    m.poe('|');
    m.poeLimpo(linhaDetro, kRegistro);
    m.poe('|');
    m.poeLimpo(codigo, kRegistro);
    m.poe('|');
    return p;
}

QByteArray sufixoRegistro(QDate dataViagem, qint64 sequencia)
{
    char buf[24];
    Escritor e{buf};
    e.poeHex(valorSufixo(textosData(dataViagem).ymdNumero, sequencia), 10);
    return QByteArray(buf, e.p - buf);
}

QByteArray limpaCampo(QByteArrayView valor)
{
    return limpo(valor, kCampo);
}

QByteArray limpaRegistro(QByteArrayView valor)
{
    return limpo(valor, kRegistro);
}

void montaRegistroPassageiro(QByteArray &out, const UsoAceito &uso, QByteArrayView cnpj,
                             QByteArrayView cnpjFixo, qint64 sequencia)
{
    const PrefixoRegistro prefixo = preparaPrefixo(cnpj, cnpjFixo, uso.veiculo, uso.linhaDetro);
    const qsizetype antes = out.size();
    out.resize(antes + prefixo.inicio.size() + tamanhoResto(uso));
    char *fim =
        escreveRegistro(out.data() + antes, prefixo, uso, sequencia, textosData(uso.dataViagem));
    out.resize(fim - out.constData());
}

void montaLinhaAceita(QByteArray &out, const PrefixoRegistro &prefixo, const UsoAceito &uso,
                      qint64 sequencia)
{
    const qsizetype antes = out.size();
    out.resize(antes + tamanhoLinhaAceita(prefixo, uso));
    char *fim = escreveLinhaAceita(out.data() + antes, prefixo, uso, sequencia);
    out.resize(fim - out.constData());
}

void montaLinhaAceita(QByteArray &out, const UsoAceito &uso, QByteArrayView cnpj,
                      QByteArrayView cnpjFixo, qint64 sequencia)
{
    montaLinhaAceita(out, preparaPrefixo(cnpj, cnpjFixo, uso.veiculo, uso.linhaDetro), uso,
                     sequencia);
}

qsizetype tamanhoLinhaRejeitada(QByteArrayView arquivo, QByteArrayView motivo)
{
    return arquivo.size() + 1 + 20 + 1 + motivo.size() + 2;
}

char *escreveLinhaRejeitada(char *destino, QByteArrayView arquivo, qint64 linha,
                            QByteArrayView motivo)
{
    Escritor e{destino};
    e.poeLimpo(arquivo, kCampo);
    e.poe('|');
    e.poeDecimal(quint64(std::max<qint64>(linha, 0)));
    e.poe('|');
    e.poeLimpo(motivo, kCampo);
    e.poe(QByteArrayView("\r\n", 2));
    return e.p;
}

void montaLinhaRejeitada(QByteArray &out, QByteArrayView arquivo, qint64 linha,
                         QByteArrayView motivo)
{
    const qsizetype antes = out.size();
    out.resize(antes + tamanhoLinhaRejeitada(arquivo, motivo));
    char *fim = escreveLinhaRejeitada(out.data() + antes, arquivo, linha, motivo);
    out.resize(fim - out.constData());
}
