#include "Arguments.h"

#include <limits>

Arguments::Arguments(const QStringList &words, const QStringList &flags, const QStringList &options)
{
    bool optionsEnded = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        if (optionsEnded || !word.startsWith(u'-') || word == u"-") {
            m_positional.append(word);
        } else if (word == u"--") {
            optionsEnded = true;
        } else if (flags.contains(word)) {
            m_flags.append(word);
        } else if (options.contains(word)) {
            if (i + 1 == words.size())
                throw UsageError(QStringLiteral("%1 needs a value").arg(word));
            m_options.append({word, words[++i]});
        } else {
            throw UsageError(QStringLiteral("unknown option \"%1\"").arg(word));
        }
    }
}

std::optional<QString> Arguments::option(const QString &name) const
{
    std::optional<QString> value;
    for (const auto &[option, given] : m_options) {
        if (option == name)
            value = given;
    }
    return value;
}

const QStringList &Arguments::positional(const QStringList &names, qsizetype required) const
{
    if (m_positional.size() < required)
        throw UsageError(QStringLiteral("%1 is missing").arg(names.at(m_positional.size())));
    const bool open = !names.isEmpty() && names.back().endsWith(QLatin1String("..."));
    if (!open && m_positional.size() > names.size())
        throw UsageError(
            QStringLiteral("unexpected argument \"%1\"").arg(m_positional.at(names.size())));
    return m_positional;
}

int Arguments::noteId(const QString &word)
{
    bool ok = false;
    const qlonglong id = word.toLongLong(&ok);
    if (!ok || id < 0 || id > std::numeric_limits<int>::max() || word.startsWith(u'+'))
        throw UsageError(QStringLiteral("\"%1\" is not a note id").arg(word));
    return int(id);
}
