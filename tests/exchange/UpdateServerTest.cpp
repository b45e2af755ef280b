// The update server: addresses, the version file and the checked installer download, against a
// real HTTP server on 127.0.0.1.
#include "UpdateServer.h"
#include "AppError.h"
#include "LocalHttpServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QByteArray kVersionPath = "/MindquillPrime.version";
const QByteArray kInstallerPath = "/exe/MindquillPrime_Inst.exe";

// Lowercase hex of the SHA-256 digest, the form the version file's checksum line carries.
QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

TEST(UpdateServer, SplitsLinesAtEveryKindOfLineEnd)
{
    // \n, \r and \r\n each end a line; a final line end adds no empty line, an empty line between
    // others is kept, and the bytes are read as UTF-8.
    const struct
    {
        QByteArray text;
        QStringList lines;
    } cases[] = {
        {"2.0.0.58", {"2.0.0.58"}},
        {"2.0.0.58\r\nNew: tables\r\n", {"2.0.0.58", "New: tables"}},
        {"a\nb\rc\r\n\r\nd", {"a", "b", "c", "", "d"}},
        {"2.0.0.58 \n", {"2.0.0.58 "}}, // blanks are kept: the first line counts as sent
        {"\n", {""}},
        {"", {}},
        {"caf\xc3\xa9\n", {QStringLiteral("caf\u00e9")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(UpdateServer::splitLines(c.text), c.lines);
    }
}

TEST(UpdateServer, FindsTheInstallerChecksumLine)
{
    const QString hex = QString(64, u'a');
    const QString upper = QStringLiteral("0123456789ABCDEF").repeated(4);
    // A checksum line starts with SHA256:, may omit the space, ignores trailing blanks and must
    // carry exactly 64 hex digits; upper case comes back lower case and the first such line wins.
    const struct
    {
        QStringList lines;
        QByteArray checksum;
    } cases[] = {
        {{"2.0.0.58", "SHA256: " + hex}, hex.toLatin1()},
        {{"2.0.0.58", "SHA256:" + upper + "  "}, upper.toLower().toLatin1()},
        {{"2.0.0.58", "SHA256: " + hex, "SHA256: " + upper}, hex.toLatin1()},
        {{"2.0.0.58", "SHA256: " + hex.left(63)}, {}},
        {{"2.0.0.58", "SHA256: " + hex + "0"}, {}},
        {{"2.0.0.58", "sha1: " + hex.left(40)}, {}},
        {{"2.0.0.58", "Download and SHA256: " + hex}, {}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines.join(u'|').toStdString());
        EXPECT_EQ(UpdateServer::installerChecksum(c.lines), c.checksum);
    }
}

TEST(UpdateServer, TakesSchemeHostAndPortFromTheAddress)
{
    // Only http and https are used; the address is trimmed, scheme and host come back lower case,
    // and any path, query or fragment is replaced by the version file's name.
    const struct
    {
        QString address;
        QString versionFile; // empty: not usable
    } cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/MindquillPrime.version"},
        {"https://updates.example.org/", "https://updates.example.org/MindquillPrime.version"},
        {" HTTP://Example.org/old/path?q=1#top ", "http://example.org/MindquillPrime.version"},
        {"ftp://example.org", ""},
        {"file:///etc", ""},
        {"example.org", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const UpdateServer server(c.address);
        EXPECT_EQ(server.versionFileUrl().toString(), c.versionFile);
        // An unusable address makes the fetch fail with the address quoted exactly as given; for
        // the empty address that is two quote marks.
        if (c.versionFile.isEmpty()) {
            const VersionFile file = server.fetchVersionFile();
            EXPECT_FALSE(file.reached);
            EXPECT_TRUE(file.failure.contains(u'"' + c.address + u'"'))
                << file.failure.toStdString();
        }
    }
    // The installer lives under /exe on the same scheme, host and port.
    EXPECT_EQ(UpdateServer("http://h:81").installerUrl().toString(),
              QStringLiteral("http://h:81/exe/MindquillPrime_Inst.exe"));
}

TEST(UpdateServer, FetchesTheVersionFileWithOneGetAndReportsWhyNot)
{
    // One server answers every case, and serve replaces the page at the same path.
    LocalHttpServer http;
    const struct
    {
        const char *name;
        LocalHttpServer::Page page;
        QStringList lines; // when reached
        const char *failure; // a part of the failure, when not reached
    } cases[] = {
        {"version file",
         {200, "OK", "2.0.0.59\r\nSHA256: ab\r\n", {}},
         {"2.0.0.59", "SHA256: ab"},
         nullptr},
        {"not found", {404, "Not Found", "<html>gone</html>", {}}, {}, "\"404 Not Found\""},
        {"server error",
         {500, "Internal Server Error", "2.0.0.99", {}},
         {},
         "\"500 Internal Server Error\""},
        {"redirect is not followed",
         {301, "Moved Permanently", {}, "Location: /elsewhere\r\n"},
         {},
         "\"301 Moved Permanently\""},
        {"empty file", {200, "OK", {}, {}}, {}, "empty"},
    };
    // Any status other than 200 fails with status and reason in quotes, and its body, even a
    // version-like one, never reaches the lines; a 301 is reported, not followed.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        http.serve(kVersionPath, c.page);
        // Clearing the log lets the next lines prove that each fetch sends exactly one GET.
        http.requests.clear();
        const VersionFile file = UpdateServer(http.address()).fetchVersionFile();
        ASSERT_EQ(http.requests.size(), 1);
        EXPECT_TRUE(http.requests.first().startsWith("GET /MindquillPrime.version HTTP/1.1"));
        EXPECT_EQ(file.reached, c.failure == nullptr);
        EXPECT_EQ(file.lines, c.lines);
        if (c.failure) {
            EXPECT_TRUE(file.failure.contains(QString::fromUtf8(c.failure)))
                << file.failure.toStdString();
        }
    }
}

TEST(UpdateServer, AServerThatIsDownOrSilentIsReportedNotWaitedFor)
{
    // Nothing listens: the refusal comes at once, long before the time-out.
    const VersionFile down = UpdateServer(LocalHttpServer::deadAddress()).fetchVersionFile();
    EXPECT_FALSE(down.reached);
    EXPECT_TRUE(down.failure.contains(QStringLiteral("refused"), Qt::CaseInsensitive))
        << down.failure.toStdString();

    LocalHttpServer silent;
    silent.setSilent(true);
    // The second argument is the time limit in milliseconds; 300 appears in the failure as 0.3
    // seconds.
    const VersionFile mute = UpdateServer(silent.address(), 300).fetchVersionFile();
    // The request did arrive; only the answer is missing.
    EXPECT_EQ(silent.requests.size(), 1);
    EXPECT_FALSE(mute.reached);
    EXPECT_EQ(mute.failure, QStringLiteral("no complete answer within 0.3 seconds"));

    // A version file that starts and never ends counts as no answer too.
    LocalHttpServer stalling;
    // stall announces twice the body's length, 18 bytes for these 9, so the answer can never
    // complete.
    stalling.serve("/MindquillPrime.version", {200, "OK", "2.0.0.58\n", {}, true});
    const VersionFile half = UpdateServer(stalling.address(), 300).fetchVersionFile();
    EXPECT_FALSE(half.reached);
    // No lines are kept from a partial answer.
    EXPECT_TRUE(half.lines.isEmpty());
    EXPECT_EQ(half.failure, QStringLiteral("no complete answer within 0.3 seconds"));
}

class Download : public ::testing::Test
{
protected:
    // A path inside a temporary folder of its own, so files left by a download can be counted.
    QString target() const { return folder.filePath(QStringLiteral("MindquillPrime_Inst.exe")); }
    QStringList filesLeft() const
    {
        // Hidden files are listed too, so a leftover temporary or partial file is caught.
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    }
    QByteArray read(const QString &path) const
    {
        QFile file(path);
        // A marker instead of empty bytes, so a missing file never equals an empty expected body.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir folder;
    LocalHttpServer http;
};

TEST_F(Download, KeepsTheInstallerOnlyWhenItsChecksumMatches)
{
    // 13 bytes repeated 20 000 times, 260 000 in all, so the body arrives over several reads.
    const QByteArray installer = QByteArray("MZ installer ").repeated(20000); // several reads
    http.serve(kInstallerPath, {200, "OK", installer, {}});
    QList<qint64> progress;
    UpdateServer(http.address())
        .downloadInstaller(target(), sha256(installer).toUpper(),
                           [&](qint64 received) { progress.append(received); });
    EXPECT_EQ(read(target()), installer);
    ASSERT_FALSE(progress.isEmpty());
    // Progress reports the running total: ascending, and ending at the full size.
    EXPECT_EQ(progress.last(), installer.size());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Only the target remains; no working copy is left beside it.
    EXPECT_EQ(filesLeft(), QStringList {QStringLiteral("MindquillPrime_Inst.exe")});
    EXPECT_EQ(http.requests.size(), 1);
}

TEST_F(Download, ASlowDownloadGoesOnWhileDataKeepsComing)
{
    // Five pieces 0.3 s apart take longer than the 1 s limit, but the server is never silent for 1
    // s.
    const QByteArray installer = QByteArray("MZ slow installer ").repeated(100);
    // 1800 bytes go out in pieces of 361 (1800 / 5 + 1) at 0.3, 0.6 ... 1.5 s: 1.5 s in all, yet
    // never more than 0.3 s of silence.
    http.serve(kInstallerPath, {200, "OK", installer, {}, false, 300});
    UpdateServer(http.address(), 1000).downloadInstaller(target(), sha256(installer));
    EXPECT_EQ(read(target()), installer);
}

TEST_F(Download, AFailedOrUnverifiedDownloadLeavesNothingAndSaysWhy)
{
    const QByteArray installer = "MZ the real installer";
    const QByteArray tampered = "MZ something else";
    // The stall case hashes the doubled body, the length announced, so only the silence can fail
    // it; the empty case's checksum matches, so emptiness alone is refused.
    const struct
    {
        const char *name;
        LocalHttpServer::Page page;
        QByteArray checksum;
        bool server = true;
        const char *why = nullptr;
    } cases[] = {
        {"checksum differs", {200, "OK", tampered, {}}, sha256(installer), true, "checksum"},
        {"no checksum in the version file", {200, "OK", installer, {}}, {}, true, "SHA256"},
        {"not found", {404, "Not Found", "missing", {}}, sha256(installer), true, "404 Not Found"},
        {"empty body", {200, "OK", {}, {}}, sha256({}), true, "empty"},
        {"server down", {}, sha256(installer), false, "refused"},
        {"server stops halfway",
         {200, "OK", installer, {}, true},
         sha256(installer + installer),
         true,
         "sent nothing for 0.3 seconds"},
    };
    for (const bool hadOldFile : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (hadOldFile ? ", over an older file" : ""));
            // Removes the previous case's file so each case starts from a known folder.
            QFile::remove(target());
            // An older file at the target must come through every failure unchanged.
            if (hadOldFile) {
                QFile old(target());
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("older installer");
            }
            http.serve(kInstallerPath, c.page);
            const QString address = c.server ? http.address() : LocalHttpServer::deadAddress();
            try {
                UpdateServer(address, 300).downloadInstaller(target(), c.checksum);
                // Reaching this line means the download was accepted.
                ADD_FAILURE() << "accepted";
            } catch (const AppError &error) {
                EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.why), Qt::CaseInsensitive))
                    << error.message().toStdString();
                // Every error names the target with native separators.
                EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(target())));
            }
            if (hadOldFile) {
                EXPECT_EQ(read(target()), "older installer");
                EXPECT_EQ(filesLeft().size(), 1) << filesLeft().join(u',').toStdString();
            } else {
                EXPECT_TRUE(filesLeft().isEmpty()) << filesLeft().join(u',').toStdString();
            }
        }
    }
}

TEST_F(Download, AFolderThatCannotBeWrittenIsReportedBeforeDownloading)
{
    http.serve(kInstallerPath, {200, "OK", "MZ", {}});
    // The parent folder does not exist, so the target cannot be written.
    const QString locked
        = folder.filePath(QStringLiteral("no-such-folder/MindquillPrime_Inst.exe"));
    EXPECT_THROW(UpdateServer(http.address()).downloadInstaller(locked, sha256("MZ")), AppError);
    // The server log stays empty, so the folder was checked before any request.
    EXPECT_TRUE(http.requests.isEmpty());
}

} // namespace
