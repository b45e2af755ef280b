#pragma once

#include "AppError.h"

#include <QString>
#include <QStringList>

#include <optional>

// A command line that does not say what the command needs: main prints the message and the
// command's usage and exits with 2.
class UsageError : public AppError
{
public:
    using AppError::AppError;
};

// The words after a command's name: flags (no value), options (one value each) and the
// positional arguments in their order. "--" ends the options; "-" alone is positional (standard
// output where an output is named). Anything else that starts with "-" is a usage error.
class Arguments
{
public:
    Arguments(const QStringList &words, const QStringList &flags, const QStringList &options = {});

    bool flag(const QString &name) const { return m_flags.contains(name); }
    std::optional<QString> option(const QString &name) const;
    // The positional arguments, checked against their names: the first `required` must be
    // there, and no more than names has unless the last name ends with "...".
    const QStringList &positional(const QStringList &names, qsizetype required) const;

    // A note id: a decimal number. A usage error names the word otherwise.
    static int noteId(const QString &word);

private:
    QStringList m_flags;
    QList<std::pair<QString, QString>> m_options;
    QStringList m_positional;
};
