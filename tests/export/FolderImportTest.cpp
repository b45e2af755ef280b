// Reading a folder as notes: links inside it are followed once, and never out of it.
#include "FolderImport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QStringList shape(const QList<FolderImport::ImportedNote> &notes)
{
    QStringList lines;
    for (const FolderImport::ImportedNote &note : notes)
        lines.append(QString(note.depth, u'-') + note.title);
    return lines;
}

TEST(FolderImport, LinksToFoldersAreFollowedOnceAndNeverAboveTheFolder)
{
    QTemporaryDir dir;
    const QDir top(dir.filePath(QStringLiteral("top")));
    ASSERT_TRUE(QDir().mkpath(top.filePath(QStringLiteral("a/b"))));
    writeText(dir.filePath(QStringLiteral("outside.txt")), "outside");
    writeText(top.filePath(QStringLiteral("a/b/note.txt")), "inside");
    // Loops: the folder itself, its parent, a folder above the one the link is in; a second way
    // into b; a dangling link.
    for (const auto &[name, target] :
         {std::pair {"a/self", "."}, std::pair {"a/b/up", ".."}, std::pair {"a/b/top", "../.."},
          std::pair {"parent", ".."}, std::pair {"again", "a/b"}, std::pair {"gone", "nowhere"}})
        ASSERT_TRUE(
            QFile::link(QString::fromLatin1(target), top.filePath(QString::fromLatin1(name))));
    const QList<FolderImport::ImportedNote> notes = FolderImport::read(top.path());
    EXPECT_EQ(shape(notes), QStringList({"a", "-b", "--note"}))
        << shape(notes).join(u',').toStdString();
}

} // namespace
