// Saving onto a disk that is full or read-only, or onto a name that is taken by a folder: the save
// fails with the system's reason in words, and the file that was there stays byte for byte.
#include "AppError.h"
#include "IniFile.h"
#include "NoteRecords.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "TempFolder.h"
#include "TmpfsMount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sys/stat.h>

namespace {

// A notebook of one note whose text is random, so that it packs to about `bytes` bytes.
NotebookXml notebookOfSize(qsizetype bytes, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray text(bytes, Qt::Uninitialized);
    for (char &c : text)
        c = char(random() & 0xFF);
    NotebookXml xml;
    NoteRecords::writeNote(xml, 1, text);
    return xml;
}

// What a case saves: once to put the old file in place, once more (with other content) while
// the disk refuses.
struct Target
{
    const char *name;
    std::function<void(const QString &path, int round)> save;
};

Target notebook(const char *name, qsizetype bytes)
{
    return {name, [bytes](const QString &path, int round) {
                // The new notebook is a little larger, so that it needs more room than the old.
                NotebookFile::save(path, notebookOfSize(bytes + round * bytes / 4, round));
            }};
}

Target settingsFile()
{
    return {"settings", [](const QString &path, int round) {
                IniFile settings(path);
                for (int i = 0; i < 200; ++i)
                    settings.writeString(QStringLiteral("Style_%1").arg(i), QStringLiteral("Font"),
                                         QStringLiteral("Arial %1 round %2").arg(i).arg(round));
                settings.save();
            }};
}

enum class Refusal { FullDisk, NearlyFullDisk, ReadOnlyFolder, ReadOnlyFile, FolderInTheWay };

struct Case
{
    Target target;
    Refusal refusal;
    const char *expectedWords;
};

// Puts the refusal in place and takes it away again.
bool refuse(TmpfsMount &disk, const QString &path, Refusal refusal, bool on)
{
    switch (refusal) {
    case Refusal::FullDisk:
        return on ? disk.fill() : (disk.unfill(), true);
    case Refusal::NearlyFullDisk:
        // Room for a part of the new file: the write fails half way.
        return on ? disk.fill(QFile(path).size() / 2) : (disk.unfill(), true);
    case Refusal::ReadOnlyFolder:
        return disk.setReadOnly(on);
    case Refusal::ReadOnlyFile:
        return ::chmod(QFile::encodeName(path).constData(), on ? 0444 : 0644) == 0;
    case Refusal::FolderInTheWay:
        return on ? QFile::remove(path) && QDir().mkdir(path) : QDir().rmdir(path);
    }
    return false;
}

class WriteFailure : public ::testing::TestWithParam<Case>
{
};

TEST_P(WriteFailure, LeavesTheOldFileByteForByteAndSaysWhy)
{
    const Case &c = GetParam();
    TmpfsMount disk(4 << 20);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted().toStdString();
    const QString path = disk.filePath(QStringLiteral("target"));
    c.target.save(path, 0);
    const QByteArray old
        = c.refusal == Refusal::FolderInTheWay ? QByteArray() : TempFolder::read(path);

    ASSERT_TRUE(refuse(disk, path, c.refusal, true));
    try {
        c.target.save(path, 1);
        FAIL() << "the save went through";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String(c.expectedWords)))
            << error.message().toStdString();
        EXPECT_FALSE(error.message().contains(QLatin1String("Unknown error")));
    }
    if (c.refusal == Refusal::FolderInTheWay)
        EXPECT_TRUE(QFileInfo(path).isDir());
    else
        EXPECT_EQ(TempFolder::read(path), old) << "the old file was changed";
    EXPECT_EQ(disk.entries(), QStringList {QStringLiteral("target")}) << "a temporary file is left";

    // Once the disk takes the file again, the same save goes through: the failure was the disk's.
    ASSERT_TRUE(refuse(disk, path, c.refusal, false));
    c.target.save(path, 1);
    EXPECT_NE(TempFolder::read(path), old);
}

void PrintTo(const Case &c, std::ostream *out)
{
    static const char *const refusals[]
        = {"FullDisk", "NearlyFullDisk", "ReadOnlyFolder", "ReadOnlyFile", "FolderInTheWay"};
    *out << c.target.name << "_" << refusals[int(c.refusal)];
}

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    return ::testing::PrintToString(info.param);
}

const Target kNotebook1K = notebook("notebook1K", 1 << 10);
const Target kNotebook10K = notebook("notebook10K", 10 << 10);
const Target kNotebook1M = notebook("notebook1M", 1 << 20);

INSTANTIATE_TEST_SUITE_P(
    Disks, WriteFailure,
    ::testing::Values(Case {kNotebook1K, Refusal::FullDisk, "No space left on device"},
                      Case {kNotebook10K, Refusal::FullDisk, "No space left on device"},
                      Case {kNotebook1M, Refusal::FullDisk, "No space left on device"},
                      Case {settingsFile(), Refusal::FullDisk, "No space left on device"},
                      Case {kNotebook10K, Refusal::NearlyFullDisk, "No space left on device"},
                      Case {kNotebook1M, Refusal::NearlyFullDisk, "No space left on device"},
                      Case {kNotebook10K, Refusal::ReadOnlyFolder, "Read-only file system"},
                      Case {settingsFile(), Refusal::ReadOnlyFolder, "Read-only file system"},
                      Case {kNotebook10K, Refusal::ReadOnlyFile, "read-only"},
                      Case {settingsFile(), Refusal::ReadOnlyFile, "read-only"},
                      Case {kNotebook10K, Refusal::FolderInTheWay, "folder"},
                      Case {settingsFile(), Refusal::FolderInTheWay, "folder"}),
    caseName);

} // namespace
