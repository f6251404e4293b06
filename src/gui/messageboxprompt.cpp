#include "messageboxprompt.h"

#include <QApplication>
#include <QMessageBox>

namespace
{
const QString kTitulo = QStringLiteral("Tarvo Lite");

// Shows the box and hands the activation back to the main window: without a
// window manager nothing else does, and Enter and the fields' exit work
// only in an active window.
int mostra(QMessageBox &box, QWidget *parent)
{
    const int r = box.exec();
    if (parent)
        parent->window()->activateWindow();
    return r;
}
} // namespace

void MessageBoxPrompt::information(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, kTitulo, text, QMessageBox::Ok, m_parent);
    mostra(box, m_parent);
}

bool MessageBoxPrompt::question(const QString &text)
{
    QMessageBox box(QMessageBox::Information, kTitulo, text, QMessageBox::Ok | QMessageBox::Cancel,
                    m_parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return mostra(box, m_parent) == QMessageBox::Ok;
}

void MessageBoxPrompt::ioError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, kTitulo, text, QMessageBox::Ok, m_parent);
    mostra(box, m_parent);
}

void MessageBoxPrompt::beep()
{
    QApplication::beep();
}
