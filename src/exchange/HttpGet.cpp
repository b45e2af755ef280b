#include "HttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

HttpResult HttpGet::get(const QUrl &url, Limit limit, int timeoutMs, const Consumer &consumer)
{
    QNetworkAccessManager client;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    const std::unique_ptr<QNetworkReply> reply(client.get(request));

    HttpResult result;
    bool timedOut = false;
    bool refused = false; // the consumer stopped the transfer
    QEventLoop loop;
    QTimer limitTimer;
    limitTimer.setSingleShot(true);
    limitTimer.setInterval(timeoutMs);
    QObject::connect(&limitTimer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // The body of a 200 answer goes to the consumer; error pages stay in result.body.
    const auto take = [&] {
        const QByteArray piece = reply->readAll();
        const bool found
            = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
        if (!consumer || !found) {
            result.body += piece;
        } else if (!piece.isEmpty() && !consumer(piece)) {
            refused = true;
            reply->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
    if (limit == Limit::Silence) {
        const auto restart = qOverload<>(&QTimer::start);
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &limitTimer, restart);
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &limitTimer, restart);
    }
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limitTimer.start();
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!timedOut && !refused)
        take();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.received = status.isValid();
    result.status = status.toInt();
    if (timedOut) {
        const QString seconds = QString::number(timeoutMs / 1000.0);
        result.failure = limit == Limit::Silence
            ? QStringLiteral("the server sent nothing for %1 seconds").arg(seconds)
            : QStringLiteral("no complete answer within %1 seconds").arg(seconds);
    } else if (refused) {
        result.failure = QStringLiteral("the download was stopped");
    } else if (result.received && result.status != 200) {
        const QString reason
            = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        QString answer = QString::number(result.status);
        if (!reason.isEmpty())
            answer += u' ' + reason;
        result.failure = QStringLiteral("the server answered \"%1\"").arg(answer);
    } else if (reply->error() != QNetworkReply::NoError) {
        result.failure = reply->errorString();
    }
    return result;
}
