/*
 * Answers HTTP requests on the loopback address with whatever a test registered for the path
 * beforehand. Bytes of a socket are gathered until the request head is complete, then the path is
 * logged and looked up among the fixed answers, next among the folders, and gets a 404 when
 * neither has it. Ordinary and cut answers close the connection after sending. Stalled, endless
 * and dripping ones leave it open and put the socket in a shared list, which Close aborts.
 */
#include "helpers_http.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTimer>

tTestHttpServer::tTestHttpServer(QObject *parent) : QObject(parent)
{
    // Loopback only, never through a proxy of the machine.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    connect(&FServer, &QTcpServer::newConnection, this, &tTestHttpServer::OnConnection);
}

// Port 0 lets the system pick a free port, so BaseUrl has a usable address only after this has
// returned true.
bool tTestHttpServer::Listen() { return FServer.listen(QHostAddress::LocalHost, 0); }

QString tTestHttpServer::BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort()); }

void tTestHttpServer::Close()
{
    FServer.close();
    // Closing the listener leaves accepted connections open, so the held ones are aborted here.
    // Entries whose socket is already deleted read as null.
    for (const QPointer<QTcpSocket> &s : FStalled)
        if (s)
            s->abort();
}

void tTestHttpServer::Serve(const QString &path, const QByteArray &body, int status, const QByteArray &extraHeaders)
{
    tAnswer a;
    a.Status = status;
    a.Body = body;
    a.Headers = extraHeaders;
    FAnswers.insert(path, a);
}

void tTestHttpServer::ServeFolder(const QString &prefix, const QString &folder) { FFolders.insert(prefix, folder); }

void tTestHttpServer::Redirect(const QString &path, const QString &location)
{
    tAnswer a;
    a.Status = 302;
    a.Location = location;
    FAnswers.insert(path, a);
}

void tTestHttpServer::Stall(const QString &path, const QByteArray &firstBytes, qint64 claimedLength)
{
    tAnswer a;
    a.Stall = true;
    a.Body = firstBytes;
    a.ClaimedLength = claimedLength;
    FAnswers.insert(path, a);
}

void tTestHttpServer::Cut(const QString &path, const QByteArray &firstBytes, qint64 claimedLength)
{
    Stall(path, firstBytes, claimedLength);
    // The entry Stall has just stored is turned into a cut one, keeping its body and claimed
    // length.
    FAnswers[path].Stall = false;
    FAnswers[path].Cut = true;
}

void tTestHttpServer::Endless(const QString &path, qint64 maxBytes)
{
    tAnswer a;
    a.EndlessBytes = maxBytes;
    FAnswers.insert(path, a);
}

void tTestHttpServer::Drip(const QString &path, int intervalMs, int maxBytes, bool announced)
{
    tAnswer a;
    a.Announced = announced;
    a.DripMs = intervalMs;
    a.ClaimedLength = maxBytes;
    FAnswers.insert(path, a);
}

void tTestHttpServer::OnConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *s = FServer.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s] { OnData(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
}

void tTestHttpServer::OnData(QTcpSocket *socket)
{
    // A head can arrive in pieces, so each socket has its own buffer until the blank line is in.
    QByteArray &buf = FPending[socket];
    buf += socket->readAll();
    const qsizetype end = buf.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    RequestHeads.append(buf.left(end));
    // "GET /a HTTP/1.1" splits into three parts, the path being the second. This copy is taken
    // before the buffer that buf refers to is removed.
    const QList<QByteArray> first = buf.left(buf.indexOf("\r\n")).split(' ');
    FPending.remove(socket);
    Answer(socket, first.size() >= 2 ? QString::fromLatin1(first.at(1)) : QString());
}

void tTestHttpServer::Answer(QTcpSocket *socket, const QString &path)
{
    Requests.append(path);
    tAnswer a;
    if (FAnswers.contains(path)) {
        a = FAnswers.value(path);
    } else {
        a.Status = 404;
        a.Body = "<html><body>Not found</body></html>";
        for (auto it = FFolders.cbegin(); it != FFolders.cend(); ++it) {
            if (!path.startsWith(it.key()))
                continue;
            // With prefix "/atlas/", the path "/atlas/a.png" gives "a.png". A name with a further
            // slash is not looked up and stays a 404.
            const QString name = path.mid(it.key().size());
            QFile f(it.value() + QLatin1Char('/') + name);
            if (!name.contains(QLatin1Char('/')) && f.open(QIODevice::ReadOnly)) {
                a.Status = 200;
                a.Body = f.readAll();
            }
        }
    }
    if (a.EndlessBytes > 0) {
        // Chunks of 64 KiB, the next one written when the last has left.
        socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
        const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, 'z') + "\r\n";
        const qint64 limit = a.EndlessBytes;
        auto more = [this, socket, chunk, limit] {
            // EndlessSent counts the chunk framing too and is shared by all connections. A chunk
            // is 7 + 65536 + 2 = 65545 bytes, so a limit of 100000 lets two out.
            if (socket->bytesToWrite() > 4 * chunk.size() || EndlessSent >= limit)
                return;
            socket->write(chunk);
            EndlessSent += chunk.size();
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        FStalled.append(socket);
        more();
        return;
    }
    if (a.DripMs > 0) {
        // No length: the body runs until the server closes.
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n"
                      + (a.Announced ? "Content-Length: " + QByteArray::number(a.ClaimedLength) + "\r\n" : QByteArray())
                      + "\r\n");
        auto *timer = new QTimer(socket);
        int left = int(a.ClaimedLength);
        // The lambda keeps its own count: from 3, three ticks send a byte and the fourth stops the
        // timer, with the connection still open.
        connect(timer, &QTimer::timeout, socket, [socket, timer, left]() mutable {
            if (--left < 0) {
                timer->stop();
                return;
            }
            socket->write("|");
        });
        timer->start(a.DripMs);
        FStalled.append(socket);
        return;
    }
    const QByteArray reason = a.Status == 200 ? "OK" : a.Status == 302 ? "Found" : "Not Found";
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.Status) + ' ' + reason + "\r\n";
    if (!a.Location.isEmpty())
        head += "Location: " + a.Location.toUtf8() + "\r\n";
    head += a.Headers;
    // A claimed length above the body's size keeps the client waiting for the rest: 10 bytes sent
    // of 100 claimed leave 90 missing.
    const bool claimed = a.Stall || a.Cut;
    head += "Content-Length: " + QByteArray::number(claimed ? a.ClaimedLength : a.Body.size()) + "\r\n";
    head += a.Stall ? "\r\n" : "Connection: close\r\n\r\n";
    socket->write(head + a.Body);
    if (a.Stall) {
        FStalled.append(socket); // never finishes
        return;
    }
    socket->flush();
    // Closes only after pending bytes are written, so a cut answer still delivers its first bytes.
    socket->disconnectFromHost();
}
