#pragma once

#include "HttpGet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// What a look at the version file gave.
struct VersionFile
{
    bool reached = false; // the file came with status 200 and is not empty
    QStringList lines; // its lines, the first one the version exactly as sent
    QString failure; // why it could not be had, when not reached
};

// The maker's update server: the version file "/MindquillPrime.version" (line 1 the version, such
// as "2.0.0.58", further lines free text, among them "SHA256: <hex>" for the installer) and the
// installer "/exe/MindquillPrime_Inst.exe".
class UpdateServer
{
public:
    // address: scheme ("http" or "https"), host and optional port; a path, query or user name in
    // it is not used.
    explicit UpdateServer(const QString &address, int timeoutMs = HttpGet::kTimeoutMs);

    QUrl versionFileUrl() const;
    QUrl installerUrl() const;

    VersionFile fetchVersionFile() const;
    // Downloads the installer to `target` through a temporary file beside it and keeps it only
    // when the download succeeded, is not empty and its SHA-256 is expectedSha256 (hex, any
    // case). Otherwise throws AppError saying why; no file is left behind and a file already at
    // target stays as it was. progress, when given, hears the number of bytes received so far.
    void downloadInstaller(const QString &target, const QByteArray &expectedSha256,
                           const std::function<void(qint64 received)> &progress = {}) const;

    // The lines of a text, ending in CR LF, LF or CR; a last line end opens no new line.
    static QStringList splitLines(const QByteArray &text);
    // The hex digits of the first line "SHA256: <64 hex digits>", lower case; empty when none.
    static QByteArray installerChecksum(const QStringList &lines);

private:
    QUrl url(const QString &path) const;
    QString unusableAddress() const;

    QUrl m_base;
    QString m_address;
    int m_timeoutMs;
};
