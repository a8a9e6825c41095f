#include "HttpFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

tHttpFetch::tHttpFetch(QNetworkAccessManager *manager, QObject *parent) : QObject(parent), FManager(manager) {}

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
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        End(false, QStringLiteral("no server address is set"));
        return;
    }
    if (!filePath.isEmpty()) {
        FFile.setFileName(filePath);
        if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            End(false, QStringLiteral("cannot write %1: %2").arg(filePath, FFile.errorString()));
            return;
        }
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    FReply = FManager->get(request);
    connect(FReply, &QNetworkReply::readyRead, this, &tHttpFetch::OnReadyRead);
    connect(FReply, &QNetworkReply::finished, this, &tHttpFetch::OnFinished);
    // SSL errors are never ignored: the reply then fails like any other.
}

void tHttpFetch::Abort()
{
    if (!FReply)
        return;
    FFailure = QStringLiteral("the transfer was stopped");
    FReply->abort(); // finished() follows at once and ends the fetch
}

void tHttpFetch::OnReadyRead()
{
    if (!FReply)
        return;
    const QVariant status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200) {
        FFailure = QStringLiteral("the server answered %1").arg(status.toInt());
        FReply->abort();
        return;
    }
    const QByteArray chunk = FReply->readAll();
    FReceived += chunk.size();
    if (FReceived > FMaxBytes) {
        FFailure = QStringLiteral("the answer is larger than %1 bytes").arg(FMaxBytes);
        FReply->abort();
        return;
    }
    if (FFile.isOpen()) {
        if (FFile.write(chunk) != chunk.size()) {
            FFailure = QStringLiteral("cannot write %1: %2").arg(FFile.fileName(), FFile.errorString());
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
    if (FFailure.isEmpty() && FReply->error() == QNetworkReply::NoError)
        OnReadyRead(); // whatever is left
    QString failure = FFailure;
    if (failure.isEmpty() && FReply->error() != QNetworkReply::NoError)
        failure = FReply->errorString();
    const QVariant status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (failure.isEmpty() && status.toInt() != 200)
        failure = QStringLiteral("the server answered %1").arg(status.toInt());
    FReply->deleteLater();
    FReply = nullptr;
    End(failure.isEmpty(), failure);
}

void tHttpFetch::End(bool ok, QString detail)
{
    if (FFile.isOpen()) {
        if (ok && !FFile.flush()) {
            ok = false;
            detail = QStringLiteral("cannot write %1: %2").arg(FFile.fileName(), FFile.errorString());
        }
        FFile.close();
        if (!ok)
            FFile.remove();
    }
    if (!ok)
        FData.clear();
    emit Finished(ok, detail);
}
