#pragma once
#include <QWidget>

class AppState;
class Prompt;

// A child window of the main window's MDI area. The main window calls
// formActivate each time the window becomes the active child (its first
// showing included).
class ChildForm : public QWidget
{
    Q_OBJECT
public:
    ChildForm(AppState &state, Prompt &prompt, QWidget *parent = nullptr)
        : QWidget(parent), m_state(state), m_prompt(prompt)
    {
    }

    virtual void formActivate() {}
    // The program is about to close. A window whose job must not be cut off
    // (a run, a send) asks the user to stop it and returns false: the
    // program stays open until the job has ended.
    virtual bool liberaSaida() { return true; }
    // The frame of the sub-window that holds this form.
    virtual Qt::WindowFlags subWindowFlags() const
    {
        return Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    }

    AppState &state() const { return m_state; }
    Prompt &prompt() const { return m_prompt; }

private:
    AppState &m_state;
    Prompt &m_prompt;
};
