#include "generation.h"

#include "appstate.h"
#include "bytes.h"
#include "cp1252.h"
#include "periodlock.h"
#include "prompt.h"

#include <QFile>

#include <array>
#include <cstring>
#include <future>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// code followed by blanks and cut to width
QByteArray codigoLargura(const QString &codigo, int largura)
{
    return toCp1252((codigo + QString(largura, QLatin1Char(' '))).left(largura));
}

QByteArray motivo(const QString &texto, QByteArrayView codigo)
{
    QByteArray out = toCp1252(texto);
    out.append(codigo);
    out.append('>');
    return out;
}

} // namespace

QByteArray motivoAplicacao(QByteArrayView codigo)
{
    return motivo(QStringLiteral("Aplicacao não encontrada <"), codigo);
}

QByteArray motivoLinha(QByteArrayView codigo)
{
    return motivo(QStringLiteral("Linha não encontrada <"), codigo);
}

QByteArray motivoVeiculo(QByteArrayView codigo)
{
    return motivo(QStringLiteral("Veículo não encontrado <"), codigo);
}

QStringList colunasResumo()
{
    return {QStringLiteral("COMUNICAÇÃO"), QStringLiteral("VIAGEM"), QStringLiteral("PAGANTES"),
            QStringLiteral("GRATUIDADES"), QStringLiteral("TOTAL")};
}

void ListasConsulta::defineAplicacoes(const GridTable &t)
{
    m_aplicacoes.clear();
    m_apps.clear();
    for (int r = 1; r < t.rowCount(); ++r) {
        if (!t.rowInUse(r))
            continue;
        QByteArray linha = codigoLargura(t.cell(r, 0), 5);
        linha.append(' ');
        linha.append(toCp1252(t.cell(r, 2)));
        Aplicacao a;
        a.numero = numeroInteiro(aparaBytes(fieldAt(linha, 1, 5)), &a.valor);
        a.tipo = fieldAt(linha, 7, 1).toByteArray();
        m_apps.push_back(a);
        m_aplicacoes.append(linha);
    }
}

void ListasConsulta::defineLista(const GridTable &t, int largura, qsizetype posChave,
                                 qsizetype largChave, QList<QByteArray> &lista,
                                 QHash<QByteArray, qsizetype> &indice)
{
    lista.clear();
    indice.clear();
    for (int r = 1; r < t.rowCount(); ++r) {
        if (!t.rowInUse(r))
            continue;
        QByteArray linha = codigoLargura(t.cell(r, 0), largura);
        linha.append(' ');
        linha.append(toCp1252(t.cell(r, 2)));
        linha.append(' ');
        linha.append(toCp1252(t.cell(r, 3)));
        const QByteArray chave = fieldAt(linha, posChave, largChave).toByteArray();
        if (!indice.contains(chave))
            indice.insert(chave, lista.size());
        lista.append(linha);
    }
}

void ListasConsulta::defineLinhas(const GridTable &t)
{
    defineLista(t, 5, 7, 5, m_linhas, m_indiceLinhas);
}

void ListasConsulta::defineVeiculos(const GridTable &t)
{
    defineLista(t, 8, 10, 10, m_veiculos, m_indiceVeiculos);
}

Status ListasConsulta::carregaRegistros(const AppState &state)
{
    // One scratch table, emptied before each load, so that a missing
    // register gives an empty list and never the previous register's rows.
    GridTable t(colunasResumo(), kLinhasResumo + 1);
    Status primeira;
    auto carrega = [&](const QString &nome) {
        t.reset(kLinhasResumo + 1);
        if (const auto carga = carregaTabela(t, nome, state); !carga && primeira)
            primeira = carga.status();
    };
    carrega(kArquivoAplicacoes);
    defineAplicacoes(t);
    carrega(kArquivoLinhas);
    defineLinhas(t);
    carrega(kArquivoVeiculos);
    defineVeiculos(t);
    return primeira;
}

const QByteArray &ListasConsulta::tipoAplicacaoRef(QByteArrayView codigo) const
{
    static const QByteArray naoEncontrada = QByteArrayLiteral("_");
    qint64 valor = 0;
    const bool numero = numeroInteiro(codigo, &valor);
    for (const Aplicacao &a : m_apps) {
        if (!a.numero || !numero)
            break;
        if (a.valor == valor)
            return a.tipo;
    }
    return naoEncontrada;
}

QByteArray ListasConsulta::tipoAplicacao(QByteArrayView codigo) const
{
    return tipoAplicacaoRef(codigo);
}

QByteArray ListasConsulta::linhaDetro(QByteArrayView codigo, QByteArray *falha) const
{
    QByteArray resultado;
    const auto it = m_indiceLinhas.constFind(codigo.toByteArray());
    if (it != m_indiceLinhas.constEnd())
        resultado = fieldAt(m_linhas[it.value()], 13, 9).toByteArray();
    if (falha)
        *falha = resultado.isEmpty() ? motivoLinha(codigo) : QByteArray();
    return resultado;
}

QByteArray ListasConsulta::veiculoDetro(QByteArrayView codigo, QByteArray *falha) const
{
    const auto it = m_indiceVeiculos.constFind(codigo.toByteArray());
    if (it != m_indiceVeiculos.constEnd()) {
        QByteArray campo("RJ");
        campo.append(aparaBytes(fieldAt(m_veiculos[it.value()], 21, 7)));
        if (falha)
            falha->clear();
        return completaZeros(QByteArrayView(campo), 10);
    }
    if (falha)
        *falha = motivoVeiculo(codigo);
    return {};
}

// Applies the card-use steps to what the reader delivers.
class GenerationRun::Sink : public LeitorSink
{
public:
    Sink(GenerationRun &run, DiariosGeracao &diarios, QByteArrayView cnpj, QByteArrayView cnpjFixo)
        : m_run(run), m_diarios(diarios), m_cnpj(cnpj), m_cnpjFixo(cnpjFixo)
    {
    }

    void comecaRun() { m_prefixo = preparaPrefixo(m_cnpj, m_cnpjFixo, {}, {}); }

    void comecaArquivo(const ArquivoEncontrado &arquivo, QDate coleta)
    {
        // A name that is not UTF-8 was read as cp1252, so this gives back
        // its own bytes.
        m_arquivo = toCp1252(arquivo.nome());
        m_coleta = coleta;
    }

    void viagem(const ItemViagem &item) override
    {
        m_linhaDetro = m_run.m_listas.linhaDetro(item.linha, &m_falhaLinha);
        m_veiculo = m_run.m_listas.veiculoDetro(item.veiculo, &m_falhaVeiculo);
        m_prefixo = preparaPrefixo(m_cnpj, m_cnpjFixo, m_veiculo, m_linhaDetro);
    }

    bool cardUse(const CardUse &uso) override
    {
        const QByteArray &tipo = tipoAplicacao(uso.aplicacao);
        if (tipo.size() == 1 && tipo[0] == '_')
            return rejeita(uso, motivoAplicacao(uso.aplicacao));
        if (!m_falhaLinha.isEmpty())
            return rejeita(uso, m_falhaLinha);
        if (!m_falhaVeiculo.isEmpty())
            return rejeita(uso, m_falhaVeiculo);
        if (uso.temSituacao) {
            m_situacao = uso.situacao;
            m_temSituacao = true;
        }
        if (!m_temSituacao || m_situacao != '0')
            return true;

        const int row = m_run.linhaResumo(m_coleta, uso.dataViagem);
        Contagem &c = m_run.m_contagens[size_t(row - 1)];
        c.mudou = true;
        if (tipo.size() == 1 && (tipo[0] == '0' || tipo[0] == '1')) {
            ++c.pagantes;
            c.temPagantes = true;
        } else {
            ++c.gratuidades;
            c.temGratuidades = true;
        }
        UsoAceito aceito;
        aceito.dataViagem = uso.dataViagem;
        aceito.hora = QByteArrayView(uso.hora.data(), 8);
        aceito.cartao = uso.cartao;
        aceito.aplicacao = uso.aplicacao;
        aceito.tipo = tipo;
        aceito.linhaDetro = m_linhaDetro;
        aceito.veiculo = m_veiculo;
        return anota(m_diarios.gravaAceito(m_prefixo, aceito));
    }

    // The journals' failure that ended the reading, if any.
    const Status &falha() const { return m_falha; }

private:
    // The application's type through a small cache by code: the codes
    // of a run are few, and the lists do not change during the run.
    const QByteArray &tipoAplicacao(QByteArrayView codigo)
    {
        if (codigo.size() != 4)
            return m_run.m_listas.tipoAplicacaoRef(codigo);
        quint32 chave;
        std::memcpy(&chave, codigo.data(), 4);
        TipoPorCodigo &t = m_tipos[(chave * 2654435761u) >> (32 - kBitsTipos)];
        if (!t.tipo || t.chave != chave) {
            t.chave = chave;
            t.tipo = &m_run.m_listas.tipoAplicacaoRef(codigo);
        }
        return *t.tipo;
    }

private:
    bool rejeita(const CardUse &uso, QByteArrayView motivo)
    {
        return anota(m_diarios.gravaRejeitado(m_arquivo, uso.linha, motivo));
    }

    bool anota(Status s)
    {
        if (s)
            return true;
        m_falha = std::move(s);
        return false;
    }

    GenerationRun &m_run;
    DiariosGeracao &m_diarios;
    QByteArrayView m_cnpj, m_cnpjFixo;
    QByteArray m_arquivo;
    QDate m_coleta;
    // trip state, carried from file to file
    QByteArray m_linhaDetro, m_veiculo, m_falhaLinha, m_falhaVeiculo;
    PrefixoRegistro m_prefixo;
    char m_situacao = 0;
    bool m_temSituacao = false;
    static constexpr int kBitsTipos = 6;
    struct TipoPorCodigo {
        quint32 chave = 0;
        const QByteArray *tipo = nullptr; // null: empty slot
    };
    std::array<TipoPorCodigo, 1 << kBitsTipos> m_tipos{};
    Status m_falha;
};

GenerationRun::GenerationRun(const AppState &state, Prompt &prompt)
    : m_state(state), m_prompt(prompt), m_resumo(colunasResumo(), kLinhasResumo + 1)
{
}

void GenerationRun::setPeriodo(QDate inicio, QDate fim)
{
    m_inicio = inicio;
    m_fim = fim;
}

void GenerationRun::setPastaOrigem(const QString &pasta)
{
    m_pasta = pasta;
}

int GenerationRun::linhaResumo(QDate coleta, QDate viagem)
{
    const quint64 chave = (quint64(coleta.toJulianDay()) << 32) ^ quint64(viagem.toJulianDay());
    if (chave == m_ultimoPar)
        return m_ultimaLinha;
    auto it = m_indicePar.constFind(chave);
    int row;
    if (it != m_indicePar.constEnd()) {
        row = it.value();
    } else {
        // Pairs take the rows in the order they first occur; the grid grows
        // by a row once its rows are all taken.
        row = int(m_pares.size()) + 1;
        m_pares.emplace_back(coleta, viagem);
        m_contagens.emplace_back();
        m_indicePar.insert(chave, row);
    }
    m_ultimoPar = chave;
    m_ultimaLinha = row;
    return row;
}

void GenerationRun::atualizaResumo(bool comTotal)
{
    // Only the rows counted since the last update: a tree of thousands of
    // files must not rewrite every row after each file.
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    for (size_t i = 0; i < m_pares.size(); ++i) {
        Contagem &c = m_contagens[i];
        if (!c.mudou && !comTotal)
            continue;
        c.mudou = false;
        const int row = int(i) + 1;
        if (row >= m_resumo.rowCount())
            m_resumo.setRowCount(row + 1);
        if (m_resumo.cell(row, 0).isEmpty()) {
            m_resumo.setCell(row, 0, m_pares[i].first.toString(fmt));
            m_resumo.setCell(row, 1, m_pares[i].second.toString(fmt));
        }
        m_resumo.setCell(row, 2, c.temPagantes ? QString::number(c.pagantes) : QString());
        m_resumo.setCell(row, 3, c.temGratuidades ? QString::number(c.gratuidades) : QString());
        if (comTotal)
            m_resumo.setCell(row, 4, QString::number(c.pagantes + c.gratuidades));
    }
}

namespace
{
// Files up to this size are read whole in the background while the file
// before them is converted; larger ones are read in blocks when their turn
// comes. Two such files at most are in memory at once.
constexpr qint64 kLeituraAntecipada = 8 << 20;

// The whole file, or nothing when it is larger than the limit or cannot be
// read: its turn then reads it the ordinary way, with the ordinary messages
// at the ordinary moment.
std::optional<QByteArray> leAntecipado(const QByteArray &caminho)
{
    QFile f;
    const int fd = ::open(caminho.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    if (!f.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    if (f.size() > kLeituraAntecipada)
        return std::nullopt;
    QByteArray dados = f.readAll();
    if (f.error() != QFileDevice::NoError || !f.atEnd())
        return std::nullopt;
    return dados;
}
} // namespace

ResultadoGeracao GenerationRun::executa()
{
    // The progress callback lets a window process its events: a second
    // click must not start a run inside the running one.
    if (m_emAndamento) {
        ResultadoGeracao recusada;
        recusada.fim = FimGeracao::Recusada;
        recusada.resumo = m_resumo;
        return recusada;
    }
    m_emAndamento = true;
    // A stop asked for before the run got here (from another thread, just
    // after starting it) ends it at its first check; the request is
    // cleared when the run ends, so that the next one starts afresh.
    struct Fim {
        bool &flag;
        std::atomic<bool> &parada;
        ~Fim()
        {
            flag = false;
            parada = false;
        }
    } fimDoRun{m_emAndamento, m_parada};
    m_resumo.reset(kLinhasResumo + 1);
    m_contagens.clear();
    m_pares.clear();
    m_indicePar.clear();
    m_ultimoPar = ~quint64(0);
    m_ultimaLinha = -1;

    ResultadoGeracao res;
    auto termina = [&](FimGeracao fim) {
        res.fim = fim;
        atualizaResumo(fim == FimGeracao::Sucesso);
        res.resumo = m_resumo;
        return res;
    };

    // One writer per period: another run or a send of this period, in this
    // program or another, is refused before anything changes.
    const ParDiarios par = ParDiarios::doPeriodo(m_state, m_inicio, m_fim);
    PeriodLock trava(par, textoPeriodo(m_inicio, m_fim));
    if (Status s = trava.tenta(); !s) {
        res.erro = s.error();
        return termina(trava.ocupado() ? FimGeracao::PeriodoEmUso : FimGeracao::FalhaDiario);
    }
    // A replacement that an earlier run left half-way is finished first, so
    // that this run starts from one pair.
    if (Status s = concluiTroca(par); !s) {
        res.erro = s.error();
        return termina(FimGeracao::FalhaDiario);
    }

    // A register that cannot be read is said at once; the run goes on with
    // its list empty, as for a missing one.
    if (Status s = m_listas.carregaRegistros(m_state); !s)
        m_prompt.ioError(s.error());

    DiariosGeracao diarios;
    if (Status s = diarios.abre(par); !s) {
        res.erro = s.error();
        return termina(FimGeracao::FalhaDiario);
    }

    m_dirs.clear();
    // A garage folder that cannot be listed is said at once and the run goes
    // on, as for a file that cannot be opened. A start folder that cannot be
    // listed ends the run: a run that read nothing must not replace the
    // period's journals with empty ones.
    const Status busca = procuraArquivos(padraoBusca(m_pasta), m_dirs,
                                         [this](const QString &msg) { m_prompt.information(msg); });
    if (!busca) {
        diarios.descarta();
        res.erro = busca.error();
        return termina(FimGeracao::FalhaOrigem);
    }
    res.arquivos = int(m_dirs.size());

    const QByteArray cnpj = toCp1252(m_state.parametro(QStringLiteral("CNPJ")));
    const QByteArray cnpjFixo = m_state.config().cnpjFixo;
    Sink sink(*this, diarios, cnpj, cnpjFixo);
    sink.comecaRun();
    TicketingReader leitor(&m_prompt);
    leitor.setPedidoParada(&m_parada);
    if (m_progressoLeitura)
        leitor.setProgressoBloco([this](qint64 lidos, qint64 tamanho) {
            atualizaResumo(false);
            m_progressoLeitura(lidos, tamanho);
        });

    auto doPeriodo = [this](int i) {
        const QDate coleta = dataColeta(m_dirs[i].texto);
        return coleta.isValid() && coleta >= m_inicio && coleta <= m_fim;
    };
    auto proximoDoPeriodo = [&](int depois) {
        int j = depois + 1;
        while (j < m_dirs.size() && !doPeriodo(j))
            ++j;
        return j;
    };
    // The next file of the period is read in the background while this one
    // is converted; every message and every step still happens here, in
    // file order.
    int antecipado = proximoDoPeriodo(-1);
    std::future<std::optional<QByteArray>> leitura;
    if (antecipado < m_dirs.size())
        leitura = std::async(std::launch::async, leAntecipado, m_dirs[antecipado].caminho);

    for (int i = 0; i < m_dirs.size(); ++i) {
        const ArquivoEncontrado &arquivo = m_dirs[i];
        if (m_progresso)
            m_progresso(i, int(m_dirs.size()), arquivo.texto);
        if (m_parada) {
            diarios.descarta();
            return termina(FimGeracao::Interrompida);
        }
        if (!doPeriodo(i))
            continue;
        std::optional<QByteArray> dados;
        if (antecipado == i && leitura.valid())
            dados = leitura.get();
        antecipado = proximoDoPeriodo(i);
        if (antecipado < m_dirs.size())
            leitura = std::async(std::launch::async, leAntecipado, m_dirs[antecipado].caminho);
        ++res.arquivosLidos;
        sink.comecaArquivo(arquivo, dataColeta(arquivo.texto));
        const Result<TicketingReader::Resultado> r =
            dados ? leitor.leBytes(*dados, sink) : leitor.leArquivo(arquivo, sink);
        res.aceitos = diarios.aceitos();
        res.rejeitados = diarios.rejeitados();
        if (!r || *r == TicketingReader::Resultado::ErroFatal) {
            // The journals keep the whole lines written before the error.
            if (Status s = diarios.confirma(); !s) {
                res.erro = s.error();
                return termina(FimGeracao::FalhaDiario);
            }
            res.erro = r.error();
            return termina(r ? FimGeracao::ErroFatal : FimGeracao::FalhaLeitura);
        }
        switch (*r) {
        case TicketingReader::Resultado::Lido:
        case TicketingReader::Resultado::FalhaAbrir:
        case TicketingReader::Resultado::ErroFatal:
            atualizaResumo(false);
            continue;
        case TicketingReader::Resultado::Parado:
            diarios.descarta();
            if (!sink.falha()) {
                res.erro = sink.falha().error();
                return termina(FimGeracao::FalhaDiario);
            }
            return termina(FimGeracao::Interrompida);
        }
    }

    // A stop that came after the last file still keeps the earlier journals.
    if (m_parada) {
        diarios.descarta();
        return termina(FimGeracao::Interrompida);
    }
    if (Status s = diarios.confirma(); !s) {
        res.erro = s.error();
        return termina(FimGeracao::FalhaDiario);
    }
    return termina(FimGeracao::Sucesso);
}
