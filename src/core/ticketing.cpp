/*
 * Finds ticketing files by walking a folder tree with POSIX calls, and reads them as raw bytes.
 * procuraArquivos splits the pattern into folder and mask; procura lists each folder through
 * listaPasta, sorts what it found and recurses depth first, collecting byte paths with their
 * display text. TicketingReader feeds a file to its SeparadorLinhas, in 1 MiB blocks or given
 * pieces, and the separator calls trataLinha for each line. trataLinha checks the header, hands
 * trip records to the sink and passes card uses to trataUso, which parses fixed fields into a
 * CardUse.
 */
#include "ticketing.h"

#include "bytes.h"
#include "cp1252.h"
#include "fileio.h"
#include "prompt.h"

#include <QFile>
#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <vector>

// The overflow test runs before multiplying, refusing any value whose next digit could pass the
// qint64 maximum. Example: "  -42" skips two blanks, takes the sign and gives -42, while "+", ""
// or "12 " give false and leave value untouched.
bool numeroInteiro(QByteArrayView s, qint64 *value)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    bool negativo = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negativo = s[i] == '-';
        ++i;
    }
    if (i >= n)
        return false;
    qint64 acc = 0;
    for (; i < n; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return false;
        if (acc > (std::numeric_limits<qint64>::max() - 9) / 10)
            return false;
        acc = acc * 10 + (c - '0');
    }
    if (value)
        *value = negativo ? -acc : acc;
    return true;
}

namespace
{

constexpr qint64 kLimiteHoraCurta = 100 * 3600; // below this, "hh" has two digits

// v must be in 0..99 for two digits to come out.
void doisDigitos(char *out, qint64 v)
{
    out[0] = char('0' + v / 10);
    out[1] = char('0' + v % 10);
}

// s in [0, kLimiteHoraCurta): always eight characters.
void horaCurta(qint64 s, char *out)
{
    // Example: 3725 gives h 1, m 2 and sec 5, written as "01:02:05".
    const qint64 h = s / 3600;
    const qint64 m = (s - 3600 * h) / 60;
    const qint64 sec = s - 3600 * h - 60 * m;
    doisDigitos(out, h);
    out[2] = ':';
    doisDigitos(out + 3, m);
    out[5] = ':';
    doisDigitos(out + 6, sec);
}

// numeroInteiro with a short way for the usual field: five digits, no
// blank or sign.
inline bool numeroCampo(QByteArrayView campo, qint64 *valor)
{
    // Subtracting '0' in unsigned arithmetic turns any byte below '0' into a huge value, so the
    // single test v < 10 checks both bounds. Example: "00123" gives 123, while "  123" fails here
    // and falls through to numeroInteiro.
    if (campo.size() == 5) {
        const char *d = campo.data();
        unsigned v[5];
        bool digitos = true;
        for (int i = 0; i < 5; ++i) {
            v[i] = unsigned(static_cast<unsigned char>(d[i])) - '0';
            digitos &= v[i] < 10;
        }
        if (digitos) {
            *valor = qint64(v[0] * 10000 + v[1] * 1000 + v[2] * 100 + v[3] * 10 + v[4]);
            return true;
        }
    }
    return numeroInteiro(campo, valor);
}

bool leHora(QByteArrayView campo, qint64 *s)
{
    // Negative values are refused after parsing, so callers never get a time before midnight.
    return numeroCampo(campo, s) && *s >= 0;
}

QByteArrayView campo(QByteArrayView r, layout::Campo c)
{
    return fieldAt(r, c.pos, c.width);
}

// Short fixed comparisons, inline: they run several times per record.
template <qsizetype N> bool igual(QByteArrayView v, const char (&lit)[N])
{
    // N counts the literal's terminating null, hence N - 1.
    if (v.size() != N - 1)
        return false;
    for (qsizetype i = 0; i < N - 1; ++i)
        if (v[i] != lit[i])
            return false;
    return true;
}
template <qsizetype N> bool comeca(QByteArrayView v, const char (&lit)[N])
{
    return v.size() >= N - 1 && igual(v.first(N - 1), lit);
}

} // namespace

QByteArray segundosParaHora(QByteArrayView campo, bool *ok)
{
    qint64 s = 0;
    const bool valido = leHora(campo, &s);
    if (ok)
        *ok = valido;
    if (!valido)
        return QByteArrayLiteral("00:00:00");
    if (s < kLimiteHoraCurta) {
        QByteArray out(8, Qt::Uninitialized);
        horaCurta(s, out.data());
        return out;
    }
    // Only wider fields than the record's get here: the hours grow.
    QByteArray out = QByteArray::number(s / 3600);
    char tail[6];
    const qint64 resto = s % 3600;
    tail[0] = ':';
    doisDigitos(tail + 1, resto / 60);
    tail[3] = ':';
    doisDigitos(tail + 4, resto % 60);
    out.append(tail, 6);
    return out;
}

QDate dataColeta(const QString &caminho)
{
    // With no "/", corte is -1 and p is empty, which then fails the size test.
    const qsizetype corte = caminho.lastIndexOf(QLatin1Char('/'));
    const QStringView p = QStringView(caminho).first(corte + 1);
    // k: index (0-based) just past the chosen "_", or 0 when there is none.
    qsizetype k = p.indexOf(QLatin1Char('_')) + 1;
    // Example: for "a_b_c/x", k starts at 2 and becomes 4, and no third "_" ends the loop; the
    // six-character p then fails the size test.
    for (int i = 0; i < 5 && k > 0; ++i) {
        const qsizetype next = p.indexOf(QLatin1Char('_'), k);
        if (next < 0)
            break;
        k = next + 1;
    }
    if (p.size() < k + 8)
        return {};
    int v[8];
    for (int i = 0; i < 8; ++i) {
        const char16_t c = p[k + i].unicode();
        if (c < u'0' || c > u'9')
            return {};
        v[i] = c - u'0';
    }
    const int ano = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    const int mes = v[4] * 10 + v[5];
    const int dia = v[6] * 10 + v[7];
    const QDate d(ano, mes, dia);
    return d.isValid() ? d : QDate();
}

QString padraoBusca(const QString &pasta)
{
    if (pasta.endsWith(QLatin1Char('/')))
        return pasta + kMascaraBilhetagem;
    return pasta + QLatin1Char('/') + kMascaraBilhetagem;
}

bool casaMascara(const QString &name, const QString &mask)
{
    const QString u = name.toUpper();
    const QString m = mask.toUpper();
    // The size test keeps the text before the "*" from overlapping the text after it, so mask
    // "A*A" refuses "A". Example: "tg1.txt" becomes "TG1.TXT", which is 7 ≥ 6 long, starts with
    // "TG" and ends with ".TXT".
    const qsizetype star = m.indexOf(QLatin1Char('*'));
    if (star < 0)
        return u == m;
    const QStringView antes = QStringView(m).first(star);
    const QStringView depois = QStringView(m).sliced(star + 1);
    return u.size() >= antes.size() + depois.size() && u.startsWith(antes) && u.endsWith(depois);
}

QString textoDeNome(QByteArrayView nome)
{
    // Any byte that is not valid UTF-8 sends the whole name to cp1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(nome);
    if (!utf8.hasError())
        return texto;
    return fromCp1252(nome);
}

QString mensagemPastaIlegivel(const QString &pasta, const QString &sistema)
{
    return kMsgErroLendoPasta + pasta + QStringLiteral(" (") + sistema + QLatin1Char(')');
}

namespace
{
// One listed name in three forms: the sort key, the display text, and the raw bytes that build
// paths.
struct Entrada {
    QList<uint> chave; // upper-case name, by code point
    QString texto;
    QByteArray nome; // as the system gives it
};

enum class Tipo { Arquivo, Pasta, Outro, Desconhecido };

// A link mode comes out as Outro here; the DT_UNKNOWN case then resolves the link itself.
Tipo tipoDe(mode_t m)
{
    if (S_ISREG(m))
        return Tipo::Arquivo;
    if (S_ISDIR(m))
        return Tipo::Pasta;
    return Tipo::Outro;
}

// The entries of one folder, or the system's error number.
int listaPasta(const QByteArray &pasta, bool raiz, const QString &mascara,
               std::vector<Entrada> &arquivos, std::vector<Entrada> &pastas)
{
    // A subfolder is opened without following a link: links to folders are
    // passed over. The start folder is the user's choice and may be one.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (raiz ? 0 : O_NOFOLLOW);
    // An empty folder, from a pattern with no "/", means the current folder.
    const int fd = ::open(pasta.isEmpty() ? "." : pasta.constData(), flags);
    if (fd < 0)
        return errno;
    // On success the DIR takes over fd and closedir closes it; on failure fd must still be closed
    // here.
    DIR *d = ::fdopendir(fd);
    if (!d) {
        const int e = errno;
        ::close(fd);
        return e;
    }
    int erro = 0;
    for (;;) {
        // readdir returns null both at the end and on error, so errno is cleared first; a normal
        // end leaves erro at 0.
        errno = 0;
        const dirent *e = ::readdir(d);
        if (!e) {
            erro = errno;
            break;
        }
        const QByteArray nome(e->d_name);
        // Hidden names, "." and ".." among them.
        if (nome.startsWith('.'))
            continue;
        // The type stays Desconhecido only when d_type is DT_UNKNOWN and fstatat fails.
        Tipo tipo = Tipo::Desconhecido;
        struct stat st;
        switch (e->d_type) {
        case DT_REG:
            tipo = Tipo::Arquivo;
            break;
        case DT_DIR:
            tipo = Tipo::Pasta;
            break;
        case DT_LNK:
            // A link counts as what it names, but a folder behind a link is
            // never entered; a dangling link is nothing.
            tipo = ::fstatat(fd, nome.constData(), &st, 0) == 0 && S_ISREG(st.st_mode)
                       ? Tipo::Arquivo
                       : Tipo::Outro;
            break;
        case DT_UNKNOWN:
            // Some file systems report DT_UNKNOWN, so the entry is examined without following
            // links, and a link is then resolved as in the DT_LNK case.
            if (::fstatat(fd, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                tipo = tipoDe(st.st_mode);
                if (S_ISLNK(st.st_mode))
                    tipo = ::fstatat(fd, nome.constData(), &st, 0) == 0 && S_ISREG(st.st_mode)
                               ? Tipo::Arquivo
                               : Tipo::Outro;
            }
            break;
        default:
            tipo = Tipo::Outro;
        }
        if (tipo == Tipo::Outro)
            continue;
        const QString texto = textoDeNome(nome);
        const bool casa = casaMascara(texto, mascara);
        // A name the folder lets us see but not examine: a match is listed
        // as a file (its reading then says it cannot be opened), anything
        // else is tried as a folder.
        if (tipo == Tipo::Desconhecido)
            tipo = casa ? Tipo::Arquivo : Tipo::Pasta;
        // Folders are kept whatever their name; files that miss the mask are dropped.
        if (tipo == Tipo::Pasta)
            pastas.push_back({texto.toUpper().toUcs4(), texto, nome});
        else if (casa)
            arquivos.push_back({texto.toUpper().toUcs4(), texto, nome});
    }
    ::closedir(d);
    return erro;
}

void procura(const QByteArray &pasta, const QString &texto, bool raiz, const QString &mascara,
             QList<ArquivoEncontrado> &dirs,
             const std::function<void(const QString &)> &pastaIlegivel, int *erroRaiz)
{
    std::vector<Entrada> arquivos, pastas;
    const int erro = listaPasta(pasta, raiz, mascara, arquivos, pastas);
    if (erro != 0) {
        // Only the start folder's failure reaches the caller, through erroRaiz; deeper failures
        // are reported and the scan goes on.
        if (raiz) {
            *erroRaiz = erro;
            return;
        }
        // Not a folder after all (a name we could not examine): nothing to
        // say. Anything else is a folder whose files would go missing.
        if (erro == ENOTDIR || erro == ELOOP)
            return;
        if (pastaIlegivel)
            pastaIlegivel(mensagemPastaIlegivel(texto.chopped(1), fileio::systemText(erro)));
        // What was listed before a failure in the middle is still searched.
    }
    // Names equal in upper case are ordered by their own code points, so the result never depends
    // on readdir's order.
    auto ordem = [](const Entrada &a, const Entrada &b) {
        if (a.chave != b.chave)
            return a.chave < b.chave;
        return a.texto.toUcs4() < b.texto.toUcs4();
    };
    std::sort(arquivos.begin(), arquivos.end(), ordem);
    std::sort(pastas.begin(), pastas.end(), ordem);
    for (const Entrada &e : arquivos)
        dirs.append({pasta + e.nome, texto + e.texto});
    // The byte path and the display text grow by the same name and "/", so they stay in step at
    // every depth.
    for (const Entrada &e : pastas)
        procura(pasta + e.nome + '/', texto + e.texto + QLatin1Char('/'), false, mascara, dirs,
                pastaIlegivel, erroRaiz);
}
} // namespace

Status procuraArquivos(const QString &padrao, QList<ArquivoEncontrado> &dirs,
                       const std::function<void(const QString &)> &pastaIlegivel)
{
    // corte includes the last "/": "/dados/TG*.TXT" splits into "/dados/" and "TG*.TXT". With no
    // "/", the folder is empty and the whole pattern is the mask.
    const qsizetype corte = padrao.lastIndexOf(QLatin1Char('/')) + 1;
    const QString pasta = padrao.first(corte);
    const QString mascara = padrao.sliced(corte);
    int erroRaiz = 0;
    procura(QFile::encodeName(pasta), pasta, true, mascara, dirs, pastaIlegivel, &erroRaiz);
    if (erroRaiz != 0)
        return Status::failure(fileio::mensagemErroPasta(
            pasta.isEmpty() ? QStringLiteral(".") : pasta, fileio::systemText(erroRaiz)));
    return {};
}

void SeparadorLinhas::limpa()
{
    // Drops a line left pending by a previous file, so it cannot join the next file's first line.
    if (!m_parcial.isEmpty())
        m_parcial.resize(0);
    m_tamParcial = 0;
    m_ultimo = 0;
}

// prompt may be null; every message is then skipped.
TicketingReader::TicketingReader(Prompt *prompt) : m_prompt(prompt) {}

void TicketingReader::comecaArquivo()
{
    m_separador.limpa();
    m_numeroLinha = 0;
}

TicketingReader::Passo TicketingReader::trataLinha(const Linha &linha, LeitorSink &sink)
{
    ++m_numeroLinha;
    const QByteArrayView r = linha.prefixo;
    // A file whose first line is not a header ends at once, counted as read, with nothing sent to
    // the sink.
    if (m_numeroLinha == 1 && !comeca(r, layout::kTipoCabecalho))
        return Passo::FimArquivo;
    // The stop flag is read only when the low 16 bits of the count are zero, once every 65536
    // lines.
    if ((m_numeroLinha & 0xFFFF) == 0 && m_parada && *m_parada)
        return Passo::Parar;
    if (comeca(r, layout::kTipoViagem)) {
        sink.viagem({campo(r, layout::kVeiculo), campo(r, layout::kLinha)});
        return Passo::Segue;
    }
    if (comeca(r, layout::kTipoUso))
        return trataUso(r, linha.tamanho, sink);
    // Header lines and any other record type are passed over.
    return Passo::Segue;
}

TicketingReader::Passo TicketingReader::trataUso(QByteArrayView r, qint64 tamanho, LeitorSink &sink)
{
    qint64 dia = 0;
    // A day that is not a whole number ends the reading as fatal, unlike a bad time.
    if (!numeroCampo(campo(r, layout::kDia), &dia)) {
        if (m_prompt)
            m_prompt->information(kMsgErroFatalData);
        return Passo::Fatal;
    }
    CardUse uso;
    qint64 s = 0;
    if (leHora(campo(r, layout::kSegundos), &s)) {
        horaCurta(s, uso.hora.data()); // five digits at most: below 100 hours
    } else {
        if (m_prompt)
            m_prompt->information(kMsgErroHora);
        horaCurta(0, uso.hora.data());
    }
    // A card use whose time equals the previous one, even the last of the previous file, is
    // dropped before its date is worked out; an unreadable time counts as 00:00:00 here too.
    if (m_temHoraAnterior && uso.hora == m_horaAnterior)
        return Passo::Segue;
    m_horaAnterior = uso.hora;
    m_temHoraAnterior = true;

    // The date is recomputed only when the day differs from the cached one; day 1 is dataBase()
    // plus one day.
    if (!m_dataCache.isValid() || dia != m_diaCache) {
        m_diaCache = dia;
        m_dataCache = layout::dataBase().addDays(dia);
    }
    uso.dataViagem = m_dataCache;
    uso.linha = m_numeroLinha;
    const QByteArrayView aplicacao = campo(r, layout::kAplicacao);
    // For the pair 0100/001, the view points at the static literal instead of the line.
    uso.aplicacao = (igual(aplicacao, layout::kAplicacaoEspecial) &&
                     igual(campo(r, layout::kSubcodigo), layout::kSubcodigoEspecial))
                        ? QByteArrayView(layout::kAplicacaoTrocada)
                        : aplicacao;
    // pos is 1-based: a 184-byte line, ending excluded, gives 97, which is read as r[96]. The
    // bound check keeps the read inside the prefix.
    const int pos = posicaoSituacao(tamanho);
    if (pos > 0 && pos <= r.size()) {
        uso.situacao = r[pos - 1];
        uso.temSituacao = true;
    }
    // These views point into bytes the separator reuses once this line is handled, so the sink
    // must copy what it keeps.
    uso.cartao = campo(r, layout::kCartao);
    return sink.cardUse(uso) ? Passo::Segue : Passo::Parar;
}

TicketingReader::Resultado TicketingReader::resultadoDe(Passo fim)
{
    switch (fim) {
    case Passo::Fatal:
        return Resultado::ErroFatal;
    case Passo::Parar:
        return Resultado::Parado;
    // Segue and FimArquivo both count as a file read to its end.
    default:
        return Resultado::Lido;
    }
}

TicketingReader::Resultado TicketingReader::leBytes(QByteArrayView dados, LeitorSink &sink,
                                                    qsizetype pedaco)
{
    comecaArquivo();
    Passo fim = Passo::Segue;
    auto porLinha = [&](const Linha &l) {
        fim = trataLinha(l, sink);
        return fim == Passo::Segue;
    };
    // Zero or less means one piece, and the max with 1 keeps the step positive for empty data.
    // Example: 10 bytes in pieces of 4 go as 4, 4 and 2.
    if (pedaco <= 0)
        pedaco = std::max<qsizetype>(dados.size(), 1);
    bool segue = true;
    for (qsizetype at = 0; segue && at < dados.size(); at += pedaco)
        segue =
            m_separador.alimenta(dados.sliced(at, std::min(pedaco, dados.size() - at)), porLinha);
    // After an early stop, the pending line is not delivered.
    if (segue)
        m_separador.termina(porLinha);
    return resultadoDe(fim);
}

Result<TicketingReader::Resultado> TicketingReader::leArquivo(const QString &caminho,
                                                              LeitorSink &sink)
{
    return leArquivo(ArquivoEncontrado{QFile::encodeName(caminho), caminho}, sink);
}

Result<TicketingReader::Resultado> TicketingReader::leArquivo(const ArquivoEncontrado &arquivo,
                                                              LeitorSink &sink)
{
    comecaArquivo();
    // Opened by the name the system gave, which need not be UTF-8.
    QFile f;
    // The byte path goes to open(), and the fd is handed to QFile, which then closes it; if QFile
    // refuses it, the fd is closed here.
    const int fd = ::open(arquivo.caminho.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 ||
        !f.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        if (m_prompt)
            m_prompt->information(kMsgErroLendo + arquivo.texto);
        return Resultado::FalhaAbrir;
    }
    constexpr qsizetype kBloco = 1 << 20;
    // The buffer is kept across files and resized only the first time.
    if (m_buffer.size() != kBloco)
        m_buffer.resize(kBloco);
    Passo fim = Passo::Segue;
    auto porLinha = [&](const Linha &l) {
        fim = trataLinha(l, sink);
        return fim == Passo::Segue;
    };
    const qint64 tamanho = m_progressoBloco ? f.size() : 0;
    qint64 lidos = 0;
    for (;;) {
        const qint64 n = f.read(m_buffer.data(), kBloco);
        if (n < 0)
            return Result<Resultado>::failure(
                fileio::mensagemErroLeitura(arquivo.texto, f.errorString()));
        if (n == 0) {
            m_separador.termina(porLinha);
            break;
        }
        if (!m_separador.alimenta(QByteArrayView(m_buffer.constData(), n), porLinha))
            break;
        lidos += n;
        if (m_progressoBloco)
            m_progressoBloco(lidos, std::max(tamanho, lidos));
    }
    return resultadoDe(fim);
}
