/*
 * Adapts a JournalModel to a QTableView. The grid never shrinks below its first size, numbers its
 * rows from 1, and centres the chosen columns. The model owns the journal it shows. setDiario and
 * limpa swap in a new journal inside a model reset and hand the old one back to the caller.
 */
#include "journaltablemodel.h"

#include <climits>

JournalTableModel::JournalTableModel(JournalKind kind, const QStringList &captions, QObject *parent)
    : QAbstractTableModel(parent), m_diario(std::make_unique<JournalModel>(kind)),
      m_captions(captions)
{
}

JournalTableModel::~JournalTableModel() = default;

// Example: a journal of 3 rows still shows kLinhasIniciaisRevisao - 1 rows, and the rows past 3
// are blank. The clamp to INT_MAX is there because Qt counts rows in int while the journal counts
// them in qsizetype.
int JournalTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The grid never shows fewer rows than it starts with.
    const qsizetype linhas = std::max<qsizetype>(kLinhasIniciaisRevisao - 1, m_diario->rowCount());
    return int(std::min<qsizetype>(linhas, INT_MAX));
}

int JournalTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_captions.size());
}

QVariant JournalTableModel::data(const QModelIndex &index, int role) const
{
    // This rejects indexes that belong to another model, as well as invalid ones.
    if (!index.isValid() || index.model() != this)
        return {};
    if (role == Qt::DisplayRole)
        return m_diario->cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::AlignVCenter |
            (m_centred.contains(index.column()) ? Qt::AlignHCenter : Qt::AlignLeft));
    return {};
}

QVariant JournalTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        return m_captions.value(section);
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, o, role);
}

std::unique_ptr<JournalModel> JournalTableModel::setDiario(std::unique_ptr<JournalModel> journal)
{
    // The reset has to bracket the swap. Views then drop every index into the old journal before
    // it leaves the model.
    beginResetModel();
    std::swap(m_diario, journal);
    endResetModel();
    return journal;
}

std::unique_ptr<JournalModel> JournalTableModel::limpa()
{
    // The new journal is empty and of the same kind as the old one.
    return setDiario(std::make_unique<JournalModel>(m_diario->kind()));
}

void JournalTableModel::linhaAlterada(int row)
{
    // The check uses the grid's row count, which includes the blank padding rows.
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QStringList JournalTableModel::celulas(int row) const
{
    QStringList c;
    for (int col = 0; col < columnCount(); ++col)
        c.append(m_diario->cell(row, col));
    return c;
}
