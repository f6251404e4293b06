#pragma once
// The generation run: the card uses of a period's ticketing files become
// the period's accepted and rejected journals, with a per-day summary.
// The run is a plain synchronous job on the caller's thread; a window
// drives it through the progress callback (where it processes its pending
// events) and the stop request.
#include "journals.h"
#include "tablefile.h"
#include "ticketing.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

class AppState;
class Prompt;

// The three lookup lists, one line per register row in the register's
// loaded order (sorted by code): the conversions read fixed positions of
// these lines, so that a register value of an unexpected width behaves the
// same in every front.
class ListasConsulta
{
public:
    // Rebuilds the lists from the registers on disk: applications, lines,
    // vehicles; a missing register leaves its list empty, and so does one
    // that cannot be read, whose failure is returned after all three are
    // loaded.
    Status carregaRegistros(const AppState &state);

    // From register tables as carregaTabela loads them.
    void defineAplicacoes(const GridTable &t);
    void defineLinhas(const GridTable &t);
    void defineVeiculos(const GridTable &t);

    const QList<QByteArray> &aplicacoes() const { return m_aplicacoes; }
    const QList<QByteArray> &linhas() const { return m_linhas; }
    const QList<QByteArray> &veiculos() const { return m_veiculos; }

    // The type character of an application code ("" when the register row
    // has no type), or "_" when it is not found. Codes compare as whole
    // numbers; a code that is not one ends the search.
    QByteArray tipoAplicacao(QByteArrayView codigo) const;
    // The same, without a copy: valid while the lists are unchanged.
    const QByteArray &tipoAplicacaoRef(QByteArrayView codigo) const;
    // The DETRO line code of a ticketing line code; empty, with falha set to
    // the reason text, when none is found.
    QByteArray linhaDetro(QByteArrayView codigo, QByteArray *falha) const;
    // The 10-character vehicle field of a ticketing vehicle code; empty,
    // with falha set, when none is found.
    QByteArray veiculoDetro(QByteArrayView codigo, QByteArray *falha) const;

private:
    struct Aplicacao {
        bool numero;
        qint64 valor;
        QByteArray tipo;
    };
    QList<QByteArray> m_aplicacoes, m_linhas, m_veiculos;
    std::vector<Aplicacao> m_apps;
    // Lines and vehicles share their layout: the code blank-filled to
    // largura, then columns 2 and 3; the key is the slice compared on lookup.
    static void defineLista(const GridTable &t, int largura, qsizetype posChave,
                            qsizetype largChave, QList<QByteArray> &lista,
                            QHash<QByteArray, qsizetype> &indice);
    // The compared slice of each lookup line to the first line that holds
    // it: the same first match as a walk down the list, once per trip
    // instead of once per line.
    QHash<QByteArray, qsizetype> m_indiceLinhas, m_indiceVeiculos;
};

// Reason texts of the rejected journal, in cp1252.
QByteArray motivoAplicacao(QByteArrayView codigo);
QByteArray motivoLinha(QByteArrayView codigo);
QByteArray motivoVeiculo(QByteArrayView codigo);

enum class FimGeracao {
    Sucesso,
    ErroFatal,    // "Erro Fatal: Registro 002 => Data": journals keep what was written
    FalhaDiario,  // a journal could not be created or written: earlier journals untouched
    FalhaLeitura, // the system failed in the middle of a ticketing file
    FalhaOrigem,  // the start folder cannot be listed: earlier journals untouched
    PeriodoEmUso, // another run or send is writing the period: nothing done
    Interrompida, // stopped on request: earlier journals untouched
    Recusada,     // executa called again while this run is going: nothing done
};

struct ResultadoGeracao {
    FimGeracao fim = FimGeracao::Sucesso;
    GridTable resumo;      // the summary grid
    int arquivos = 0;      // ticketing files found
    int arquivosLidos = 0; // of them, dated inside the period and read
    qint64 aceitos = 0;
    qint64 rejeitados = 0;
    // What went wrong, for FalhaDiario, FalhaLeitura, FalhaOrigem and
    // PeriodoEmUso: the file or folder and the system's reason.
    QString erro;
};

inline const QString kMsgSucesso = QStringLiteral("Processo realizado com sucesso.");
inline const QString kMsgPeriodoGerado = QStringLiteral("Período já foi gerado !");
inline const QString kPerguntaReprocessar =
    QStringLiteral("Período já foi gerado !\r\nDeseja reprocessar esse período ?");

// The summary grid's captions and starting data rows.
QStringList colunasResumo();
constexpr int kLinhasResumo = 11;

class GenerationRun
{
public:
    // Called once per found file before it is handled: index from 0.
    using Progresso = std::function<void(int indice, int total, const QString &caminho)>;
    // Called inside a file read from disk in blocks, after each block: the
    // bytes of the file read so far and its size. The summary is brought up
    // to date just before.
    using ProgressoLeitura = std::function<void(qint64 lidos, qint64 tamanho)>;

    GenerationRun(const AppState &state, Prompt &prompt);

    void setPeriodo(QDate inicio, QDate fim);
    void setPastaOrigem(const QString &pasta);
    void setProgresso(Progresso p) { m_progresso = std::move(p); }
    void setProgressoLeitura(ProgressoLeitura p) { m_progressoLeitura = std::move(p); }

    // Asks a running run to stop; checked before each file and now and then
    // inside a long one. Safe to call from the progress callback and from
    // another thread, also just before executa starts there.
    void pedeParada() { m_parada = true; }

    // Runs the whole generation. The reprocess question belongs to the
    // front (see periodoGerado). Messages go through the prompt as they
    // occur; the success message and the failures in the result are left to
    // the front, which shows them after the summary. The period's lock is
    // held for the whole run.
    ResultadoGeracao executa();
    bool emAndamento() const { return m_emAndamento; }

    // The summary as it stands (updated after each file, and after each
    // block while a reading progress is set), and the files found by the
    // last scan. Read them on the run's thread (in the callbacks) while the
    // run goes.
    const GridTable &resumo() const { return m_resumo; }
    const QList<ArquivoEncontrado> &dirs() const { return m_dirs; }
    const ListasConsulta &listas() const { return m_listas; }

private:
    class Sink;
    friend class Sink;

    struct Contagem {
        qint64 pagantes = 0, gratuidades = 0;
        bool temPagantes = false, temGratuidades = false;
        bool mudou = false; // counted since the grid was last updated
    };
    int linhaResumo(QDate coleta, QDate viagem);
    void atualizaResumo(bool comTotal);

    const AppState &m_state;
    Prompt &m_prompt;
    QDate m_inicio, m_fim;
    QString m_pasta;
    Progresso m_progresso;
    ProgressoLeitura m_progressoLeitura;
    std::atomic<bool> m_parada = false;
    bool m_emAndamento = false;

    ListasConsulta m_listas;
    QList<ArquivoEncontrado> m_dirs;
    GridTable m_resumo;
    std::vector<Contagem> m_contagens; // by summary row - 1
    std::vector<std::pair<QDate, QDate>> m_pares;
    QHash<quint64, int> m_indicePar;
    quint64 m_ultimoPar = ~quint64(0);
    int m_ultimaLinha = -1;
};
