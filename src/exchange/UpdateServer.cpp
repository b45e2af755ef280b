/*
 * Turns the configured server address into the two file URLs, fetches the version file and
 * downloads the installer, checking its SHA-256. The constructor keeps only the scheme, host and
 * port of an http or https address and leaves m_base empty otherwise; each request method checks
 * m_base first and reports the address as written. Installer bytes are hashed and written as they
 * arrive, and the target is replaced only after the hash matches the one installerChecksum parsed
 * from the version file.
 */
#include "UpdateServer.h"

#include "AppError.h"
#include "AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>

UpdateServer::UpdateServer(const QString &address, int timeoutMs)
    : m_address(address), m_timeoutMs(timeoutMs)
{
    const QUrl given(address.trimmed(), QUrl::StrictMode);
    const QString scheme = given.scheme().toLower();
    if (given.isValid() && !given.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        m_base.setScheme(scheme);
        m_base.setHost(given.host());
        m_base.setPort(given.port());
    }
}

QUrl UpdateServer::url(const QString &path) const
{
    QUrl url = m_base;
    // An unusable address yields an empty URL, which BitBtn2Click shows as an empty address in its
    // "Checking" line.
    if (!url.isEmpty())
        url.setPath(path);
    return url;
}

QUrl UpdateServer::versionFileUrl() const
{
    return url(QStringLiteral("/MindquillPrime.version"));
}

QUrl UpdateServer::installerUrl() const
{
    return url(QStringLiteral("/exe/MindquillPrime_Inst.exe"));
}

QString UpdateServer::unusableAddress() const
{
    return QStringLiteral("the update server address \"%1\" in the settings is not an http or "
                          "https address")
        .arg(m_address);
}

VersionFile UpdateServer::fetchVersionFile() const
{
    VersionFile file;
    if (m_base.isEmpty()) {
        file.failure = unusableAddress();
        return file;
    }
    const HttpResult answer
        = HttpGet::get(versionFileUrl(), HttpGet::Limit::WholeAnswer, m_timeoutMs);
    if (!answer.ok()) {
        file.failure = answer.failure;
        return file;
    }
    file.lines = splitLines(answer.body);
    // An empty body gives no lines and counts as not reached; a body holding only a line end still
    // gives one empty line and counts as reached.
    file.reached = !file.lines.isEmpty();
    if (!file.reached)
        file.failure = QStringLiteral("the version file on the server is empty");
    return file;
}

void UpdateServer::downloadInstaller(const QString &target, const QByteArray &expectedSha256,
                                     const std::function<void(qint64)> &progress) const
{
    const QString shown = QDir::toNativeSeparators(target);
    // Each call throws, so every failure check below ends the method.
    const auto fail = [&](const QString &why) {
        throw AppError(
            QStringLiteral("The update was not downloaded to \"%1\": %2.").arg(shown, why));
    };
    if (m_base.isEmpty())
        fail(unusableAddress());
    if (expectedSha256.isEmpty())
        fail(QStringLiteral("the version file on the server gives no SHA-256 checksum "
                            "(a line \"SHA256: ...\") to check the installer against"));

    // The installer goes to a new file beside the target, which takes the target's place only
    // once every byte is on disk and the checksum matches; otherwise it is removed.
    AtomicFile file(target);
    // The consumer must not throw, so a write error is carried out of it through this string.
    QString writeFailure;
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    qint64 size = 0;
    const HttpResult answer = HttpGet::get(installerUrl(), HttpGet::Limit::Silence, m_timeoutMs,
                                           [&](const QByteArray &piece) {
                                               // Hashing and counting come before the write, so the
                                               // progress figure includes the piece being written.
                                               sha256.addData(piece);
                                               size += piece.size();
                                               if (progress)
                                                   progress(size);
                                               // No exception may cross the transfer's loop.
                                               try {
                                                   file.write(piece);
                                               } catch (const AppError &error) {
                                                   writeFailure = error.message();
                                                   // Returning false stops the transfer after the first
                                                   // piece that could not be written.
                                                   return false;
                                               }
                                               return true;
                                           });
    // Checked before the answer, so the disk error is reported instead of whatever result the
    // stopped transfer gives.
    if (!writeFailure.isEmpty())
        throw AppError(QStringLiteral("The update was not downloaded: %1").arg(writeFailure));
    if (!answer.ok())
        fail(answer.failure);
    if (size == 0)
        fail(QStringLiteral("the server sent an empty file"));
    const QByteArray actual = sha256.result().toHex();
    // toHex gives lowercase digits, and the expected value is lowered too, so the case of the
    // version file's checksum does not matter.
    if (actual != expectedSha256.toLower())
        fail(QStringLiteral("its SHA-256 checksum %1 is not the %2 the version file gives")
                 .arg(QString::fromLatin1(actual), QString::fromLatin1(expectedSha256.toLower())));
    // The only place the target is replaced; every throw above leaves it untouched.
    file.commit();
}

QStringList UpdateServer::splitLines(const QByteArray &text)
{
    // "\r\n" is tried first, so a Windows line end counts as one break, not two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = QString::fromUtf8(text).split(lineEnd);
    // A final line end would leave an empty last piece: "a\nb\n" gives "a" and "b".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray UpdateServer::installerChecksum(const QStringList &lines)
{
    // The whole line must match, with optional spaces around 64 hex digits; the first matching
    // line wins, and the checksum is returned lowercased.
    static const QRegularExpression checksum(QStringLiteral("^SHA256:\\s*([0-9A-Fa-f]{64})\\s*$"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = checksum.match(line);
        if (match.hasMatch())
            return match.captured(1).toLatin1().toLower();
    }
    // Empty when no line matches, which downloadInstaller treats as a missing checksum.
    return {};
}
