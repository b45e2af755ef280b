#pragma once

#include <QString>
#include <QStringList>

// A folder of stock files kept beside the program ("Boilerplates/", "Templates/"). Where the
// program's folder cannot be written to (an installed program), the same folder under the
// per-user data folder takes what the user saves; the files of both are offered, the program's
// first.
class ContentFolders
{
public:
    // subfolder ends with a slash; programFolder and userFolder are the folders that hold it.
    ContentFolders(const QString &subfolder, const QString &programFolder,
                   const QString &userFolder);
    // The folder shipped with the running program (beside it or in its installed data folder,
    // see AppPaths::shippedFile) and the user's data folder.
    static ContentFolders beside(const QString &subfolder);

    QString programSide() const { return m_programSide; }
    QString userSide() const { return m_userSide; }

    // The full paths of the files matching mask, the program's folder first.
    QStringList files(const QString &mask) const;
    // Where a file named name + extension is saved: the program's folder when it is a folder
    // that can be written to, else the user's, created when missing. Refuses a name that would
    // leave the folder (see checkName).
    QString pathForSaving(const QString &name, const QString &extension) const;

    // Throws AppError for a name that would write outside the folder: one holding a path
    // separator, or "." or "..".
    static void checkName(const QString &name);

    // Appends to list the full paths of the files (not folders) in folder matching mask, by
    // name; true when the folder could be read. On failure the list is emptied.
    static bool ListFiles(const QString &folder, const QString &mask, QStringList &list);

private:
    QString m_programSide;
    QString m_userSide;
};
