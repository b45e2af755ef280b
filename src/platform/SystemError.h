#pragma once

#include <QString>

#include <system_error>

// The system's words for an errno value, such as "No space left on device". The generic
// category's message is strerror's text, without strerror's trouble with threads.
inline QString systemErrorText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}
