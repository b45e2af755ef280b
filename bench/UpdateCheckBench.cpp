// The version record and the update check, against an HTTP server on 127.0.0.1 in the same
// process. Floors measured in the same run: reading the whole program file (the version reader
// should read only a few headers), and SHA-256 of the installer in memory (the checked download
// adds the transfer and the writing of the file).
#include "BenchSupport.h"
#include "LocalHttpServer.h"
#include "TVersionInfo.h"
#include "UpdateServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Another program file to read the version of may be given; by default this one.
    const QStringList arguments = QCoreApplication::arguments();
    const QString program = arguments.value(1, QCoreApplication::applicationFilePath());

    QString version;
    const double read
        = bench::bestOfRuns(200, [&] { version = TVersionInfo(program).FileVersionString(); });
    const double whole = bench::bestOfRuns(20, [&] {
        QFile file(program);
        (void)file.open(QIODevice::ReadOnly);
        (void)file.readAll();
    });
    std::printf("version record of %s (%s, %.1f MB): %.1f us; whole-file read %.1f us; "
                "ratio %.2g\n",
                qPrintable(QFileInfo(program).fileName()), qPrintable(version),
                QFile(program).size() / 1e6, read * 1e6, whole * 1e6, read / whole);

    LocalHttpServer http;
    http.serve("/MindquillPrime.version", {200, "OK", "2.0.0.59\r\nNew: tables\r\n", {}});
    const UpdateServer server(http.address());
    const double check = bench::bestOfRuns(50, [&] { (void)server.fetchVersionFile(); });
    std::printf("version file check, one GET on 127.0.0.1: %.2f ms\n", check * 1e3);

    const UpdateServer down(LocalHttpServer::deadAddress());
    const double refused = bench::bestOfRuns(20, [&] { (void)down.fetchVersionFile(); });
    std::printf("check against a server that is down: %.2f ms, %.5f of the %d s time limit\n",
                refused * 1e3, refused * 1e3 / HttpGet::kTimeoutMs, HttpGet::kTimeoutMs / 1000);

    bench::Random random(8);
    QByteArray installer(32 << 20, Qt::Uninitialized);
    for (char &byte : installer)
        byte = char(random.next());
    const QByteArray checksum
        = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    http.serve("/exe/MindquillPrime_Inst.exe", {200, "OK", installer, {}});
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("MindquillPrime_Inst.exe"));
    const double download
        = bench::bestOfRuns(5, [&] { server.downloadInstaller(target, checksum); });
    const double hashOnly = bench::bestOfRuns(
        5, [&] { (void)QCryptographicHash::hash(installer, QCryptographicHash::Sha256); });
    const double megabytes = installer.size() / 1e6;
    std::printf("checked download of a %.0f MB installer: %.0f MB/s; SHA-256 alone %.0f MB/s; "
                "ratio %.2f\n",
                megabytes, megabytes / download, megabytes / hashOnly, hashOnly / download);
    return 0;
}
