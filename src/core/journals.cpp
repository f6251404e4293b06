#include "journals.h"

#include "appstate.h"
#include "fileio.h"

#include <QFileInfo>
#include <QSaveFile>

#include <array>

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

void anexaHex(QByteArray &out, quint64 v, int minimo)
{
    char buf[20];
    int n = 0;
    do {
        buf[n++] = "0123456789ABCDEF"[v & 0xF];
        v >>= 4;
    } while (v);
    for (int i = n; i < minimo; ++i)
        out.append('0');
    while (n > 0)
        out.append(buf[--n]);
}

quint64 valorSufixo(QDate data, qint64 sequencia)
{
    const quint64 ymd =
        quint64(data.year()) * 10000 + quint64(data.month()) * 100 + quint64(data.day());
    // The sequence takes at least four digits, more when it needs them.
    quint64 escala = 10000;
    while (quint64(sequencia) >= escala)
        escala *= 10;
    return ymd * escala + quint64(sequencia);
}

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

inline void anexaLimpo(QByteArray &out, QByteArrayView v, const Tabela &t)
{
    for (char c : v) {
        const char r = t[static_cast<unsigned char>(c)];
        out.append(r ? r : c);
    }
}

QByteArray limpo(QByteArrayView v, const Tabela &t)
{
    QByteArray out;
    out.reserve(v.size());
    anexaLimpo(out, v, t);
    return out;
}

void anexaYmd(QByteArray &out, QDate d)
{
    char b[8];
    int y = d.year();
    for (int i = 3; i >= 0; --i) {
        b[i] = char('0' + y % 10);
        y /= 10;
    }
    b[4] = char('0' + d.month() / 10);
    b[5] = char('0' + d.month() % 10);
    b[6] = char('0' + d.day() / 10);
    b[7] = char('0' + d.day() % 10);
    out.append(b, 8);
}

void anexaDmy(QByteArray &out, QDate d)
{
    char b[10];
    b[0] = char('0' + d.day() / 10);
    b[1] = char('0' + d.day() % 10);
    b[2] = '/';
    b[3] = char('0' + d.month() / 10);
    b[4] = char('0' + d.month() % 10);
    b[5] = '/';
    int y = d.year();
    for (int i = 9; i >= 6; --i) {
        b[i] = char('0' + y % 10);
        y /= 10;
    }
    out.append(b, 10);
}

// A 1-based slice that may run past the end.
QByteArrayView pedaco(QByteArrayView v, qsizetype pos, qsizetype width)
{
    const qsizetype b = pos - 1;
    if (b >= v.size())
        return {};
    return v.sliced(b, std::min(width, v.size() - b));
}

} // namespace

QByteArray sufixoRegistro(QDate dataViagem, qint64 sequencia)
{
    QByteArray out;
    anexaHex(out, valorSufixo(dataViagem, sequencia), 10);
    return out;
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
    const qsizetype inicio = out.size();
    out.append("PAS", 3);
    anexaLimpo(out, cnpj, kRegistro);
    anexaLimpo(out, cnpjFixo, kRegistro);
    anexaLimpo(out, uso.veiculo, kRegistro);
    anexaLimpo(out, uso.linhaDetro, kRegistro);
    // completaZeros to 20: blanks out, zeros in front.
    char cartao[32];
    qsizetype n = 0;
    for (char c : uso.cartao) {
        if (c == ' ')
            continue;
        const char r = kRegistro[static_cast<unsigned char>(c)];
        if (n < qsizetype(sizeof cartao))
            cartao[n++] = r ? r : c;
    }
    for (qsizetype i = n; i < 20; ++i)
        out.append('0');
    out.append(cartao, n);
    anexaYmd(out, uso.dataViagem);
    const QByteArrayView h = uso.hora;
    out.append(pedaco(h, 1, 2));
    out.append(pedaco(h, 4, 2));
    out.append(pedaco(h, 7, 2));
    anexaLimpo(out, uso.tipo, kRegistro);
    out.append(';');
    // The checksum covers the record so far, trimmed of blanks at its ends.
    QByteArrayView feito = QByteArrayView(out).sliced(inicio);
    while (!feito.isEmpty() && static_cast<unsigned char>(feito.front()) <= 0x20)
        feito = feito.sliced(1);
    while (!feito.isEmpty() && static_cast<unsigned char>(feito.back()) <= 0x20)
        feito.chop(1);
    out.append(QByteArray::number(somaControleValor(feito)));
    out.append('#');
    anexaHex(out, valorSufixo(uso.dataViagem, sequencia), 10);
}

void montaLinhaAceita(QByteArray &out, const UsoAceito &uso, QByteArrayView cnpj,
                      QByteArrayView cnpjFixo, qint64 sequencia)
{
    montaRegistroPassageiro(out, uso, cnpj, cnpjFixo, sequencia);
    out.append("||", 2);
    anexaDmy(out, uso.dataViagem);
    out.append('|');
    anexaLimpo(out, uso.linhaDetro, kRegistro);
    out.append('|');
    // The vehicle code: what follows the first "J" of the vehicle field.
    const qsizetype j = uso.veiculo.indexOf('J');
    anexaLimpo(out, j < 0 ? uso.veiculo : uso.veiculo.sliced(j + 1), kRegistro);
    out.append('|');
    // The card number as xx.xx.xxxxxxxx-x, from its characters 2 to 14.
    anexaLimpo(out, pedaco(uso.cartao, 2, 2), kCampo);
    out.append('.');
    anexaLimpo(out, pedaco(uso.cartao, 4, 2), kCampo);
    out.append('.');
    anexaLimpo(out, pedaco(uso.cartao, 6, 8), kCampo);
    out.append('-');
    anexaLimpo(out, pedaco(uso.cartao, 14, 1), kCampo);
    out.append('|');
    anexaLimpo(out, uso.aplicacao, kCampo);
    out.append("|\r\n", 3);
}

void montaLinhaRejeitada(QByteArray &out, QByteArrayView arquivo, qint64 linha,
                         QByteArrayView motivo)
{
    anexaLimpo(out, arquivo, kCampo);
    out.append('|');
    out.append(QByteArray::number(linha));
    out.append('|');
    anexaLimpo(out, motivo, kCampo);
    out.append("\r\n", 2);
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
    s.buffer.resize(0);
    return true;
}

bool DiariosGeracao::talvezEsvazie(Saida &s)
{
    return s.buffer.size() < kBloco || esvazia(s);
}

bool DiariosGeracao::gravaAceito(const UsoAceito &uso, QByteArrayView cnpj, QByteArrayView cnpjFixo)
{
    if (!m_aceitos.arquivo)
        return false;
    montaLinhaAceita(m_aceitos.buffer, uso, cnpj, cnpjFixo, m_sequencia);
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
