#pragma once

#include <QByteArray>
#include <QString>

// The version record of a program file (see VersionRecord.h). Reading never fails: a file that
// is missing, unreadable or carries no record gives an object with FValid false, whose version is
// 0.0.0.0.
class TVersionInfo
{
public:
    explicit TVersionInfo(const QString &fileName);

    // The pointers below point into FBuffer.
    TVersionInfo(const TVersionInfo &) = delete;
    TVersionInfo &operator=(const TVersionInfo &) = delete;

    // High 32 bits: the most significant pair of the file version, low 32 bits: the least
    // significant pair; 0 without a record or without fixed information.
    quint64 GetFileVersion() const;
    // The four 16-bit parts of the file version, most significant first: "2.0.0.58".
    QString FileVersionString() const;

    QByteArray FBuffer; // the record; null when there is none
    bool FValid = false; // the record was read
    const char *FFixedInfo = nullptr; // the fixed information, or none
    const char *FTranslations = nullptr; // pairs of 16-bit language and code page, or none
    qint32 FTranslationCount = 0; // number of pairs
};
