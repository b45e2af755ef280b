#pragma once

#include <QString>
#include <QStringList>

// The notebooks opened or saved last, newest first, kept in the section "Recent" of the settings
// file as a numbered list. Each call opens the file, changes the list and writes it back, so the
// list survives whatever else writes the file between calls.
class RecentNotebooks
{
public:
    static constexpr int MaxCount = 8;

    explicit RecentNotebooks(const QString &settingsFile);

    // At most MaxCount full paths, newest first; whether the files exist is not checked.
    QStringList files() const;
    // Puts the file (made absolute) at the top, dropping an older entry of the same file and the
    // oldest beyond MaxCount. Throws AppError when the settings file cannot be written.
    void add(const QString &file);
    void remove(const QString &file);
    // Drops the entries whose files no longer exist.
    void removeMissing();
    void clear();

private:
    void store(const QStringList &files);

    QString m_settingsFile;
};
