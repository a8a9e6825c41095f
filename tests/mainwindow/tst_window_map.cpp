// The map window's commands in the real main window, without the page: the line of the
// active chart, the unknown-time refusal, a click answered with birth place, relocation
// or cancel, local mean time, the refusal during a search, and the eclipse place.

#include "AcgLines.h"
#include "BodyCodes.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"
#include "GeoForm.h"
#include "LangData.h"
#include "MapPage.h"
#include "RelocDialog.h"
#include "helpers_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <swephexp.h>

#include <cmath>

namespace {

// A control of the map window by name.
template <class T> T *Geo(const char *name)
{
    return GeoForm->findChild<T *>(QLatin1String(name));
}

struct tMapWindow : tPanelsWindow
{
    void setChart(tOneTwoCo s, int year, int month, int day, const QString &time, const QString &zone,
                  const QString &lon, const QString &lat)
    {
        showTab(s == one ? "WheelOne" : "WheelTwo");
        in(s, "date")->setText(StringFromDate(year, month, day));
        in(s, "time")->setText(time);
        in(s, "tz")->setText(zone);
        in(s, "lon")->setText(lon);
        in(s, "lat")->setText(lat);
        in(s, "place")->setText(QStringLiteral("Somewhere"));
        bf(s, "ButtonRadix")->click();
    }
    ChartSpace &space(tOneTwoCo s) const { return s == one ? w->One : w->Two; }
    // Chooses body, midpoint item and axis of the next line, whatever the language file's
    // item lists hold.
    void pickLine(int planet, int midpoint, int axis)
    {
        const struct
        {
            const char *name;
            int count, index;
        } combos[] = {{"combo_GeoPlanet", 19, planet}, {"combo_GeoMidpoint", 20, midpoint}, {"combo_GeoAxis", 16, axis}};
        for (const auto &c : combos) {
            auto *combo = GeoForm->findChild<QComboBox *>(QLatin1String(c.name));
            combo->clear();
            combo->addItems(QStringList(c.count, QStringLiteral("x")));
            combo->setCurrentIndex(c.index);
        }
    }
    // Answers the next relocation question with the named button; records its text.
    void answer(const QString &button)
    {
        auto *timer = new QTimer(w);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, button] {
            if (!RelocDialog || !RelocDialog->isVisible())
                return;
            question = RelocDialog->findChild<QLabel *>(QStringLiteral("lQuestion"))->text();
            RelocDialog->findChild<QPushButton *>(button)->click();
            timer->deleteLater();
        });
        timer->start();
    }
    QString question;
};

double LonDiff(double a, double b)
{
    double d = std::fmod(a - b + 540.0, 360.0);
    if (d < 0)
        d += 360.0;
    return d - 180.0;
}

// The longitudes of a page's line at the ten fixed latitudes, north to south.
QList<double> FixedLatitudeLons(const QString &page)
{
    static const QRegularExpression number(QStringLiteral(R"(transform\(\[(-?[0-9.]+), (-?[0-9.]+)\])"));
    QList<double> lons;
    size_t next = 0;
    for (auto it = number.globalMatch(page); it.hasNext();) {
        const auto m = it.next();
        if (next < AcgLatitudes.size() && m.captured(2).toDouble() == AcgLatitudes[next]) {
            lons.append(m.captured(1).toDouble());
            ++next;
        }
    }
    return lons;
}

// Cusp 11 of a place less the point, in the library's houses of a system.
double Cusp11Past(const tChartData &cd, char hsys, double pointLon, double lon, double lat)
{
    double cusps[13] = {}, ascmc[10] = {};
    swe_houses_armc(std::fmod(lon + 15.0 * cd.cdSidTime + 720.0, 360.0), lat, cd.cdEps, hsys, cusps, ascmc);
    return LonDiff(cusps[11], pointLon);
}

} // namespace

class TestWindowMap : public QObject
{
    Q_OBJECT
private slots:
    void unknownTime_data()
    {
        QTest::addColumn<int>("chart");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("chart One") << int(one) << "#1";
        QTest::newRow("chart Two") << int(two) << "#2";
    }
    void unknownTime()
    {
        QFETCH(int, chart);
        QFETCH(QString, prefix);
        tMapWindow t;
        const tOneTwoCo s = tOneTwoCo(chart);
        t.setChart(s, 1990, 5, 17, QString(), QStringLiteral("+1"), QStringLiteral("13°24 E"), QStringLiteral("52°31 N"));
        QVERIFY(t.space(s).Unknown);
        t.fx.Messages.Shown.clear();
        GeoForm->button_ShowACGClick();
        QCOMPARE(t.fx.Messages.Shown.size(), 1);
        QCOMPARE(t.fx.Messages.Shown[0].second, GetTrans(prefix) + u' ' + GetTrans(QStringLiteral("Err14")));
        QVERIFY(GeoForm->CurrSrc().isEmpty());
    }

    // The line of the active chart (Two here): the meridian of the Sun's right ascension
    // through the ten latitudes from one edge of the map to the other, the map centred on
    // it at zoom 2.
    void midheavenLineOfChartTwo()
    {
        tMapWindow t;
        t.setChart(two, 1987, 11, 3, QStringLiteral("06:40"), QStringLiteral("-5"), QStringLiteral("74°00 W"),
                   QStringLiteral("40°43 N"));
        t.pickLine(0, 0, 15);
        GeoForm->button_ShowACGClick();

        const ChartSpace &cs = t.space(two);
        const tPlanet &sun = *cs.PlanetList->at(0);
        double ecl[3] = {sun.PlanetPos, sun.PlanetLat, 1}, equ[3] = {};
        swe_cotrans(ecl, equ, -cs.ChartData.cdEps);
        const double expected = equ[0] - 15.0 * cs.ChartData.cdSidTime;

        const QString page = GeoForm->CurrSrc();
        QCOMPARE(page.count(QStringLiteral("new ol.proj.transform([")), 12);
        QVERIFY(page.contains(QStringLiteral("var points")));
        const QRegularExpression centre(QStringLiteral(R"(kestromMap\(\[(-?[0-9.]+), 0\.000\], 2, )"));
        const auto m = centre.match(page);
        QVERIFY2(m.hasMatch(), qPrintable(page.left(2000)));
        QVERIFY(std::abs(LonDiff(m.captured(1).toDouble(), expected)) < 0.02);
    }

    // The lines follow the zodiac the chart was computed in: the zodiac switch alone,
    // without a new calculation, moves no line; a chart computed sidereal has its lines
    // where the sky puts them, as the tropical one.
    void zodiacOfTheChart_data()
    {
        QTest::addColumn<int>("planet");
        QTest::addColumn<int>("axis");
        QTest::newRow("Moon, ascendant with latitude") << 1 << 12;
        QTest::newRow("Sun, cusp 1") << 0 << 0;
        QTest::newRow("Mars, midheaven") << 4 << 15;
    }
    void zodiacOfTheChart()
    {
        QFETCH(int, planet);
        QFETCH(int, axis);
        tMapWindow t;
        auto *tropical = t.w->findChild<QAbstractButton *>(QStringLiteral("rgZodiacMode_0"));
        auto *sidereal = t.w->findChild<QAbstractButton *>(QStringLiteral("rgZodiacMode_1"));
        QVERIFY(tropical && sidereal);
        tropical->setChecked(true);
        t.setChart(one, 1990, 5, 17, QStringLiteral("08:15"), QStringLiteral("+1"), QStringLiteral("13°24 E"),
                   QStringLiteral("52°31 N"));
        t.pickLine(planet, 0, axis);
        auto points = [] {
            GeoForm->button_ShowACGClick();
            return FixedLatitudeLons(GeoForm->CurrSrc());
        };
        const QList<double> tropicalLine = points();
        QCOMPARE(tropicalLine.size(), 10);

        sidereal->setChecked(true);
        QCOMPARE(points(), tropicalLine);

        t.bf(one, "ButtonRadix")->click();
        QVERIFY(t.space(one).ChartData.cdSidereal);
        const QList<double> siderealLine = points();
        QCOMPARE(siderealLine.size(), tropicalLine.size());
        for (qsizetype i = 0; i < siderealLine.size(); ++i)
            QVERIFY2(std::abs(LonDiff(siderealLine[i], tropicalLine[i])) < 0.02,
                     qPrintable(QStringLiteral("%1 against %2").arg(siderealLine[i]).arg(tropicalLine[i])));

        tropical->setChecked(true);
        QCOMPARE(points(), siderealLine);
    }

    // The lines follow the houses the chart was computed in: a Koch chart keeps Koch's
    // cusp-11 line when the setting is switched to Placidus without a new calculation, and
    // draws Placidus' once it is computed anew.
    void houseSystemOfTheChart()
    {
        tMapWindow t;
        auto *hsys = t.w->findChild<QComboBox *>(QStringLiteral("def_combo_hsys"));
        QVERIFY(hsys);
        hsys->setCurrentIndex(1); // Koch
        t.setChart(one, 1990, 5, 17, QStringLiteral("08:15"), QStringLiteral("+1"), QStringLiteral("13°24 E"),
                   QStringLiteral("52°31 N"));
        t.pickLine(0, 0, 10);
        const tChartData cd = t.space(one).ChartData;
        const double sun = t.space(one).PlanetList->at(0)->PlanetPos;
        // Each point at a fixed latitude where that system's cusp 11 passes the Sun.
        auto follows = [&](char letter) {
            GeoForm->button_ShowACGClick();
            const QList<double> lons = FixedLatitudeLons(GeoForm->CurrSrc());
            if (lons.size() != 10)
                return false;
            for (qsizetype i = 0; i < lons.size(); ++i) {
                const double lat = AcgLatitudes[size_t(i)];
                if (!(Cusp11Past(cd, letter, sun, lons[i] - 0.02, lat) <= 0 && Cusp11Past(cd, letter, sun, lons[i] + 0.02, lat) > 0))
                    return false;
            }
            return true;
        };
        QVERIFY(follows('K'));
        hsys->setCurrentIndex(0); // Placidus, not yet computed
        QVERIFY(follows('K'));
        QVERIFY(!follows('P'));
        t.bf(one, "ButtonRadix")->click();
        QVERIFY(follows('P'));
    }

    // "Draw line" for a body whose ephemeris file is missing (Debian ships none for these
    // four), alone or as the midpoint partner: it says which file is missing, draws nothing.
    void bodyWithoutDataSaysWhy_data()
    {
        QTest::addColumn<int>("planet");
        QTest::addColumn<int>("midpoint");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("file");
        QTest::newRow("Quaoar") << 11 << 0 << 60000 << "se50000s.se1";
        QTest::newRow("Sedna") << 12 << 0 << 100377 << "se90377s.se1";
        QTest::newRow("Nessus") << 15 << 0 << 17066 << "se07066s.se1";
        QTest::newRow("Asbolus") << 16 << 0 << 18405 << "se08405s.se1";
        QTest::newRow("the Sun with Sedna") << 0 << 13 << 100377 << "se90377s.se1";
    }
    void bodyWithoutDataSaysWhy()
    {
        QFETCH(int, planet);
        QFETCH(int, midpoint);
        QFETCH(int, code);
        QFETCH(QString, file);
        tMapWindow t;
        t.setChart(one, 1987, 11, 3, QStringLiteral("06:40"), QStringLiteral("+1"), QStringLiteral("13°24 E"),
                   QStringLiteral("52°31 N"));
        QCOMPARE(t.space(one).PlanetList->at(size_t(planet == 0 ? midpoint - 1 : planet))->PlanetNo, code);
        QVERIFY(!t.space(one).PlanetList->at(size_t(planet == 0 ? midpoint - 1 : planet))->Valid);
        Geo<QComboBox>("combo_GeoPlanet")->clear();
        Geo<QComboBox>("combo_GeoMidpoint")->clear();
        Geo<QComboBox>("combo_GeoAxis")->clear();
        Geo<QComboBox>("combo_GeoPlanet")->addItems(QStringList(19, QStringLiteral("x")));
        Geo<QComboBox>("combo_GeoMidpoint")->addItems(QStringList(20, QStringLiteral("x")));
        Geo<QComboBox>("combo_GeoAxis")->addItems(QStringList(16, QStringLiteral("x")));
        Geo<QComboBox>("combo_GeoPlanet")->setCurrentIndex(planet);
        Geo<QComboBox>("combo_GeoMidpoint")->setCurrentIndex(midpoint);
        Geo<QComboBox>("combo_GeoAxis")->setCurrentIndex(0);
        t.fx.Messages.Shown.clear();
        GeoForm->button_ShowACGClick();
        QCOMPARE(t.fx.Messages.Shown.size(), 1);
        const QString text = t.fx.Messages.Shown[0].second;
        QVERIFY2(text.contains(file) && text.contains(GetPlanetName(code)), qPrintable(text));
        QVERIFY(GeoForm->CurrSrc().isEmpty());
    }

    // A click answered with the birth place, a relocation or cancel.
    void click_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("zoneAfter");
        QTest::newRow("cancel") << "button_cancel" << "+1" << "+1";
        QTest::newRow("birth place") << "button_birth" << "+1" << "+1";
        QTest::newRow("relocation") << "button_reloc" << "+1" << "+1";
        // The offset of the old longitude, 13°24 E, written out: the moment stays.
        QTest::newRow("birth place, local mean time") << "button_birth" << "L" << "0:53";
        QTest::newRow("relocation, local mean time") << "button_reloc" << "L" << "0:53";
    }
    void click()
    {
        QFETCH(QString, button);
        QFETCH(QString, zone);
        QFETCH(QString, zoneAfter);
        tMapWindow t;
        t.setChart(one, 1990, 5, 17, QStringLiteral("08:15"), zone, QStringLiteral("13°24 E"), QStringLiteral("52°31 N"));
        const double jd = t.w->One.ChartData.cdJD;
        QVERIFY(jd > 0);
        const int calcs = t.w->CalcCount;
        QSignalSpy accepted(GeoForm, &QDialog::accepted);

        t.answer(button);
        GeoForm->MapClick(QStringLiteral("2.35220,48.85660"));

        // The nearest seconds of 2.35220, 48.85660 (8467.92" and 175883.76").
        const QString lon = QString::fromUtf8("2°21'08 E"), lat = QString::fromUtf8("48°51'24 N");
        QCOMPARE(GeoForm->LonStr, lon);
        QCOMPARE(GeoForm->LatStr, lat);
        QCOMPARE(t.question, QStringLiteral("<b>") + lon + QStringLiteral(" | ") + lat + QStringLiteral("</b><br><br>")
                                 + GetTrans(QStringLiteral("aMsgReloc*1")) + QStringLiteral("<br>")
                                 + GetTrans(QStringLiteral("aMsgReloc*2")));

        auto relocOn = [&] { return t.sf<QAbstractButton>(one, "button_relocon")->isChecked(); };
        if (button == QStringLiteral("button_cancel")) {
            QCOMPARE(accepted.count(), 0);
            QCOMPARE(t.in(one, "lon")->text(), QString::fromUtf8("13°24 E"));
            QCOMPARE(t.in(one, "place")->text(), QStringLiteral("Somewhere"));
            QCOMPARE(t.in(one, "tz")->text(), zone);
            QCOMPARE(t.w->CalcCount, calcs);
            return;
        }
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(t.in(one, "tz")->text(), zoneAfter);
        QVERIFY(t.w->CalcCount > calcs);
        // The moment of the chart stays within the minute the offset is truncated to.
        QVERIFY(std::abs(t.w->One.ChartData.cdJD - jd) * 1440.0 < 1.0);
        if (button == QStringLiteral("button_birth")) {
            QCOMPARE(t.in(one, "lon")->text(), lon);
            QCOMPARE(t.in(one, "lat")->text(), lat);
            QVERIFY(t.in(one, "place")->text().isEmpty());
            QVERIFY(!relocOn());
        } else {
            QCOMPARE(t.in(one, "lon")->text(), QString::fromUtf8("13°24 E"));
            QCOMPARE(t.sf(one, "lon_reloc")->text(), lon);
            QCOMPARE(t.sf(one, "lat_reloc")->text(), lat);
            QVERIFY(t.sf(one, "place_reloc")->text().isEmpty());
            QVERIFY(relocOn());
        }
        // The chart was computed for the clicked place.
        QVERIFY(std::abs(t.w->One.ChartData.cdLon - (2 + 21 / 60.0 + 8 / 3600.0)) < 1e-3);
        QVERIFY(std::abs(t.w->One.ChartData.cdLat - (48 + 51 / 60.0 + 24 / 3600.0)) < 1e-3);
    }

    // A value that is no point asks nothing.
    void badClick()
    {
        tMapWindow t;
        QSignalSpy accepted(GeoForm, &QDialog::accepted);
        t.answer(QStringLiteral("button_birth"));
        GeoForm->MapClick(QStringLiteral("13,4;52"));
        QTest::qWait(50);
        QVERIFY(t.question.isEmpty());
        QCOMPARE(accepted.count(), 0);
    }

    // During a transit search neither the map nor a click does anything.
    void refusedWhileBusy()
    {
        tMapWindow t;
        t.w->CalcBusy = true;
        t.answer(QStringLiteral("button_birth"));
        GeoForm->MapClick(QStringLiteral("2.35220,48.85660"));
        t.w->ShowGeoClick(nullptr);
        QTest::qWait(50);
        QVERIFY(t.question.isEmpty());
        QVERIFY(!GeoForm->isVisible());
        t.w->CalcBusy = false;
    }

    // A chart at a solar eclipse hands the place of the greatest eclipse to the map.
    void eclipsePlace()
    {
        tMapWindow t;
        QVERIFY(Geo<QLineEdit>("geo_lon")->text().isEmpty());
        t.setChart(one, 2024, 4, 8, QStringLiteral("18:17"), QStringLiteral("0"), QStringLiteral("0°00 E"),
                   QStringLiteral("51°29 N"));
        double geopos[10] = {}, attr[20] = {};
        char serr[256] = {};
        QVERIFY(swe_sol_eclipse_where(t.w->One.ChartData.cdJD, SEFLG_SPEED, geopos, attr, serr) > 0);
        QCOMPARE(Geo<QLineEdit>("geo_lon")->text(), StringFromLatLon(true, DegSign, false, geopos[0]));
        QCOMPARE(Geo<QLineEdit>("geo_lat")->text(), StringFromLatLon(false, DegSign, false, geopos[1]));
        QVERIFY(Geo<QLineEdit>("geo_lon")->text().endsWith(u'W'));
    }
};

QTEST_MAIN(TestWindowMap)
#include "tst_window_map.moc"
