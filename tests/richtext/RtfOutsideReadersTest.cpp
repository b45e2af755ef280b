// RTF we write leaves the program (export, external editing, the clipboard) and is opened by the
// user's office suite. Every RTF fixture, and a few documents made for the constructs that
// readers disagree on, goes through our reader and writer; LibreOffice and pandoc must then read
// the same words, in the same order, as our own reader shows. Each tool is skipped with a
// message where it is not installed.
#include "EditorLists.h"
#include "RichTextFile.h"
#include "RtfWriter.h"
#include "TestData.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

namespace {

struct MadeCase
{
    const char *name;
    const char *rtf;
};

// Documents for what the fixtures show only once or not at all.
const MadeCase kMadeCases[] = {
    {"made-nested-tables",
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Before the table\\par"
     "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Outer one\\par"
     "\\pard\\intbl\\itap2 Inner A\\nestcell Inner B\\nestcell"
     "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
     "\\pard\\intbl\\itap2 Inner C\\nestcell Inner D\\nestcell"
     "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
     "\\pard\\intbl After inner\\cell Outer two\\cell\\row"
     "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Outer three\\cell Outer four\\cell\\row"
     "\\pard After the table\\par}"},
    {"made-three-deep",
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 "
     "\\trowd\\cellx4000\\cellx8000\\pard\\intbl Level one\\par"
     "\\pard\\intbl\\itap2 Level two\\par"
     "\\pard\\intbl\\itap3 Deep A\\nestcell Deep B\\nestcell"
     "{\\*\\nesttableprops\\trowd\\cellx500\\cellx1000\\nestrow}{\\nonesttables\\par}"
     "\\pard\\intbl\\itap2 Two end\\nestcell Two right\\nestcell"
     "{\\*\\nesttableprops\\trowd\\cellx2000\\cellx3000\\nestrow}{\\nonesttables\\par}"
     "\\pard\\intbl One end\\cell Right cell\\cell\\row\\pard Closing words\\par}"},
    {"made-lists",
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}\\f0 Shopping\\par"
     "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}Milk\\par"
     "{\\pntext\\f1\\'B7\\tab}Bread\\par"
     "\\pard Steps\\par"
     "\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}Wash\\par"
     "{\\pntext 2.\\tab}Dry\\par"
     "\\pard{\\pntext a.\\tab}{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxta.}}Alpha\\par"
     "{\\pntext b.\\tab}Beta\\par"
     "\\pard{\\pntext I.\\tab}{\\*\\pn\\pnlvlbody\\pnucrm{\\pntxta.}}Rome\\par"
     "{\\pntext II.\\tab}Athens\\par"
     "\\pard Between\\par"
     "\\pard{\\pntext A.\\tab}{\\*\\pn\\pnlvlbody\\pnucltr{\\pntxta.}}Upper\\par"
     "\\pard{\\pntext i.\\tab}{\\*\\pn\\pnlvlbody\\pnlcrm{\\pntxta.}}Lower\\par"
     "\\pard The end\\par}"},
    {"made-list-in-table",
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}\\f0 "
     "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Tasks\\cell"
     "\\pard\\intbl{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}Call\\par"
     "\\pard\\intbl{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}Write\\cell\\row"
     "\\pard Done\\par}"},
};

// Cases pandoc is not asked about, because its RTF reader lacks the construct they are made of.
struct PandocGap
{
    const char *name;
    const char *reason;
};
const PandocGap kPandocGaps[] = {
    {"word", "a table nested in a table cell"},
    {"libreoffice-nested-table", "a table nested in a table cell"},
    {"made-nested-tables", "a table nested in a table cell"},
    {"made-three-deep", "a table nested in a table cell"},
    {"libreoffice", "a link (a HYPERLINK field), whose text pandoc leaves out"},
    {"pandoc", "a link (a HYPERLINK field), whose text pandoc leaves out"},
};

// pandoc reads each half of a character beyond U+FFFF (\uN for its two surrogates) as U+FFFD.
QString asPandocReadsIt(QString text)
{
    for (QChar &c : text) {
        if (c.isSurrogate())
            c = QChar::ReplacementCharacter;
    }
    return text;
}

struct WrittenCase
{
    QString name;
    QString path; // our writer's RTF
    QString shown; // the text our reader shows of it
    QStringList ours; // its words
};

// The words of a text, one list of them for the whole text: white space separates words,
// punctuation at either end of a word is dropped, and so is the number or bullet a list item
// begins with, as readers differ in how (and whether) they print those.
QStringList wordsOf(QString text)
{
    static const QRegularExpression listMarker(
        QStringLiteral("^\\s*(?:[-*+\\x{2022}\\x{00B7}\\x{25E6}\\x{25AA}\\x{25CF}]|\\(?(?:[0-9]+|"
                       "[A-Za-z]|[ivxlcdmIVXLCDM]+)[.)])\\s+"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // Compatibility forms count as their plain letters: a superscript two as 2, as readers
    // print super- and subscripts either way.
    text = text.normalized(QString::NormalizationForm_KC);
    text.remove(QChar(0xFEFF));
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    QStringList words;
    for (QString line : text.split(u'\n')) {
        line.remove(listMarker);
        for (QString word : line.split(space, Qt::SkipEmptyParts)) {
            while (!word.isEmpty() && (word.front().isPunct() || word.front().isSymbol()))
                word.remove(0, 1);
            while (!word.isEmpty() && (word.back().isPunct() || word.back().isSymbol()))
                word.chop(1);
            if (!word.isEmpty())
                words << word;
        }
    }
    return words;
}

// Where two word lists part, with a few words of each around that place.
std::string firstDifference(const QStringList &ours, const QStringList &theirs)
{
    qsizetype i = 0;
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i])
        ++i;
    const auto around = [i](const QStringList &words) {
        const qsizetype from = std::max<qsizetype>(0, i - 3);
        return words.mid(from, 8).join(u' ').toStdString();
    };
    return "word " + std::to_string(i) + ": ours \"" + around(ours) + "\", theirs \""
        + around(theirs) + "\"";
}

QString shownText(const QByteArray &rtf)
{
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    RichTextFile::loadBytes(rtf, document);
    return RichTextFile::plainText(document);
}

// Every fixture and made case, read by our reader as the editor does and written by our writer
// into dir.
std::vector<WrittenCase> writeAllCases(const QString &dir)
{
    std::vector<std::pair<QString, QByteArray>> sources;
    const QDir fixtures(testDataPath(QStringLiteral("rtf")));
    for (const QString &file :
         fixtures.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name)) {
        QFile in(fixtures.filePath(file));
        if (!in.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << in.fileName().toStdString();
            continue;
        }
        sources.emplace_back(QFileInfo(file).completeBaseName(), in.readAll());
    }
    for (const MadeCase &made : kMadeCases)
        sources.emplace_back(QString::fromLatin1(made.name), QByteArray(made.rtf));

    std::vector<WrittenCase> cases;
    for (const auto &[name, rtf] : sources) {
        QTextDocument document;
        document.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
        RichTextFile::loadBytes(rtf, document);
        const QByteArray written = rtf::RtfWriter::write(document);
        const QString shown = shownText(written);
        WrittenCase writtenCase {name, dir + u'/' + name + QStringLiteral(".rtf"), shown,
                                 wordsOf(shown)};
        // Our reader shows the same words before and after our writer.
        EXPECT_EQ(writtenCase.ours, wordsOf(RichTextFile::plainText(document)))
            << name.toStdString();
        QFile out(writtenCase.path);
        if (!out.open(QIODevice::WriteOnly) || out.write(written) != written.size()) {
            ADD_FAILURE() << "cannot write " << writtenCase.path.toStdString();
            continue;
        }
        cases.push_back(std::move(writtenCase));
    }
    return cases;
}

// Compares what a tool read with what our reader shows, and reports the share of cases that
// matched word for word.
class ReadBackTally
{
public:
    explicit ReadBackTally(const char *tool) : m_tool(tool) { }
    ~ReadBackTally()
    {
        std::cout << "[ read back ] " << m_tool << " read " << m_matched << " of " << m_asked
                  << " files word for word" << std::endl;
    }
    void notRead(const WrittenCase &c, const std::string &why)
    {
        ++m_asked;
        ADD_FAILURE() << m_tool << " could not read " << c.name.toStdString() << ".rtf: " << why;
    }
    void compare(const WrittenCase &c, const QStringList &ours, const QStringList &theirs)
    {
        ++m_asked;
        if (theirs == ours)
            ++m_matched;
        else
            ADD_FAILURE() << m_tool << " reads other words in " << c.name.toStdString()
                          << ".rtf: " << firstDifference(ours, theirs);
    }

private:
    const char *m_tool;
    int m_asked = 0;
    int m_matched = 0;
};

// A temporary folder that stays, and says where, when the test has failed: the files in it show
// what the outside tool was given and what it made of it.
class KeptOnFailure
{
public:
    ~KeptOnFailure()
    {
        if (::testing::Test::HasFailure()) {
            m_dir.setAutoRemove(false);
            std::cout << "[ read back ] the files are kept in " << m_dir.path().toStdString()
                      << std::endl;
        }
    }
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

QString readUtf8(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(RtfOutsideReaders, LibreOfficeReadsTheWordsOurReaderShows)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    KeptOnFailure dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<WrittenCase> cases = writeAllCases(dir.path());

    // One soffice process converts every file; it gets a profile of its own so that it neither
    // waits for nor disturbs a LibreOffice the user has open.
    const QString outDir = dir.filePath(QStringLiteral("text"));
    QStringList arguments {
        QStringLiteral("-env:UserInstallation=")
            + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--convert-to"),
        QStringLiteral("txt:Text (encoded):UTF8"),
        QStringLiteral("--outdir"),
        outDir};
    for (const WrittenCase &c : cases)
        arguments << c.path;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(soffice, arguments);
    ASSERT_TRUE(process.waitForFinished(240'000)) << "soffice did not finish";
    const std::string log = process.readAll().toStdString();

    ReadBackTally tally("LibreOffice");
    for (const WrittenCase &c : cases) {
        const QString textPath = outDir + u'/' + c.name + QStringLiteral(".txt");
        if (!QFileInfo::exists(textPath)) {
            tally.notRead(c, log);
            continue;
        }
        tally.compare(c, c.ours, wordsOf(readUtf8(textPath)));
    }
}

TEST(RtfOutsideReaders, PandocReadsTheWordsOurReaderShows)
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        GTEST_SKIP() << "pandoc is not installed (Debian package pandoc)";
    KeptOnFailure dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<WrittenCase> cases = writeAllCases(dir.path());

    // pandoc reads one RTF file per run; the runs go side by side.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const WrittenCase &c : cases) {
        auto &run = runs.emplace_back(std::make_unique<QProcess>());
        run->start(pandoc,
                   {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                    QStringLiteral("plain"), QStringLiteral("--wrap=none"), c.path});
    }
    ReadBackTally tally("pandoc");
    for (size_t i = 0; i < cases.size(); ++i) {
        const WrittenCase &c = cases[i];
        QProcess &run = *runs[i];
        if (!run.waitForFinished(120'000) || run.exitStatus() != QProcess::NormalExit
            || run.exitCode() != 0) {
            tally.notRead(c, run.readAllStandardError().toStdString());
            continue;
        }
        const auto gap = std::find_if(std::begin(kPandocGaps), std::end(kPandocGaps),
                                      [&c](const PandocGap &g) { return c.name == g.name; });
        if (gap != std::end(kPandocGaps)) {
            std::cout << "[ read back ] pandoc is not asked about " << c.name.toStdString() << ": "
                      << gap->reason << std::endl;
            continue;
        }
        // pandoc shows a picture as "[image]" where our reader shows nothing.
        QString text = QString::fromUtf8(run.readAllStandardOutput());
        text.remove(QStringLiteral("[image]"));
        tally.compare(c, wordsOf(asPandocReadsIt(c.shown)), wordsOf(text));
    }
}

} // namespace

namespace {

// What LibreOffice makes of a note with a numbered list made in the editor and a table: the
// numbers stay numbers and the table keeps the lines the editor draws around its cells.
TEST(RtfOutsideReaders, LibreOfficeKeepsListNumbersAndTableBorders)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    QTextDocument note;
    RichTextFile::loadBytes("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Before\\par"
                            "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row"
                            "\\pard after\\par}",
                            note);
    QTextCursor cursor(&note);
    cursor.movePosition(QTextCursor::End);
    appendEditorNumberedList(cursor, {QStringLiteral("one"), QStringLiteral("two")});

    KeptOnFailure dir;
    const QString rtf = dir.path() + QStringLiteral("/note.rtf");
    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf::RtfWriter::write(note));
    file.close();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(soffice,
                  {QStringLiteral("-env:UserInstallation=")
                       + QUrl::fromLocalFile(dir.path() + QStringLiteral("/profile")).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--norestore"),
                   QStringLiteral("--convert-to"), QStringLiteral("html"),
                   QStringLiteral("--outdir"), dir.path(), rtf});
    ASSERT_TRUE(process.waitForFinished(240'000)) << "soffice did not finish";
    const QString html = readUtf8(dir.path() + QStringLiteral("/note.html"));
    ASSERT_FALSE(html.isEmpty()) << process.readAll().toStdString();
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>"));
    int cells = 0;
    for (auto it = cell.globalMatch(html); it.hasNext(); ++cells) {
        const QString tag = it.next().captured();
        EXPECT_TRUE(tag.contains(QStringLiteral("solid"))) << tag.toStdString();
    }
    EXPECT_EQ(cells, 2);
    EXPECT_TRUE(html.contains(QStringLiteral("<ol"))) << "the list is numbered";
}

} // namespace
