#pragma once
#include <QObject>

class QWidget;

// In every data-entry window Enter in a field moves the focus to the next
// control in tab order and goes no further. Only the fields take it: a
// button keeps its own Enter (an auto-default button is pressed by it), and
// a grid or the open list of a drop-down keeps its own.
class EnterAvanca : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs the filter on the fields inside area as they are now: the
    // one-line edits, the drop-down lists and the spin boxes.
    static void instala(QWidget *area);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
};
