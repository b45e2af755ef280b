#include "NotebookRecovery.h"

#include "NotebookFile.h"
#include "TreeRecords.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace NotebookRecovery {

namespace {

const char *const kRecovery = "Recovery";
const char *const kRemoved = "Removed";
const QString kSuffix = QStringLiteral(".mqdRecovery");

} // namespace

QString fileFor(const QString &recoveryFolder, const QString &notebookFile, const QString &owner)
{
    if (notebookFile.isEmpty())
        return QDir(recoveryFolder).filePath(QStringLiteral("Untitled-%1%2").arg(owner, kSuffix));
    const QByteArray key = QFileInfo(notebookFile).absoluteFilePath().toUtf8();
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(12));
    return QDir(recoveryFolder)
        .filePath(QStringLiteral("%1-%2-%3%4")
                      .arg(QFileInfo(notebookFile).completeBaseName(), hash, owner, kSuffix));
}

qint64 processOfFile(const QString &path)
{
    const QString owner = QFileInfo(path).fileName().section(u'-', -1).section(u'.', 0, 0);
    return owner.section(u'_', 0, 0).toLongLong();
}

QString baseFileFor(const QString &recoveryFile)
{
    return recoveryFile + QStringLiteral(".base");
}

QString Copy::baseFile() const
{
    return baseFileFor(path);
}

NotebookXml build(const NotebookXml &document, const QString &notebookFile, qint64 processId,
                  quint64 baseHash, int nextNodeId, int lastPage, const QList<TreeEntry> &tree)
{
    NotebookXml copy;
    QStringList removed;
    std::vector<pugi::xml_node> changed;
    for (const QByteArray &name : document.changedElements()) {
        if (name == "Tree" || name == kRecovery)
            continue;
        if (pugi::xml_node element = document.root().child(name.constData()))
            changed.push_back(element);
        else
            removed.append(QString::fromUtf8(name));
    }
    copy.replaceElement(QString::fromLatin1(kRecovery), [&](pugi::xml_node recovery) {
        Xml::setAttribute(recovery, "File", notebookFile);
        Xml::setAttribute(recovery, "Written",
                          QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        Xml::setAttribute(recovery, "Process", QString::number(processId));
        Xml::setAttribute(recovery, "BaseHash", QString::number(baseHash, 16));
        Xml::setAttribute(recovery, "LastPage", lastPage);
        for (const QString &name : removed)
            Xml::setAttribute(recovery.append_child(kRemoved), "Name", name);
    });
    TreeRecords::write(copy, nextNodeId, tree);
    for (const pugi::xml_node &element : changed)
        copy.root().append_copy(element);
    return copy;
}

QList<Copy> list(const QString &recoveryFolder)
{
    QList<Copy> copies;
    for (const QFileInfo &file :
         QDir(recoveryFolder)
             .entryInfoList({u'*' + kSuffix}, QDir::Files, QDir::Time | QDir::Reversed)) {
        try {
            const NotebookXml xml = NotebookFile::load(file.filePath());
            const pugi::xml_node recovery = xml.root().child(kRecovery);
            if (!recovery)
                continue;
            copies.append(
                {file.filePath(), Xml::attribute(recovery, "File"),
                 QDateTime::fromString(Xml::attribute(recovery, "Written"), Qt::ISODateWithMs),
                 Xml::attribute(recovery, "Process").toLongLong(),
                 Xml::attribute(recovery, "BaseHash").toULongLong(nullptr, 16)});
        } catch (const std::exception &) {
            // A copy cut short by a crash while it was written is no copy; the next one replaces
            // it.
        }
    }
    return copies;
}

int apply(const NotebookXml &copy, NotebookXml &document)
{
    const pugi::xml_node recovery = copy.root().child(kRecovery);
    for (pugi::xml_node element = copy.root().first_child(); element;
         element = element.next_sibling()) {
        if (element == recovery)
            continue;
        document.replaceElement(QString::fromUtf8(element.name()), [&](pugi::xml_node fresh) {
            for (pugi::xml_attribute attribute : element.attributes())
                fresh.append_attribute(attribute.name()).set_value(attribute.value());
            for (pugi::xml_node child : element.children())
                fresh.append_copy(child);
        });
    }
    for (pugi::xml_node removed : recovery.children(kRemoved))
        document.removeElement(Xml::attribute(removed, "Name"));
    return lastPage(copy);
}

int lastPage(const NotebookXml &copy)
{
    const QString page = Xml::attribute(copy.root().child(kRecovery), "LastPage");
    return Xml::isInt(page) ? page.toInt() : -1;
}

bool holdsNothingNew(const NotebookXml &copy, const NotebookXml &document)
{
    const pugi::xml_node recovery = copy.root().child(kRecovery);
    for (pugi::xml_node element = copy.root().first_child(); element;
         element = element.next_sibling()) {
        if (element != recovery
            && Xml::printed(element) != Xml::printed(document.root().child(element.name())))
            return false;
    }
    for (pugi::xml_node removed : recovery.children(kRemoved)) {
        if (document.element(Xml::attribute(removed, "Name")))
            return false;
    }
    return true;
}

} // namespace NotebookRecovery
