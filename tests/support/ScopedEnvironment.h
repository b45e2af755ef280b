/*
 * Records whether a variable was set and its old bytes before changing it, and puts that state
 * back on destruction; copies are deleted so the restore happens only once.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Sets an environment variable, or removes it for std::nullopt, until the end of the scope.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const std::optional<QString> &value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        set(value ? std::optional<QByteArray>(value->toLocal8Bit()) : std::nullopt);
    }
    ~ScopedEnvironment() { set(m_wasSet ? std::optional<QByteArray>(m_old) : std::nullopt); }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    void set(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char *m_name;
    // Kept apart from m_old because an unset variable and one set to empty both read back as empty
    // bytes.
    bool m_wasSet;
    QByteArray m_old;
};
