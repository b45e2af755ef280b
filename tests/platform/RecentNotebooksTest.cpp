/*
 * Checks two records of recently opened notebooks: a newest-first list of at most eight paths kept
 * in the Recent section of an INI settings file, and bookmarks added to a recently-used.xbel file.
 * The fixture gives each test a fresh temporary folder whose settings file backs one
 * RecentNotebooks object. Opening the same file again with a new RecentNotebooks or IniFile shows
 * what was written to disk. The xbel tests write through RecentlyUsedXbel::add, then read the XML
 * back with pugixml and compare attribute values.
 */
#include "RecentNotebooks.h"
#include "IniFile.h"
#include "RecentlyUsedXbel.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pugixml.hpp>

namespace {

// Creates an empty file, or truncates one, so the path exists; ASSERT_TRUE returns from this
// helper only, not from the calling test.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The members are initialised in declaration order: dir first, then settings built from its path,
// then recent built from settings.
class Recent : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString settings = dir.filePath(QStringLiteral("mindquill.settings"));
    RecentNotebooks recent {settings};
};

TEST_F(Recent, NewestFirstWithoutRepeatsAndAtMostEight)
{
    // Adding n1 to n10 leaves n10 newest and only eight entries, so n1 and n2 drop off.
    for (int i = 1; i <= 10; ++i)
        recent.add(path(QStringLiteral("n%1.mqdPrime").arg(i)));
    recent.add(path(QStringLiteral("n5.mqdPrime")));
    // The same file by another spelling of its path counts once.
    recent.add(dir.path() + QStringLiteral("/./sub/../n9.mqdPrime"));

    // Trace: after ten adds the list is n10 down to n3; re-adding n5 moves it to the front, and
    // the re-spelled n9 then moves ahead of it.
    const QStringList expected
        = {path("n9.mqdPrime"), path("n5.mqdPrime"), path("n10.mqdPrime"), path("n8.mqdPrime"),
           path("n7.mqdPrime"), path("n6.mqdPrime"), path("n4.mqdPrime"),  path("n3.mqdPrime")};
    EXPECT_EQ(recent.files(), expected);
    // A second object reading the same file sees the same order, so add writes through to disk.
    EXPECT_EQ(RecentNotebooks(settings).files(), expected) << "kept in the settings file";
    EXPECT_EQ(IniFile(settings).readInteger("Recent", "Count", -1), 8);
}

TEST_F(Recent, RemovesOneTheMissingOrAll)
{
    const QString kept = path("kept.mqdPrime");
    const QString gone = path("gone.mqdPrime");
    const QString dropped = path("dropped.mqdPrime");
    // Only kept and dropped exist on disk; gone is never created.
    touch(kept);
    touch(dropped);
    // Newest first, the list is now dropped, kept, gone.
    for (const QString &file : {gone, kept, dropped})
        recent.add(file);

    recent.remove(dropped);
    EXPECT_EQ(recent.files(), QStringList({kept, gone}));
    // removeMissing drops gone because no file exists at that path.
    recent.removeMissing();
    EXPECT_EQ(recent.files(), QStringList({kept}));
    recent.clear();
    EXPECT_TRUE(recent.files().isEmpty());
}

TEST_F(Recent, LeavesTheRestOfTheSettingsFileAlone)
{
    {
        // Written inside a block so this IniFile is saved and destroyed before recent writes.
        IniFile ini(settings);
        ini.writeInteger("Layout", "Top", 42);
        ini.writeString("Files", "LastProj", "/notes/last.mqdPrime");
        ini.save();
    }
    recent.add(path("a.mqdPrime"));
    const IniFile ini(settings);
    EXPECT_EQ(ini.readInteger("Layout", "Top", 0), 42);
    EXPECT_EQ(ini.readString("Files", "LastProj", ""), "/notes/last.mqdPrime");
}

TEST_F(Recent, ReadsAHandEditedListSafely)
{
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A Count larger than the entries, keys out of order, an empty value, and key 4 repeating the
    // path of key 1.
    file.write("[Recent]\nCount=99\n3=/c.mqdPrime\n1=/a.mqdPrime\n2=\n4=/a.mqdPrime\n");
    file.close();
    // The result follows key order 1 then 3, skips the empty key 2 and the repeat under 4, and
    // ignores Count=99.
    EXPECT_EQ(recent.files(), QStringList({"/a.mqdPrime", "/c.mqdPrime"}));
}

// recently-used.xbel

struct Bookmark
{
    std::string href, added, modified, mimeType, applicationCount, exec;
};

// Returns one Bookmark per bookmark element, in document order. A failed load is recorded but the
// function goes on and returns an empty list. Missing pugixml nodes read as empty strings, so
// absent metadata gives empty fields.
std::vector<Bookmark> bookmarks(const QString &xbel)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(xbel.toStdString().c_str()));
    std::vector<Bookmark> result;
    for (pugi::xml_node b : document.child("xbel").children("bookmark")) {
        const pugi::xml_node meta = b.child("info").child("metadata");
        // The application entry is matched by its name attribute, so entries of other programs
        // under the same bookmark are skipped.
        const pugi::xml_node app
            = meta.child("bookmark:applications")
                  .find_child_by_attribute("bookmark:application", "name", "Mindquill Prime");
        result.push_back({b.attribute("href").value(), b.attribute("added").value(),
                          b.attribute("modified").value(),
                          meta.child("mime:mime-type").attribute("type").value(),
                          app.attribute("count").value(), app.attribute("exec").value()});
    }
    return result;
}

// Only the file and the time vary; the MIME type, application name and exec line are fixed.
RecentlyUsedXbel::Use use(const QString &file, const QDateTime &when)
{
    return {file, "application/x-mindquill-notebook", "Mindquill Prime", "'mindquill %u'", when};
}

TEST(RecentlyUsedXbel, CreatesTheListAndCountsRepeatedUses)
{
    QTemporaryDir dir;
    // The deeper folder does not exist yet, so add must create it.
    const QString xbel = dir.filePath("deeper/recently-used.xbel");
    const QDateTime first(QDate(2026, 12, 13), QTime(9, 30, 15, 250), Qt::UTC);
    ASSERT_TRUE(RecentlyUsedXbel::add(xbel, use("/home/me/My notes & more.mqdPrime", first)));
    ASSERT_TRUE(
        RecentlyUsedXbel::add(xbel, use("/home/me/My notes & more.mqdPrime", first.addSecs(60))));

    // Two uses of one file give a single bookmark.
    const auto list = bookmarks(xbel);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].href, "file:///home/me/My%20notes%20&%20more.mqdPrime");
    // Times are written in UTC with six fractional digits, so 250 ms becomes .250000 followed by
    // Z.
    EXPECT_EQ(list[0].added, "2026-12-13T09:30:15.250000Z");
    // added keeps the first use, while modified moves to the second use, 60 seconds later.
    EXPECT_EQ(list[0].modified, "2026-12-13T09:31:15.250000Z");
    EXPECT_EQ(list[0].mimeType, "application/x-mindquill-notebook");
    EXPECT_EQ(list[0].applicationCount, "2");
    EXPECT_EQ(list[0].exec, "'mindquill %u'");
}

TEST(RecentlyUsedXbel, KeepsWhatOtherProgramsWrote)
{
    QTemporaryDir dir;
    const QString xbel = dir.filePath("recently-used.xbel");
    QFile file(xbel);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///tmp/a.txt" added="2026-01-01T00:00:00Z" modified="2026-01-01T00:00:00Z" visited="2026-01-01T00:00:00Z">
    <info><metadata owner="http://freedesktop.org">
      <mime:mime-type type="text/plain"/>
      <bookmark:applications>
        <bookmark:application name="gedit" exec="'gedit %u'" modified="2026-01-01T00:00:00Z" count="3"/>
      </bookmark:applications>
    </metadata></info>
  </bookmark>
</xbel>
)");
    file.close();

    // The same file as the existing bookmark, so add must update it in place.
    ASSERT_TRUE(RecentlyUsedXbel::add(xbel, use("/tmp/a.txt", QDateTime::currentDateTimeUtc())));
    ASSERT_TRUE(
        RecentlyUsedXbel::add(xbel, use("/tmp/b.mqdPrime", QDateTime::currentDateTimeUtc())));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(xbel.toStdString().c_str()));
    const pugi::xml_node a = document.child("xbel").child("bookmark");
    EXPECT_STREQ(a.attribute("added").value(), "2026-01-01T00:00:00Z");
    const pugi::xml_node apps = a.child("info").child("metadata").child("bookmark:applications");
    // The other program's entry keeps its count of 3, and this program's entry is added beside it
    // with count 1.
    EXPECT_STREQ(apps.find_child_by_attribute("name", "gedit").attribute("count").value(), "3");
    EXPECT_STREQ(apps.find_child_by_attribute("name", "Mindquill Prime").attribute("count").value(),
                 "1");
    EXPECT_EQ(bookmarks(xbel).size(), 2u);
}

TEST(RecentlyUsedXbel, LeavesAListItCannotReadAsItIs)
{
    QTemporaryDir dir;
    const QString xbel = dir.filePath("recently-used.xbel");
    const QByteArray broken = "<xbel version=\"1.0\"><bookmark href=\"file:///x\"";
    QFile file(xbel);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(broken);
    file.close();

    // add reports failure on unparsable XML, and the check below shows the file's bytes are left
    // unchanged.
    EXPECT_FALSE(
        RecentlyUsedXbel::add(xbel, use("/tmp/b.mqdPrime", QDateTime::currentDateTimeUtc())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), broken);
}

} // namespace
