#include "RecentNotebooks.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Recent");

QString normalised(const QString &file)
{
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}

} // namespace

RecentNotebooks::RecentNotebooks(const QString &settingsFile) : m_settingsFile(settingsFile)
{
}

QStringList RecentNotebooks::files() const
{
    QStringList files;
    for (const QString &file : IniFile(m_settingsFile).readNumberedList(kSection)) {
        if (!file.isEmpty() && !files.contains(file))
            files.append(file);
    }
    return files.mid(0, MaxCount);
}

void RecentNotebooks::add(const QString &file)
{
    const QString path = normalised(file);
    QStringList list = files();
    list.removeAll(path);
    list.prepend(path);
    store(list.mid(0, MaxCount));
}

void RecentNotebooks::remove(const QString &file)
{
    QStringList list = files();
    if (list.removeAll(file) + list.removeAll(normalised(file)) > 0)
        store(list);
}

void RecentNotebooks::removeMissing()
{
    QStringList list = files();
    if (list.removeIf([](const QString &file) { return !QFileInfo(file).isFile(); }) > 0)
        store(list);
}

void RecentNotebooks::clear()
{
    store({});
}

void RecentNotebooks::store(const QStringList &files)
{
    IniFile settings(m_settingsFile);
    settings.writeNumberedList(kSection, files);
    settings.save();
}
