#pragma once
// The focus handling that the date field and the code field share: bold
// while focused, the whole text selected on entry, and an exit that runs
// the field's own processing before the window's exit handler.
#include <QLineEdit>

class QFocusEvent;
class QMouseEvent;

// True when the focus that campo loses goes to another control of the
// window. A popup (the context menu) or another window taking the
// activation, such as a message box or another program, does not make a
// field lose its focus in this sense; nor does a click on a part of the
// window that is no control, where the window's frame takes the focus for
// a moment and hands it straight back to the field.
bool mudancaDeControle(const QWidget *campo, const QFocusEvent *event);
// The same, told by the reason alone (the frame's moment is not seen).
bool mudancaDeControle(const QFocusEvent *event);

class TCampoEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit TCampoEdit(QWidget *parent = nullptr);

    // The general-purpose integer whose meaning each field gives.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

signals:
    // The window's exit handler: the focus left the field and the field's
    // processing let the text stand (OnExit).
    void saiu();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // The field's own processing when the focus leaves it; false stops the
    // exit (the field took the focus back) so that saiu is not emitted.
    virtual bool processaSaida() { return true; }

private:
    void setNegrito(bool negrito);

    int m_tag = 0;
    bool m_dentro = false; // entered and not yet left
    // Entered by a click: the click's own press has put the cursor where
    // the pointer was, and its release selects the whole text again.
    bool m_entradaPorClique = false;
};
