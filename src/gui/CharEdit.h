#pragma once
#include "CampoEdit.h"

// The code field. Tag 0 takes only digits from the keyboard; any other Tag
// takes everything. On leaving, the text is trimmed and, when MaxLength is
// above 0, filled with "0" up to MaxLength: in front for Tag >= 0, behind for
// Tag < 0. The character rule holds for pasted and dropped text too; text
// set by the program is not filtered.
class TTextEdit : public TCampoEdit
{
    Q_OBJECT
public:
    explicit TTextEdit(QWidget *parent = nullptr);

    // The width to fill to, and the typing limit; 0 means neither.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int n);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool processaSaida() override;

private:
    int m_maxLength = 0;
};
