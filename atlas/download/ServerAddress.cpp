#include "ServerAddress.h"

QUrl ServerUrl(const QString &baseUrl, const QString &path)
{
    QUrl base(baseUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = base.scheme().toLower();
    if (!base.isValid() || base.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || base.hasQuery() || base.hasFragment() || !base.userInfo().isEmpty())
        return {};
    QString p = base.path();
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    QString rel = path;
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    base.setPath(p + rel);
    return base;
}
