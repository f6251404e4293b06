#pragma once
// The record dialog: one accepted record with its line, vehicle and
// application shown against the registers. It stores nothing.
#include "tablefile.h"

#include <QDialog>
#include <QStringList>

class AppState;
class Prompt;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDataEdit;

class TT_edita_aceitos : public QDialog
{
    Q_OBJECT
public:
    TT_edita_aceitos(AppState &state, Prompt &prompt, QWidget *parent = nullptr);

    // The record of an accepted grid row, its eight columns in order: the
    // date, card and codes go into the fields, the reply selects the status.
    void recebeRegistro(const QStringList &colunas);

    // Fills the three lists from the registers and selects the record's
    // items. Runs when the dialog first shows.
    void formActivate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *lista(int largura);

    AppState &m_state;
    Prompt &m_prompt;
    TDataEdit *dat;
    QComboBox *lin;
    QComboBox *vei;
    QLineEdit *car;
    QComboBox *apl;
    QComboBox *sta;
    QPushButton *alterar;
    QLabel *lin0;
    QLabel *vei0;
    QLabel *apl0;
    // The registers are loaded here one after the other.
    GridTable consulta;
    bool m_preenchido = false;
};
