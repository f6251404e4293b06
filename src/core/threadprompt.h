#pragma once
// A job on a worker thread asks its questions through a prompt that lives on
// another thread (a window's): each call is carried to that thread, runs
// there, and the job waits for its answer, so the messages keep their order
// and the job goes on only after OK. Once closed, a call returns at once
// without reaching the prompt (a question as Cancel): a window that goes
// away never leaves its job waiting.
#include "prompt.h"

#include <functional>
#include <memory>

class QObject;

class CrossThreadPrompt : public Prompt
{
public:
    // destino is only ever called on contexto's thread; contexto must
    // outlive the prompt or the prompt be closed first.
    CrossThreadPrompt(Prompt &destino, QObject *contexto);
    ~CrossThreadPrompt() override;
    CrossThreadPrompt(const CrossThreadPrompt &) = delete;
    CrossThreadPrompt &operator=(const CrossThreadPrompt &) = delete;

    void information(const QString &text) override;
    bool question(const QString &text) override;
    void ioError(const QString &text) override;
    void beep() override;

    // Wakes a call that waits (it returns as if Cancel was chosen) and makes
    // every later call return at once. Call it on contexto's thread.
    void encerra();
    bool encerrado() const;

private:
    struct Estado;
    bool leva(std::function<bool(Prompt &)> chamada);

    std::shared_ptr<Estado> m_estado;
    QObject *m_contexto;
};
