#pragma once
// Every question and message of the system goes through this interface, so
// that the core never opens a window: the GUI answers with message boxes,
// the command-line tool with standard error, tests with queued answers.
#include <QList>
#include <QString>
#include <QStringList>

class Prompt
{
public:
    virtual ~Prompt() = default;
    // A plain message with OK only.
    virtual void information(const QString &text) = 0;
    // The information icon with OK and Cancel; true only for OK.
    virtual bool question(const QString &text) = 0;
    // An input/output failure with the system's text.
    virtual void ioError(const QString &text) = 0;
    // The system's information beep.
    virtual void beep() {}
};

// Answers questions from a queue and keeps every text it was shown, in order.
class ScriptedPrompt : public Prompt
{
public:
    enum class Kind { Information, Question, IoError };
    struct Shown {
        Kind kind;
        QString text;
    };

    void information(const QString &text) override;
    bool question(const QString &text) override;
    void ioError(const QString &text) override;
    void beep() override { ++beeps; }

    // The answers of the next questions, first in first out. With the queue
    // empty a question is answered with defaultAnswer.
    void queueAnswers(std::initializer_list<bool> answers);
    void queueAnswer(bool answer) { answers.append(answer); }

    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); }

    QList<Shown> shown;
    QList<bool> answers;
    bool defaultAnswer = false;
    int beeps = 0;
};

// Writes messages to standard error (UTF-8), one a line; questions get a
// fixed answer.
class StderrPrompt : public Prompt
{
public:
    explicit StderrPrompt(bool answer = false) : m_answer(answer) {}
    void information(const QString &text) override;
    bool question(const QString &text) override;
    void ioError(const QString &text) override;

private:
    bool m_answer;
};
