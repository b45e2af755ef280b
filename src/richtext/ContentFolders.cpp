#include "ContentFolders.h"

#include "AppError.h"
#include "AppPaths.h"

#include <QDir>
#include <QFileInfo>

ContentFolders::ContentFolders(const QString &subfolder, const QString &programFolder,
                               const QString &userFolder)
    : m_programSide(programFolder + subfolder), m_userSide(userFolder + subfolder)
{
}

ContentFolders ContentFolders::beside(const QString &subfolder)
{
    const QString shipped = AppPaths::shippedFile(subfolder);
    return ContentFolders(subfolder, shipped.left(shipped.size() - subfolder.size()),
                          AppPaths::dataFolder());
}

QStringList ContentFolders::files(const QString &mask) const
{
    QStringList all;
    for (const QString &folder : {m_programSide, m_userSide}) {
        QStringList found;
        ListFiles(folder, mask, found);
        all += found;
    }
    return all;
}

QString ContentFolders::pathForSaving(const QString &name, const QString &extension) const
{
    checkName(name);
    const QFileInfo programSide(m_programSide);
    if (programSide.isDir() && programSide.isWritable())
        return m_programSide + name + extension;
    if (!QDir().mkpath(m_userSide))
        throw AppError(QStringLiteral("Cannot create the folder %1")
                           .arg(QDir::toNativeSeparators(m_userSide)));
    return m_userSide + name + extension;
}

void ContentFolders::checkName(const QString &name)
{
    if (name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\')
        || name.contains(QChar(0)))
        throw AppError(
            QStringLiteral("The name \"%1\" cannot be used: a name may not contain \"/\" "
                           "or \"\\\" and may not be \".\" or \"..\".")
                .arg(name));
}

bool ContentFolders::ListFiles(const QString &folder, const QString &mask, QStringList &list)
{
    const QDir dir(folder);
    if (!dir.exists() || !dir.isReadable()) {
        list.clear();
        return false;
    }
    const QFileInfoList entries = dir.entryInfoList(
        {mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (entry.isFile())
            list.append(entry.absoluteFilePath());
    }
    return true;
}
