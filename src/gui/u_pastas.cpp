#include "u_pastas.h"

#include "appstate.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QStorageInfo>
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

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(drive);
    lay->addWidget(diretor, 1);
    lay->addWidget(valida, 0, Qt::AlignRight);

    connect(drive, &QComboBox::activated, this, &TT_pastas::driveChange);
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
    const QModelIndex idx = m_modelo->index(limpo);
    diretor->setCurrentIndex(idx);
    diretor->scrollTo(idx);
}

void TT_pastas::validaClick()
{
    const QString pasta = comSeparador(QDir::toNativeSeparators(pastaAtual()));
    emit pastaEscolhida(pasta);
    accept();
}
