#include "SyncConflicts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace SyncConflicts {

bool isConflictCopy(const QString &fileName, const QString &notebookName)
{
    const QFileInfo notebook(notebookName);
    const QString base = QRegularExpression::escape(notebook.completeBaseName());
    const QString suffix = QRegularExpression::escape(notebook.suffix());
    const QRegularExpression pattern(
        QStringLiteral("^%1(?:\\.sync-conflict-[0-9]{8}-[0-9]{6}-[A-Z0-9]+"
                       "| \\((?:[^()]+'s )?conflicted copy[^()]*\\)"
                       "|_conflict-[0-9]{8}-[0-9]{6})\\.%2$")
            .arg(base, suffix));
    return pattern.match(fileName).hasMatch();
}

QStringList beside(const QString &notebookFile)
{
    const QFileInfo notebook(notebookFile);
    QStringList copies;
    for (const QFileInfo &file : notebook.dir().entryInfoList(
             {notebook.completeBaseName() + u'*'}, QDir::Files, QDir::Time | QDir::Reversed)) {
        if (isConflictCopy(file.fileName(), notebook.fileName()))
            copies << file.filePath();
    }
    return copies;
}

} // namespace SyncConflicts
