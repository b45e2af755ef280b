#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

// Stands in for the desktop while it lives: records every address and file the program asks the
// desktop to open with the given schemes.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    explicit UrlRecorder(const QStringList &schemes
                         = {QStringLiteral("file"), QStringLiteral("http"),
                            QStringLiteral("https")})
        : m_schemes(schemes)
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlRecorder() override
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    Q_INVOKABLE void open(const QUrl &url)
    {
        opened.append(url);
        if (onOpen)
            onOpen();
    }

    QList<QUrl> opened;
    std::function<void()> onOpen; // called after each recording

private:
    QStringList m_schemes;
};
