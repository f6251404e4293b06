#pragma once
// What every window test needs: a program folder of its own, the shared
// state on it, a prompt that answers from a queue and the main window.
#include "appstate.h"
#include "prompt.h"
#include "u_MenuPrinc.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

struct GuiFixture {
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    ScriptedPrompt prompt;
    std::unique_ptr<TMenuPrinc> menu;

    // withParameters writes a parameters file first, so that the main window
    // starts in its normal state instead of opening the set-up.
    explicit GuiFixture(bool withParameters = true);
    ~GuiFixture();

    QString path(const QString &name) const { return state->pastaSistema() + name; }
    void write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;

    // Shows the main window and waits until it is active, so that focus
    // moves (and with them the fields' exit processing) happen as typed.
    void showMenu();
};

// Moves the focus to w the way a click or a Tab would, so that the widget
// that had it sees its focus-out first.
void focusTo(QWidget *w);
