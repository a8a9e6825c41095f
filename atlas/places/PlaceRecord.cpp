#include "PlaceRecord.h"

#include <QLocale>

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

QString PlaceRegionField(const QString &fullName)
{
    return fullName.section(QLatin1Char(','), 1, 1);
}

bool ParsePlaceRecord(const QString &fullName, tPlaceRecord &out)
{
    if (fullName.size() > kMaxFullNameLength)
        return false;
    const QStringList fields = fullName.split(QLatin1Char(','));
    if (fields.size() != 4 || fields[0].trimmed().isEmpty())
        return false;
    tPlaceRecord r;
    r.Name = fields[0];
    r.Region = fields[1];
    if (!ReadDegrees(fields[2], 180.0, r.Lon) || !ReadDegrees(fields[3], 90.0, r.Lat))
        return false;
    out = r;
    return true;
}

QString PlaceDisplayLine(const QString &fullName, bool isUS, const QStringList &regionList)
{
    const QString name = PlaceName(fullName);
    QString region = PlaceRegionField(fullName);
    if (isUS)
        return name + QLatin1String(" (") + UsState(region) + QLatin1Char(')');
    const qsizetype star = region.indexOf(QLatin1Char('*'));
    if (star >= 0)
        region.truncate(star);
    bool ok = false;
    const int n = region.toInt(&ok);
    if (!ok || n <= 0 || n > regionList.size())
        return name;
    return name + QLatin1String(" (") + regionList[n - 1] + QLatin1Char(')');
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
