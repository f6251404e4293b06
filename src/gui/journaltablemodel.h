#pragma once
// Shows a loaded journal in a QTableView: one model row per row that the
// journal's filter shows, and blank rows up to the grid's first size.
#include "review.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>

#include <memory>

class JournalTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    JournalTableModel(JournalKind kind, const QStringList &captions, QObject *parent = nullptr);
    ~JournalTableModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    void setCentredColumns(const QSet<int> &cols) { m_centred = cols; }

    // Shows journal in place of the one shown, which is given back (a big
    // one is best freed away from the window's thread).
    std::unique_ptr<JournalModel> setDiario(std::unique_ptr<JournalModel> journal);
    // Shows an empty journal: the grid at its first size, every cell blank.
    std::unique_ptr<JournalModel> limpa();
    const JournalModel &diario() const { return *m_diario; }
    JournalModel &diario() { return *m_diario; }
    // Call after a row of the journal was changed in place (a reply).
    void linhaAlterada(int row);

    // Every cell of a grid row, as shown.
    QStringList celulas(int row) const;

private:
    std::unique_ptr<JournalModel> m_diario;
    QStringList m_captions;
    QSet<int> m_centred;
};
