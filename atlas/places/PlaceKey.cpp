#include "PlaceKey.h"

namespace {

// Latin text of U+0410..U+042F (А..Я); the small letters U+0430..U+044F map to the same.
const char *const kBasic[32] = {
    "A", "B", "V", "G", "D", "E", "ZH", "Z", "I", "Y", "K", "L", "M", "N", "O", "P",
    "R", "S", "T", "U", "F", "KH", "TS", "CH", "SH", "SHCH", "", "Y", "", "E", "YU", "YA"};

// Latin text of U+0400..U+040F (Ѐ..Џ); nullptr = not transliterated. The small letters
// U+0450..U+045F map to the same, except ѐ, which stays as it is like its capital.
const char *const kExtra[16] = {
    nullptr, "E", nullptr, "GJ", "YE", nullptr, "I", "YI",
    "J", "LJ", "NJ", nullptr, "KJ", nullptr, nullptr, "DJ"};

QChar FoldCapital(QChar c)
{
    switch (c.unicode()) {
    case 0x00C1: case 0x00C2: case 0x00C0: case 0x0102: case 0x00C4: case 0x00C3:
        return QLatin1Char('A');
    case 0x00C7:
        return QLatin1Char('C');
    case 0x00C9: case 0x00CA: case 0x00C8: case 0x00CB:
        return QLatin1Char('E');
    case 0x00CD: case 0x00CE: case 0x00CC: case 0x00CF:
        return QLatin1Char('I');
    case 0x00D1:
        return QLatin1Char('N');
    case 0x00D3: case 0x00D4: case 0x00D2: case 0x00D6: case 0x00D5: case 0x00D8:
        return QLatin1Char('O');
    case 0x00DA: case 0x00DB: case 0x00D9: case 0x00DC:
        return QLatin1Char('U');
    case 0x00DD:
        return QLatin1Char('Y');
    default:
        return c;
    }
}

} // namespace

QString Transscribe(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x0410 && u <= 0x044F)
        return QString::fromLatin1(kBasic[(u - 0x0410) % 32]);
    if (u >= 0x0401 && u <= 0x040F && kExtra[u - 0x0400])
        return QString::fromLatin1(kExtra[u - 0x0400]);
    if (u >= 0x0451 && u <= 0x045F && kExtra[u - 0x0450])
        return QString::fromLatin1(kExtra[u - 0x0450]);
    return QString(c);
}

QString Prepare(const QString &name)
{
    // 1. Cyrillic to Latin.
    QString s;
    s.reserve(name.size() + 8);
    for (QChar c : name)
        s += Transscribe(c);

    // 2. A parenthesised addition such as "(Loire)" is not part of the key.
    const qsizetype paren = s.indexOf(QLatin1Char('('));
    if (paren >= 0)
        s.truncate(paren);

    // 3. Letters written as two.
    QString expanded;
    expanded.reserve(s.size() + 4);
    for (QChar c : s) {
        switch (c.unicode()) {
        case 0x00DF: expanded += QLatin1String("ss"); break;
        case 0x00C6: expanded += QLatin1String("Ae"); break;
        case 0x00E6: expanded += QLatin1String("ae"); break;
        case 0x00D0: expanded += QLatin1String("Dh"); break;
        case 0x00DE: expanded += QLatin1String("dh"); break;
        default: expanded += c;
        }
    }

    // 4. Upper case without the common accents; 5. without blanks and punctuation.
    const QString upper = expanded.toUpper();
    QString key;
    key.reserve(upper.size());
    for (QChar c : upper) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('\''))
            continue;
        key += FoldCapital(c);
    }
    return key;
}
