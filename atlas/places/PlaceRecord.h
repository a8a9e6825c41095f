#pragma once
#include <QString>
#include <QStringList>

// One row of a place database: the fullname "Name,Region,Lon,Lat". The region field is a
// state code for the US and "<region number>[*<rule key>]" for every other country.
struct tPlaceRecord
{
    QString Name;
    QString Region;   // the whole field between the first and second comma
    double Lon = 0.0; // east positive
    double Lat = 0.0; // north positive
};

// The US atlas keeps state codes in its region field.
inline bool IsUSCountry(const QString &code)
{
    return code.compare(QLatin1String("us"), Qt::CaseInsensitive) == 0;
}

// The longest fullname a database row may hold; longer rows are not used.
inline constexpr int kMaxFullNameLength = 1000;

// The name: the text before the first comma (the whole text without a comma).
QString PlaceName(const QString &fullName);

// Reads a fullname completely: four fields, the numbers with "." as decimal point, the
// longitude within -180..180 and the latitude within -90..90. False for anything else.
bool ParsePlaceRecord(const QString &fullName, tPlaceRecord &out);

// Appends the line of the result list to `out`: the name, and " (" + region + ")" for a US
// place (its upper-cased state code) or for a place whose region number names a region of
// the list. A region number beyond the list, or a field that is no number, shows the bare
// name.
void AppendPlaceDisplayLine(QString &out, QStringView fullName, bool isUS, const QStringList &regionList);

// The place as the place edit shows it after selection: the name, for the US followed by
// " (" + state code + ")".
QString PlaceSelectedName(const tPlaceRecord &place, bool isUS);

// The rule key of a place: "us_" + the lower-cased region field for the US; otherwise the
// text after "*" in the region field, or the lower-cased country code. Not yet checked.
QString PlaceRuleKey(const tPlaceRecord &place, const QString &countryCode);
