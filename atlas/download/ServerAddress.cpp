#include "ServerAddress.h"

#include "AtlasText.h"

#include <QRegularExpression>

namespace {

// The address as typed, for a message: without any user name or password. Everything from
// the start of the server part to the last "@" is left out, wherever the address is broken
// (a password may hold "/", "?", "#" or a blank), and what is left is cut to a readable length.
QString AddressShown(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QRegularExpressionMatch m = scheme.match(text);
    const qsizetype start = m.hasMatch() ? m.capturedLength() : 0;
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    const QString shown = at >= start ? text.left(start) + text.mid(at + 1) : text;
    return shown.left(100);
}

} // namespace

QString ServerAddressProblem(const QString &baseUrl)
{
    const QString text = baseUrl.trimmed();
    if (text.isEmpty())
        return AtlasText("netNoAddress", "no server address is set");
    const QString shown = AddressShown(text);
    // Told first and without the part before "@": whatever else is wrong with the address,
    // a password typed into it is never shown again.
    if (text.contains(QLatin1Char('@')))
        return AtlasText("netAddressUser", "the address holds a user name or password (the part before \"@\", not "
                                           "shown here), which the program never sends; enter it without that part, "
                                           "as \"%1\"")
            .arg(shown);
    const QUrl base(text, QUrl::StrictMode);
    static const QRegularExpression http(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    if (http.match(text).hasMatch() && !base.isValid())
        return AtlasText("netAddressInvalid", "\"%1\" is no valid web address: check the server's name and port").arg(shown);
    const QString scheme = base.scheme().toLower();
    if (!base.isValid() || scheme.isEmpty())
        return AtlasText("netAddressForm", "\"%1\" is no web address (it must begin with http:// or https://)").arg(shown);
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return AtlasText("netAddressScheme", "\"%1\" is no http:// or https:// address").arg(shown);
    if (base.host().isEmpty())
        return AtlasText("netAddressHost", "\"%1\" names no server").arg(shown);
    if (base.hasQuery() || base.hasFragment())
        return AtlasText("netAddressExtra", "\"%1\" may hold no \"?\" or \"#\" part").arg(shown);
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
