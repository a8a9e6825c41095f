#include "HttpFetch.h"

#include "AtlasLog.h"
#include "AtlasText.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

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
    FMaxBytes = maxBytes;
    FFailure.clear();
    FTimeoutMs = timeoutMs;
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        End(false, AtlasText("netNoServer", "no usable server address is set"));
        return;
    }
    if (!filePath.isEmpty()) {
        FFile.setFileName(filePath);
        if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            End(false, AtlasText("arWrite", "cannot write %1: %2").arg(filePath, FFile.errorString()));
            return;
        }
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    FReply = FManager->get(request);
    // Qt reads no further ahead of us than this, whatever the server sends.
    FReply->setReadBufferSize(ReadBufferBytes);
    // A server that sends a byte now and then never trips the idle timeout: the whole
    // transfer has a deadline too.
    const qint64 deadline = qint64(timeoutMs) + maxBytes * 1000 / std::max<qint64>(1, MinBytesPerSecond);
    FDeadline->start(int(std::min<qint64>(deadline, std::numeric_limits<int>::max())));
    connect(FReply, &QNetworkReply::readyRead, this, &tHttpFetch::OnReadyRead);
    connect(FReply, &QNetworkReply::finished, this, &tHttpFetch::OnFinished);
    // SSL errors are never ignored: the reply then fails like any other.
}

void tHttpFetch::Abort()
{
    if (!FReply)
        return;
    FFailure = AtlasText("netStopped", "the transfer was stopped");
    FReply->abort(); // finished() follows at once and ends the fetch
}

void tHttpFetch::OnDeadline()
{
    if (!FReply)
        return;
    FFailure = AtlasText("netDeadline", "the server sent too slowly: the transfer did not finish within %1 seconds")
                   .arg(FDeadline->interval() / 1000);
    FReply->abort();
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
    case QNetworkReply::TooManyRedirectsError:
        return AtlasText("netRedirect", "the server sent the request on to another server");
    case QNetworkReply::ConnectionRefusedError:
        return AtlasText("netRefused", "the server refused the connection");
    case QNetworkReply::SslHandshakeFailedError:
        return AtlasText("netSsl", "the server's certificate is not trusted: %1").arg(FReply->errorString());
    default:
        return FReply->errorString();
    }
}

void tHttpFetch::OnReadyRead()
{
    if (!FReply)
        return;
    const QVariant status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200) {
        FFailure = AtlasText("netStatus", "the server answered %1").arg(status.toInt());
        FReply->abort();
        return;
    }
    const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
    const QString tooLarge = AtlasText("netTooLarge", "the answer is larger than %1 bytes").arg(FMaxBytes);
    if (length.isValid() && length.toLongLong() > FMaxBytes) {
        FFailure = tooLarge;
        FReply->abort();
        return;
    }
    // At most the buffer's worth at a time, and never a byte beyond the cap.
    const QByteArray chunk = FReply->read(std::min<qint64>(FReply->bytesAvailable(), FMaxBytes - FReceived + 1));
    FReceived += chunk.size();
    if (FReceived > FMaxBytes) {
        FFailure = tooLarge;
        FReply->abort();
        return;
    }
    if (FFile.isOpen()) {
        if (FFile.write(chunk) != chunk.size()) {
            FFailure = AtlasText("arWrite", "cannot write %1: %2").arg(FFile.fileName(), FFile.errorString());
            FReply->abort();
            return;
        }
    } else {
        FData += chunk;
    }
    emit Progress(FReceived);
}

void tHttpFetch::OnFinished()
{
    if (!FReply)
        return;
    FDeadline->stop();
    while (FFailure.isEmpty() && FReply->error() == QNetworkReply::NoError && FReply->bytesAvailable() > 0)
        OnReadyRead(); // whatever is left
    QString failure = FFailure;
    if (failure.isEmpty() && FReply->error() != QNetworkReply::NoError)
        failure = ReplyFailure();
    const QVariant status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (failure.isEmpty() && status.toInt() != 200)
        failure = AtlasText("netStatus", "the server answered %1").arg(status.toInt());
    FReply->deleteLater();
    FReply = nullptr;
    End(failure.isEmpty(), failure);
}

void tHttpFetch::End(bool ok, QString detail)
{
    if (FFile.isOpen()) {
        if (ok && !FFile.flush()) {
            ok = false;
            detail = AtlasText("arWrite", "cannot write %1: %2").arg(FFile.fileName(), FFile.errorString());
        }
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
