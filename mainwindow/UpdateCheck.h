#pragma once
// The check for a newer build at the first display: one small asynchronous GET of
// "currentversion.txt" from the program's server. Every failure is silent; the window is
// never blocked. When a newer build exists the user is asked whether to open its page,
// which must be an http(s) address on the configured server's host and port.

#include <QObject>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class tHttpFetch;
class tQuestionService;

class tUpdateCheck : public QObject
{
    Q_OBJECT
public:
    explicit tUpdateCheck(QObject *parent = nullptr);

    int TimeoutMs = 5000;
    qint64 MaxBytes = 8192;
    std::function<bool(const QUrl &)> OpenUrl; // the desktop's browser
    std::function<void()> Quit;                // ends the program

    // baseUrl: setting [Server] BaseURL (empty: nothing happens).
    void Start(const QString &baseUrl, const QString &lanSuffix, tQuestionService *questions);

    // The page to open for the update text's site and document, or an invalid address when
    // it is not http(s) on the host and port of baseUrl or holds a control character.
    static QUrl PageUrl(const QString &baseUrl, const QString &site, const QString &doc, const QString &lanSuffix);

signals:
    // "none" (no newer build or any failure), "declined", "refused" (the page is not on the
    // configured server) or "opened"; for tests.
    void Done(const QString &outcome);

private:
    void Fetched(bool ok);

    QNetworkAccessManager *FNetwork;
    tHttpFetch *FFetch;
    QString FBaseUrl, FLanSuffix;
    tQuestionService *FQuestions = nullptr;
};
