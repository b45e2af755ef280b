#pragma once

#include "AppError.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// Which existing files an export may write over: the files it was made from never, others when
// existing is set.
struct ExportReplace
{
    QStringList inputs;
    bool existing = true;
};

// The files and folders an export writes into a folder, each file atomically, and what it made,
// so that an export that is cancelled or fails takes its new files away again and leaves the
// folder as it found it.
class ExportFiles
{
public:
    using Replace = ExportReplace;
    // Thrown for an existing file the rule does not let the export replace.
    class Exists : public AppError
    {
    public:
        explicit Exists(const QString &path);
        const QString &path() const { return m_path; }

    private:
        QString m_path;
    };

    // Runs write; when it throws, what it made is taken away before the error goes on.
    static void writeAll(const std::function<void(ExportFiles &)> &write, const Replace &rule = {});

    void file(const QString &path, const QByteArray &bytes);
    void folder(const QString &path);

    // A title made safe as a file name on every common system: no folder separators or other
    // signs systems refuse, no leading or trailing dots or spaces (so neither ".." nor a hidden
    // file), no device name of Windows, at most 120 characters.
    static QString safeName(const QString &title);
    // wanted, or "wanted (2)" and so on, so that no two names in taken differ only in case.
    static QString uniqueName(const QString &wanted, QSet<QString> &taken);

private:
    explicit ExportFiles(const Replace &rule) : m_rule(rule) { }
    void undo();

    Replace m_rule;
    QStringList m_made;
};
