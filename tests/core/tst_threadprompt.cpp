// A job on a worker thread asks through a prompt that lives on the main
// thread: every call runs there, in order, and the job waits for each
// answer; closing the prompt frees a job that waits.
#include "prompt.h"
#include "threadprompt.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

namespace
{
// Keeps what it was shown and the thread that showed it.
class PromptDoLaco : public ScriptedPrompt
{
public:
    void information(const QString &text) override
    {
        threads.append(QThread::currentThread());
        ScriptedPrompt::information(text);
    }
    bool question(const QString &text) override
    {
        threads.append(QThread::currentThread());
        return ScriptedPrompt::question(text);
    }
    void ioError(const QString &text) override
    {
        threads.append(QThread::currentThread());
        ScriptedPrompt::ioError(text);
    }
    QList<QThread *> threads;
};
} // namespace

class TestThreadPrompt : public QObject
{
    Q_OBJECT
private slots:
    void chamadasChegamEmOrdem();
    void encerraLiberaQuemEspera();
    void mesmaThreadChamaDireto();
};

void TestThreadPrompt::chamadasChegamEmOrdem()
{
    PromptDoLaco destino;
    destino.queueAnswers({true, false});
    QObject contexto;
    CrossThreadPrompt p(destino, &contexto);
    QList<bool> respostas;
    std::atomic<bool> fim{false};
    std::thread t([&] {
        p.information(QStringLiteral("um"));
        respostas.append(p.question(QStringLiteral("dois")));
        p.ioError(QStringLiteral("três"));
        respostas.append(p.question(QStringLiteral("quatro")));
        p.beep();
        fim = true;
    });
    QTRY_VERIFY(fim.load());
    t.join();
    QCOMPARE(destino.texts(), (QStringList{"um", "dois", "três", "quatro"}));
    QCOMPARE(respostas, (QList<bool>{true, false}));
    QCOMPARE(destino.beeps, 1);
    for (QThread *th : destino.threads)
        QCOMPARE(th, QThread::currentThread());
}

void TestThreadPrompt::encerraLiberaQuemEspera()
{
    PromptDoLaco destino;
    destino.defaultAnswer = true;
    QObject contexto;
    CrossThreadPrompt p(destino, &contexto);
    std::atomic<int> passo{0};
    bool resposta = true;
    std::thread t([&] {
        passo = 1;
        resposta = p.question(QStringLiteral("espera"));
        passo = 2;
        // After closing: at once, and never shown.
        p.information(QStringLiteral("depois"));
        passo = 3;
    });
    // The call waits while this thread runs no event loop.
    while (passo.load() < 1)
        QThread::yieldCurrentThread();
    QTest::qSleep(50);
    QCOMPARE(passo.load(), 1);
    p.encerra();
    t.join();
    QCOMPARE(passo.load(), 3);
    QVERIFY(!resposta);
    QVERIFY(p.encerrado());
    // The call left in the queue finds the prompt closed.
    QCoreApplication::processEvents();
    QVERIFY(destino.shown.isEmpty());
}

void TestThreadPrompt::mesmaThreadChamaDireto()
{
    ScriptedPrompt destino;
    destino.queueAnswer(true);
    QObject contexto;
    CrossThreadPrompt p(destino, &contexto);
    QVERIFY(p.question(QStringLiteral("aqui")));
    p.information(QStringLiteral("já"));
    QCOMPARE(destino.texts(), (QStringList{"aqui", "já"}));
    p.encerra();
    p.information(QStringLiteral("nunca"));
    QCOMPARE(destino.texts().size(), 2);
}

QTEST_GUILESS_MAIN(TestThreadPrompt)
#include "tst_threadprompt.moc"
