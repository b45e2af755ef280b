/*
 * Tests the settings file reader and writer. Names match without regard to case, lines are read
 * with any line end in UTF-8 or Latin-1, and writing back keeps the first spelling, the order and
 * any unparsed lines. Changes stay in memory until save, which writes only when isChanged holds
 * and throws AppError when the path cannot be written or could not be read as a regular file.
 * Numbered lists are stored as a Count key plus keys 1 to Count. Integer and boolean readers
 * return the given default for anything that is not a plain decimal or hexadecimal number in int
 * range.
 */
#include "IniFile.h"

#include "AppError.h"
#include "Fifo.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    // Defaults to one shared file name, so tests that pass no name all read and write the same
    // file inside this test's folder.
    QString path(const QString &name = QStringLiteral("test.settings")) const
    {
        return m_folder.filePath(name);
    }

    // Returns the full path, so a test can build an IniFile straight from the written file.
    QString writeFile(const QByteArray &bytes,
                      const QString &name = QStringLiteral("test.settings")) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    static QByteArray readFile(const QString &filePath)
    {
        QFile file(filePath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << filePath.toStdString();
        return file.readAll();
    }

    // A QTemporaryDir removes itself and its contents when the fixture is destroyed, so each test
    // starts with an empty folder.
    QTemporaryDir m_folder;
};

// A fixed seed gives the same bytes on every run, so a failure caused by particular garbage can be
// repeated.
QByteArray randomBytes(qsizetype size, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Lookup folds case beyond ASCII, and blanks around a looked-up name are ignored. The extra "x" on
// the key shows that names are not matched by prefix.
TEST_F(IniFileTest, LooksUpNamesWithoutRegardToCase)
{
    const struct
    {
        const char *section;
        const char *key;
        const char *lookupSection;
        const char *lookupKey;
    } cases[] = {
        {"General", "WindowWidth", "GENERAL", "windowwidth"},
        {"Ärger", "Größe", "äRGER", "GRÖßE"},
        {"Σοφία", "Ключ", "σοφία", "КЛЮЧ"},
        {"Λόγος", "Clé", "ΛΌΓΟΣ", "cLÉ"}, // final sigma folds like the capital
        {"Spaced", "Name", "  spaced ", "\tNAME  "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lookupSection);
        IniFile ini(path());
        ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), "value");
        const QString section = QString::fromUtf8(c.lookupSection);
        const QString key = QString::fromUtf8(c.lookupKey);
        EXPECT_TRUE(ini.sectionExists(section));
        EXPECT_TRUE(ini.valueExists(section, key));
        EXPECT_EQ(ini.readString(section, key, "default"), "value");
        EXPECT_FALSE(ini.valueExists(section, key + "x"));
    }
}

// A later write with another spelling updates the existing entry and keeps its first spelling. New
// keys go at the end of their section and new sections after the existing ones. Output always uses
// "\n" and puts a blank line between sections, whatever the input used.
TEST_F(IniFileTest, KeepsTheFirstSpellingAndTheOrderOnWriteBack)
{
    const QString file = writeFile("[Window]\r\n"
                                   "Width=100\r\n"
                                   "Height=50\r\n"
                                   "Left=7\r\n"
                                   "\r\n"
                                   "[Recent]\r\n"
                                   "Zeta=z\r\n"
                                   "Alpha=a\r\n");
    IniFile ini(file);
    ini.writeInteger("RECENT", "alpha", 1);
    ini.writeInteger("window", "LEFT", 8);
    ini.writeInteger("window", "WIDTH", 200);
    ini.writeString("Tools", "Second", "2");
    ini.writeString("Window", "Top", "3");
    // "tools" joins the "Tools" section created two lines above, and the next write's "second"
    // overwrites "Second" there.
    ini.writeString("tools", "First", "1");
    ini.writeString("TOOLS", "second", "two");
    ini.save();

    EXPECT_EQ(readFile(file),
              "[Window]\n"
              "Width=200\n"
              "Height=50\n"
              "Left=8\n"
              "Top=3\n"
              "\n"
              "[Recent]\n"
              "Zeta=z\n"
              "Alpha=1\n"
              "\n"
              "[Tools]\n"
              "Second=two\n"
              "First=1\n");
}

// A lone CR ends a line just as LF and CR LF do, a leading UTF-8 byte order mark is dropped, and
// blanks around a value are trimmed.
TEST_F(IniFileTest, ReadsAnyLineEndAndSkipsAByteOrderMark)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"LF", "[Main]\na=1\nb = two words \n"},
        {"CR LF", "[Main]\r\na=1\r\nb = two words \r\n"},
        {"CR", "[Main]\ra=1\rb = two words \r"},
        {"mixed, no final line end", "[Main]\r\na=1\rb = two words "},
        {"BOM", "\xEF\xBB\xBF[Main]\r\na=1\r\nb = two words \r\n"},
        {"blank lines", "\n\n[Main]\r\n\r\na=1\n\r\n\rb = two words \n\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const IniFile ini(writeFile(c.bytes));
        EXPECT_EQ(ini.readString("Main", "a", "?"), "1");
        EXPECT_EQ(ini.readString("Main", "b", "?"), "two words");
    }
}

// A key is cut at the first '=', and names and values are trimmed. A line with an empty key, or
// one before any section, is ignored. An unclosed heading is ignored, so the lines after it stay
// in the previous section. Of two keys that differ only in case, the first wins. A heading seen
// again merges into the first, and reading alone leaves isChanged false.
TEST_F(IniFileTest, ParsesNamesAndValuesAndIgnoresOtherLines)
{
    const IniFile ini(writeFile("Orphan=before any section\n"
                                "[  Paths\t]\n"
                                "  \tFormula  =  a=b=c  \n"
                                "Empty=\n"
                                "=no key\n"
                                "; just a comment line\n"
                                "[unterminated\n"
                                "Twice=first\n"
                                "TWICE=second\n"
                                "[Other]\n"
                                "x=1\n"
                                "[paths]\n"
                                "Merged=yes\n"));
    EXPECT_EQ(ini.readString("Paths", "Formula", "?"), "a=b=c");
    EXPECT_TRUE(ini.valueExists("Paths", "Empty"));
    EXPECT_EQ(ini.readString("Paths", "Empty", "?"), "");
    EXPECT_EQ(ini.readString("Paths", "Twice", "?"), "first");
    EXPECT_EQ(ini.readString("Paths", "Merged", "?"), "yes");
    EXPECT_EQ(ini.readString("Other", "x", "?"), "1");
    EXPECT_FALSE(ini.sectionExists("unterminated"));
    EXPECT_FALSE(ini.valueExists("Paths", ""));
    EXPECT_FALSE(ini.valueExists("Paths", "; just a comment line"));
    EXPECT_FALSE(ini.valueExists("", "Orphan"));
    EXPECT_FALSE(ini.isChanged());
}

// Text that is not valid UTF-8 is taken byte by byte as Latin-1, so a lone lead byte comes out as
// its Latin-1 character. A byte order mark is still dropped before that fallback.
TEST_F(IniFileTest, DecodesUtf8AndFallsBackToLatin1)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString value;
    } cases[] = {
        {"UTF-8", "[Main]\nName=Caf\xC3\xA9 \xE2\x82\xAC\n", QStringLiteral(u"Café €")},
        {"Latin-1", "[Main]\nName=Caf\xE9 \xA4\n", QStringLiteral(u"Café ¤")},
        {"UTF-8 cut short", "[Main]\nName=Caf\xC3\n", QStringLiteral(u"CafÃ")},
        {"Latin-1 after a BOM", "\xEF\xBB\xBF[Main]\nName=Caf\xE9\n", QStringLiteral(u"Café")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const IniFile ini(writeFile(c.bytes));
        EXPECT_EQ(ini.readString("Main", "Name", "?"), c.value);
    }
}

// A missing file, a folder, an empty file and UTF-16 text all act as an empty store: every reader
// returns its default and nothing counts as changed.
TEST_F(IniFileTest, UnreadableFilesGiveNoValues)
{
    QDir(m_folder.path()).mkdir("folder");
    const QString text = QStringLiteral("[Main]\na=1\n");
    // Raw UTF-16 code units in host byte order, which put a zero byte beside every one of these
    // ASCII characters.
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const struct
    {
        const char *name;
        QString path;
    } cases[] = {
        {"missing", path("missing.settings")},
        {"a folder", path("folder")},
        {"empty", writeFile("", "empty.settings")},
        {"UTF-16", writeFile(utf16, "utf16.settings")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const IniFile ini(c.path);
        EXPECT_FALSE(ini.sectionExists("Main"));
        EXPECT_EQ(ini.readString("Main", "a", "default"), "default");
        EXPECT_EQ(ini.readInteger("Main", "a", 5), 5);
        EXPECT_TRUE(ini.readNumberedList("Main").isEmpty());
        EXPECT_FALSE(ini.isChanged());
    }
}

// Lines the parser cannot use are kept as they were and written back in place, while good lines
// around them still read. The expected output differs from the original only in line ends, the
// edited value and the blank lines inserted before section headings.
TEST_F(IniFileTest, ABadLineCostsOnlyItselfAndIsWrittenBackAsItWas)
{
    // sizeof counts the terminating NUL, hence the minus one. A sized array keeps the embedded
    // NUL, which a plain C string would end at.
    static const char nulLine[] = "Broken=with a \0 NUL\r\n";
    const QByteArray nul(nulLine, sizeof nulLine - 1);
    const QByteArray original = "orphan=before any section\r\n"
                                "[Styles]\r\n"
                                "Count=2\r\n"
        + nul
        + "1=Heading\r\n"
          "\x01\x02 binary junk\r\n"
          "; a comment\r\n"
          "no equals sign here\r\n"
          "count=3\r\n"
          "2=Body\r\n"
          "[Style_Body]\r\n"
          "Font=Arial\r\n"
        + QByteArray(1, '\0') + randomBytes(64, 3).replace('\n', 'n').replace('\r', 'r') + "\r\n"
        + "Size=12\r\n";
    const QString file = writeFile(original);

    IniFile ini(file);
    // Count is 2 because the later "count=3" repeats the key in another case, and the first
    // spelling wins.
    EXPECT_EQ(ini.readNumberedList("Styles"), (QStringList {"Heading", "Body"}));
    EXPECT_EQ(ini.readString("Style_Body", "Font", "?"), "Arial");
    EXPECT_EQ(ini.readInteger("Style_Body", "Size", 0), 12);
    // The line holding a NUL is not read as a key, even though the part before the NUL looks like
    // one.
    EXPECT_FALSE(ini.valueExists("Styles", "Broken"));

    ini.writeString("Style_Body", "Font", "Verdana");
    ini.save();
    QByteArray expected = original;
    expected.replace("\r\n", "\n").replace("Font=Arial", "Font=Verdana");
    // The writer puts a blank line before every section heading that follows other lines, and the
    // orphan line comes before [Styles], so both headings gain one.
    expected.replace("\n[Style_Body]", "\n\n[Style_Body]").replace("\n[Styles]", "\n\n[Styles]");
    EXPECT_EQ(readFile(file), expected);
    const IniFile reread(file);
    EXPECT_EQ(reread.readNumberedList("Styles"), (QStringList {"Heading", "Body"}));
    EXPECT_EQ(reread.readString("Style_Body", "Font", "?"), "Verdana");
}

// Save must refuse any path that could not be read as a regular file within the size limit.
// Afterwards the path's kind and size are checked unchanged, so a link is not replaced by a plain
// file.
TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverWritten)
{
    Fifo fifo(path("pipe.settings"));
    ASSERT_TRUE(fifo.isMade());
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.settings")));
    {
        QFile large(path("large.settings"));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        ASSERT_TRUE(large.write("[Main]\na=1\n") > 0);
        // One byte over kMaxFileBytes is enough for the file to be refused.
        ASSERT_TRUE(large.resize(IniFile::kMaxFileBytes + 1)); // sparse: costs no disk
    }
    ASSERT_TRUE(QDir(m_folder.path()).mkdir("folder.settings"));
    const struct
    {
        const char *name;
        QString path;
        const char *why;
    } cases[] = {
        {"a FIFO", path("pipe.settings"), "not a regular file"},
        {"a link to /dev/zero", path("zero.settings"), "not a regular file"},
        {"larger than a settings file can be", path("large.settings"), "more than the"},
        {"a folder", path("folder.settings"), "folder"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QFileInfo before(c.path);
        IniFile ini(c.path);
        EXPECT_FALSE(ini.sectionExists("Main"));
        ini.writeString("Main", "a", "2");
        try {
            ini.save();
            // Reached only if save returned normally instead of throwing.
            ADD_FAILURE() << "saved";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains(c.why)) << error.message().toStdString();
        }
        const QFileInfo after(c.path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.size(), before.size());
    }
    EXPECT_FALSE(fifo.hadToUnblock()) << "the FIFO was opened for a blocking read";
}

// Writing a new value and then the old one leaves isChanged false, so save does not write. The
// unchanged modification time proves the file was not touched.
TEST_F(IniFileTest, AChangeThatIsUndoneDoesNotRewriteTheFile)
{
    const QByteArray original = "[Window]\nWidth=100\n";
    const QString file = writeFile(original);
    // Three days back, so any rewrite would show up as a different time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile touch(file);
        ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touch.setFileTime(old, QFileDevice::FileModificationTime));
    }
    IniFile ini(file);
    ini.writeInteger("Window", "Width", 200);
    ini.writeInteger("Window", "Width", 100);
    ini.save();
    EXPECT_FALSE(ini.isChanged());
    EXPECT_EQ(QFileInfo(file).lastModified(), old);
    EXPECT_EQ(readFile(file), original);
}

// The garbage only has to parse without an exception or a hang, and writing and saving afterwards
// must still give a file from which the value reads back.
TEST_F(IniFileTest, ReadsGarbageWithoutFailing)
{
    // Random bytes without NUL, many of them line ends, brackets and '=', so that the parser
    // meets every kind of broken line.
    QByteArray garbage = randomBytes(200000, 2);
    const char structure[] = "[]=\r\n \t";
    for (qsizetype i = 0; i < garbage.size(); ++i) {
        // Every third byte, and every NUL, becomes the next structure character in turn.
        if (garbage[i] == '\0' || i % 3 == 0)
            garbage[i] = structure[i % (sizeof structure - 1)];
    }
    IniFile ini(writeFile(garbage));
    ini.writeString("Main", "a", "1");
    ini.save();
    EXPECT_EQ(IniFile(path()).readString("Main", "a", "?"), "1");
}

// Decimal numbers with an optional sign and leading zeros, and unsigned hex with a 0x or 0X
// prefix, are accepted within int range. Hex stops at 0x7FFFFFFF, so 0x80000000 gives the fallback
// instead of wrapping to INT_MIN. Anything else gives the fallback, including trailing text,
// decimals, exponents and non-ASCII digits.
TEST_F(IniFileTest, ReadsIntegersInDecimalAndHexadecimal)
{
    const int fallback = 77;
    const struct
    {
        const char *text;
        int expected;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"+42", 42},
        {"-42", -42},
        {"007", 7},
        {"-0", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0x0", 0},
        {"0x7FFFFFFF", INT_MAX},
        {"0x00000000000000ff", 255},
        {"2147483648", fallback},
        {"-2147483649", fallback},
        {"99999999999999999999", fallback},
        {"0x80000000", fallback},
        {"0x", fallback},
        {"0xG", fallback},
        {"-0x10", fallback},
        {"0x-1", fallback},
        {"", fallback},
        {"+", fallback},
        {"-", fallback},
        {"word", fallback},
        {"12abc", fallback},
        {"1 2", fallback},
        {"1.5", fallback},
        {"1e3", fallback},
        {"\xEF\xBC\x91\xEF\xBC\x92", fallback}, // full-width digits
        {"\xD9\xA3", fallback}, // Arabic-Indic three
    };
    IniFile ini(path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Values go in through writeString and are read back from memory, with no save in between.
        ini.writeString("Numbers", "n", QString::fromUtf8(c.text));
        EXPECT_EQ(ini.readInteger("Numbers", "n", fallback), c.expected);
    }
    EXPECT_EQ(ini.readInteger("Numbers", "missing", fallback), fallback);

    // writeInteger round-trips the range limits, INT_MIN included.
    for (const int value : {0, 1, -1, 123456, INT_MAX, INT_MIN}) {
        ini.writeInteger("Numbers", "n", value);
        EXPECT_EQ(ini.readInteger("Numbers", "n", fallback), value);
    }
}

// A value that parses as an integer gives false only when it is zero. Anything unparsable,
// including "true", "1.0" and an overflowing number, gives the default, and writeBool stores 1 or
// 0.
TEST_F(IniFileTest, ReadsBooleansFromIntegers)
{
    const struct
    {
        const char *text;
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    } cases[] = {
        {"1", true, true},    {"5", true, true},     {"-1", true, true},
        {"0x10", true, true}, {"0", false, false},   {"0x0", false, false},
        {"-0", false, false}, {"word", false, true}, {"true", false, true},
        {"", false, true},    {"1.0", false, true},  {"99999999999", false, true},
    };
    IniFile ini(path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ini.writeString("Flags", "f", c.text);
        EXPECT_EQ(ini.readBool("Flags", "f", false), c.whenDefaultFalse);
        EXPECT_EQ(ini.readBool("Flags", "f", true), c.whenDefaultTrue);
    }
    EXPECT_TRUE(ini.readBool("Flags", "missing", true));
    EXPECT_FALSE(ini.readBool("Flags", "missing", false));

    ini.writeBool("Flags", "on", true);
    ini.writeBool("Flags", "off", false);
    EXPECT_EQ(ini.readString("Flags", "on", "?"), "1");
    EXPECT_EQ(ini.readString("Flags", "off", "?"), "0");
}

// A value may hold '=', brackets or a leading ';' because only the first '=' on a line separates
// key from value. Blanks around a value are not kept, so "  padded\tvalue  " reads back as
// "padded\tvalue". Section names may start with '[' or contain '=', and an empty section name is
// allowed.
TEST_F(IniFileTest, ValuesRoundTripThroughTheFile)
{
    const struct
    {
        const char *section;
        const char *key;
        const char *value;
        const char *stored; // what reading gives back
    } cases[] = {
        {"Main", "a", "b=c", "b=c"},
        {"Main", "equals", "=leading", "=leading"},
        {"Main", "brackets", "[not a section]", "[not a section]"},
        {"Main", "comment", "; not a comment", "; not a comment"},
        {"Main", "empty", "", ""},
        {"Main", "blanks", "  padded\tvalue  ", "padded\tvalue"},
        {"Main", "unicode", "\xE2\x82\xAC \xF0\x9F\x93\x9D \xC3\xA9",
         "\xE2\x82\xAC \xF0\x9F\x93\x9D \xC3\xA9"},
        {"Main", "key]with;odd#chars", "x", "x"},
        {"[Bracketed", "k", "v", "v"},
        {"With = sign", "k", "v", "v"},
        {"", "nameless section", "v", "v"},
    };
    {
        IniFile ini(path());
        for (const auto &c : cases) {
            ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                            QString::fromUtf8(c.value));
            EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), "?"),
                      QString::fromUtf8(c.stored))
                << "before saving: " << c.key;
        }
        // Saved inside the inner scope, then read again through a fresh IniFile.
        ini.save();
    }
    const IniFile reread(path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(reread.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), "?"),
                  QString::fromUtf8(c.stored));
    }
}

// Each refused write throws an AppError that names the file, and it leaves the store unchanged.
// The refused inputs are a line end anywhere, ']' in a section name, '=' in a key, and a key that
// is blank or starts with '['. The final save must leave the file byte for byte as it was.
TEST_F(IniFileTest, RefusesNamesAndValuesTheFileCannotHold)
{
    const struct
    {
        const char *section;
        const char *key;
        const char *value;
    } cases[] = {
        {"Main", "k", "two\nlines"},
        {"Main", "k", "two\r\nlines"},
        {"Main", "k", "two\rlines"},
        {"Main", "k", "trailing\n"},
        {"Ma]in", "k", "v"},
        {"Main\n", "k", "v"},
        {"Ma\rin", "k", "v"},
        {"Main", "a=b", "v"},
        {"Main", "k\n", "v"},
        {"Main", "k\rk", "v"},
        {"Main", "", "v"},
        {"Main", "   ", "v"},
        {"Main", "[looks like]", "v"},
    };
    const QString file = writeFile("[Main]\nk=old\n");
    IniFile ini(file);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << "|" << c.key << "|" << c.value);
        const QString section = QString::fromUtf8(c.section);
        const QString key = QString::fromUtf8(c.key);
        try {
            ini.writeString(section, key, QString::fromUtf8(c.value));
            ADD_FAILURE() << "no AppError";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains("cannot be stored in the settings file"))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(file)) << error.message().toStdString();
        }
        EXPECT_FALSE(ini.isChanged());
    }
    EXPECT_THROW(ini.writeInteger("Main", "a=b", 1), AppError);
    EXPECT_THROW(ini.writeBool("Se]ction", "k", true), AppError);
    // A bad item must not leave Count or the earlier items written, as the valueExists checks
    // below confirm.
    EXPECT_THROW(ini.writeNumberedList("Main", {"one", "two\nlines"}), AppError);
    EXPECT_THROW(ini.writeNumberedList("List]", {"one"}), AppError);

    EXPECT_FALSE(ini.isChanged());
    EXPECT_EQ(ini.readString("Main", "k", "?"), "old");
    EXPECT_FALSE(ini.valueExists("Main", "Count"));
    EXPECT_FALSE(ini.valueExists("Main", "1"));
    EXPECT_FALSE(ini.sectionExists("Se]ction"));
    ini.save();
    EXPECT_EQ(readFile(file), "[Main]\nk=old\n");
}

// Writes equal to what is stored leave isChanged false: another case spelling, a padded string
// that trims to the same value, an equal list, and erasing a missing section. The file, with its
// comment line and CR LF ends, and its modification time stay as they were.
TEST_F(IniFileTest, SavesOnlyWhenSomethingChanged)
{
    const QByteArray original = "; kept unless the file is rewritten\r\n"
                                "[Window]\r\nWidth=100\r\n[Recent]\r\nCount=2\r\n1=a\r\n2=b\r\n";
    const QString file = writeFile(original);
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile touch(file);
        ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touch.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QDateTime modified = QFileInfo(file).lastModified();

    IniFile ini(file);
    ini.writeInteger("WINDOW", "width", 100);
    // " 100 " equals the stored "100" once trimmed.
    ini.writeString("Window", "Width", " 100 ");
    ini.writeNumberedList("recent", {"a", "b"});
    ini.eraseSection("Missing");
    EXPECT_FALSE(ini.isChanged());
    ini.save();
    EXPECT_EQ(readFile(file), original);
    EXPECT_EQ(QFileInfo(file).lastModified(), modified);

    ini.writeInteger("Window", "Width", 101);
    EXPECT_TRUE(ini.isChanged());
    ini.save();
    EXPECT_FALSE(ini.isChanged());
    EXPECT_EQ(IniFile(file).readInteger("Window", "Width", 0), 101);
    EXPECT_NE(QFileInfo(file).lastModified(), modified);
}

// Reading defaults from a missing file creates nothing, and the first save after a change also
// creates the missing parent folders.
TEST_F(IniFileTest, MissingFileIsCreatedOnlyWhenSavedAfterAChange)
{
    const QString file = path("new/deeper/mq.settings");
    IniFile ini(file);
    EXPECT_FALSE(ini.sectionExists("Window"));
    EXPECT_EQ(ini.readInteger("Window", "Width", 640), 640);
    EXPECT_TRUE(ini.readBool("Window", "Maximized", true));
    ini.save();
    EXPECT_FALSE(QFileInfo::exists(path("new")));

    ini.writeInteger("Window", "Width", 800);
    ini.save();
    EXPECT_EQ(readFile(file), "[Window]\nWidth=800\n");
}

// A failed save must throw with the path, keep the change pending with the value still in memory,
// and leave the folder's entries and both obstacles intact.
TEST_F(IniFileTest, FailedSaveThrowsAndLeavesEverythingAsItWas)
{
    QDir folder(m_folder.path());
    ASSERT_TRUE(folder.mkpath("taken/inside"));
    writeFile("not a folder", "plain");
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden);

    // "taken" is a folder standing where the file should be, and "plain/mq.settings" needs a plain
    // file to act as its parent folder.
    for (const QString &file : {path("taken"), path("plain/mq.settings")}) {
        SCOPED_TRACE(file.toStdString());
        IniFile ini(file);
        ini.writeString("Main", "a", "1");
        try {
            ini.save();
            ADD_FAILURE() << "no AppError";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains(file)) << error.message().toStdString();
        }
        EXPECT_TRUE(ini.isChanged());
        EXPECT_EQ(ini.readString("Main", "a", "?"), "1");
    }
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden), before);
    EXPECT_TRUE(QFileInfo(path("taken/inside")).isDir());
    EXPECT_EQ(readFile(path("plain")), "not a folder");
}

// Erasing matches the section name without regard to case and removes the section with its keys,
// and a later write to it makes a new section at the end. A heading with no keys still counts as
// an existing section.
TEST_F(IniFileTest, EraseSectionRemovesOnlyThatSection)
{
    const QString file = writeFile("[A]\nx=1\n[Empty]\n[B]\ny=2\n[C]\nz=3\n");
    IniFile ini(file);
    EXPECT_TRUE(ini.sectionExists("empty"));
    ini.eraseSection("b");
    EXPECT_TRUE(ini.isChanged());
    EXPECT_FALSE(ini.sectionExists("B"));
    EXPECT_FALSE(ini.valueExists("B", "y"));
    EXPECT_EQ(ini.readString("C", "z", "?"), "3");
    ini.writeString("C", "w", "4");
    ini.writeString("B", "y", "new");
    ini.save();
    EXPECT_EQ(readFile(file), "[A]\nx=1\n\n[Empty]\n\n[C]\nz=3\nw=4\n\n[B]\ny=new\n");
}

// Only keys spelled as plain decimals from 1 to Count are taken, in numeric order whatever their
// order in the file. Gaps are skipped, keys past Count are ignored and empty values are kept.
// Count is read like any integer, so hex works, and a zero, negative, unparsable or overflowing
// Count gives an empty list.
TEST_F(IniFileTest, ReadsNumberedKeysUpToCount)
{
    const struct
    {
        const char *name;
        QByteArray body;
        QStringList expected;
    } cases[] = {
        {"plain", "Count=3\n1=a\n2=b\n3=c\n", {"a", "b", "c"}},
        {"in numeric order", "10=j\nCount=10\n2=b\n1=a\n", {"a", "b", "j"}},
        {"missing numbers skipped", "Count=5\n1=a\n4=d\n", {"a", "d"}},
        {"beyond count left out", "Count=2\n1=a\n2=b\n3=c\n", {"a", "b"}},
        {"empty value kept", "Count=2\n1=\n2=b\n", {"", "b"}},
        {"other spellings ignored", "Count=3\n01=x\n+2=y\n 3 =c\nthree=z\n", {"c"}},
        {"hexadecimal count", "count=0x2\n1=a\n2=b\n", {"a", "b"}},
        {"absurd count", "Count=2147483647\n1=a\n2=b\n", {"a", "b"}},
        {"zero count", "Count=0\n1=a\n", {}},
        {"negative count", "Count=-3\n1=a\n", {}},
        {"count no number", "Count=many\n1=a\n", {}},
        {"count overflowing", "Count=99999999999\n1=a\n", {}},
        {"no count", "1=a\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const IniFile ini(writeFile("[List]\n" + c.body));
        EXPECT_EQ(ini.readNumberedList("LIST"), c.expected);
        EXPECT_TRUE(ini.readNumberedList("Missing").isEmpty());
    }
}

// With Count at INT_MAX the reader must go by the keys present rather than look up every number up
// to Count.
TEST_F(IniFileTest, AbsurdCountTakesNoLongerThanTheKeysPresent)
{
    const IniFile ini(writeFile("[List]\nCount=2147483647\n1=a\n2=b\n"));
    QElapsedTimer timer;
    timer.start();
    const QStringList items = ini.readNumberedList("List");
    // Looking up every number up to the count would take minutes.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(items, QStringList({"a", "b"}));
}

// Writing a list replaces Count and the items 1 to Count and removes former items past the new
// Count. Other keys, such as Other and 0, stay where they were, and a new section gets Count
// followed by its items.
TEST_F(IniFileTest, WritingANumberedListReplacesTheWholeList)
{
    const QString file = writeFile("[Recent]\nOther=kept\nCount=4\n1=w\n2=x\n3=y\n4=z\n0=zero\n");
    IniFile ini(file);
    ini.writeNumberedList("Recent", {"a", "b", "c"});
    ini.writeNumberedList("recent", {"a", "B"});
    EXPECT_EQ(ini.readNumberedList("Recent"), QStringList({"a", "B"}));
    EXPECT_FALSE(ini.valueExists("Recent", "3"));
    EXPECT_FALSE(ini.valueExists("Recent", "4"));
    ini.writeNumberedList("Fresh", {"one", "two"});
    ini.save();
    EXPECT_EQ(readFile(file),
              "[Recent]\nOther=kept\nCount=2\n1=a\n2=B\n0=zero\n\n"
              "[Fresh]\nCount=2\n1=one\n2=two\n");

    // An empty list still writes Count=0 and removes every numbered item.
    ini.writeNumberedList("Recent", {});
    EXPECT_EQ(ini.readInteger("Recent", "Count", -1), 0);
    EXPECT_FALSE(ini.valueExists("Recent", "1"));
    EXPECT_EQ(ini.readString("Recent", "Other", "?"), "kept");
}

} // namespace
