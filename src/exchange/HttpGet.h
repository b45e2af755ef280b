#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// What one GET brought back.
struct HttpResult
{
    bool received = false; // the server sent a response (of any status)
    int status = 0; // its HTTP status code
    QByteArray body; // the body, unless it went to a consumer
    QString failure; // why there is no usable answer; empty when received with status 200

    bool ok() const { return received && status == 200 && failure.isEmpty(); }
};

// One plain GET: a fresh network client, no extra headers, no redirects followed. The caller waits
// until the answer is complete, the time limit runs out or the connection fails; the window is
// repainted meanwhile but takes no input, so no command can run twice.
class HttpGet
{
public:
    // Gets each piece of the body as it arrives; returning false stops the transfer.
    using Consumer = std::function<bool(const QByteArray &piece)>;

    enum class Limit {
        WholeAnswer, // the whole answer must come within the time limit
        Silence, // the server may not stay silent for longer, however long the transfer takes
    };

    static constexpr int kTimeoutMs = 10000;

    static HttpResult get(const QUrl &url, Limit limit, int timeoutMs = kTimeoutMs,
                          const Consumer &consumer = {});
};
