/*
 * Turns the eight shortcut settings of an ini file into records and back. Reading takes a stored
 * or default value, repairs its text, splits it at commas and maps its file numbers to selector
 * items; writing runs the same maps backwards. A value that fails at any step yields a free record
 * rather than a partly filled one. Each map and its Back function must stay exact inverses, or
 * saving a record would change its selection.
 */
#include "Shortcuts.h"

#include "AAF.h"

#include <QStringList>

namespace {

// Written in file numbers, not selector items, since these pass through ParseAction like stored
// values: the fourth entry's 18 and 20 become items 19 and 21. The first entry belongs to
// "Action0".
const std::array<const char *, 8> Defaults = {
    ")]1, -, 0, 1, 0, 2, 0",  ")]2, -, 18, 19, 0, 1, 0", ")]3, -, 0, 2, 0, 2, 0",
    ")]4, -, 18, 20, 0, 1, 0", ")]5, -, 0, 3, 0, 2, 0",  ")]6, -, 40, 10, 0, 0, 0",
    ")]7, -, 0, 0, 0, 1, 1",  ")]8, -, 1, 1, 0, 1, 1"};

// ")" + WORD JOINER + "]": how a caption's own ")]" is stored.
const QString KeepApart = QStringLiteral(")\u2060]");

bool ReadNumber(const QString &field, int &value)
{
    bool ok = false;
    value = field.trimmed().toInt(&ok);
    return ok;
}

QString KeyName(int n)
{
    return QStringLiteral("Action") + QString::number(n);
}

} // namespace

QString DefaultAction(int n)
{
    return n >= 0 && n < int(Defaults.size()) ? QString::fromLatin1(Defaults[size_t(n)]) : QString();
}

// File number 41 sits at item 12, which moves 12 to 40 up by one: 12 gives 13, 40 gives 41.
int ActionMapA(int v)
{
    if (v >= 0 && v <= 11)
        return v;
    if (v >= 12 && v <= 40)
        return v + 1;
    if (v == 41)
        return 12;
    return -1;
}

int ActionMapABack(int p)
{
    if (p >= 0 && p <= 11)
        return p;
    if (p == 12)
        return 41;
    if (p >= 13 && p <= 41)
        return p - 1;
    return -1;
}

int ActionMapB(int v)
{
    if (v >= 0 && v <= 11)
        return v;
    if (v >= 12 && v <= 22)
        return v + 1;
    // Leaves items 24 to 33 for file numbers 42 to 51: 23 gives 34 and 40 gives 51, while 42 gives
    // 24.
    if (v >= 23 && v <= 40)
        return v + 11;
    if (v == 41)
        return 12;
    if (v >= 42 && v <= 51)
        return v - 18;
    return -1;
}

int ActionMapBBack(int p)
{
    if (p >= 0 && p <= 11)
        return p;
    if (p == 12)
        return 41;
    if (p >= 13 && p <= 23)
        return p - 1;
    if (p >= 24 && p <= 33)
        return p + 18;
    if (p >= 34 && p <= 51)
        return p - 11;
    return -1;
}

tActionRecord ParseAction(const QString &value, const tTranslator &translate)
{
    const tActionRecord free;
    if (value.trimmed().isEmpty())
        return free;
    const QStringList fields = value.split(QLatin1Char(','));
    if (fields.size() < 6)
        return free;
    tActionRecord r;
    const QString caption = fields[0].trimmed();
    if (caption.contains(QLatin1String(")]"))) {
        r.key = caption;
        // Without a translator the key itself is shown.
        r.text = translate ? translate(caption) : caption;
    } else {
        // The user's own caption, with the ")]" it held given back (see CleanCaption).
        r.text = caption;
        r.text.replace(KeepApart, QLatin1String(")]"));
    }
    int b = 0, t = 0, m = 0, a = 0;
    // The second field is never looked at.
    if (!ReadNumber(fields[2], b) || !ReadNumber(fields[3], t) || !ReadNumber(fields[4], m)
        || !ReadNumber(fields[5], a))
        return free;
    r.b = ActionMapA(b);
    r.t = ActionMapB(t);
    r.m = ActionMapA(m);
    r.a = a;
    if (r.b < 0 || r.t < 0 || r.m < 0 || a < -1 || a > 2)
        return free;
    r.sb = fields.size() > 6 && fields[6].trimmed() == QLatin1String("1");
    // A kind of -1 is valid but drops the caption and items already read.
    if (r.a < 0)
        return free;
    return r;
}

QString FormatAction(const tActionRecord &r)
{
    if (r.IsFree())
        return QString();
    // ")]" marks a language key in the file: the user's own ")]" is stored with an
    // invisible word joiner between the two, which the reader takes out again.
    const QString caption = r.key.isEmpty() ? CleanCaption(r.text).replace(QLatin1String(")]"), KeepApart) : r.key;
    // An item outside the maps is written as -1, which ParseAction reads back as a free shortcut.
    return caption + QStringLiteral(",-,") + QString::number(ActionMapABack(r.b)) + QLatin1Char(',')
           + QString::number(ActionMapBBack(r.t)) + QLatin1Char(',') + QString::number(ActionMapABack(r.m))
           + QLatin1Char(',') + QString::number(r.a) + QLatin1Char(',') + (r.sb ? QLatin1Char('1') : QLatin1Char('0'));
}

tActionList ReadActions(const tIniFile &ini, const tTranslator &translate)
{
    tActionList list;
    for (int n = 0; n < int(list.size()); ++n)
        list[size_t(n)] = ParseAction(UTF8extract(ini.ReadString(ActionsSection, KeyName(n), DefaultAction(n))),
                                      translate);
    return list;
}

void WriteActions(tIniFile &ini, const tActionList &actions)
{
    for (int n = 0; n < int(actions.size()); ++n)
        ini.WriteString(ActionsSection, KeyName(n), FormatAction(actions[size_t(n)]));
}

QString CleanCaption(const QString &caption)
{
    QString c = caption;
    // Done before trimming, so that a comma at either end leaves no blank: ",Sun" becomes "Sun".
    c.replace(QLatin1Char(','), QLatin1Char(' '));
    return c.trimmed();
}
