#pragma once
// The map page: the templates' placeholders and the texts exchanged with the page.
//
// "geo3.html" (the plain map) has the placeholders %lon, %lat and %zoom, "poly3.html"
// (the map with one line) also %poly; both have %tipIn and %tipOut, the tooltips of the
// zoom buttons as script strings. The page keeps the last clicked point in the attribute
// "value" of its element "coord" as "longitude,latitude".

#include "AcgLines.h"

#include <QString>

#include <optional>

inline constexpr int MapDefaultZoom = 12;

// A number for the page: rounded to five significant digits, written with three
// decimals and "." ("13.400", "-122.42" becomes "-122.420").
QString MapNumber(double value);

// The point list of a line: one point a line, each an OpenLayers transform of
// longitude and latitude, followed by "," unless it is the last.
QString MapPolyText(const tAcgLine &line);

// A text as a script string literal, quotes included. Everything but letters, digits
// and blanks is written as a \u escape, so that no text can end the string or the
// script around it.
QString MapScriptString(const QString &text);

// The tooltips of the page's own controls, in the program's language.
struct tMapTexts
{
    QString ZoomIn = QStringLiteral("Zoom in");
    QString ZoomOut = QStringLiteral("Zoom out");
};

// The template with every placeholder replaced; poly is used only when given.
QString FillMapTemplate(QString page, double lon, double lat, int zoom, const QString *poly = nullptr,
                        const tMapTexts &texts = {});

// The clicked point of a "coord" value: two finite numbers separated by a comma, the
// longitude in -180..180 and the latitude in -90..90. Anything else gives nothing.
struct tMapClick
{
    double Lon = 0;
    double Lat = 0;
};
std::optional<tMapClick> ParseMapClick(const QString &value);

// A coordinate as a degree text, rounded to the nearest second, with the direction by
// sign ("13°24'36 E").
QString MapDegreeText(double value, bool isLongitude);

// The local-mean-time offset of a longitude as a zone text: whole hours toward zero,
// then whole minutes ("0:53" for 13.4 East, "-0:30" for 7.5 West).
QString LMTZoneText(double lon);
