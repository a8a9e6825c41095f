#pragma once
// One GET from the program's server, asynchronous on the caller's event loop, into a file
// or into memory. Only a complete answer with status 200 counts: a transfer cut short, a
// stalled server (no data for the timeout), a redirect to another host, a body beyond the
// size cap or an abort all end as failures, and a file being written is deleted.

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QNetworkReply>

class QNetworkAccessManager;

class tHttpFetch : public QObject
{
    Q_OBJECT
public:
    explicit tHttpFetch(QNetworkAccessManager *manager, QObject *parent = nullptr);
    ~tHttpFetch() override;

    // filePath empty: the body is kept in memory (Data()). A running fetch is aborted first.
    void Start(const QUrl &url, const QString &filePath, qint64 maxBytes, int timeoutMs);
    void Abort();
    bool IsRunning() const { return FReply != nullptr; }
    const QByteArray &Data() const { return FData; }

signals:
    void Progress(qint64 bytes);
    // Emitted once per Start, also after Abort; detail says why it failed.
    void Finished(bool ok, const QString &detail);

private:
    void OnReadyRead();
    void OnFinished();
    void End(bool ok, QString detail);

    QNetworkAccessManager *FManager;
    QPointer<QNetworkReply> FReply;
    QFile FFile;
    QByteArray FData;
    qint64 FMaxBytes = 0;
    qint64 FReceived = 0;
    QString FFailure; // set when the fetch is ended from our side
};
