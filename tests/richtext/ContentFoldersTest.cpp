// The folders of boilerplates and templates: listing their files, where a file is saved, and
// which names may be used.
#include "ContentFolders.h"
#include "AppError.h"
#include "FileIO.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets a temporary root holding two empty folders, program and user; neither contains a
// Boilerplates folder until a test makes one.
class ContentFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("program")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("user")));
    }
    // Both paths end with a slash, so a subfolder name can be appended directly.
    QString program() const { return root.filePath(QStringLiteral("program/")); }
    QString user() const { return root.filePath(QStringLiteral("user/")); }
    ContentFolders folders() const
    {
        return ContentFolders(QStringLiteral("Boilerplates/"), program(), user());
    }
    // Writes one character, enough to make a file that can be listed.
    void touch(const QString &path) { FileIO::writeAtomically(path, "x"); }

    QTemporaryDir root;
};

} // namespace

TEST_F(ContentFoldersTest, ListFilesGivesTheMatchingFilesByName)
{
    const QString folder = program() + QStringLiteral("Boilerplates/");
    // A folder whose name matches the pattern, to show that only files are listed.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("folder.rtf")));
    for (const char *name : {"b.rtf", "A.RTF", ".hidden.rtf", "notes.txt", "c.rtf.bak"})
        touch(folder + QString::fromLatin1(name));
    // Prefilled to show that ListFiles appends to the list.
    QStringList list {QStringLiteral("kept")};
    EXPECT_TRUE(ContentFolders::ListFiles(folder, QStringLiteral("*.rtf"), list));
    EXPECT_EQ(list,
              (QStringList {QStringLiteral("kept"), folder + QStringLiteral(".hidden.rtf"),
                            folder + QStringLiteral("A.RTF"), folder + QStringLiteral("b.rtf")}))
        << "files only, any case of the extension, hidden ones too, appended";
}

TEST_F(ContentFoldersTest, ListFilesOfAMissingFolderOrAFileFails)
{
    // A plain file where the Boilerplates folder would be, so the first path below names a file.
    touch(program() + QStringLiteral("Boilerplates"));
    for (const QString &folder :
         {program() + QStringLiteral("Boilerplates/"), user() + QStringLiteral("none/")}) {
        QStringList list {QStringLiteral("old")};
        // On failure the list is emptied, prefilled entry included.
        EXPECT_FALSE(ContentFolders::ListFiles(folder, QStringLiteral("*.rtf"), list));
        EXPECT_TRUE(list.isEmpty());
    }
    // With neither location listable, files gives an empty list.
    EXPECT_TRUE(folders().files(QStringLiteral("*.rtf")).isEmpty());
}

TEST_F(ContentFoldersTest, TheProgramsFilesComeBeforeTheUsers)
{
    ASSERT_TRUE(QDir().mkpath(program() + QStringLiteral("Boilerplates")));
    ASSERT_TRUE(QDir().mkpath(user() + QStringLiteral("Boilerplates")));
    touch(user() + QStringLiteral("Boilerplates/a.rtf"));
    touch(program() + QStringLiteral("Boilerplates/z.rtf"));
    touch(program() + QStringLiteral("Boilerplates/a.rtf"));
    // Each location is listed separately, the program's first, so a.rtf appears once per location.
    EXPECT_EQ(folders().files(QStringLiteral("*.rtf")),
              (QStringList {program() + QStringLiteral("Boilerplates/a.rtf"),
                            program() + QStringLiteral("Boilerplates/z.rtf"),
                            user() + QStringLiteral("Boilerplates/a.rtf")}));
}

TEST_F(ContentFoldersTest, SavesBesideTheProgramWhenItCanElseForTheUser)
{
    // At first neither Boilerplates folder exists.
    EXPECT_EQ(folders().pathForSaving(QStringLiteral("Letter"), QStringLiteral(".rtf")),
              user() + QStringLiteral("Boilerplates/Letter.rtf"))
        << "no folder beside the program: the user's";
    EXPECT_TRUE(QFileInfo(user() + QStringLiteral("Boilerplates")).isDir()) << "and it is made";

    touch(program() + QStringLiteral("Boilerplates"));
    EXPECT_EQ(folders().pathForSaving(QStringLiteral("Letter"), QStringLiteral(".rtf")),
              user() + QStringLiteral("Boilerplates/Letter.rtf"))
        << "a file where the folder should be: the user's";

    // The blocking file is replaced by a real folder, and only then is the program's location
    // chosen.
    QFile::remove(program() + QStringLiteral("Boilerplates"));
    ASSERT_TRUE(QDir().mkpath(program() + QStringLiteral("Boilerplates")));
    EXPECT_EQ(folders().pathForSaving(QStringLiteral("Letter"), QStringLiteral(".rtf")),
              program() + QStringLiteral("Boilerplates/Letter.rtf"));
}

TEST_F(ContentFoldersTest, NamesThatLeaveTheFolderAreRefused)
{
    // Each of these reaches outside the folder, names the folder itself or its parent, or holds a
    // path separator.
    for (const char *bad : {".", "..", "../x", "a/b", "/etc/passwd", "a\\b"})
        EXPECT_THROW(folders().pathForSaving(QString::fromLatin1(bad), QStringLiteral(".rtf")),
                     AppError)
            << bad;
    // A name holding a NUL character is refused as well.
    EXPECT_THROW(ContentFolders::checkName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
                 AppError);
    // Dots are allowed anywhere, as long as the whole name is not "." or "..".
    for (const char *good : {"...", "..x", "a.b", "Letter to Bob"})
        EXPECT_NO_THROW(ContentFolders::checkName(QString::fromLatin1(good))) << good;
}
