#pragma once
#include <QObject>

class QWidget;

// In every data-entry window Enter moves the focus to the next control in
// tab order and goes no further. Installed once per window.
class EnterAvanca : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs the filter on form and on every widget inside it now.
    static void instala(QWidget *form);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
};
