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

// The base letter of an upper-case Latin letter: its canonical decomposition without the
// marks, and the letters that do not decompose. Other scripts stay as they are.
QChar FoldCapital(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x00C0 || c.script() != QChar::Script_Latin)
        return c;
    switch (u) {
    case 0x0130: return QLatin1Char('I'); // İ
    case 0x0131: return QLatin1Char('I'); // ı (dotless i has no capital of its own)
    case 0x0141: return QLatin1Char('L'); // Ł
    case 0x00D8: return QLatin1Char('O'); // Ø
    case 0x0110: return QLatin1Char('D'); // Đ
    case 0x0126: return QLatin1Char('H'); // Ħ
    case 0x0166: return QLatin1Char('T'); // Ŧ
    case 0x013F: return QLatin1Char('L'); // Ŀ
    default: break;
    }
    if (c.decompositionTag() != QChar::Canonical)
        return c;
    const QString d = c.decomposition();
    // A decomposition may itself decompose (Ǻ = Å + acute); its first letter leads.
    QChar base = d.isEmpty() ? c : d.front();
    while (base.decompositionTag() == QChar::Canonical && !base.decomposition().isEmpty())
        base = base.decomposition().front();
    return base.isLetter() ? base : c;
}

bool IsCombiningMark(QChar c)
{
    return c.category() == QChar::Mark_NonSpacing;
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
    // 1. Cyrillic to Latin (on the composed form, so that a letter typed as letter plus
    // mark is the same letter).
    const QString composed = name.normalized(QString::NormalizationForm_C);
    QString s;
    s.reserve(composed.size() + 8);
    for (QChar c : composed)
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
        case 0x1E9E: expanded += QLatin1String("SS"); break;
        case 0x0152: expanded += QLatin1String("Oe"); break;
        case 0x0153: expanded += QLatin1String("oe"); break;
        case 0x00D0: case 0x00F0: expanded += QLatin1String("Dh"); break; // Ð ð
        case 0x00DE: case 0x00FE: expanded += QLatin1String("dh"); break; // Þ þ
        default: expanded += c;
        }
    }

    // 4. Upper case, every Latin letter without its marks; 5. without blanks and punctuation.
    const QString upper = expanded.toUpper();
    QString key;
    key.reserve(upper.size());
    for (QChar c : upper) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('\''))
            continue;
        // A mark left over after a Latin letter (no composed form exists) goes with it.
        if (IsCombiningMark(c) && !key.isEmpty() && key.back().script() == QChar::Script_Latin)
            continue;
        key += FoldCapital(c);
    }
    return key;
}
