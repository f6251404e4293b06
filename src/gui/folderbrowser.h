#pragma once
// The machine's volumes in a drop-down list and, below it, the folders of
// the chosen volume: the folder picker and the generation window show the
// same widget.
#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QTreeView;

class FolderBrowser : public QWidget
{
    Q_OBJECT
public:
    // The list is named "drive"; the tree takes nomeArvore.
    explicit FolderBrowser(const QString &nomeArvore, QWidget *parent = nullptr);

    // The folder the tree shows as current (the volume's root when none).
    QString pastaAtual() const;
    // Chooses the volume that holds path and opens the tree down to it.
    void setPastaAtual(const QString &path);

    QComboBox *drive() const { return m_drive; }
    QTreeView *arvore() const { return m_arvore; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void driveChange(int index);
    void mostra(const QString &path);

    QComboBox *m_drive;
    QTreeView *m_arvore;
    QFileSystemModel *m_modelo;
    QString m_desejada; // the folder to bring into view while it loads
};
