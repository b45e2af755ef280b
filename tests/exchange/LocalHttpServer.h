#pragma once

#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A small HTTP/1.1 server on 127.0.0.1 for tests. It answers each request on the thread's event
// loop, so it serves while the code under test waits for an answer in a local event loop.
class LocalHttpServer : public QObject
{
public:
    struct Page
    {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
        QByteArray extraHeaders; // "Name: value\r\n" lines
        bool stall = false; // announce twice the body, send the body and then nothing more
        int pieceGapMs = 0; // send the body in five pieces this far apart
    };

    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
    }

    ~LocalHttpServer() override
    {
        // The open connections go first, without signals, while the buffers still exist.
        for (QTcpSocket *socket : findChildren<QTcpSocket *>()) {
            socket->disconnect();
            delete socket;
        }
    }

    // Answers GET path with the page; other paths get 404.
    void serve(const QByteArray &path, const Page &page) { m_pages.insert(path, page); }
    // Reads requests but never answers them.
    void setSilent(bool silent) { m_silent = silent; }

    QString address() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    // The request heads received so far, one string each.
    QStringList requests;

    // An address where nothing listens: the port of a server that has just closed.
    static QString deadAddress()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                m_received.remove(socket);
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                QByteArray &received = m_received[socket];
                received += socket->readAll();
                const qsizetype end = received.indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = received.left(end);
                received.clear();
                requests.append(QString::fromLatin1(head));
                if (!m_silent)
                    answer(*socket, head.split(' ').value(1));
            });
        }
    }

    void answer(QTcpSocket &socket, const QByteArray &path)
    {
        const Page page = m_pages.value(
            path, Page {404, "Not Found", "<html><body>No such page</body></html>\n", {}});
        socket.write("HTTP/1.1 " + QByteArray::number(page.status) + ' ' + page.reason + "\r\n"
                     + "Content-Length: "
                     + QByteArray::number(page.body.size() * (page.stall ? 2 : 1)) + "\r\n"
                     + page.extraHeaders + "Connection: close\r\n\r\n");
        if (page.pieceGapMs == 0) {
            socket.write(page.body);
            if (!page.stall)
                socket.disconnectFromHost();
            return;
        }
        const qsizetype piece = page.body.size() / 5 + 1;
        for (int i = 0; i < 5; ++i) {
            QTimer::singleShot(page.pieceGapMs * (i + 1), &socket, [&socket, page, piece, i] {
                socket.write(page.body.mid(i * piece, piece));
                if (i == 4)
                    socket.disconnectFromHost();
            });
        }
    }

    QTcpServer m_server;
    QHash<QByteArray, Page> m_pages;
    QHash<QTcpSocket *, QByteArray> m_received;
    bool m_silent = false;
};
