#include "UpdateCheck.h"

#include "AppSeams.h"
#include "LangData.h"
#include "UiLog.h"
#include "UpdateText.h"
#include "download/HttpFetch.h"
#include "download/ServerAddress.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

tUpdateCheck::tUpdateCheck(QObject *parent)
    : QObject(parent), FNetwork(new QNetworkAccessManager(this)), FFetch(new tHttpFetch(FNetwork, this))
{
    connect(FFetch, &tHttpFetch::Finished, this, [this](bool ok, const QString &) { Fetched(ok); });
}

void tUpdateCheck::Start(const QString &baseUrl, const QString &lanSuffix, tQuestionService *questions)
{
    FBaseUrl = baseUrl;
    FLanSuffix = lanSuffix;
    FQuestions = questions;
    const QUrl url = ServerUrl(baseUrl, QStringLiteral("currentversion.txt"));
    if (!url.isValid()) {
        emit Done(QStringLiteral("none"));
        return;
    }
    FFetch->Start(url, QString(), MaxBytes, TimeoutMs);
}

// A text from the server with a control or format character (a line break, U+202E) is no
// page name: it could make the address read as something else.
static bool HasControlCharacters(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}

QUrl tUpdateCheck::PageUrl(const QString &baseUrl, const QString &site, const QString &doc, const QString &lanSuffix)
{
    const QUrl server = ServerUrl(baseUrl, QString());
    if (!server.isValid() || HasControlCharacters(site.trimmed()) || HasControlCharacters(doc.trimmed()))
        return {};
    const QString page = site.trimmed() + doc.trimmed()
                         + (lanSuffix == QLatin1String("_de") ? QStringLiteral("_de.html") : QStringLiteral(".html"));
    const QUrl url(page, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The same server: its host and its port (the scheme's own when none is given).
    const auto port = [](const QUrl &u) { return u.port(u.scheme().toLower() == QLatin1String("https") ? 443 : 80); };
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().compare(server.host(), Qt::CaseInsensitive) != 0 || port(url) != port(server)
        || !url.userInfo().isEmpty())
        return {};
    return url;
}

void tUpdateCheck::Fetched(bool ok)
{
    if (!ok) {
        emit Done(QStringLiteral("none"));
        return;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(FFetch->Data());
    const tUpdateText update = ParseUpdateText(text);
    const int build = UpdateBuildNumber(update);
    if (utf8.hasError() || text.isEmpty())
        qCWarning(lcUi) << "update check: the server's answer is no UTF-8 text";
    if (utf8.hasError() || text.isEmpty() || build <= OwnBuildNumber || !FQuestions) {
        emit Done(QStringLiteral("none"));
        return;
    }
    // The address comes from the server's text: only a web page on the configured host is
    // handed to the desktop. It is checked before the user is asked, so that "Yes" always
    // opens the page; with any other address nothing is asked and the program runs on.
    const QUrl page = PageUrl(FBaseUrl, update.Site, update.Doc, FLanSuffix);
    if (!page.isValid()) {
        qCWarning(lcUi) << "update check: the server's page address was refused";
        emit Done(QStringLiteral("refused"));
        return;
    }
    // The version is shown only as a version number ("2.1" or "2.1.3"): the server's text
    // never puts paragraphs or direction marks into the question.
    static const QRegularExpression versionForm(QStringLiteral("^[0-9]{1,4}(\\.[0-9]{1,4}){0,3}$"));
    const QString version = update.Version.trimmed();
    const QString question = GetTrans(QStringLiteral("UpdateQuestion1"))
                             + (versionForm.match(version).hasMatch() ? QLatin1Char(' ') + version : QString())
                             + QStringLiteral(" Build ") + QString::number(build) + QStringLiteral(".\n\n")
                             + GetTrans(QStringLiteral("UpdateQuestion2"));
    if (FQuestions->AskWith(question, tQuestionButtons::YesNo) != tAnswer::Yes) {
        emit Done(QStringLiteral("declined"));
        return;
    }
    if (OpenUrl)
        OpenUrl(page);
    emit Done(QStringLiteral("opened"));
    if (Quit)
        Quit();
}
