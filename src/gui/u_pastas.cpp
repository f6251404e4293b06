#include "u_pastas.h"

#include "appstate.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

TT_pastas::TT_pastas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TT_pastas"));
    setWindowTitle(QStringLiteral("Localização"));
    setFixedSize(367, 320);
    setModal(true);

    drive = new QComboBox(this);
    drive->setObjectName(QStringLiteral("drive"));
    QStringList raizes;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !raizes.contains(v.rootPath()))
            raizes.append(v.rootPath());
    raizes.sort();
    drive->addItems(raizes);

    m_modelo = new QFileSystemModel(this);
    m_modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_modelo->setRootPath(QString());

    diretor = new QTreeView(this);
    diretor->setObjectName(QStringLiteral("diretor"));
    diretor->setModel(m_modelo);
    diretor->header()->hide();
    for (int c = 1; c < m_modelo->columnCount(); ++c)
        diretor->hideColumn(c);

    valida = new QPushButton(QStringLiteral("Abrir"), this);
    valida->setObjectName(QStringLiteral("valida"));
    connect(valida, &QPushButton::clicked, this, &TT_pastas::validaClick);
    connect(diretor, &QTreeView::doubleClicked, diretor, &QTreeView::expand);
    // Folders load in the background: keep the current one in view.
    connect(m_modelo, &QFileSystemModel::directoryLoaded, this, [this] {
        if (!m_desejada.isEmpty())
            mostra(m_desejada);
    });

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(drive);
    lay->addWidget(diretor, 1);
    lay->addWidget(valida, 0, Qt::AlignRight);

    connect(drive, &QComboBox::activated, this, &TT_pastas::driveChange);
    connect(diretor, &QTreeView::clicked, this, [this] { m_desejada.clear(); });
    setPastaAtual(QDir::currentPath());
}

TT_pastas *TT_pastas::instancia(QWidget *parent)
{
    static QPointer<TT_pastas> unica;
    if (!unica)
        unica = new TT_pastas(parent);
    return unica;
}

void TT_pastas::driveChange(int index)
{
    m_desejada.clear();
    const QString raiz = drive->itemText(index);
    diretor->setRootIndex(m_modelo->index(raiz));
    diretor->setCurrentIndex(m_modelo->index(raiz));
}

QString TT_pastas::pastaAtual() const
{
    const QModelIndex i = diretor->currentIndex();
    if (i.isValid())
        return m_modelo->filePath(i);
    return drive->currentText();
}

void TT_pastas::setPastaAtual(const QString &path)
{
    const QString limpo = QDir::cleanPath(QDir(path).absolutePath());
    // The volume that holds the folder: the longest root that prefixes it.
    int melhor = -1;
    for (int i = 0; i < drive->count(); ++i) {
        const QString raiz = drive->itemText(i);
        if (limpo.startsWith(raiz) && (melhor < 0 || raiz.size() > drive->itemText(melhor).size()))
            melhor = i;
    }
    if (melhor >= 0) {
        drive->setCurrentIndex(melhor);
        diretor->setRootIndex(m_modelo->index(drive->itemText(melhor)));
    }
    m_desejada = limpo;
    mostra(limpo);
}

void TT_pastas::mostra(const QString &path)
{
    // Folders load in the background: open the way down to the folder as
    // each level arrives, so that the list shows where it is.
    const QModelIndex idx = m_modelo->index(path);
    for (QModelIndex p = idx.parent(); p.isValid(); p = p.parent())
        diretor->expand(p);
    diretor->setCurrentIndex(idx);
    // The tree lays out expanded levels later: scroll once it has.
    QTimer::singleShot(50, diretor, [this, idx = QPersistentModelIndex(idx)] {
        if (idx.isValid())
            diretor->scrollTo(idx, QAbstractItemView::PositionAtCenter);
    });
}

void TT_pastas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A list scrolls only once it is laid out on screen.
    const QString atual = m_desejada.isEmpty() ? pastaAtual() : m_desejada;
    QTimer::singleShot(0, this, [this, atual] { mostra(atual); });
}

void TT_pastas::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // The window that opened the picker takes the activation back: without
    // a window manager nothing else gives it, and the fields' exit and the
    // keyboard work only in an active window.
    if (parentWidget())
        parentWidget()->window()->activateWindow();
}

void TT_pastas::validaClick()
{
    const QString pasta = comSeparador(QDir::toNativeSeparators(pastaAtual()));
    if (m_confere && !m_confere(pasta))
        return;
    emit pastaEscolhida(pasta);
    accept();
}
