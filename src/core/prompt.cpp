/*
 * Gives the two concrete prompts their behaviour. ScriptedPrompt records each message with its
 * kind and takes question answers from its queue. StderrPrompt writes each message as one UTF-8
 * line on standard error and answers every question with the value fixed at construction.
 */
#include "prompt.h"

#include <cstdio>

void ScriptedPrompt::information(const QString &text)
{
    shown.append({Kind::Information, text});
}

bool ScriptedPrompt::question(const QString &text)
{
    shown.append({Kind::Question, text});
    // takeFirst consumes answers in the order they were queued. Once the queue runs out the
    // fallback is defaultAnswer: after queueAnswers({true}), the first question returns true and
    // the second returns defaultAnswer.
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

void ScriptedPrompt::ioError(const QString &text)
{
    shown.append({Kind::IoError, text});
}

void ScriptedPrompt::queueAnswers(std::initializer_list<bool> list)
{
    for (bool a : list)
        answers.append(a);
}

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    // Only the texts are kept here; the kinds are dropped.
    for (const auto &s : shown)
        out.append(s.text);
    return out;
}

namespace
{
void printLine(const QString &text)
{
    // One message a line, whatever line breaks the message itself holds.
    QString t = text;
    // CRLF is replaced before LF, so a Windows line break becomes one space rather than two.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray u = t.toUtf8();
    std::fwrite(u.constData(), 1, size_t(u.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
} // namespace

void StderrPrompt::information(const QString &text)
{
    printLine(text);
}

bool StderrPrompt::question(const QString &text)
{
    printLine(text);
    // The text is only printed; the answer never depends on it.
    return m_answer;
}

void StderrPrompt::ioError(const QString &text)
{
    printLine(text);
}
