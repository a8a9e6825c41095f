/*
 * A file name is built only from a key that passes the whitelist.
 */
#include "RuleKey.h"

bool IsValidRuleKey(const QString &key)
{
    if (key.isEmpty() || key.size() > 40)
        return false;
    for (QChar c : key) {
        // Dots, slashes and capitals fail, so "../x" gives no file name.
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_'))
            return false;
    }
    return true;
}

QString RuleFileName(const QString &key)
{
    return IsValidRuleKey(key) ? QStringLiteral("tz_") + key + QStringLiteral(".idx") : QString();
}
