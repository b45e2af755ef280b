// mqnote reads files as the editor does and reports failures in one line with exit code 1.
#include <QProcess>
#include <QTemporaryDir>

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

TEST(Mqnote, Rtf2TextPrintsParagraphsAsLines)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("n.rtf"),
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
    EXPECT_TRUE(first.out.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0")) << first.out.toStdString();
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
        if (c.exitCode == 1)
            EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}

} // namespace
