// mqnote reads files as the editor does and reports failures in one line with exit code 1.
#include "DeepNotebooks.h"
#include "NoteRecords.h"
#include "NotebookContainer.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "TestData.h"
#include "TmpfsMount.h"
#include "TreeRecords.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

struct ProcessResult
{
    int exitCode = -1;
    QByteArray out, err;
};

ProcessResult mqnote(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(MQNOTE_PATH), arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QString writeFile(QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// One run of mqnote and what it must give: the exit code, the exact output and, for a failure
// (exit code 1), a one-line message.
struct Expected
{
    QStringList arguments;
    int exitCode;
    QByteArray output;
};

void expectRuns(std::initializer_list<Expected> runs)
{
    for (const Expected &expected : runs) {
        const ProcessResult run = mqnote(expected.arguments);
        EXPECT_EQ(run.exitCode, expected.exitCode) << expected.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.out, expected.output) << expected.arguments.join(u' ').toStdString();
        if (expected.exitCode == 1)
            EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}

TEST(Mqnote, Rtf2TextPrintsParagraphsAsLines)
{
    QTemporaryDir dir;
    const QString path
        = writeFile(dir, QStringLiteral("n.rtf"),
                    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 caf\\'e9 {\\b bold}\\par"
                    "\\trowd\\pard\\intbl A\\cell B\\cell\\row\\pard \\u8364? end}");
    const ProcessResult run = mqnote({QStringLiteral("rtf2text"), path});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out), QStringLiteral("caf\u00e9 bold\nA\nB\n\u20ac end\n"));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST(Mqnote, RtfNormalizeWritesWhatTheWriterWrites)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("n.rtf"),
                                   "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 x \\i y}");
    const ProcessResult first = mqnote({QStringLiteral("rtf-normalize"), path});
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_TRUE(first.out.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"))
        << first.out.toStdString();
    EXPECT_TRUE(first.out.contains("\\fs20 x \\i y\\par\r\n}")) << first.out.toStdString();
    // Normalising twice changes nothing more.
    const QString again = writeFile(dir, QStringLiteral("again.rtf"), first.out);
    EXPECT_EQ(mqnote({QStringLiteral("rtf-normalize"), again}).out, first.out);
}

TEST(Mqnote, FailuresGiveOneLineAndExitCode)
{
    struct Case
    {
        QStringList arguments;
        int exitCode;
    };
    const Case cases[] = {
        {{QStringLiteral("rtf2text"), QStringLiteral("/no/such/file.rtf")}, 1},
        {{QStringLiteral("rtf-normalize"), QStringLiteral("/")}, 1},
        {{QStringLiteral("rtf2text")}, 2},
        {{QStringLiteral("frobnicate"), QStringLiteral("x")}, 2},
    };
    for (const Case &c : cases) {
        const ProcessResult run = mqnote(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        if (c.exitCode == 1) {
            EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        }
    }
}

TEST(Mqnote, TextCommandsGiveWordCountsSoundCodesAndSuggestions)
{
    QTemporaryDir dir;
    const QString note
        = writeFile(dir, QStringLiteral("n.rtf"),
                    "{\\rtf1\\ansi It\\rquote s {\\b one--two}\\lquote x\\par a\\'85b}");
    const QString plain = writeFile(dir, QStringLiteral("plain.txt"), "Hello, world!\n");
    const QString words
        = writeFile(dir, QStringLiteral("words.dict"), "Rupert\r\nRobert\r\ncolour\r\n");
    expectRuns({
        {{QStringLiteral("wordcount"), note}, 0, "6\n"},
        {{QStringLiteral("wordcount"), plain}, 0, "2\n"},
        {{QStringLiteral("soundcode"), QStringLiteral("Robert"), QStringLiteral("Tymczak"),
          QStringLiteral("3rd")},
         0,
         "R163\nT52\n363\n"},
        {{QStringLiteral("suggest"), QStringLiteral("--dict"), words, QStringLiteral("Robrt")},
         0,
         "Robert\nRupert\n"},
        {{QStringLiteral("suggest"), QStringLiteral("--dict"), words, QStringLiteral("ROBERT")},
         0,
         ""},
        {{QStringLiteral("suggest"), QStringLiteral("--dict"), words, QStringLiteral(" ")}, 0, ""},
        {{QStringLiteral("soundcode"), QStringLiteral("a"), QString()}, 1, ""},
        {{QStringLiteral("suggest"), QStringLiteral("--dict"), dir.filePath(QStringLiteral("none")),
          QStringLiteral("x")},
         1,
         ""},
        {{QStringLiteral("wordcount"), dir.filePath(QStringLiteral("none.rtf"))}, 1, ""},
        {{QStringLiteral("soundcode")}, 2, ""},
        {{QStringLiteral("suggest"), words, QStringLiteral("x")}, 2, ""},
    });
}

// A small notebook: Home (with a child Kitchen) and Work; Kitchen has text, a picture and tasks.
QString writeNotebook(QTemporaryDir &dir)
{
    NotebookXml xml;
    TreeRecords::write(xml, 9,
                       {{QStringLiteral("Home"), 0, 1, -1, 0},
                        {QStringLiteral("Kitchen"), 1, 2, 2, 1},
                        {QStringLiteral("Work"), 0, 3, 40, 0}});
    NoteRecords::writeNote(
        xml, 2, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Pots \\b and\\b0  pans\\par}");
    NoteRecords::writePicture(xml, 2, QByteArray("\xFF\xD8\xFF picture bytes"));
    NoteRecords::writePicture(xml, 3, QByteArray());
    NoteRecords::writeSettings(xml, 2, {3, 27, 101, 2, QStringLiteral("ann"), 200});
    NoteRecords::writeTasks(xml, 2,
                            {{true,
                              QStringLiteral("Wash up"),
                              {QStringLiteral("01/01/2026"), QStringLiteral("02/01/2026"),
                               QStringLiteral("High"), QStringLiteral("now"), QStringLiteral("5")}},
                             {false,
                              QStringLiteral("Dry"),
                              {QString(), QString(), QString(), QString(), QStringLiteral("0")}}});
    const QString path = dir.filePath(QStringLiteral("n.mqdPrime"));
    NotebookFile::save(path, xml);
    return path;
}

TEST(Mqnote, SearchIgnoresAccentsUnlessAskedTo)
{
    QTemporaryDir dir;
    NotebookXml xml;
    TreeRecords::write(xml, 2, {{QStringLiteral("Desserts"), 0, 1, -1, 0}});
    NoteRecords::writeNote(xml, 1, "{\\rtf1\\ansi Cr\\'e8me br\\'fbl\\'e9e\\par}");
    const QString file = dir.filePath(QStringLiteral("d.mqdPrime"));
    NotebookFile::save(file, xml);
    const QString s = QStringLiteral("search");
    const char *found = "1\tDesserts\t1\tCr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                        "e\n";
    expectRuns({
        {{s, file, QStringLiteral("brulee")}, 0, found},
        {{s, file, QStringLiteral("CREME")}, 0, found},
        {{s, file, QStringLiteral("--case"), QStringLiteral("Creme")}, 0, found},
        {{s, file, QStringLiteral("--case"), QStringLiteral("creme")}, 3, ""},
        {{s, file, QStringLiteral("--accents"), QStringLiteral("brulee")}, 3, ""},
        {{s, file, QStringLiteral("--accents"), QStringLiteral("BR\u00DBL\u00C9E")}, 0, found},
    });
}

TEST(Mqnote, NotebookCommandsPrintWhatTheWindowWouldShow)
{
    QTemporaryDir dir;
    const QString file = writeNotebook(dir);
    const QString out = dir.filePath(QStringLiteral("picture.jpg"));
    expectRuns({
        {{QStringLiteral("tree"), file}, 0, "0\t1\t0\tHome\n1\t2\t1\tKitchen\n0\t3\t40\tWork\n"},
        {{QStringLiteral("cat"), file, QStringLiteral("2")}, 0, "Pots and pans\n"},
        {{QStringLiteral("cat"), file, QStringLiteral("2"), QStringLiteral("--rtf")},
         0,
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Pots \\b and\\b0  pans\\par}"},
        {{QStringLiteral("cat"), file, QStringLiteral("1")}, 0, ""},
        {{QStringLiteral("tasks"), file, QStringLiteral("2")},
         0,
         "1\tWash up\t01/01/2026\t02/01/2026\tHigh\tnow\t5\n0\tDry\t\t\t\t\t0\n"},
        {{QStringLiteral("tasks"), file, QStringLiteral("3")}, 0, ""},
        {{QStringLiteral("picture"), file, QStringLiteral("2"), out}, 0, ""},
        {{QStringLiteral("picture"), file, QStringLiteral("3"), out}, 3, ""},
        {{QStringLiteral("picture"), file, QStringLiteral("1"), out}, 3, ""},
        {{QStringLiteral("picture"), file, QStringLiteral("2"), QStringLiteral("-")},
         0,
         "\xFF\xD8\xFF picture bytes"},
        {{QStringLiteral("export"), file, QStringLiteral("--format"), QStringLiteral("md"),
          QStringLiteral("--note"), QStringLiteral("2"), QStringLiteral("-")},
         0,
         "# Kitchen\n\nPots **and** pans\n\n![Kitchen](<Kitchen.jpg>)\n\n"
         "| Done | Task | Start | Due | Priority | Notes | Time |\n"
         "|:----:|------|-------|-----|----------|-------|-----:|\n"
         "| \xE2\x98\x91 | Wash up | 01/01/2026 | 02/01/2026 | High | now | 5 |\n"
         "| \xE2\x98\x90 | Dry |  |  |  |  | 0 |\n"},
    });
    QFile picture(out);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), QByteArray("\xFF\xD8\xFF picture bytes"));

    const ProcessResult info = mqnote({QStringLiteral("info"), file});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_TRUE(info.out.startsWith("nodes\t3\nIDX\t9\nLastPage\t\nrecords\t5\n"))
        << info.out.data();
}

TEST(Mqnote, BrokenNotebooksGiveOneLineErrors)
{
    QTemporaryDir dir;
    const QString notZlib = writeFile(dir, QStringLiteral("bad.mqdPrime"), "plain text");
    const QString file = writeNotebook(dir);
    for (const QStringList &arguments :
         {QStringList {QStringLiteral("tree"), notZlib},
          QStringList {QStringLiteral("info"), notZlib},
          QStringList {QStringLiteral("tasks"), dir.filePath(QStringLiteral("none")),
                       QStringLiteral("1")}}) {
        const ProcessResult run = mqnote(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

QByteArray pictureBytes(const char *format)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void setText(NotebookXml &xml, const QString &record, const char *text)
{
    xml.replaceElement(record, [&](pugi::xml_node element) {
        element.append_child(pugi::node_pcdata).set_value(text);
    });
}

TEST(Mqnote, CheckReportsEachDamagedRecordOnALineOfItsOwn)
{
    const QByteArray rtf = "{\\rtf1\\ansi fine\\par}";
    NotebookXml xml;
    TreeRecords::write(xml, 99,
                       {{QStringLiteral("Clean"), 0, 1, -1, 0},
                        {QStringLiteral("Broken text"), 1, 2, -1, 1},
                        {QStringLiteral("Cut RTF"), 0, 3, -1, 0},
                        {QStringLiteral("Bad picture"), 0, 4, -1, 0},
                        {QStringLiteral("PNG"), 0, 5, -1, 0},
                        {QStringLiteral("Bad settings"), 0, 6, -1, 0},
                        {QStringLiteral("Missing tasks"), 0, 7, -1, 0}});
    NoteRecords::writeNote(xml, 1, rtf);
    NoteRecords::writePicture(xml, 1, pictureBytes("JPEG"));
    NoteRecords::writeSettings(xml, 1, {3, 5, 5, 1, QStringLiteral("ann"), 0});
    NoteRecords::writeTasks(xml, 1, {{true, QStringLiteral("t"), {QStringLiteral("a")}}});
    QByteArray damaged = rtf.toBase64();
    damaged.insert(4, '#');
    setText(xml, QStringLiteral("Note2"), damaged.constData());
    NoteRecords::writeNote(xml, 3, "{\\rtf1{\\b cut");
    NoteRecords::writePicture(xml, 4, "no picture at all");
    NoteRecords::writePicture(xml, 5, pictureBytes("PNG"));
    xml.replaceElement(QStringLiteral("Settings6"), [](pugi::xml_node settings) {
        settings.append_attribute("PageIndex") = "x";
    });
    NoteRecords::writeSettings(xml, 7, {0, 5, 5, 3, QStringLiteral("ann"), 0});
    NoteRecords::writeTasks(xml, 7, {{false, QStringLiteral("only one"), {}}});
    NoteRecords::writeNote(xml, 99, rtf);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("check.mqdPrime"));
    NotebookFile::save(file, xml);
    const ProcessResult run = mqnote({QStringLiteral("check"), file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QStringList expected = {
        QStringLiteral("2\tBroken text\tthe text is not valid Base64: character '#' (byte 4 of "
                       "the record)"),
        QStringLiteral("3\tCut RTF\tthe RTF ends with 2 group(s) still open: the text is cut "
                       "short"),
        QStringLiteral("4\tBad picture\tthe picture cannot be decoded ("),
        QStringLiteral("5\tPNG\tthe picture is PNG, not JPEG"),
        QStringLiteral("6\tBad settings\tthe settings cannot be read: 'x' is not a valid integer "
                       "value (attribute \"PageIndex\" of the element \"Settings6\")."),
        QStringLiteral("7\tMissing tasks\tthe settings promise 3 task(s) but the task record "
                       "holds 1"),
        QStringLiteral("99\t\tthe records Note99 belong to no note of the tree: the next save "
                       "drops them"),
    };
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), expected.size()) << run.out.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(expected[i])) << lines[i].toStdString();

    // The same notebook with the damaged notes gone checks clean.
    TreeRecords::write(xml, 99, {{QStringLiteral("Clean"), 0, 1, -1, 0}});
    for (const char *prefix : {"Note", "Picture", "Settings", "Task"})
        for (int id = 2; id <= 99; ++id)
            xml.removeElement(NoteRecords::name(prefix, id));
    NotebookFile::save(file, xml);
    expectRuns({{{QStringLiteral("check"), file}, 0, ""}});
}

TEST(Mqnote, CheckRefusesWhatTheProgramRefusesToOpen)
{
    QTemporaryDir dir;
    const auto notebook = [&](const char *name, const QByteArray &xml) {
        return writeFile(dir, QString::fromLatin1(name), NotebookContainer::compress(xml));
    };
    expectRuns({
        {{QStringLiteral("check"), writeFile(dir, QStringLiteral("z"), "not zlib")}, 1, ""},
        {{QStringLiteral("check"), dir.filePath(QStringLiteral("missing"))}, 1, ""},
        {{QStringLiteral("check"), notebook("deepest", chainTreeXml(TreeRecords::MaxLevel + 1))},
         0,
         ""},
        {{QStringLiteral("check"), notebook("deeper", chainTreeXml(TreeRecords::MaxLevel + 2))},
         1,
         ""},
        {{QStringLiteral("check"), notebook("nested", nestedRecordXml(25000))}, 1, ""},
    });
}

TEST(Mqnote, VersionPrintsTheVersionRecordOfAFileOrOfItself)
{
    QTemporaryDir dir;
    const struct
    {
        QStringList arguments;
        int exitCode;
        QByteArray output;
    } cases[] = {
        {{QStringLiteral("version"), QStringLiteral(VERSION_FIXTURE_PATH)}, 0, "2.0.0.58\n"},
        {{QStringLiteral("version")}, 0, MQ_VERSION_STRING "\n"},
        {{QStringLiteral("version"), writeFile(dir, QStringLiteral("plain.txt"), "2.0.0.58")},
         0,
         "0.0.0.0\n"},
        {{QStringLiteral("version"), dir.filePath(QStringLiteral("missing"))}, 1, ""},
        {{QStringLiteral("version"), dir.path()}, 1, ""},
        {{QStringLiteral("version"), QStringLiteral("a"), QStringLiteral("b")}, 2, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ProcessResult run = mqnote(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.out, c.output);
    }
}

TEST(Mqnote, SheetDumpAndConvert)
{
    const QString xlsx = testDataPath(QStringLiteral("sheet/openpyxl.xlsx"));
    const ProcessResult dump = mqnote({QStringLiteral("sheet-dump"), xlsx});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    const QList<QByteArray> lines = dump.out.split('\n');
    ASSERT_GE(lines.size(), 10) << dump.out.toStdString();
    EXPECT_EQ(lines.at(0), "A1\tName\t\tb font=Arial size=14 halign=2 valign=1 bg=5");
    EXPECT_EQ(lines.at(3),
              "B2\t12.5\t\thalign=0 valign=0 borders=N:thin,W:medium:2,E:thin,S:double");
    EXPECT_EQ(lines.at(6), "B4\t9.5\t=SUM(B2:B3)\thalign=0 valign=0");

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    const ProcessResult convert = mqnote({QStringLiteral("sheet-convert"), xlsx, csv});
    ASSERT_EQ(convert.exitCode, 0) << convert.err.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              QByteArray("Name,Amount,\r\nCrème brûlée,12.5,\r\n\"x,y\",-3,\r\n"
                         ",9.5,19\r\nunder,,\r\n"));

    const QString broken = writeFile(dir, QStringLiteral("broken.xlsx"), "PK\x03\x04 cut");
    // A compound file whose sector table is overwritten: libgsf logs what it finds.
    QFile goodXls(testDataPath(QStringLiteral("sheet/libreoffice.xls")));
    ASSERT_TRUE(goodXls.open(QIODevice::ReadOnly));
    const QString brokenXls
        = writeFile(dir, QStringLiteral("broken.xls"),
                    goodXls.readAll().replace(0x200, 32, QByteArray(32, '\xFF')));
    for (const QStringList &arguments : {QStringList {QStringLiteral("sheet-dump"), broken},
                                         QStringList {QStringLiteral("sheet-dump"), brokenXls},
                                         QStringList {QStringLiteral("sheet-convert"), broken, csv},
                                         QStringList {QStringLiteral("sheet-convert"), xlsx,
                                                      dir.filePath(QStringLiteral("x.pdf"))}}) {
        const ProcessResult run = mqnote(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}

} // namespace

namespace {

// repack reads and writes as the program opens and saves: the copy opens to the same XML, and
// every failure leaves OUT as it was with one line on standard error.
TEST(Mqnote, RepackWritesThroughTheSavePathAndLeavesOutAloneOnFailure)
{
    QTemporaryDir dir;
    NotebookXml xml;
    NoteRecords::writeNote(xml, 3, "{\\rtf1 repacked}");
    const QString in = dir.filePath(QStringLiteral("in.mqdPrime"));
    NotebookFile::save(in, xml);
    const QString out = dir.filePath(QStringLiteral("out.mqdPrime"));
    expectRuns({{{QStringLiteral("repack"), in, out}, 0, {}}});
    EXPECT_EQ(NotebookFile::load(out).serialize(), xml.serialize());

    QDir(dir.path()).mkdir(QStringLiteral("folder.mqdPrime"));
    const QString notANotebook = writeFile(dir, QStringLiteral("x.mqdPrime"), "plain text");
    const QByteArray before = [&] {
        QFile file(out);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    const struct
    {
        QString in, out;
        const char *words;
    } failures[] = {
        {in, dir.filePath(QStringLiteral("folder.mqdPrime")), "a folder of that name"},
        {in, dir.filePath(QStringLiteral("missing/out.mqdPrime")), "No such file or directory"},
        {notANotebook, out, "does not begin with a zlib header"},
        {QStringLiteral("/dev/zero"), out, "not a regular file"},
    };
    for (const auto &f : failures) {
        const ProcessResult run = mqnote({QStringLiteral("repack"), f.in, f.out});
        EXPECT_EQ(run.exitCode, 1) << f.words;
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(f.words)) << run.err.toStdString();
    }
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// Fills the disk and runs a command that writes out there again: it must fail in one line that
// names the cause, and leave out (holding before) as the only file on the disk.
void expectFullDiskRefusal(TmpfsMount &disk, const QStringList &arguments, const QString &out,
                           const QByteArray &before)
{
    ASSERT_TRUE(disk.fill());
    const ProcessResult run = mqnote(arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("No space left on device")) << run.err.toStdString();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), before);
    EXPECT_EQ(disk.entries(), QStringList {QFileInfo(out).fileName()});
}

TEST(Mqnote, RepackOntoAFullDiskSaysSoAndLeavesOutAlone)
{
    TmpfsMount disk(256 << 10);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted().toStdString();
    QTemporaryDir dir;
    NotebookXml xml;
    NoteRecords::writeNote(xml, 1, QByteArray(20000, 'n') + "{\\rtf1 a note}");
    const QString in = dir.filePath(QStringLiteral("in.mqdPrime"));
    NotebookFile::save(in, xml);
    const QString out = disk.filePath(QStringLiteral("out.mqdPrime"));
    expectRuns({{{QStringLiteral("repack"), in, out}, 0, {}}});
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray before = written.readAll();
    written.close();

    NoteRecords::writeNote(xml, 2, "{\\rtf1 another note}");
    NotebookFile::save(in, xml);
    expectFullDiskRefusal(disk, {QStringLiteral("repack"), in, out}, out, before);
}

} // namespace

TEST(Mqnote, SearchExportAndImportTheNotebook)
{
    QTemporaryDir dir;
    const QString file = writeNotebook(dir);
    const QString md = dir.filePath(QStringLiteral("md"));
    const QString html = dir.filePath(QStringLiteral("kitchen.html"));
    const QString site = dir.filePath(QStringLiteral("site"));
    const QString s = QStringLiteral("search");
    expectRuns({
        {{s, file, QStringLiteral("pots")}, 0, "2\tKitchen\t1\tPots and pans\n"},
        {{s, file, QStringLiteral("WASH")}, 0, "2\tKitchen\t1\tWash up\n"},
        {{s, file, QStringLiteral("--case"), QStringLiteral("POTS")}, 3, ""},
        {{s, file, QStringLiteral("home")}, 0, "1\tHome\t1\tHome\n"},
        {{s, file, QStringLiteral("--all-words"), QStringLiteral("pans"), QStringLiteral("pots")},
         0,
         "2\tKitchen\t2\tPots and pans\n"},
        {{s, file, QStringLiteral("pans"), QStringLiteral("pots")}, 3, ""},
        {{QStringLiteral("export"), file, QStringLiteral("--format"), QStringLiteral("md"), md},
         0,
         ""},
        {{QStringLiteral("export"), file, QStringLiteral("--format"), QStringLiteral("html"),
          QStringLiteral("--note"), QStringLiteral("2"), html},
         0,
         ""},
        {{QStringLiteral("export"), file, QStringLiteral("--format"), QStringLiteral("html"),
          QStringLiteral("--split"), site},
         0,
         ""},
        {{QStringLiteral("export"), file, QStringLiteral("--format"), QStringLiteral("md"),
          QStringLiteral("--split"), dir.filePath(QStringLiteral("no"))},
         2,
         ""},
        {{QStringLiteral("export"), file, QStringLiteral("--format"), QStringLiteral("doc"), html},
         2,
         ""},
        {{QStringLiteral("export"), file, QStringLiteral("--format"), QStringLiteral("html"),
          QStringLiteral("--note"), QStringLiteral("77"), html},
         1,
         ""},
        {{QStringLiteral("import"), file, md}, 0, "4 notes added\n"},
        {{QStringLiteral("tree"), file},
         0,
         "0\t1\t0\tHome\n1\t2\t1\tKitchen\n0\t3\t40\tWork\n"
         "0\t10\t0\tmd\n1\t11\t0\tHome\n2\t12\t1\tKitchen\n1\t13\t1\tWork\n"},
        {{QStringLiteral("cat"), file, QStringLiteral("12")}, 0, "Pots and pans\n"},
        {{QStringLiteral("import"), file, dir.filePath(QStringLiteral("missing"))}, 1, ""},
    });
    for (const char *name : {"1 Home.md", "1 Home/1 Kitchen.md", "2 Work.md"})
        EXPECT_TRUE(QFile::exists(QDir(md).filePath(QString::fromLatin1(name)))) << name;
    EXPECT_EQ(QDir(site).entryList(QDir::Files, QDir::Name),
              QStringList({"Home.html", "Kitchen.html", "Work.html", "index.html"}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("no"))));
    QFile page(html);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray text = page.readAll();
    EXPECT_TRUE(text.contains("Pots")) << "the note's own text";
    EXPECT_FALSE(text.contains("id=\"note-1\"")) << "and no other note";
}

TEST(Mqnote, ExportOntoAFullDiskSaysSoAndLeavesTheOldPageAlone)
{
    TmpfsMount disk(256 << 10);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted().toStdString();
    QTemporaryDir dir;
    const QString file = writeNotebook(dir);
    const QString page = disk.filePath(QStringLiteral("notebook.html"));
    const QStringList exportAll {QStringLiteral("export"), file, QStringLiteral("--format"),
                                 QStringLiteral("html"), page};
    expectRuns({{exportAll, 0, {}}});
    QFile written(page);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray before = written.readAll();
    written.close();
    expectFullDiskRefusal(disk, exportAll, page, before);
}

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// --help, -h and help answer on standard output; a wrong command line names what is wrong in its
// first line, then gives the command's usage, with exit status 2.
TEST(Mqnote, HelpAndUsageErrorsFollowTheConventions)
{
    QTemporaryDir dir;
    const QString file = writeNotebook(dir);
    const QByteArray catUsage = "usage: mqnote cat FILE ID [--rtf]\n";
    const struct
    {
        QStringList arguments;
        int exitCode;
        QByteArray outStart; // help: the start of standard output
        QByteArray errLine; // usage error: the first line of standard error
    } cases[] = {
        {{QStringLiteral("--help")}, 0, "usage: mqnote COMMAND", ""},
        {{QStringLiteral("-h")}, 0, "usage: mqnote COMMAND", ""},
        {{QStringLiteral("help")}, 0, "usage: mqnote COMMAND", ""},
        {{QStringLiteral("help"), QStringLiteral("cat")}, 0, catUsage, ""},
        {{QStringLiteral("cat"), QStringLiteral("--help")}, 0, catUsage, ""},
        {{QStringLiteral("export"), file, QStringLiteral("-h")}, 0, "usage: mqnote export", ""},
        {{}, 2, "", "mqnote: no command given"},
        {{QStringLiteral("help"), QStringLiteral("frob")}, 2, "", "mqnote: no command \"frob\""},
        {{QStringLiteral("frob")}, 2, "", "mqnote: no command \"frob\""},
        {{QStringLiteral("cat"), file}, 2, "", "mqnote: ID is missing"},
        {{QStringLiteral("cat"), file, QStringLiteral("two")},
         2,
         "",
         "mqnote: \"two\" is not a note id"},
        {{QStringLiteral("cat"), file, QStringLiteral("1"), QStringLiteral("--bogus")},
         2,
         "",
         "mqnote: unknown option \"--bogus\""},
        {{QStringLiteral("tree"), file, file}, 2, "", "mqnote: unexpected argument"},
        {{QStringLiteral("export"), file, QStringLiteral("--format"), QStringLiteral("doc"),
          QStringLiteral("x")},
         2,
         "",
         "mqnote: --format must be html, md or pdf"},
        {{QStringLiteral("export"), file, QStringLiteral("--format"), QStringLiteral("md"),
          QStringLiteral("-")},
         2,
         "",
         "mqnote: standard output takes the Markdown of one note"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ProcessResult run = mqnote(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(c.outStart)) << run.out.toStdString();
        if (c.exitCode == 0) {
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
            continue;
        }
        EXPECT_TRUE(run.out.isEmpty());
        const QList<QByteArray> lines = run.err.split('\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith(c.errLine)) << run.err.toStdString();
        EXPECT_TRUE(lines[1].startsWith("usage: mqnote ")) << run.err.toStdString();
    }
    // The usage of a command is the one its help gives.
    const ProcessResult wrong = mqnote({QStringLiteral("cat"), file});
    EXPECT_EQ(wrong.err.split('\n').at(1) + '\n', catUsage);
}

// An id the tree does not have is an error of every command that takes one.
TEST(Mqnote, UnknownNoteIdsAreErrorsEverywhere)
{
    QTemporaryDir dir;
    const QString file = writeNotebook(dir);
    const QString id = QStringLiteral("99999");
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString f = QStringLiteral("--format");
    for (const QStringList &arguments :
         {QStringList {QStringLiteral("cat"), file, id},
          QStringList {QStringLiteral("cat"), file, id, QStringLiteral("--rtf")},
          QStringList {QStringLiteral("tasks"), file, id},
          QStringList {QStringLiteral("picture"), file, id, out},
          QStringList {QStringLiteral("sheet"), file, id},
          QStringList {QStringLiteral("export"), file, f, QStringLiteral("pdf"),
                       QStringLiteral("--note"), id, out},
          QStringList {QStringLiteral("export"), file, f, QStringLiteral("md"),
                       QStringLiteral("--branch"), id, out}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ProcessResult run = mqnote(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "mqnote: no note with the id 99999\n");
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(out));
}

// A full standard output is an error with its reason, never a quiet exit 0.
TEST(Mqnote, WriteErrorsOnStandardOutputFail)
{
    QTemporaryDir dir;
    const QString file = writeNotebook(dir);
    for (const QStringList &arguments :
         {QStringList {QStringLiteral("tree"), file},
          QStringList {QStringLiteral("cat"), file, QStringLiteral("2")},
          QStringList {QStringLiteral("picture"), file, QStringLiteral("2"), QStringLiteral("-")},
          QStringList {QStringLiteral("--help")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(MQNOTE_PATH), arguments);
        process.waitForFinished(60000);
        const QByteArray err = process.readAllStandardError();
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(err, "mqnote: cannot write to standard output: No space left on device\n");
    }
}

// The output never replaces a file read, whatever name it is given; an existing file of another
// kind only with --force; a file of the same kind is replaced as before.
TEST(Mqnote, NeverWritesOverItsInputNorOverOtherFilesUnlessForced)
{
    QTemporaryDir dir;
    const QString file = writeNotebook(dir);
    const QByteArray notebook = contentsOf(file);
    const QString link = dir.filePath(QStringLiteral("link.mqdPrime"));
    ASSERT_TRUE(QFile::link(file, link));
    const QString hardLink = dir.filePath(QStringLiteral("hard.pdf"));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(hardLink).constData()),
              0);
    const QString csv = writeFile(dir, QStringLiteral("t.csv"), "a,b\r\n");
    const QString letter = writeFile(dir, QStringLiteral("letter.pdf"), "Dear Ann,\n");
    const QString f = QStringLiteral("--format");
    const QString pdf = QStringLiteral("pdf");
    const QString force = QStringLiteral("--force");
    const struct
    {
        QStringList arguments;
        const char *words;
    } refused[] = {
        {{QStringLiteral("export"), file, f, pdf, file}, "is the file read"},
        {{QStringLiteral("export"), file, f, pdf, force, hardLink}, "is the file read"},
        {{QStringLiteral("export"), link, f, QStringLiteral("html"), force, file},
         "is the file read"},
        {{QStringLiteral("picture"), file, QStringLiteral("2"), file, force}, "is the file read"},
        {{QStringLiteral("repack"), file, link, force}, "is the file read"},
        {{QStringLiteral("sheet-convert"), csv, csv, force}, "is the file read"},
        {{QStringLiteral("export"), file, f, pdf, letter}, "is not a PDF file"},
        {{QStringLiteral("picture"), file, QStringLiteral("2"), letter}, "is not a JPEG picture"},
        {{QStringLiteral("repack"), file, letter}, "is not a notebook"},
        {{QStringLiteral("sheet-convert"), csv, file}, "is not a text file"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.arguments.join(u' ').toStdString());
        const ProcessResult run = mqnote(r.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(r.words)) << run.err.toStdString();
    }
    EXPECT_EQ(contentsOf(file), notebook);
    EXPECT_EQ(contentsOf(letter), "Dear Ann,\n");
    EXPECT_EQ(contentsOf(csv), "a,b\r\n");

    // With --force the letter goes; a PDF over a PDF and a JPEG over a JPEG need no --force.
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    expectRuns({
        {{QStringLiteral("export"), file, f, pdf, force, letter}, 0, ""},
        {{QStringLiteral("export"), file, f, pdf, letter}, 0, ""},
        {{QStringLiteral("picture"), file, QStringLiteral("2"), photo}, 0, ""},
        {{QStringLiteral("picture"), file, QStringLiteral("2"), photo}, 0, ""},
    });
    EXPECT_TRUE(contentsOf(letter).startsWith("%PDF-"));
}

// A folder export replaces no file that is already there unless --force is given, and a refused
// export takes away what it had made.
TEST(Mqnote, FolderExportsRefuseToReplaceFilesUnlessForced)
{
    QTemporaryDir dir;
    const QString file = writeNotebook(dir);
    const QString md = dir.filePath(QStringLiteral("md"));
    QDir().mkpath(md + QStringLiteral("/1 Home"));
    const QString kitchen
        = writeFile(dir, QStringLiteral("md/1 Home/1 Kitchen.md"), "my own notes\n");
    const QStringList exportMd {QStringLiteral("export"), file, QStringLiteral("--format"),
                                QStringLiteral("md"), md};
    const ProcessResult refused = mqnote(exportMd);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("Kitchen.md\" exists already: give --force"))
        << refused.err.toStdString();
    EXPECT_EQ(contentsOf(kitchen), "my own notes\n");
    EXPECT_FALSE(QFileInfo::exists(QDir(md).filePath(QStringLiteral("1 Home.md"))));
    expectRuns({{exportMd + QStringList {QStringLiteral("--force")}, 0, ""}});
    EXPECT_TRUE(contentsOf(kitchen).startsWith("# Kitchen")) << contentsOf(kitchen).data();
}

} // namespace

namespace {

// The manual page describes every command the program knows, and what exit status 3 means.
TEST(Mqnote, ManualPageListsEveryCommand)
{
    const ProcessResult help = mqnote({QStringLiteral("help")});
    ASSERT_EQ(help.exitCode, 0);
    const QByteArray page = contentsOf(QStringLiteral(MQNOTE_MAN_PAGE));
    ASSERT_FALSE(page.isEmpty());
    int commands = 0;
    for (const QByteArray &line : help.out.split('\n')) {
        if (!line.startsWith("  "))
            continue;
        const QByteArray name = line.trimmed().split(' ').at(0);
        ++commands;
        if (name == "help")
            continue;
        EXPECT_TRUE(page.contains(".BI \"" + QByteArray(name).replace("-", "\\-") + ' '))
            << name.toStdString();
    }
    EXPECT_GE(commands, 20);
    EXPECT_TRUE(page.contains(".B 3\nNothing found"));
}

} // namespace

namespace {

TEST(Mqnote, ImportNamesTheFilesItSkipsAndRefusesAnEmptyFolder)
{
    QTemporaryDir dir;
    const QString file = writeNotebook(dir);
    QDir().mkpath(dir.filePath(QStringLiteral("in")));
    QDir().mkpath(dir.filePath(QStringLiteral("empty")));
    writeFile(dir, QStringLiteral("in/note.txt"), "words");
    writeFile(dir, QStringLiteral("in/scan.pdf"), "%PDF-1.4");
    expectRuns({
        {{QStringLiteral("import"), file, dir.filePath(QStringLiteral("in"))},
         0,
         "2 notes added\n1 file skipped: scan.pdf\n"},
        {{QStringLiteral("import"), file, dir.filePath(QStringLiteral("empty"))}, 1, ""},
    });
}

} // namespace
