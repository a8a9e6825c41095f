#include "HttpFetch.h"

#include "AtlasLog.h"
#include "AtlasText.h"
#include "FileWrite.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStorageInfo>

#include <algorithm>
#include <limits>

tHttpFetch::tHttpFetch(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent), FManager(manager), FDeadline(new QTimer(this))
{
    FDeadline->setSingleShot(true);
    connect(FDeadline, &QTimer::timeout, this, &tHttpFetch::OnDeadline);
}

tHttpFetch::~tHttpFetch()
{
    if (FReply) {
        FReply->disconnect(this);
        FReply->abort();
        FReply->deleteLater();
    }
    if (FFile.isOpen()) {
        FFile.close();
        FFile.remove();
    }
}

void tHttpFetch::Start(const QUrl &url, const QString &filePath, qint64 maxBytes, int timeoutMs)
{
    Abort();
    FData.clear();
    FReceived = 0;
    FTotal = -1;
    FMaxBytes = maxBytes;
    FFailure.clear();
    FTimeoutMs = timeoutMs;
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        End(false, AtlasText("netNoServer", "no usable server address is set"));
        return;
    }
    if (!filePath.isEmpty()) {
        FFile.setFileName(filePath);
        if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            End(false, AtlasText("arWrite", "cannot write %1: %2").arg(filePath, FFile.errorString()));
            return;
        }
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The body as it is: a compressed answer would grow behind the size cap's back.
    request.setRawHeader("Accept-Encoding", "identity");
    FReply = FManager->get(request);
    // Qt reads no further ahead of us than this, whatever the server sends.
    FReply->setReadBufferSize(ReadBufferBytes);
    // A server that sends a byte now and then never trips the idle timeout: the whole
    // transfer has a deadline too, set again when the server announces its size.
    FClock.start();
    StartDeadline(maxBytes);
    connect(FReply, &QNetworkReply::metaDataChanged, this, &tHttpFetch::OnMetaData);
    connect(FReply, &QNetworkReply::readyRead, this, &tHttpFetch::OnReadyRead);
    connect(FReply, &QNetworkReply::finished, this, &tHttpFetch::OnFinished);
    // SSL errors are never ignored: the reply then fails like any other.
}

void tHttpFetch::StartDeadline(qint64 bytes)
{
    const qint64 total = qint64(FTimeoutMs) + bytes * 1000 / std::max<qint64>(1, MinBytesPerSecond);
    const qint64 left = std::max<qint64>(1, total - FClock.elapsed());
    FDeadline->setInterval(int(std::min<qint64>(total, std::numeric_limits<int>::max())));
    FDeadline->start(int(std::min<qint64>(left, std::numeric_limits<int>::max())));
}

void tHttpFetch::Abort()
{
    if (!FReply)
        return;
    Fail(AtlasText("netStopped", "the transfer was stopped"));
}

void tHttpFetch::Fail(const QString &why)
{
    if (!FReply)
        return;
    if (FFailure.isEmpty())
        FFailure = why;
    FReply->abort(); // finished() follows at once and ends the fetch
}

void tHttpFetch::FailSoon(const QString &why)
{
    // While Qt is still taking the answer's head, an abort would cross its own error
    // report: the reply is stopped once that is done (it may finish first on its own).
    if (FFailure.isEmpty())
        FFailure = why;
    QMetaObject::invokeMethod(
        this, [reply = FReply] { if (reply && reply->isRunning()) reply->abort(); }, Qt::QueuedConnection);
}

void tHttpFetch::OnDeadline()
{
    Fail(AtlasText("netDeadline", "the server sent too slowly: the transfer did not finish within %1 seconds")
             .arg(FDeadline->interval() / 1000));
}

QString tHttpFetch::StatusFailure() const
{
    // A redirect followed is no answer yet; its failures have their own reasons.
    const QVariant status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() == 200 || (status.toInt() >= 300 && status.toInt() < 400))
        return {};
    if (status.toInt() == 404)
        return AtlasText("netNotFound", "the server does not have this file (HTTP status 404)");
    return AtlasText("netStatus", "the server answered with HTTP status %1").arg(status.toInt());
}

QString tHttpFetch::ReplyFailure() const
{
    switch (FReply->error()) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        // Qt ends a transfer with nothing received for the idle timeout as "canceled".
        return AtlasText("netIdle", "the server did not answer for %1 seconds").arg(FTimeoutMs / 1000.0);
    case QNetworkReply::HostNotFoundError:
        return AtlasText("netHost", "the server's name is not known (%1)").arg(FReply->url().host());
    case QNetworkReply::InsecureRedirectError:
        return AtlasText("netRedirect", "the server sent the request on to another server");
    case QNetworkReply::TooManyRedirectsError:
        return AtlasText("netRedirectLoop", "the server sent the request on again and again without answering it");
    case QNetworkReply::ConnectionRefusedError:
        return AtlasText("netRefused", "the server refused the connection");
    case QNetworkReply::RemoteHostClosedError:
        return AtlasText("netClosed", "the server closed the connection before the file was complete (%1 bytes received)")
            .arg(FReceived);
    case QNetworkReply::SslHandshakeFailedError:
        return AtlasText("netSsl", "the server's certificate is not trusted: %1").arg(FReply->errorString());
    default:
        return FReply->errorString();
    }
}

// The answer's head: its status, its encoding, and its size against the cap, the room of
// the folder and the deadline.
void tHttpFetch::OnMetaData()
{
    if (!FReply || !FFailure.isEmpty())
        return;
    // A refused status is not aborted: Qt ends such a reply with its own error, and the body
    // is read away (up to the cap) until it does.
    if (const QString status = StatusFailure(); !status.isEmpty()) {
        FFailure = status;
        return;
    }
    const QByteArray encoding = FReply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return FailSoon(AtlasText("netEncoded", "the server sent the file compressed (%1), which the program did not ask for")
                        .arg(QString::fromLatin1(encoding.left(40))));
    const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid())
        return;
    FTotal = length.toLongLong();
    if (FTotal > FMaxBytes)
        return FailSoon(AtlasText("netTooLarge", "the answer is larger than %1 bytes").arg(FMaxBytes));
    if (FFile.isOpen()) {
        const QString folder = QFileInfo(FFile.fileName()).absolutePath();
        const qint64 room = QStorageInfo(folder).bytesAvailable();
        if (room >= 0 && room < FTotal)
            return FailSoon(AtlasText("netNoRoom", "the folder %1 has room for %2 bytes, the file needs %3")
                            .arg(folder)
                            .arg(room)
                            .arg(FTotal));
    }
    StartDeadline(FTotal);
    emit Progress(FReceived, FTotal);
}

void tHttpFetch::OnReadyRead()
{
    if (!FReply)
        return;
    if (FFailure.isEmpty())
        FFailure = StatusFailure();
    if (!FFailure.isEmpty()) {
        FReceived += FReply->skip(FReply->bytesAvailable());
        if (FReceived > FMaxBytes)
            FReply->abort();
        return;
    }
    // At most the buffer's worth at a time, and never a byte beyond the cap.
    const QByteArray chunk = FReply->read(std::min<qint64>(FReply->bytesAvailable(), FMaxBytes - FReceived + 1));
    FReceived += chunk.size();
    if (FReceived > FMaxBytes)
        return Fail(AtlasText("netTooLarge", "the answer is larger than %1 bytes").arg(FMaxBytes));
    if (FFile.isOpen()) {
        QString reason;
        if (!WriteWhole(FFile, chunk, reason))
            return Fail(AtlasText("arWrite", "cannot write %1: %2").arg(FFile.fileName(), reason));
    } else {
        FData += chunk;
    }
    emit Progress(FReceived, FTotal);
}

void tHttpFetch::OnFinished()
{
    if (!FReply)
        return;
    FDeadline->stop();
    while (FFailure.isEmpty() && FReply->error() == QNetworkReply::NoError && FReply->bytesAvailable() > 0)
        OnReadyRead(); // whatever is left
    // The status first: a 404 is told as such whatever Qt made of it.
    QString failure = FFailure.isEmpty() ? StatusFailure() : FFailure;
    if (failure.isEmpty() && FReply->error() != QNetworkReply::NoError)
        failure = ReplyFailure();
    const QVariant status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (failure.isEmpty() && status.toInt() != 200)
        failure = AtlasText("netStatus", "the server answered with HTTP status %1").arg(status.toInt());
    if (!failure.isEmpty())
        qCWarning(lcAtlas) << "download of" << FReply->url().path() << "failed:" << failure;
    FReply->deleteLater();
    FReply = nullptr;
    End(failure.isEmpty(), failure);
}

void tHttpFetch::End(bool ok, QString detail)
{
    if (FFile.isOpen()) {
        FFile.close();
        if (!ok)
            FFile.remove();
    }
    if (!ok) {
        FData.clear();
        qCWarning(lcAtlas).noquote() << "download failed:" << detail;
    }
    emit Finished(ok, detail);
}
