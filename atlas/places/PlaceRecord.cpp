/*
 * Cuts a comma-separated place row into its parts and builds the texts and keys derived from them.
 * ParsePlaceRecord is the strict path: it checks the whole row and fills a record, which
 * PlaceSelectedName and PlaceRuleKey then read. AppendPlaceDisplayLine is the tolerant path: it
 * works on views of the raw row, rejects none, and appends to the caller's string.
 */
#include "PlaceRecord.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

QString UsState(const QString &region)
{
    return region.left(2).toUpper();
}

bool ReadDegrees(QStringView text, double limit, double &out)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    // NaN compares false with any limit, so the range test alone would let it through.
    if (!ok || !std::isfinite(v) || std::fabs(v) > limit)
        return false;
    out = v;
    return true;
}

} // namespace

QString PlaceName(const QString &fullName)
{
    return fullName.section(QLatin1Char(','), 0, 0);
}

bool ParsePlaceRecord(const QString &fullName, tPlaceRecord &out)
{
    if (fullName.size() > kMaxFullNameLength)
        return false;
    // Empty parts are kept, so a trailing comma makes a fifth field and the row is refused.
    const QStringList fields = fullName.split(QLatin1Char(','));
    if (fields.size() != 4 || fields[0].trimmed().isEmpty())
        return false;
    // Filled locally, so a row that fails at its coordinates leaves the caller's record untouched.
    tPlaceRecord r;
    r.Name = fields[0];
    r.Region = fields[1];
    if (!ReadDegrees(fields[2], 180.0, r.Lon) || !ReadDegrees(fields[3], 90.0, r.Lat))
        return false;
    out = r;
    return true;
}

void AppendPlaceDisplayLine(QString &out, QStringView fullName, bool isUS, const QStringList &regionList)
{
    // Searched by hand rather than split, and written into the caller's text: a whole
    // country is tens of thousands of lines.
    const qsizetype c1 = fullName.indexOf(QLatin1Char(','));
    if (c1 < 0) {
        out += fullName;
        return;
    }
    const qsizetype c2 = fullName.indexOf(QLatin1Char(','), c1 + 1);
    const QStringView name = fullName.left(c1);
    // Without a second comma the length -1 takes all the rest.
    QStringView region = fullName.mid(c1 + 1, c2 < 0 ? -1 : c2 - c1 - 1);
    out += name;
    const auto withRegion = [&out](QStringView shown) {
        out += QLatin1String(" (");
        out += shown;
        out += QLatin1Char(')');
    };
    if (isUS) {
        const QStringView state = region.left(2);
        // Outside ASCII, upper-casing can change the length, which the two-character buffer below
        // could not hold.
        if (std::any_of(state.begin(), state.end(), [](QChar c) { return c.unicode() >= 0x80; }))
            return withRegion(state.toString().toUpper());
        QChar upper[2];
        for (qsizetype i = 0; i < state.size(); ++i) {
            const char16_t c = state[i].unicode();
            upper[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c);
        }
        return withRegion(QStringView(upper, state.size()));
    }
    // "12*abc" is cut to "12" and shows regionList[11].
    const qsizetype star = region.indexOf(QLatin1Char('*'));
    if (star >= 0)
        region = region.left(star);
    bool ok = false;
    const int n = region.toInt(&ok);
    if (ok && n > 0 && n <= regionList.size())
        withRegion(regionList[n - 1]);
}

QString PlaceSelectedName(const tPlaceRecord &place, bool isUS)
{
    if (!isUS)
        return place.Name;
    return place.Name + QLatin1String(" (") + UsState(place.Region) + QLatin1Char(')');
}

QString PlaceRuleKey(const tPlaceRecord &place, const QString &countryCode)
{
    if (IsUSCountry(countryCode))
        return QLatin1String("us_") + place.Region.toLower();
    const qsizetype star = place.Region.indexOf(QLatin1Char('*'));
    if (star >= 0)
        return place.Region.mid(star + 1);
    return countryCode.toLower();
}
