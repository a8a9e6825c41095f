/*
 * Checks the text typed into input fields and returns a verdict with the message and the text to
 * go on with: as typed, rewritten or replaced. The checks themselves show nothing;
 * ShowCheckMessage passes a failed result to the message service. The date and time checks build
 * their sample from the values the parser leaves behind on failure. Their forms without an
 * environment use the current one.
 */
#include "InputChecks.h"

#include "DegreeTexts.h"
#include "LangData.h"

#include <cstdlib>

namespace {

// Sets the text alone; a check that rewrites it must set changed itself.
tCheckResult Passed(const QString &text)
{
    tCheckResult r;
    r.text = text;
    return r;
}

tCheckResult Failed(tMsgKind kind, const QString &key, const QString &message, const QString &text,
                    bool changed)
{
    tCheckResult r;
    r.ok = false;
    r.kind = kind;
    r.messageKey = key;
    r.message = message;
    r.text = text;
    r.changed = changed;
    return r;
}

// The usual message: "Input" line, then the text of one key.
tCheckResult FailedWithKey(tMsgKind kind, const QString &key, const QString &field,
                           const QString &text, bool changed)
{
    return Failed(kind, key, InputMessageLine(field) + GetTrans(key), text, changed);
}

// Largest zone offset accepted: the zones in use run from -12:00 to +14:00.
constexpr int MaxZoneOffset = 1500;

} // namespace

void ShowCheckMessage(const tCheckResult &result)
{
    if (result.ok)
        return;
    // Without a message service the message is dropped, so callers have to go by result.ok.
    if (tMessageService *service = MessageService())
        service->Show(result.kind, result.message);
}

// Gives "Input: field" in the current language and an empty line; a blank field name leaves out
// the colon too.
QString InputMessageLine(const QString &field)
{
    QString heading = GetTrans(QStringLiteral("Input"));
    if (!field.trimmed().isEmpty())
        heading += QStringLiteral(": ") + field.trimmed();
    return heading + QStringLiteral("\n\n");
}

tCheckResult CheckIfValidGeo(const QString &text, bool isLongitude, const QString &field)
{
    int d, m, s;
    // Text that already reads in the strict form is returned untouched. Only when that fails is
    // the freer reading tried, and its result is spelt anew from degrees, minutes and seconds,
    // with changed set.
    if (DegFromString(text, d, m, s, isLongitude, DegSign) != DirInvalid)
        return Passed(text);
    const tDirCode dir = ReadTypedCoordinate(text, isLongitude, d, m, s);
    if (dir != DirInvalid) {
        tCheckResult r = Passed(StringFromDeg(d, m, s, dir, DegSign));
        r.changed = true;
        return r;
    }
    return FailedWithKey(tMsgKind::Information, QStringLiteral("Err08"), field, text, false);
}

tCheckResult CheckIfValidDate(const QString &text, const QString &field, const tDateTextEnv &env)
{
    int year, month, day;
    bool isGregorian, isJulian;
    // On failure the parser has still filled year, month and day, which the message below relies
    // on.
    if (DateFromString(text, year, month, day, isGregorian, isJulian, env)) {
        // Dates before the calendar reform read as Julian unless marked otherwise.
        if (!isGregorian && !isJulian && IsJulian(text, env)) {
            // The "j" writes the calendar into the text, so a later reading does not have to infer
            // it.
            tCheckResult r = Passed(text + u'j');
            r.changed = true;
            return r;
        }
        return Passed(text);
    }
    // The text stays as typed: today's date (which the parser hands back) shows the form.
    const QString today = StringFromDate(year, month, day, {}, env);
    // The fixed date, 5 April of the year 40, with the era marker shows how such a year is typed.
    const QString example = StringFromDate(40, 4, 5, {}, env) + env.EraMarker;
    const QString key = QStringLiteral("Err06");
    const QString message = InputMessageLine(field) + GetTrans(key) + u'\n' + GetTrans(QStringLiteral("Err06a"))
                            + QStringLiteral("\n\n") + today + QStringLiteral("\n\n") + GetTrans(QStringLiteral("Err06b"))
                            + u'\n' + example;
    return Failed(tMsgKind::Error, key, message, text, false);
}

tCheckResult CheckIfValidDate(const QString &text, const QString &field)
{
    return CheckIfValidDate(text, field, tDateTextEnv::Current());
}

tCheckResult CheckIfValidTime(const QString &text, const QString &field, const tDateTextEnv &env)
{
    int hour, minute, second;
    // The three numbers are used after a failure too: they then hold the current time for the
    // message.
    if (TimeFromString(text, hour, minute, second, env))
        return Passed(text);
    // The text stays as typed: the current time (which the parser hands back) shows the form.
    const QString now = StringFromTime(hour, minute, second, env);
    const QString key = QStringLiteral("Err07");
    const QString message = InputMessageLine(field) + GetTrans(key) + u'\n'
                            + GetTrans(QStringLiteral("Err07a")) + QStringLiteral("\n\n") + now;
    return Failed(tMsgKind::Error, key, message, text, false);
}

tCheckResult CheckIfValidTime(const QString &text, const QString &field)
{
    return CheckIfValidTime(text, field, tDateTextEnv::Current());
}

// Accepts "L" or an offset whose size is at most MaxZoneOffset, so 1500 and -1500 pass and 1501
// fails. This is the one check here that replaces the text on failure: the result carries "0" and
// changed is set.
tCheckResult CheckIfValidTimezone(const QString &text, const QString &field)
{
    if (text.trimmed() == u"L")
        return Passed(text);
    bool ok = false;
    const int zone = StrToTZ(text, &ok);
    // StrToTZ's verdict covers the form (minutes below 60); the range is checked here.
    if (ok && std::abs(zone) <= MaxZoneOffset)
        return Passed(text);
    return FailedWithKey(tMsgKind::Warning, QStringLiteral("Err09"), field, QStringLiteral("0"), true);
}

tCheckResult CheckIfValidComment(const QString &text, const QString &field)
{
    if (!text.contains(u'#'))
        return Passed(text);
    return FailedWithKey(tMsgKind::Warning, QStringLiteral("Err18"), field, text, false);
}

// One comma may stand in a name: "a, b" passes, "a, b, c" does not. Commas are tested first, so a
// text with both faults reports Err10.
tCheckResult CheckIfValidName(const QString &text, const QString &field)
{
    if (text.count(u',') > 1)
        return FailedWithKey(tMsgKind::Warning, QStringLiteral("Err10"), field, text, false);
    // The key is itself an English sentence, so it must match the language data letter for letter.
    if (text.contains(u'#'))
        return FailedWithKey(tMsgKind::Warning, QStringLiteral("# not allowed here."), field, text, false);
    return Passed(text);
}

// Stricter than the name check: not even one comma is allowed.
tCheckResult CheckIfValidText(const QString &text, const QString &field)
{
    if (!text.contains(u'#') && !text.contains(u','))
        return Passed(text);
    return FailedWithKey(tMsgKind::Warning, QStringLiteral("Err17"), field, text, false);
}

// Marking twice adds nothing: "Anna" becomes "Anna *", and "Anna *" stays. The star must be the
// very last character to be recognised.
QString MarkMoved(const QString &person)
{
    return person.endsWith(u'*') ? person : person + QStringLiteral(" *");
}
