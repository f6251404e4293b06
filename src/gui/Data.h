#pragma once
#include "CampoEdit.h"

class Prompt;

// The date field: "dd/mm/yyyy" with the separators fixed and a blank shown
// as a space, digits only. On leaving it completes a partial date with the
// current month and year, gives a two-digit year its century and refuses a
// date that cannot exist before the window's exit handler sees it. Tag 0
// fills an empty field with today; any other Tag leaves it empty.
class TDataEdit : public TCampoEdit
{
    Q_OBJECT
public:
    explicit TDataEdit(Prompt &prompt, QWidget *parent = nullptr);

    // The ten positions as shown ("  /  /    " when empty). QLineEdit's
    // text() drops the blanks of a masked field, so it is not used.
    QString texto() const { return displayText(); }
    void setTexto(const QString &texto);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool processaSaida() override;

private:
    Prompt &m_prompt;
};
