#include "GsfMessages.h"

#include <QtGlobal>

#include <glib.h>

#include <mutex>

namespace {

thread_local QStringList *collectingInto = nullptr;

void handleMessage(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer)
{
    const QString text = QString::fromUtf8(message ? message : "");
    if (collectingInto) {
        collectingInto->append(text);
        return;
    }
    const QByteArray line = (domain ? QByteArray(domain) + ": " : QByteArray()) + text.toUtf8();
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL))
        qCritical("%s", line.constData());
    else if (level & G_LOG_LEVEL_WARNING)
        qWarning("%s", line.constData());
    else
        qDebug("%s", line.constData());
}

// The log domains libgsf writes to; some of its messages have none.
void installHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const auto levels
            = GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
        for (const char *domain : {static_cast<const char *>(nullptr), "libgsf", "libgsf:msole",
                                   "libgsf:zip", "libgsf:open_pkg", "libgsf:tar"})
            g_log_set_handler(domain, levels, handleMessage, nullptr);
    });
}

} // namespace

GsfMessages::GsfMessages() : m_outer(collectingInto)
{
    installHandlers();
    collectingInto = &m_messages;
}

GsfMessages::~GsfMessages()
{
    collectingInto = m_outer;
}
