#pragma once
#include "prompt.h"

#include <QPointer>
#include <QWidget>

// The desktop answer to the core's questions: modal message boxes.
class MessageBoxPrompt : public Prompt
{
public:
    explicit MessageBoxPrompt(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    void information(const QString &text) override;
    bool question(const QString &text) override;
    void ioError(const QString &text) override;
    void beep() override;

private:
    QPointer<QWidget> m_parent;
};
