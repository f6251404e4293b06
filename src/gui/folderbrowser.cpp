#include "folderbrowser.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

FolderBrowser::FolderBrowser(const QString &nomeArvore, QWidget *parent) : QWidget(parent)
{
    m_drive = new QComboBox(this);
    m_drive->setObjectName(QStringLiteral("drive"));
    QStringList raizes;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !raizes.contains(v.rootPath()))
            raizes.append(v.rootPath());
    raizes.sort();
    m_drive->addItems(raizes);

    m_modelo = new QFileSystemModel(this);
    m_modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_modelo->setRootPath(QString());

    m_arvore = new QTreeView(this);
    m_arvore->setObjectName(nomeArvore);
    m_arvore->setModel(m_modelo);
    m_arvore->header()->hide();
    for (int c = 1; c < m_modelo->columnCount(); ++c)
        m_arvore->hideColumn(c);
    connect(m_arvore, &QTreeView::doubleClicked, m_arvore, &QTreeView::expand);
    // Folders load in the background: keep the current one in view.
    connect(m_modelo, &QFileSystemModel::directoryLoaded, this, [this] {
        if (!m_desejada.isEmpty())
            mostra(m_desejada);
    });
    connect(m_arvore, &QTreeView::clicked, this, [this] { m_desejada.clear(); });
    connect(m_drive, &QComboBox::activated, this, &FolderBrowser::driveChange);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_drive);
    lay->addWidget(m_arvore, 1);
}

void FolderBrowser::driveChange(int index)
{
    m_desejada.clear();
    const QString raiz = m_drive->itemText(index);
    m_arvore->setRootIndex(m_modelo->index(raiz));
    m_arvore->setCurrentIndex(m_modelo->index(raiz));
}

QString FolderBrowser::pastaAtual() const
{
    const QModelIndex i = m_arvore->currentIndex();
    if (i.isValid())
        return m_modelo->filePath(i);
    return m_drive->currentText();
}

void FolderBrowser::setPastaAtual(const QString &path)
{
    const QString limpo = QDir::cleanPath(QDir(path).absolutePath());
    // The volume that holds the folder: the longest root that prefixes it.
    int melhor = -1;
    for (int i = 0; i < m_drive->count(); ++i) {
        const QString raiz = m_drive->itemText(i);
        if (limpo.startsWith(raiz) &&
            (melhor < 0 || raiz.size() > m_drive->itemText(melhor).size()))
            melhor = i;
    }
    if (melhor >= 0) {
        m_drive->setCurrentIndex(melhor);
        m_arvore->setRootIndex(m_modelo->index(m_drive->itemText(melhor)));
    }
    m_desejada = limpo;
    mostra(limpo);
}

void FolderBrowser::mostra(const QString &path)
{
    // Folders load in the background: open the way down to the folder as
    // each level arrives, so that the list shows where it is.
    const QModelIndex idx = m_modelo->index(path);
    for (QModelIndex p = idx.parent(); p.isValid(); p = p.parent())
        m_arvore->expand(p);
    m_arvore->setCurrentIndex(idx);
    // The tree lays out expanded levels later: scroll once it has.
    QTimer::singleShot(50, m_arvore, [this, idx = QPersistentModelIndex(idx)] {
        if (idx.isValid())
            m_arvore->scrollTo(idx, QAbstractItemView::PositionAtCenter);
    });
}

void FolderBrowser::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A list scrolls only once it is laid out on screen.
    const QString atual = m_desejada.isEmpty() ? pastaAtual() : m_desejada;
    QTimer::singleShot(0, this, [this, atual] { mostra(atual); });
}
