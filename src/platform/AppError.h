#pragma once

#include <QString>

#include <stdexcept>

// The one error type of the program: a message meant for the user. Commands throw it; the command
// wrapper of the main window shows it in the error message box.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
