/*
 * Gives the language file's text, or the English when none is loaded or it reads "N/A".
 */
#include "AtlasText.h"

#include "LangData.h"

QString AtlasText(const char *key, const char *english)
{
    if (!AppLanguage())
        return QString::fromUtf8(english);
    const QString text = GetTrans(QString::fromLatin1(key));
    return text == QLatin1String("N/A") ? QString::fromUtf8(english) : text;
}
