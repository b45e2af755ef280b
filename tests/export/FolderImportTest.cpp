// Reading a folder as notes: links inside it are followed once, and never out of it.
#include "FolderImport.h"
#include "AppError.h"
#include "RtfReader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>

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

namespace {

// Files of other kinds are named, front matter gives the title, and a folder with nothing to
// import says so.
TEST(FolderImport, NamesWhatItSkipsAndReadsFrontMatter)
{
    QTemporaryDir dir;
    const QDir top(dir.filePath(QStringLiteral("top")));
    ASSERT_TRUE(QDir().mkpath(top.filePath(QStringLiteral("sub"))));
    writeText(top.filePath(QStringLiteral("post.md")),
              "---\ntitle: \"Crème brûlée: a recipe\"\ntags: [food]\n---\n# Heading\n\nSugar.\n");
    writeText(top.filePath(QStringLiteral("a.pdf")), "%PDF-1.4");
    writeText(top.filePath(QStringLiteral("sub/b.zip")), "PK");
    QStringList skipped;
    const QList<FolderImport::ImportedNote> notes = FolderImport::read(top.path(), {}, &skipped);
    EXPECT_EQ(
        shape(notes),
        QStringList({"post", "sub"})
            .replaceInStrings(QStringLiteral("post"), QStringLiteral("Crème brûlée: a recipe")));
    EXPECT_FALSE(notes.first().rtf.contains("tags")) << notes.first().rtf.toStdString();
    EXPECT_TRUE(notes.first().rtf.contains("Heading")) << "the heading is text below the title";
    skipped.sort();
    EXPECT_EQ(skipped, QStringList({"a.pdf", "sub/b.zip"}));
    EXPECT_EQ(FolderImport::skippedText(skipped),
              QStringLiteral("2 files skipped: a.pdf, sub/b.zip"));

    const QString empty = dir.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    try {
        FolderImport::read(empty);
        ADD_FAILURE() << "an empty folder is imported";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("holds nothing to import")));
    }
}

} // namespace

namespace {

// Pictures a Markdown text shows are read into its text and are no notes of their own, nor is a
// folder that holds only such pictures; task list items keep their state.
TEST(FolderImport, PicturesOfATextAreInItsTextAndTaskBoxesKeepTheirState)
{
    QTemporaryDir dir;
    const QDir top(dir.filePath(QStringLiteral("top")));
    ASSERT_TRUE(QDir().mkpath(top.filePath(QStringLiteral("_resources"))));
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(top.filePath(QStringLiteral("_resources/plot one.png"))));
    ASSERT_TRUE(image.save(top.filePath(QStringLiteral("beside.png"))));
    ASSERT_TRUE(image.save(top.filePath(QStringLiteral("alone.png"))));
    writeText(top.filePath(QStringLiteral("note.md")),
              "# Note\n\nA plot: ![plot](_resources/plot%20one.png) and ![b](<beside.png>)\n\n"
              "- [x] done\n- [ ] open\n");
    const QList<FolderImport::ImportedNote> notes = FolderImport::read(top.path());
    EXPECT_EQ(shape(notes), QStringList({"alone", "Note"}));
    const FolderImport::ImportedNote &note = notes.last();
    EXPECT_EQ(note.rtf.count("\\pict"), 2) << note.rtf.left(400).toStdString();
    QTextDocument text;
    rtf::RtfReader::read(note.rtf, text);
    EXPECT_TRUE(text.toPlainText().contains(QStringLiteral("\u2611 done")))
        << text.toPlainText().toStdString();
    EXPECT_TRUE(text.toPlainText().contains(QStringLiteral("\u2610 open")));
}

} // namespace
