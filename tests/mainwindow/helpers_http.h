#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the network tests: fixed answers by path, a
// folder served as it is, redirects, and paths that stall after the first bytes.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

class tTestHttpServer : public QObject
{
public:
    explicit tTestHttpServer(QObject *parent = nullptr);
    bool Listen();
    QString BaseUrl() const;   // "http://127.0.0.1:<port>"
    void Close();

    void Serve(const QString &path, const QByteArray &body, int status = 200);
    void ServeFolder(const QString &prefix, const QString &folder); // "/atlas/" -> folder/
    void Redirect(const QString &path, const QString &location);
    void Stall(const QString &path, const QByteArray &firstBytes, qint64 claimedLength);
    // A chunked answer that sends chunks as fast as they are taken, up to maxBytes in all.
    void Endless(const QString &path, qint64 maxBytes);
    // One byte every intervalMs, up to maxBytes, the body ending only when the server closes.
    void Drip(const QString &path, int intervalMs, int maxBytes);
    qint64 EndlessSent = 0;

    QStringList Requests;

private:
    void OnConnection();
    void OnData(QTcpSocket *socket);
    void Answer(QTcpSocket *socket, const QString &path);

    struct tAnswer
    {
        int Status = 200;
        QByteArray Body;
        QString Location;
        bool Stall = false;
        qint64 ClaimedLength = 0;
        qint64 EndlessBytes = 0;
        int DripMs = 0;
    };
    QTcpServer FServer;
    QHash<QString, tAnswer> FAnswers;
    QHash<QString, QString> FFolders;
    QHash<QTcpSocket *, QByteArray> FPending;
    QList<QPointer<QTcpSocket>> FStalled;
};
