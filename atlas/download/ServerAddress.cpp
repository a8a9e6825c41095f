#include "ServerAddress.h"

#include "AtlasText.h"

#include <QRegularExpression>

namespace {

// The address as it may be shown and logged: everything up to an "@" after the scheme (a
// "user:password@" part) is cut out, also from a text that is no address at all.
QString WithoutUserPart(const QString &text)
{
    static const QRegularExpression userPart(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://)?[^@]*@"));
    return QString(text).replace(userPart, QStringLiteral("\\1"));
}

} // namespace

QString ServerAddressProblem(const QString &baseUrl)
{
    const QString text = WithoutUserPart(baseUrl.trimmed());
    if (text.isEmpty())
        return AtlasText("netNoAddress", "no server address is set");
    const QUrl base(baseUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = base.scheme().toLower();
    if (!base.isValid() || scheme.isEmpty())
        return AtlasText("netAddressForm", "\"%1\" is no web address (it must begin with http:// or https://)").arg(text.left(100));
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return AtlasText("netAddressScheme", "\"%1\" is no http:// or https:// address").arg(text.left(100));
    if (base.host().isEmpty())
        return AtlasText("netAddressHost", "\"%1\" names no server").arg(text.left(100));
    if (base.hasQuery() || base.hasFragment() || !base.userInfo().isEmpty())
        // Named without its user part: a password typed into the address is not shown again.
        return AtlasText("netAddressExtra", "\"%1\" may hold no user name, password, \"?\" or \"#\" part")
            .arg(base.adjusted(QUrl::RemoveUserInfo).toString().left(100));
    return {};
}

QUrl ServerUrl(const QString &baseUrl, const QString &path)
{
    if (!ServerAddressProblem(baseUrl).isEmpty())
        return {};
    QUrl base(baseUrl.trimmed(), QUrl::StrictMode);
    QString p = base.path();
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    QString rel = path;
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    base.setPath(p + rel);
    return base;
}
