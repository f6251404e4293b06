#pragma once
#include <QDialog>

#include <functional>

class FolderBrowser;
class QPushButton;

// The folder picker: a list of the machine's volumes and, below it, the
// folders of the chosen volume. Created once and kept hidden between uses,
// so that it opens again on the folder last shown.
class TT_pastas : public QDialog
{
    Q_OBJECT
public:
    explicit TT_pastas(QWidget *parent = nullptr);

    // The one picker of the process, created on first use.
    static TT_pastas *instancia(QWidget *parent);

    // The folder the list shows as current.
    QString pastaAtual() const;
    void setPastaAtual(const QString &path);

    // The test of a folder before it is handed over: false keeps the picker
    // open (the test has said why). None: every folder is taken.
    void setConfere(std::function<bool(const QString &)> confere)
    {
        m_confere = std::move(confere);
    }

signals:
    // The chosen folder, ending with the separator.
    void pastaEscolhida(const QString &pasta);

public slots:
    void validaClick();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    FolderBrowser *m_pastas;
    QPushButton *valida;
    std::function<bool(const QString &)> m_confere;
};
