#include "RecentlyUsedXbel.h"

#include "AppError.h"
#include "FileIO.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <pugixml.hpp>

#include <sstream>

namespace RecentlyUsedXbel {

namespace {

const char *const kBookmarkNs = "http://www.freedesktop.org/standards/desktop-bookmarks";
const char *const kMimeNs = "http://www.freedesktop.org/standards/shared-mime-info";
const char *const kMetadataOwner = "http://freedesktop.org";

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// UTC with microseconds, as GLib writes the stamps.
std::string stamp(const QDateTime &when)
{
    return utf8(when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z")));
}

pugi::xml_node childOrNew(pugi::xml_node parent, const char *name)
{
    pugi::xml_node child = parent.child(name);
    return child ? child : parent.append_child(name);
}

// The freedesktop metadata of a bookmark, created when missing.
pugi::xml_node metadata(pugi::xml_node bookmark)
{
    pugi::xml_node info = childOrNew(bookmark, "info");
    for (pugi::xml_node node : info.children("metadata")) {
        if (std::string(node.attribute("owner").value()) == kMetadataOwner)
            return node;
    }
    pugi::xml_node node = info.append_child("metadata");
    node.append_attribute("owner") = kMetadataOwner;
    return node;
}

void setAttribute(pugi::xml_node node, const char *name, const std::string &value)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(value.c_str());
}

void recordApplication(pugi::xml_node meta, const Use &use, const std::string &when)
{
    pugi::xml_node applications = childOrNew(meta, "bookmark:applications");
    const std::string name = utf8(use.application);
    pugi::xml_node application;
    for (pugi::xml_node node : applications.children("bookmark:application")) {
        if (name == node.attribute("name").value())
            application = node;
    }
    if (!application) {
        application = applications.append_child("bookmark:application");
        application.append_attribute("name") = name.c_str();
    }
    setAttribute(application, "exec", utf8(use.exec));
    setAttribute(application, "modified", when);
    setAttribute(application, "count",
                 std::to_string(application.attribute("count").as_int(0) + 1));
}

} // namespace

QString defaultPath()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    const QString home = QDir::isAbsolutePath(xdg)
        ? QDir::cleanPath(xdg)
        : QDir::homePath() + QStringLiteral("/.local/share");
    return home + QStringLiteral("/recently-used.xbel");
}

bool add(const QString &xbelPath, const Use &use)
{
    pugi::xml_document document;
    if (QFileInfo::exists(xbelPath)) {
        QFile file(xbelPath);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        if (!document.load_buffer(bytes.constData(), size_t(bytes.size()))
            || !document.child("xbel"))
            return false;
    }
    pugi::xml_node xbel = document.child("xbel");
    if (!xbel) {
        pugi::xml_node declaration = document.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "UTF-8";
        xbel = document.append_child("xbel");
        xbel.append_attribute("version") = "1.0";
    }
    if (!xbel.attribute("xmlns:bookmark"))
        xbel.append_attribute("xmlns:bookmark") = kBookmarkNs;
    if (!xbel.attribute("xmlns:mime"))
        xbel.append_attribute("xmlns:mime") = kMimeNs;

    const std::string href = QUrl::fromLocalFile(QFileInfo(use.file).absoluteFilePath())
                                 .toEncoded(QUrl::FullyEncoded)
                                 .toStdString();
    const std::string when = stamp(use.when);
    pugi::xml_node bookmark;
    for (pugi::xml_node node : xbel.children("bookmark")) {
        if (href == node.attribute("href").value())
            bookmark = node;
    }
    if (!bookmark) {
        bookmark = xbel.append_child("bookmark");
        bookmark.append_attribute("href") = href.c_str();
        bookmark.append_attribute("added") = when.c_str();
    }
    setAttribute(bookmark, "modified", when);
    setAttribute(bookmark, "visited", when);
    pugi::xml_node meta = metadata(bookmark);
    pugi::xml_node mimeType = childOrNew(meta, "mime:mime-type");
    setAttribute(mimeType, "type", utf8(use.mimeType));
    recordApplication(meta, use, when);

    std::ostringstream text;
    document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    QDir().mkpath(QFileInfo(xbelPath).absolutePath());
    const std::string bytes = text.str();
    try {
        FileIO::writeAtomically(xbelPath, QByteArray::fromStdString(bytes));
    } catch (const AppError &) {
        return false; // the desktop's list is a courtesy: a failure costs the user nothing
    }
    return true;
}

} // namespace RecentlyUsedXbel
