// Notebook files on disk: what opening refuses before reading, and the one size limit that saving
// and opening share.
#include "NotebookFile.h"
#include "AppError.h"
#include "Cancelled.h"
#include "Fifo.h"
#include "NoteRecords.h"
#include "NotebookContainer.h"
#include "NotebookXml.h"
#include "TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <stop_token>

namespace {

class NotebookFileTest : public ::testing::Test, protected TempFolder
{
protected:
    static NotebookXml smallNotebook(const QByteArray &rtf)
    {
        NotebookXml xml;
        NoteRecords::writeNote(xml, 1, rtf);
        return xml;
    }
};

TEST_F(NotebookFileTest, SavingAndOpeningAgreeOnTheSizeLimit)
{
    const NotebookXml xml = smallNotebook("{\\rtf1 a note of some length}");
    const qsizetype size = xml.serialize().size();
    const QString file = path(QStringLiteral("book.mqdPrime"));

    // Exactly at the limit: saved, and opens again under the same limit.
    NotebookFile::save(file, xml, size);
    EXPECT_EQ(NotebookFile::load(file, {}, size).serialize(), xml.serialize());
    EXPECT_TRUE(failureOf([&] {
                    NotebookFile::load(file, {}, size - 1);
                }).contains(QLatin1String("unpacks to more than")));

    // One byte over: the user is told, and the file on disk stays as it was.
    const QByteArray old = read(file);
    const NotebookXml larger = smallNotebook("{\\rtf1 a note of some length, and some more}");
    const QString message = failureOf([&] { NotebookFile::save(file, larger, size); });
    EXPECT_TRUE(message.contains(QLatin1String("was not saved"))) << message.toStdString();
    EXPECT_EQ(read(file), old);
    const QString fresh = path(QStringLiteral("fresh.mqdPrime"));
    failureOf([&] { NotebookFile::save(fresh, larger, size); });
    EXPECT_FALSE(QFile::exists(fresh));
}

TEST_F(NotebookFileTest, OpeningRefusesWhatCannotBeANotebookBeforeReadingIt)
{
    Fifo fifo(path(QStringLiteral("pipe.mqdPrime")));
    ASSERT_TRUE(fifo.isMade());
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("folder.mqdPrime")));
    // A sparse file: larger than a notebook of the limit can be, yet costing no disk.
    const qsizetype limit = 1 << 20;
    const QString huge = write(QStringLiteral("huge.mqdPrime"), "\x78\xDA");
    ASSERT_TRUE(QFile(huge).resize(NotebookContainer::maxPackedBytes(limit) + 1));
    const struct
    {
        const char *name;
        QString path;
        const char *words;
    } cases[] = {
        {"a FIFO", path(QStringLiteral("pipe.mqdPrime")), "not a regular file"},
        {"/dev/zero", QStringLiteral("/dev/zero"), "not a regular file"},
        {"/dev/urandom", QStringLiteral("/dev/urandom"), "not a regular file"},
        {"a folder", path(QStringLiteral("folder.mqdPrime")), "is a folder"},
        {"too large", huge, "larger than any notebook can be"},
        {"empty", write(QStringLiteral("empty.mqdPrime"), ""), "empty"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = failureOf([&] { NotebookFile::load(c.path, {}, limit); });
        EXPECT_TRUE(message.contains(QLatin1String(c.words))) << message.toStdString();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(c.path))) << message.toStdString();
    }
    EXPECT_FALSE(fifo.hadToUnblock()) << "the FIFO was opened for a blocking read";
}

TEST_F(NotebookFileTest, TheHeaderIsCheckedBeforeTheRestIsReadAndACancelStopsTheRest)
{
    // With Cancel already pressed, the reading of the rest stops at once; a wrong header is
    // reported before that, from the first two bytes.
    const QString good = path(QStringLiteral("good.mqdPrime"));
    NotebookFile::save(good, smallNotebook("{\\rtf1 text}"));
    const QString bad = write(QStringLiteral("bad.mqdPrime"), "PK\x03\x04 a zip, not a notebook");
    std::stop_source cancel;
    cancel.request_stop();

    EXPECT_THROW(NotebookFile::load(good, cancel.get_token()), Cancelled);
    const QString message = failureOf([&] { NotebookFile::load(bad, cancel.get_token()); });
    EXPECT_TRUE(message.contains(QLatin1String("does not begin with a zlib header")))
        << message.toStdString();
}

} // namespace
