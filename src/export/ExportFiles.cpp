#include "ExportFiles.h"

#include "AppError.h"
#include "FileIO.h"
#include "OutputGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

ExportFiles::Exists::Exists(const QString &path)
    : AppError(QStringLiteral("\"%1\" exists already").arg(path)), m_path(path)
{
}

void ExportFiles::writeAll(const std::function<void(ExportFiles &)> &write, const Replace &rule)
{
    ExportFiles files(rule);
    try {
        write(files);
    } catch (...) {
        files.undo();
        throw;
    }
}

void ExportFiles::file(const QString &path, const QByteArray &bytes)
{
    const bool existed = QFileInfo::exists(path);
    if (existed) {
        for (const QString &input : m_rule.inputs) {
            if (OutputGuard::sameFile(path, input))
                throw AppError(
                    QStringLiteral("\"%1\" is the file read: the export would replace it")
                        .arg(path));
        }
        if (!m_rule.existing)
            throw Exists(path);
    }
    FileIO::writeAtomically(path, bytes);
    if (!existed)
        m_made.append(path);
}

void ExportFiles::folder(const QString &path)
{
    const bool existed = QFileInfo::exists(path);
    if (!QDir().mkpath(path))
        throw AppError(QStringLiteral("Could not make the folder \"%1\".").arg(path));
    if (!existed)
        m_made.append(path);
}

void ExportFiles::undo()
{
    for (auto it = m_made.crbegin(); it != m_made.crend(); ++it) {
        if (QFileInfo(*it).isDir())
            QDir().rmdir(*it);
        else
            QFile::remove(*it);
    }
}

QString ExportFiles::safeName(const QString &title)
{
    QString name;
    for (const QChar ch : title) {
        const bool bad = ch.unicode() < 32 || QStringLiteral("/\\:*?\"<>|#[]^").contains(ch);
        name += bad ? u'_' : ch;
    }
    const auto isTrimmed = [](QChar ch) { return ch == u'.' || ch.isSpace(); };
    while (!name.isEmpty() && isTrimmed(name.front()))
        name.remove(0, 1);
    while (!name.isEmpty() && isTrimmed(name.back()))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("Untitled");
    name = name.left(120);
    // Windows opens a device for these names, whatever the extension.
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(name).hasMatch())
        name += u'_';
    return name;
}

QString ExportFiles::uniqueName(const QString &wanted, QSet<QString> &taken)
{
    QString name = wanted;
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = QStringLiteral("%1 (%2)").arg(wanted).arg(n);
    taken.insert(name.toLower());
    return name;
}
