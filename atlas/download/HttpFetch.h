#pragma once
// One GET from the program's server, asynchronous on the caller's event loop, into a file
// or into memory. Only a complete answer with status 200 counts: a transfer cut short, a
// stalled server (no data for the timeout), a server too slow to finish within the whole
// transfer's deadline, a redirect to another host, a body beyond the size cap, a file the
// folder has no room for, a compressed answer or an abort all end as failures with their
// reason, and a file being written is deleted. The answer streams through a bounded buffer
// and is asked for uncompressed, so that the cap counts the bytes that arrive: an endless
// body costs no more memory than a short one.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTimer>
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

    // The whole transfer must keep up this rate on average: its deadline is the idle timeout
    // plus the time the announced size (without one: maxBytes) takes at this rate.
    qint64 MinBytesPerSecond = 32 * 1024;
    static constexpr qint64 ReadBufferBytes = 64 * 1024;
    void Abort();
    bool IsRunning() const { return FReply != nullptr; }
    const QByteArray &Data() const { return FData; }

signals:
    // total: the size the server announced, -1 when it announced none.
    void Progress(qint64 bytes, qint64 total);
    // Emitted once per Start, also after Abort; detail says why it failed.
    void Finished(bool ok, const QString &detail);

private:
    void OnMetaData();
    void OnReadyRead();
    void OnFinished();
    void OnDeadline();
    QString ReplyFailure() const;
    QString StatusFailure() const;
    void Fail(const QString &why);
    void FailSoon(const QString &why);
    void StartDeadline(qint64 bytes);
    void End(bool ok, QString detail);

    QNetworkAccessManager *FManager;
    QPointer<QNetworkReply> FReply;
    QFile FFile;
    QByteArray FData;
    qint64 FMaxBytes = 0;
    qint64 FReceived = 0;
    qint64 FTotal = -1;
    QString FFailure; // set when the fetch is ended from our side
    int FTimeoutMs = 0;
    QTimer *FDeadline;
    QElapsedTimer FClock; // since the request went out
};
