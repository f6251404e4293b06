/*
 * Forwards each Prompt call to the thread of a context QObject and blocks the caller until it
 * finishes there. leva runs a call directly when the caller is already on that thread; otherwise
 * it queues the call and waits on a condition variable in shared state until the answer arrives or
 * encerra wakes it.
 */
#include "threadprompt.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <mutex>

// Held through a shared_ptr by the prompt and by every queued call, so a call that runs after the
// prompt is gone still finds a live mutex and a null target.
struct CrossThreadPrompt::Estado {
    std::mutex mutex;
    std::condition_variable acordar;
    Prompt *destino = nullptr;
    bool encerrado = false;
};

namespace
{
// One call's answer; respondido tells a real answer apart from a wake-up by encerra.
struct Pedido {
    bool respondido = false;
    bool resposta = false;
};
} // namespace

CrossThreadPrompt::CrossThreadPrompt(Prompt &destino, QObject *contexto)
    : m_estado(std::make_shared<Estado>()), m_contexto(contexto)
{
    m_estado->destino = &destino;
}

CrossThreadPrompt::~CrossThreadPrompt()
{
    encerra();
}

void CrossThreadPrompt::encerra()
{
    {
        std::lock_guard trava(m_estado->mutex);
        m_estado->encerrado = true;
        m_estado->destino = nullptr;
    }
    m_estado->acordar.notify_all();
}

bool CrossThreadPrompt::encerrado() const
{
    std::lock_guard trava(m_estado->mutex);
    return m_estado->encerrado;
}

bool CrossThreadPrompt::leva(std::function<bool(Prompt &)> chamada)
{
    // This local copy keeps the state alive for this call even if the prompt is destroyed while it
    // waits.
    const std::shared_ptr<Estado> estado = m_estado;
    // On the context's own thread the call runs at once, because queuing it and then waiting would
    // block the very loop that must run it.
    if (QThread::currentThread() == m_contexto->thread()) {
        Prompt *destino = nullptr;
        {
            std::lock_guard trava(estado->mutex);
            destino = estado->destino;
        }
        return destino ? chamada(*destino) : false;
    }
    const auto pedido = std::make_shared<Pedido>();
    {
        std::lock_guard trava(estado->mutex);
        if (estado->encerrado)
            return false;
    }
    QMetaObject::invokeMethod(
        m_contexto,
        [estado, pedido, chamada = std::move(chamada)] {
            Prompt *destino = nullptr;
            {
                std::lock_guard trava(estado->mutex);
                destino = estado->destino;
            }
            // The message box runs its own loop: no lock is held meanwhile.
            const bool resposta = destino ? chamada(*destino) : false;
            {
                std::lock_guard trava(estado->mutex);
                pedido->resposta = resposta;
                pedido->respondido = true;
            }
            estado->acordar.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock trava(estado->mutex);
    // After a close, the queued call may still run later, but it finds a null target and answers
    // false.
    estado->acordar.wait(trava, [&] { return pedido->respondido || estado->encerrado; });
    return pedido->respondido && pedido->resposta;
}

void CrossThreadPrompt::information(const QString &text)
{
    leva([text](Prompt &p) {
        p.information(text);
        return true;
    });
}

bool CrossThreadPrompt::question(const QString &text)
{
    return leva([text](Prompt &p) { return p.question(text); });
}

void CrossThreadPrompt::ioError(const QString &text)
{
    leva([text](Prompt &p) {
        p.ioError(text);
        return true;
    });
}

void CrossThreadPrompt::beep()
{
    leva([](Prompt &p) {
        p.beep();
        return true;
    });
}
