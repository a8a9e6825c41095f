#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the network tests: fixed answers by path, a
// folder served as it is, redirects, and paths that stall, drip or are cut short after the
// first bytes.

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

    // extraHeaders: whole header lines, each ending in "\r\n".
    void Serve(const QString &path, const QByteArray &body, int status = 200, const QByteArray &extraHeaders = {});
    void ServeFolder(const QString &prefix, const QString &folder); // "/atlas/" -> folder/
    void Redirect(const QString &path, const QString &location);
    void Stall(const QString &path, const QByteArray &firstBytes, qint64 claimedLength);
    // Announces claimedLength, sends firstBytes and closes the connection.
    void Cut(const QString &path, const QByteArray &firstBytes, qint64 claimedLength);
    // A chunked answer that sends chunks as fast as they are taken, up to maxBytes in all.
    void Endless(const QString &path, qint64 maxBytes);
    // One byte every intervalMs, up to maxBytes, the body ending only when the server closes;
    // announced: the answer's head gives maxBytes as its length.
    void Drip(const QString &path, int intervalMs, int maxBytes, bool announced = false);
    qint64 EndlessSent = 0;

    QStringList Requests;
    QList<QByteArray> RequestHeads; // each request as it came, up to its blank line

private:
    void OnConnection();
    void OnData(QTcpSocket *socket);
    void Answer(QTcpSocket *socket, const QString &path);

    struct tAnswer
    {
        int Status = 200;
        QByteArray Body;
        QString Location;
        QByteArray Headers;
        bool Stall = false;
        bool Cut = false;
        bool Announced = false;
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
