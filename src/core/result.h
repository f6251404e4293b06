#pragma once
// The one way a core operation reports a failure: it gives back a result
// that carries the text the user must read (naming the file or folder and
// giving the system's reason). The core never shows anything itself; the
// window or the command-line tool decides what to show and how.
#include <QString>

#include <utility>

// Success, or the text of a failure.
class [[nodiscard]] Status
{
public:
    Status() = default;
    static Status failure(QString text)
    {
        Status s;
        s.m_failed = true;
        s.m_error = std::move(text);
        return s;
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    // Empty on success.
    const QString &error() const { return m_error; }

private:
    bool m_failed = false;
    QString m_error;
};

// A value, or the text of a failure.
template <class T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status failure) : m_status(std::move(failure)) {}
    static Result failure(QString text) { return Result(Status::failure(std::move(text))); }

    bool ok() const { return m_status.ok(); }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_status.error(); }
    Status status() const { return m_status; }

    // The value; a default one after a failure.
    const T &value() const & { return m_value; }
    T &value() & { return m_value; }
    T &&value() && { return std::move(m_value); }
    const T &operator*() const & { return m_value; }
    const T *operator->() const { return &m_value; }

private:
    T m_value{};
    Status m_status;
};
