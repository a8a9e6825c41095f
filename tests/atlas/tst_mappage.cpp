// The texts exchanged with the map page: numbers, the point list, the placeholders, the
// clicked point and the texts made from it.

#include "MapPage.h"

#include <QtTest>

// Pins down, by exact comparison, the text a map page is given and what is read back from it.
// Coordinates become fixed-format numbers, these fill a page template or a point list, and a
// clicked "lon,lat" pair is parsed, then shown as degrees or as local mean time. Qt Test runs a
// slot once per row of the slot with the same name plus _data, so each row is a separate case and
// no state passes between them. The three-decimal number format recurs in the point list and
// template tests, so changing it breaks those too.
class TestMapPage : public QObject
{
    Q_OBJECT
private slots:
    void number_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("three decimals") << 13.4 << "13.400";
        // Rounding goes to five significant digits first, then pads to three decimals: -122.4249
        // becomes -122.42, then "-122.420".
        QTest::newRow("five digits") << -122.4249 << "-122.420";
        QTest::newRow("small") << 0.12345 << "0.123";
        // Five significant digits turn 179.996 into 180.00; three decimals alone would have kept
        // 179.996.
        QTest::newRow("rounds up") << 179.996 << "180.000";
        QTest::newRow("zero") << 0.0 << "0.000";
        // A value that is no number must still give valid script, so zero is expected.
        QTest::newRow("not a number") << std::nan("") << "0.000";
    }
    void number()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(MapNumber(value), text);
    }

    // Points are longitude first. A comma follows every entry except the last, while the line
    // break follows all three. Index 9 gives longitude 10.5 + 9 = 19.5.
    void polyText()
    {
        tAcgLine line;
        for (int i : {0, 1, 9}) {
            line.Points.push_back({10.5 + i, double(AcgLatitudes[size_t(i)])});
            line.LatIndex.push_back(i);
        }
        QCOMPARE(MapPolyText(line),
                 QStringLiteral("new ol.proj.transform([10.500, 66.000], 'EPSG:4326', 'EPSG:3857'),\n"
                                "new ol.proj.transform([11.500, 63.000], 'EPSG:4326', 'EPSG:3857'),\n"
                                "new ol.proj.transform([19.500, -66.000], 'EPSG:4326', 'EPSG:3857')\n"));
    }

    // Every occurrence of a placeholder is replaced, and the zoom stays a whole number. Without a
    // point list %poly is left standing; with one it becomes that text.
    void fillTemplate()
    {
        const QString page = QStringLiteral("a(%lon,%lat,%zoom) b(%lon) [%poly] %lat");
        const QString poly = QStringLiteral("P");
        QCOMPARE(FillMapTemplate(page, 13.4, -52.5, 12), QStringLiteral("a(13.400,-52.500,12) b(13.400) [%poly] -52.500"));
        QCOMPARE(FillMapTemplate(page, -7.5, 0, 2, &poly), QStringLiteral("a(-7.500,0.000,2) b(-7.500) [P] 0.000"));
    }

    // Texts reach the page only as script strings that nothing can end early.
    void scriptString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("literal");
        QTest::newRow("plain") << "Zoom in" << "'Zoom in'";
        QTest::newRow("umlauts") << QString::fromUtf8("Vergrößern") << "'Vergr\\u00f6\\u00dfern'";
        // Unescaped, the quote would end the string and the closing tag would end the script
        // block.
        QTest::newRow("quote and script end") << "'); x(); </script>"
                                              << "'\\u0027\\u0029\\u003b x\\u0028\\u0029\\u003b \\u003c\\u002fscript\\u003e'";
        // The escaped percent sign keeps a text from being taken for a placeholder.
        QTest::newRow("placeholder") << "%lon" << "'\\u0025lon'";
        QTest::newRow("line break and backslash") << "a\n\\" << "'a\\u000a\\u005c'";
        QTest::newRow("empty") << "" << "''";
    }
    void scriptString()
    {
        QFETCH(QString, text);
        QFETCH(QString, literal);
        QCOMPARE(MapScriptString(text), literal);
    }

    // The first tip itself contains %zoom. It must come out as text, not as 3, whichever order the
    // placeholders are filled in.
    void fillTemplateTexts()
    {
        const QString page = QStringLiteral("m([%lon, %lat], %zoom, {zoomIn: %tipIn, zoomOut: %tipOut})");
        const tMapTexts texts{QStringLiteral("In %zoom"), QStringLiteral("Out")};
        QCOMPARE(FillMapTemplate(page, 1, 2, 3, nullptr, texts),
                 QStringLiteral("m([1.000, 2.000], 3, {zoomIn: 'In \\u0025zoom', zoomOut: 'Out'})"));
    }

    void click_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("lat");
        QTest::newRow("east north") << "13.40500,52.52000" << true << 13.405 << 52.52;
        QTest::newRow("west south") << "-58.38160,-34.60370" << true << -58.3816 << -34.6037;
        // In the rejected rows the two zeros only fill the columns; click() doesn't compare them.
        QTest::newRow("empty") << "" << false << 0.0 << 0.0;
        QTest::newRow("one number") << "13.4" << false << 0.0 << 0.0;
        QTest::newRow("three numbers") << "1,2,3" << false << 0.0 << 0.0;
        // Decimal commas make four parts, so the value is refused rather than read as 13 and 4.
        QTest::newRow("comma decimal") << "13,4,52,5" << false << 0.0 << 0.0;
        QTest::newRow("text") << "a,b" << false << 0.0 << 0.0;
        QTest::newRow("half a number") << "13.4x,52" << false << 0.0 << 0.0;
        QTest::newRow("latitude out of range") << "10,95" << false << 0.0 << 0.0;
        QTest::newRow("longitude out of range") << "190,10" << false << 0.0 << 0.0;
        QTest::newRow("infinite") << "inf,10" << false << 0.0 << 0.0;
    }
    void click()
    {
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QFETCH(double, lon);
        QFETCH(double, lat);
        const auto c = ParseMapClick(value);
        QCOMPARE(bool(c), ok);
        // Rejected rows carry no point to dereference. A wrong acceptance or refusal has already
        // ended the test above.
        if (c) {
            QCOMPARE(c->Lon, lon);
            QCOMPARE(c->Lat, lat);
        }
    }

    void degreeText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("isLon");
        QTest::addColumn<QString>("text");
        QTest::newRow("east") << 13.405 << true << QString::fromUtf8("13°24'18 E");
        QTest::newRow("west") << -7.5 << true << QString::fromUtf8("7°30 W");
        // 12.7 is stored slightly below its value, so cutting off could give 12°41'59. Seconds of
        // zero are left out.
        QTest::newRow("held below its size") << 12.7 << true << QString::fromUtf8("12°42 E");
        QTest::newRow("north") << 52.52 << false << QString::fromUtf8("52°31'12 N");
        QTest::newRow("south") << -34.6037 << false << QString::fromUtf8("34°36'13 S");
        // The nearest second, not the one below: a click lands where it was made.
        QTest::newRow("rounded up") << -58.3816 << true << QString::fromUtf8("58°22'54 W");
        // 0.51666 degrees is 1859.976 seconds, rounded to 1860, which is exactly 31 minutes.
        // Rounding must come before the split, or 60 seconds could appear.
        QTest::newRow("rounded into the minute") << 52.51666 << false << QString::fromUtf8("52°31 N");
        QTest::newRow("rounded into the degree") << 12.99999 << true << QString::fromUtf8("13°00 E");
        QTest::newRow("rounded down") << 65.00013 << false << QString::fromUtf8("65°00 N");
    }
    void degreeText()
    {
        QFETCH(double, value);
        QFETCH(bool, isLon);
        QFETCH(QString, text);
        QCOMPARE(MapDegreeText(value, isLon), text);
    }

    // Local mean time: the hours toward zero, then the minutes; the sign stays when the
    // hours are 0.
    void lmtZone_data()
    {
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("text");
        // Fifteen degrees make an hour, so 13.4 / 15 is 0.893 hours, or 53.6 minutes, cut to 53.
        QTest::newRow("13.4 East") << 13.4 << "0:53";
        QTest::newRow("7.5 West") << -7.5 << "-0:30";
        QTest::newRow("Greenwich") << 0.0 << "0:00";
        QTest::newRow("150 East") << 150.0 << "10:00";
        // 8.161 hours leave 9.68 minutes, cut to 9 and padded to two digits.
        QTest::newRow("122.42 West") << -122.42 << "-8:09";
        QTest::newRow("180") << 180.0 << "12:00";
    }
    void lmtZone()
    {
        QFETCH(double, lon);
        QFETCH(QString, text);
        QCOMPARE(LMTZoneText(lon), text);
    }
};

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestMapPage)
#include "tst_mappage.moc"
