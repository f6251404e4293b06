/*
 * Shows a GridTable read-only to Qt views: model row r reads the table's row r + 1, so a table of
 * n rows shows n − 1, and the column headers come from the table's captions. configuraGrade sets a
 * view up for the model, and refresh makes every attached view read it again.
 */
#include "gridmodel.h"

#include <QHeaderView>
#include <QTableView>

GridTableModel::GridTableModel(GridTable *table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table)
{
}

int GridTableModel::rowCount(const QModelIndex &parent) const
{
    // max keeps the count at 0 for a table with no rows.
    return parent.isValid() ? 0 : std::max(0, m_table->rowCount() - 1);
}

int GridTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table->columnCount();
}

QVariant GridTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return m_table->cell(index.row() + 1, index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::AlignVCenter |
            (m_centred.contains(index.column()) ? Qt::AlignHCenter : Qt::AlignLeft));
    return {};
}

QVariant GridTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        return m_table->captions().value(section);
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, o, role);
}

void GridTableModel::refresh()
{
    // A reset with nothing between its two calls: the table changes outside the model, and views
    // drop and reread everything.
    beginResetModel();
    endResetModel();
}

void configuraGrade(QTableView *view, GridTableModel *model, const QList<int> &widths)
{
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(20);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->horizontalHeader()->setHighlightSections(false);
    QFont bold = view->horizontalHeader()->font();
    bold.setBold(true);
    view->horizontalHeader()->setFont(bold);
    // Widths go by position; columns past the list keep the default width.
    for (int i = 0; i < widths.size(); ++i)
        view->setColumnWidth(i, widths[i]);
}
