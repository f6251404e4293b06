#pragma once
// The three code registers (lines, vehicles, card applications): their
// files, columns and messages, and the rules of the register windows that
// need no widget: the lookup by code, the test of the Prodata and DETRO
// codes, the gratuity type an include needs, and the include, alter and
// delete on the window's table.
#include "result.h"
#include "tablefile.h"

#include <QList>
#include <QString>
#include <QStringList>

// Written with designated initializers; a member left out keeps its
// default, so the applications register names only what it has.
struct RegraCadastro {
    QString arquivo{};
    QStringList cabecalhos{};
    // Columns of the two codes that must be unique in the table; -1 in the
    // applications register, which has no such test.
    int colProdata = -1;
    int colDetro = -1;
    QString msgProdataVazio{};
    QString msgDetroVazio{};
    QString msgProdataRepetido{};
    QString msgDetroRepetido{};
    // Column of the gratuity type that an include must carry; -1 where the
    // register has none.
    int colTipo = -1;
    // How the file keeps its columns (the gratuity type as its digit).
    FormatoTabela formato{};

    bool testaCodigos() const { return colProdata >= 0 && colDetro >= 0; }
};

const RegraCadastro &regraLinhas();
const RegraCadastro &regraVeiculos();
const RegraCadastro &regraAplicacoes();

// A register window's table starts with this many rows, header included.
inline constexpr int kLinhasIniciaisCadastro = 25;

inline const QString kMensagemTipoAplicacao = QStringLiteral("Defina o Tipo de Aplicação");

// The first data row whose code cell equals cod exactly (no trimming, case
// counts), or 0.
int localizaCodigo(const GridTable &table, const QString &cod);

enum class FalhaCodigos { Nenhuma, ProdataVazio, DetroVazio, ProdataRepetido, DetroRepetido };

// The test before an include or an alter. The first failure decides: a
// blank Prodata code, a blank DETRO code, then the rows in grid order, in
// each row the Prodata code before the DETRO code; a row with the same code
// as cod is the record itself and never conflicts.
FalhaCodigos validaCodigos(const GridTable &table, const RegraCadastro &regra, const QString &cod,
                           const QString &pro, const QString &det);
QString mensagemFalha(const RegraCadastro &regra, FalhaCodigos falha);

// The test before an include in a register with a gratuity type: the
// record (all columns, code first) must carry one. An alter may store an
// empty type, so it is not tested there.
Status validaTipo(const RegraCadastro &regra, const QStringList &registro);

// Writes the record (all columns, code first) into the first row whose code
// cell is empty, growing the table by one row when there is none. Returns
// the row written.
int incluiRegistro(GridTable &table, const QStringList &registro);

// Overwrites every cell but the code of the first row holding cod. False
// when no row holds it.
bool alteraRegistro(GridTable &table, const QString &cod, const QStringList &registro);

// Removes the first row holding cod: the rows below move up one and the
// last row is emptied, so the row count stays. False when no row holds it.
bool excluiRegistro(GridTable &table, const QString &cod);

// The item of the gratuity list that a grid cell names by its first
// character ("0".."4", "9"), or -1 for none.
int indiceGratuidade(const QString &celula);
