/*
 * Turns coordinates, lines and tooltips into text for the map page's template, and reads the
 * page's clicked point back into numbers. Every coordinate bound for the page passes through
 * MapNumber and every tooltip through MapScriptString, so FillMapTemplate only has to put finished
 * text in place. No function keeps state between calls.
 */
#include "MapPage.h"

#include "DegreeTexts.h"

#include <QStringList>

#include <cmath>

QString MapNumber(double value)
{
    if (!std::isfinite(value))
        value = 0;
    // Rounding goes by way of text: 123.4567 becomes 123.46 and is written "123.460", so from 100
    // degrees on only two decimals carry information.
    const double rounded = QString::number(value, 'g', 5).toDouble();
    return QString::number(rounded, 'f', 3);
}

QString MapPolyText(const tAcgLine &line)
{
    QString out;
    for (size_t i = 0; i < line.Points.size(); ++i) {
        const tAcgPoint &p = line.Points[i];
        out += QStringLiteral("new ol.proj.transform([") + MapNumber(p.Lon) + QStringLiteral(", ") + MapNumber(p.Lat)
               + QStringLiteral("], 'EPSG:4326', 'EPSG:3857')");
        if (i + 1 < line.Points.size())
            out += u',';
        out += u'\n';
    }
    return out;
}

QString MapScriptString(const QString &text)
{
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The percent sign is escaped as well, so a tooltip cannot bring in a placeholder that
        // FillMapTemplate would replace later.
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ')
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
    }
    return out + u'\'';
}

QString FillMapTemplate(QString page, double lon, double lat, int zoom, const QString *poly, const tMapTexts &texts)
{
    // The texts first: no number written below can contain a placeholder.
    page.replace(QStringLiteral("%tipIn"), MapScriptString(texts.ZoomIn));
    page.replace(QStringLiteral("%tipOut"), MapScriptString(texts.ZoomOut));
    page.replace(QStringLiteral("%lon"), MapNumber(lon));
    page.replace(QStringLiteral("%lat"), MapNumber(lat));
    page.replace(QStringLiteral("%zoom"), QString::number(zoom));
    if (poly)
        page.replace(QStringLiteral("%poly"), *poly);
    return page;
}

std::optional<tMapClick> ParseMapClick(const QString &value)
{
    const QStringList parts = value.split(u',');
    if (parts.size() != 2)
        return std::nullopt;
    bool okLon = false, okLat = false;
    const double lon = parts[0].trimmed().toDouble(&okLon);
    const double lat = parts[1].trimmed().toDouble(&okLat);
    if (!okLon || !okLat || !std::isfinite(lon) || !std::isfinite(lat) || std::abs(lon) > 180.0
        || std::abs(lat) > 90.0)
        return std::nullopt;
    return tMapClick{lon, lat};
}

QString MapDegreeText(double value, bool isLongitude)
{
    // The nearest whole second: cutting the fraction off would put the place up to a
    // second west or south of the click.
    const long long s = std::llround(std::abs(value) * 3600.0);
    const tDirCode dir = isLongitude ? (value < 0 ? DirWest : DirEast) : (value < 0 ? DirSouth : DirNorth);
    // Splitting the rounded total lets seconds carry: 12.99999 gives 46800 seconds and so 13, 0, 0
    // instead of 12, 59, 60.
    return StringFromDeg(int(s / 3600), int(s / 60 % 60), int(s % 60), dir);
}

QString LMTZoneText(double lon)
{
    // Four minutes of time per degree; the small addend keeps a product just below a whole minute
    // from losing that minute.
    const long long minutes = static_cast<long long>(std::floor(std::abs(lon) * 4.0 + 1e-6));
    const QString text = QString::number(minutes / 60) + u':' + QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    // No sign is written for zero minutes: -0.2 gives "0:00".
    return lon < 0 && minutes > 0 ? u'-' + text : text;
}
