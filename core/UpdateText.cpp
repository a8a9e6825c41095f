/*
 * Cuts four tagged values out of a text by plain string search, and turns the build value into a
 * number.
 */
#include "UpdateText.h"

namespace {
QString Tagged(const QString &text, const QString &tag)
{
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype a = text.indexOf(open);
    if (a < 0)
        return {};
    const qsizetype from = a + open.size();
    const qsizetype b = text.indexOf(close, from);
    // An unclosed tag gives an empty value, like a missing one.
    return b < 0 ? QString() : text.mid(from, b - from);
}
} // namespace

tUpdateText ParseUpdateText(const QString &text)
{
    return {Tagged(text, QStringLiteral("version")), Tagged(text, QStringLiteral("build")),
            Tagged(text, QStringLiteral("site")), Tagged(text, QStringLiteral("doc"))};
}

int UpdateBuildNumber(const tUpdateText &update)
{
    const QString b = update.Build.trimmed();
    // Nine digits at most keep the value, 999999999 at the largest, inside an int.
    if (b.isEmpty() || b.size() > 9)
        return -1;
    for (QChar c : b)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return b.toInt();
}
