#include "journals.h"

#include "appstate.h"
#include "fileio.h"

#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

#include <array>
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

// 0: keep; otherwise the replacement.
using Tabela = std::array<char, 256>;

constexpr Tabela tabelaCampo()
{
    Tabela t{};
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
        for (char c : v) {
            const char r = t[static_cast<unsigned char>(c)];
            *p++ = r ? r : c;
        }
    }
    void poeDecimal(quint64 v)
    {
        char buf[20];
        int n = 0;
        do {
            buf[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        while (n > 0)
            *p++ = buf[--n];
    }
    void poeHex(quint64 v, int minimo)
    {
        char buf[16];
        int n = 0;
        do {
            buf[n++] = "0123456789ABCDEF"[v & 0xF];
            v >>= 4;
        } while (v);
        for (int i = n; i < minimo; ++i)
            *p++ = '0';
        while (n > 0)
            *p++ = buf[--n];
    }
};

// The texts of a trip date, worked out once per date rather than per record.
struct TextosData {
    qint64 juliano = std::numeric_limits<qint64>::min();
    quint64 ymdNumero = 0;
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

// A 1-based slice that may run past the end.
QByteArrayView pedaco(QByteArrayView v, qsizetype pos, qsizetype width)
{
    const qsizetype b = pos - 1;
    if (b >= v.size())
        return {};
    return v.sliced(b, std::min(width, v.size() - b));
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

char *escreveRegistro(char *destino, const PrefixoRegistro &prefixo, const UsoAceito &uso,
                      qint64 sequencia, const TextosData &data)
{
    Escritor e{destino};
    e.poe(prefixo.inicio);
    char *resto = e.p;
    // The card zero-filled to 20 (completaZeros): blanks out, zeros in front.
    qsizetype semBrancos = 0;
    for (char c : uso.cartao)
        semBrancos += c != ' ';
    for (qsizetype i = semBrancos; i < 20; ++i)
        e.poe('0');
    for (char c : uso.cartao) {
        if (c != ' ') {
            const char r = kRegistro[static_cast<unsigned char>(c)];
            e.poe(r ? r : c);
        }
    }
    e.poe(QByteArrayView(data.ymd, 8));
    const QByteArrayView h = uso.hora;
    e.poe(pedaco(h, 1, 2));
    e.poe(pedaco(h, 4, 2));
    e.poe(pedaco(h, 7, 2));
    e.poeLimpo(uso.tipo, kRegistro);
    // somaControle of the record so far: it starts with "PAS" and its only
    // ";" is the one that follows, since every value had ";" replaced, so
    // neither the trim nor the stop at ";" changes the plain sum.
    quint64 soma = prefixo.soma;
    for (const char *q = resto; q < e.p; ++q)
        soma += static_cast<unsigned char>(*q);
    e.poe(';');
    e.poeDecimal(soma);
    e.poe('#');
    e.poeHex(valorSufixo(data.ymdNumero, sequencia), 10);
    return e.p;
}

} // namespace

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
    const TextosData &data = textosData(uso.dataViagem);
    const qsizetype antes = out.size();
    out.resize(antes + prefixo.inicio.size() + tamanhoResto(uso) + 2 + 10 + prefixo.meio.size() +
               uso.cartao.size() + 3 + 1 + uso.aplicacao.size() + 3);
    Escritor e{escreveRegistro(out.data() + antes, prefixo, uso, sequencia, data)};
    e.poe(QByteArrayView("||", 2));
    e.poe(QByteArrayView(data.dmy, 10));
    e.poe(prefixo.meio);
    // The card number as xx.xx.xxxxxxxx-x, from its characters 2 to 14.
    e.poeLimpo(pedaco(uso.cartao, 2, 2), kCampo);
    e.poe('.');
    e.poeLimpo(pedaco(uso.cartao, 4, 2), kCampo);
    e.poe('.');
    e.poeLimpo(pedaco(uso.cartao, 6, 8), kCampo);
    e.poe('-');
    e.poeLimpo(pedaco(uso.cartao, 14, 1), kCampo);
    e.poe('|');
    e.poeLimpo(uso.aplicacao, kCampo);
    e.poe(QByteArrayView("|\r\n", 3));
    out.resize(e.p - out.constData());
}

void montaLinhaAceita(QByteArray &out, const UsoAceito &uso, QByteArrayView cnpj,
                      QByteArrayView cnpjFixo, qint64 sequencia)
{
    montaLinhaAceita(out, preparaPrefixo(cnpj, cnpjFixo, uso.veiculo, uso.linhaDetro), uso,
                     sequencia);
}

void montaLinhaRejeitada(QByteArray &out, QByteArrayView arquivo, qint64 linha,
                         QByteArrayView motivo)
{
    const qsizetype antes = out.size();
    out.resize(antes + arquivo.size() + 1 + 20 + 1 + motivo.size() + 2);
    Escritor e{out.data() + antes};
    e.poeLimpo(arquivo, kCampo);
    e.poe('|');
    e.poeDecimal(quint64(std::max<qint64>(linha, 0)));
    e.poe('|');
    e.poeLimpo(motivo, kCampo);
    e.poe(QByteArrayView("\r\n", 2));
    out.resize(e.p - out.constData());
}

QString nomeDiarioAceitos(QDate inicio, QDate fim)
{
    return QStringLiteral("TVL_ACEITOS_") + inicio.toString(QStringLiteral("yyyyMMdd")) +
           QLatin1Char('_') + fim.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".CRV");
}

QString nomeDiarioRejeitados(QDate inicio, QDate fim)
{
    return QStringLiteral("TVL_REJEITADOS_") + inicio.toString(QStringLiteral("yyyyMMdd")) +
           QLatin1Char('_') + fim.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".CRV");
}

bool existeDiarioAceitos(const AppState &state, QDate inicio, QDate fim)
{
    return QFileInfo::exists(state.caminhoTabela(nomeDiarioAceitos(inicio, fim)));
}

bool existeDiarioRejeitados(const AppState &state, QDate inicio, QDate fim)
{
    return QFileInfo::exists(state.caminhoTabela(nomeDiarioRejeitados(inicio, fim)));
}

bool periodoGerado(const AppState &state, QDate inicio, QDate fim)
{
    return existeDiarioAceitos(state, inicio, fim) || existeDiarioRejeitados(state, inicio, fim);
}

namespace
{
constexpr qsizetype kBloco = 1 << 20;
}

DiariosGeracao::DiariosGeracao() = default;

DiariosGeracao::~DiariosGeracao()
{
    descarta();
}

bool DiariosGeracao::abreSaida(Saida &s, const QString &caminho)
{
    s.caminho = caminho;
    s.arquivo = std::make_unique<QSaveFile>(caminho);
    s.arquivo->setDirectWriteFallback(false);
    if (!s.arquivo->open(QIODevice::WriteOnly)) {
        m_erro = fileio::mensagemErroGravacao(caminho, s.arquivo->errorString());
        return false;
    }
    s.gravados = 0;
    s.buffer.reserve(kBloco + 4096);
    s.buffer.resize(0);
    return true;
}

bool DiariosGeracao::abre(const QString &caminhoAceitos, const QString &caminhoRejeitados)
{
    descarta();
    m_sequencia = 1;
    m_rejeitados = 0;
    m_erro.clear();
    if (!abreSaida(m_aceitos, caminhoAceitos) || !abreSaida(m_rejeitados_, caminhoRejeitados)) {
        descarta();
        return false;
    }
    return true;
}

bool DiariosGeracao::esvazia(Saida &s)
{
    if (s.buffer.isEmpty())
        return true;
    if (!fileio::writeBlock(*s.arquivo, s.buffer)) {
        m_erro = fileio::mensagemErroGravacao(s.caminho, s.arquivo->errorString());
        return false;
    }
#ifdef Q_OS_LINUX
    // Start writing this block to disk now, without waiting for it: the
    // commit's sync then finds little left to do instead of the whole
    // journal. Only the block's own range, so the cost stays per block.
    if (s.arquivo->flush())
        ::sync_file_range(s.arquivo->handle(), s.gravados, s.buffer.size(), SYNC_FILE_RANGE_WRITE);
#endif
    s.gravados += s.buffer.size();
    s.buffer.resize(0);
    return true;
}

bool DiariosGeracao::talvezEsvazie(Saida &s)
{
    return s.buffer.size() < kBloco || esvazia(s);
}

bool DiariosGeracao::gravaAceito(const UsoAceito &uso, QByteArrayView cnpj, QByteArrayView cnpjFixo)
{
    return gravaAceito(preparaPrefixo(cnpj, cnpjFixo, uso.veiculo, uso.linhaDetro), uso);
}

bool DiariosGeracao::gravaAceito(const PrefixoRegistro &prefixo, const UsoAceito &uso)
{
    if (!m_aceitos.arquivo)
        return false;
    montaLinhaAceita(m_aceitos.buffer, prefixo, uso, m_sequencia);
    ++m_sequencia;
    return talvezEsvazie(m_aceitos);
}

bool DiariosGeracao::gravaRejeitado(QByteArrayView arquivo, qint64 linha, QByteArrayView motivo)
{
    if (!m_rejeitados_.arquivo)
        return false;
    montaLinhaRejeitada(m_rejeitados_.buffer, arquivo, linha, motivo);
    ++m_rejeitados;
    return talvezEsvazie(m_rejeitados_);
}

bool DiariosGeracao::confirma()
{
    if (!m_aceitos.arquivo || !m_rejeitados_.arquivo)
        return false;
    if (!esvazia(m_aceitos) || !esvazia(m_rejeitados_)) {
        descarta();
        return false;
    }
    for (Saida *s : {&m_aceitos, &m_rejeitados_}) {
        if (!s->arquivo->commit()) {
            m_erro = fileio::mensagemErroGravacao(s->caminho, s->arquivo->errorString());
            descarta();
            return false;
        }
        s->arquivo.reset();
    }
    return true;
}

void DiariosGeracao::descarta()
{
    for (Saida *s : {&m_aceitos, &m_rejeitados_}) {
        if (s->arquivo) {
            s->arquivo->cancelWriting();
            s->arquivo.reset();
        }
        s->buffer = QByteArray();
    }
}
