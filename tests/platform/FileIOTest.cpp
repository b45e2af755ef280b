// Reading only regular files, and replacing files atomically.
#include "FileIO.h"
#include "AppError.h"
#include "AtomicFile.h"
#include "Fifo.h"
#include "InputFile.h"
#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives each test its own temporary folder through TempFolder, whose path, write, read, entries
// and failureOf helpers the tests use.
class FileIOTest : public ::testing::Test, protected TempFolder
{
};

// Each case must fail with a message that names both the reason and the path in native separators.
// The final hadToUnblock check fails if the FIFO was opened for a blocking read, which would hang
// without a writer.
TEST_F(FileIOTest, ReadingRefusesWhatIsNoRegularFileWithoutWaitingOnIt)
{
    Fifo fifo(path(QStringLiteral("pipe")));
    ASSERT_TRUE(fifo.isMade());
    // A symbolic link to a device must be refused as well, so the check has to look at what the
    // link points to, not at the link itself.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("zero-link"))));
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("folder")));
    const struct
    {
        const char *name;
        QString path;
        const char *words;
    } cases[] = {
        {"a FIFO", path(QStringLiteral("pipe")), "not a regular file"},
        {"/dev/zero", QStringLiteral("/dev/zero"), "not a regular file"},
        {"a link to /dev/zero", path(QStringLiteral("zero-link")), "not a regular file"},
        {"a folder", path(QStringLiteral("folder")), "is a folder"},
        {"a missing file", path(QStringLiteral("missing")), "No such file or directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = failureOf([&] { FileIO::readAll(c.path); });
        EXPECT_TRUE(message.contains(QLatin1String(c.words))) << message.toStdString();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(c.path))) << message.toStdString();
    }
    EXPECT_FALSE(fifo.hadToUnblock()) << "the FIFO was opened for a blocking read";
}

// The size limit is inclusive: a 1000-byte file passes with a limit of 1000, and with 999 the
// message reports the real size of 1000 bytes.
TEST_F(FileIOTest, ReadingRefusesAFileLargerThanAskedBeforeReadingIt)
{
    const QString file = write(QStringLiteral("big"), QByteArray(1000, 'x'));
    EXPECT_EQ(InputFile::readWhole(file, 1000), QByteArray(1000, 'x'));
    const QString message = failureOf([&] { InputFile::readWhole(file, 999); });
    EXPECT_TRUE(message.contains(QLatin1String("1000 bytes"))) << message.toStdString();
}

TEST_F(FileIOTest, ReplacingKeepsTheModeFollowsLinksAndLeavesNoTemporaryFile)
{
    const QString file = write(QStringLiteral("notes.txt"), "old");
    // Mode 0640 is set so the test can show the replacement keeps the old file's permission bits.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(file, path(QStringLiteral("link.txt"))));

    // Writing through the link must replace the target notes.txt and leave link.txt as a link.
    FileIO::writeAtomically(path(QStringLiteral("link.txt")), "new through the link");
    EXPECT_EQ(read(file), "new through the link");
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.txt"))).isSymLink());
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Only the two original names remain, so no temporary file is left behind after the
    // replacement.
    EXPECT_EQ(entries(), (QStringList {QStringLiteral("link.txt"), QStringLiteral("notes.txt")}));
}

// An AtomicFile destroyed without a commit discards its new file. While it is alive, the new text
// sits in a second file beside the original.
TEST_F(FileIOTest, AnUncommittedWriteIsRemovedAndTheOldFileStays)
{
    const QString file = write(QStringLiteral("notes.txt"), "old");
    {
        AtomicFile replacement(file);
        replacement.write("half of the new text");
        EXPECT_EQ(entries().size(), 2) << "the new text goes to a file of its own";
    }
    EXPECT_EQ(read(file), "old");
    EXPECT_EQ(entries(), QStringList {QStringLiteral("notes.txt")});
}

// Each refusal must happen before anything is written: after all cases, the folder listing and the
// read-only file's content are checked unchanged.
TEST_F(FileIOTest, ReplacingRefusesWhatMustNotBeReplaced)
{
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("folder")));
    const QString readOnly = write(QStringLiteral("read-only.txt"), "keep me");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    write(QStringLiteral("plain"), "a file, not a folder");
    const struct
    {
        const char *name;
        QString path;
        const char *words;
    } cases[] = {
        {"a folder", path(QStringLiteral("folder")), "a folder of that name is in the way"},
        {"a read-only file", readOnly, "the file is read-only"},
        {"/dev/null", QStringLiteral("/dev/null"), "not a regular file"},
        {"a missing folder", path(QStringLiteral("missing/notes.txt")),
         "No such file or directory"},
        {"below a file", path(QStringLiteral("plain/notes.txt")), "Not a directory"},
        {"no name", QString(), "no file name was given"},
    };
    // Taken once before the loop, so a leftover from any one case shows up in the final
    // comparison.
    const QStringList before = entries();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = failureOf([&] { FileIO::writeAtomically(c.path, "new"); });
        EXPECT_TRUE(message.contains(QLatin1String(c.words))) << message.toStdString();
    }
    EXPECT_EQ(read(readOnly), "keep me");
    EXPECT_EQ(entries(), before);
}

} // namespace
