#pragma once

#include <QStringList>

// libgsf reports damaged containers with g_warning and g_critical on standard error. While an
// object of this class lives, what libgsf logs on its thread is collected here instead, for the
// reader to fold into its own error message; outside one, libgsf's messages go to Qt's message
// handler.
class GsfMessages
{
public:
    GsfMessages();
    ~GsfMessages();
    GsfMessages(const GsfMessages &) = delete;
    GsfMessages &operator=(const GsfMessages &) = delete;

    const QStringList &messages() const { return m_messages; }

private:
    QStringList m_messages;
    QStringList *m_outer; // the collection this one hides, restored when it ends
};
