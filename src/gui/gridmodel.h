#pragma once
#include "tablefile.h"

#include <QAbstractTableModel>
#include <QSet>

class QTableView;

// Shows a GridTable in a QTableView: the header row as the view's header,
// data rows 1.. as the model's rows 0.. . Read-only.
class GridTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridTableModel(GridTable *table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    void setCentredColumns(const QSet<int> &cols) { m_centred = cols; }
    // Call after the table was changed behind the model's back.
    void refresh();
    GridTable *table() const { return m_table; }

private:
    GridTable *m_table;
    QSet<int> m_centred;
};

// A grid as the system's windows use it: no editing, whole rows selected,
// header captions centred, the given column widths.
void configuraGrade(QTableView *view, GridTableModel *model, const QList<int> &widths);
