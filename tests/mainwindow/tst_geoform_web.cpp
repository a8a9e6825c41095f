// The map page in Qt WebEngine (needs a display: run under Xvfb). The real page loads from
// the shipped files without any request to the network, draws and clears a line, and a
// click set in the page reaches the relocation question through the 500 ms poll.
// Writes the map with a line to test-output/map_line.png in the build folder.

#include "AcgLines.h"
#include "AtlasDialog.h"
#include "DegreeTexts.h"
#include "GeoForm.h"
#include "LoadAtlasForm.h"
#include "MainWindow.h"
#include "RelocDialog.h"
#include "helpers_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QSet>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QtTest>

#include <xcb/xcb.h>

#include <cmath>

namespace {

// A control of the map window by name.
template <class T> T *Geo(const char *name)
{
    return GeoForm->findChild<T *>(QLatin1String(name));
}

// Every request the page makes; the page itself comes as a data: address and its
// scripts as file: addresses, anything else went to the network.
class tRequestRecorder : public QWebEngineUrlRequestInterceptor
{
public:
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        (url.isLocalFile() || url.scheme() == QStringLiteral("data") ? Local : Remote).append(url.toString());
    }
    QStringList Local, Remote;
};

// Where the X server has put a window (Qt keeps the place it asked for, which a rebuilt
// native window may not be at).
QRect ScreenRect(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return {};
    xcb_connection_t *c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_translate_coordinates_reply_t *r =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, xcb_window_t(window->winId()), root, 0, 0), nullptr);
    if (!r)
        return {};
    const QRect rect(r->dst_x, r->dst_y, window->width(), window->height());
    free(r);
    return rect;
}

QVariant Eval(const QString &script)
{
    QVariant result;
    QEventLoop loop;
    bool done = false;
    GeoForm->Browser()->page()->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    return result;
}

// Pixels near a colour in a part of the picture (all of it by default).
int ColourPixels(const QImage &image, const QColor &colour, QRect within = {})
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    within = within.isNull() ? rgb.rect() : within.intersected(rgb.rect());
    int n = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QColor c(rgb.pixel(x, y));
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                && qAbs(c.blue() - colour.blue()) < 40)
                ++n;
        }
    return n;
}

// Pixels of the line's colour (#c0392b) in the picture.
int LinePixels(const QImage &image)
{
    return ColourPixels(image, QColor(0xc0, 0x39, 0x2b));
}

// The page as the user sees it, also written to test-output/ in the build folder.
QImage SaveShot(const QString &name)
{
    const QImage shot = GeoForm->Browser()->grab().toImage();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../test-output/");
    QDir().mkpath(dir);
    shot.save(dir + name);
    return shot;
}

} // namespace

class TestGeoFormWeb : public QObject
{
    Q_OBJECT
    std::unique_ptr<tPanelsWindow> t;
    tRequestRecorder recorder;

    bool waitReady(QSignalSpy &spy, int before)
    {
        QElapsedTimer clock;
        clock.start();
        while (spy.count() <= before && clock.elapsed() < 30000)
            QTest::qWait(20);
        return spy.count() > before;
    }
    void pickLine(int planet, int axis)
    {
        Geo<QComboBox>("combo_GeoPlanet")->setCurrentIndex(planet);
        Geo<QComboBox>("combo_GeoMidpoint")->setCurrentIndex(0);
        Geo<QComboBox>("combo_GeoAxis")->setCurrentIndex(axis);
    }
    // The program's windows, made anew: the map window has not been shown yet.
    void freshWindows()
    {
        dropWindows();
        t = std::make_unique<tPanelsWindow>();
        t->showTab("WheelOne");
        t->in(one, "time")->setText(QStringLiteral("12:00"));
        t->in(one, "tz")->setText(QStringLiteral("+1"));
        t->in(one, "lon")->setText(QString::fromUtf8("13°24 E"));
        t->in(one, "lat")->setText(QString::fromUtf8("52°31 N"));
        t->bf(one, "ButtonRadix")->click();
        QVERIFY(t->w->One.PlanetList);
        GeoForm->Profile()->setUrlRequestInterceptor(&recorder);
    }
    void dropWindows()
    {
        if (GeoForm) {
            GeoForm->hide();
            GeoForm->Profile()->setUrlRequestInterceptor(nullptr);
        }
        t.reset();
    }

private slots:
    void initTestCase() { freshWindows(); }
    void cleanupTestCase() { dropWindows(); }

    // Opening the map with an empty longitude shows the chart's place at zoom 12 from the
    // local files, with OpenLayers defined and nothing fetched from outside.
    void pageLoadsOffline()
    {
        QSignalSpy ready(GeoForm, &TGeoForm::PageReady);
        QElapsedTimer clock;
        clock.start();
        GeoForm->show();
        QVERIFY(waitReady(ready, 0));
        qInfo("map window shown until the page reported ready: %lld ms", clock.elapsed());

        QCOMPARE(Geo<QLineEdit>("geo_lon")->text(), QString::fromUtf8("13°24 E"));
        QVERIFY(GeoForm->CurrSrc().contains(QStringLiteral("kestromMap([13.400, 52.517], 12,")));
        QCOMPARE(Eval(QStringLiteral("typeof ol")).toString(), QStringLiteral("object"));
        QCOMPARE(Eval(QStringLiteral("ol.proj.toLonLat(map.getView().getCenter()).map(function (v) { return v.toFixed(3); }).join()"))
                     .toString(),
                 QStringLiteral("13.400,52.517"));
        QVERIFY2(recorder.Remote.isEmpty(), qPrintable(recorder.Remote.join(u'\n')));
        QVERIFY2(recorder.Local.join(u' ').contains(QStringLiteral("/map/ol.js")), qPrintable(recorder.Local.join(u'\n')));
        QVERIFY(GeoForm->GeoTimer()->isActive());
        SaveShot(QStringLiteral("map_place.png"));

        // Once the web engine runs, opening the map again costs only the page. With the
        // relocation on, the map shows the relocated place.
        GeoForm->hide();
        QVERIFY(!GeoForm->Browser());
        t->sf(one, "lon_reloc")->setText(QString::fromUtf8("2°21 E"));
        t->sf(one, "lat_reloc")->setText(QString::fromUtf8("48°51 N"));
        t->sf<QAbstractButton>(one, "button_relocon")->setChecked(true);
        clock.restart();
        GeoForm->show();
        QVERIFY(waitReady(ready, 1));
        qInfo("map window shown again until the page reported ready: %lld ms", clock.elapsed());
        QVERIFY(GeoForm->CurrSrc().contains(QStringLiteral("kestromMap([2.350, 48.850], 12,")));
        GeoForm->hide();
        t->sf<QAbstractButton>(one, "button_relocoff")->setChecked(true);

        // A place written before showing (a solar eclipse's) is shown at zoom 2; "Go!" then
        // goes back to zoom 12.
        GeoForm->SetPlaceTexts(QString::fromUtf8("104°08 W"), QString::fromUtf8("25°17 N"));
        GeoForm->show();
        QVERIFY(waitReady(ready, 2));
        QVERIFY(GeoForm->CurrSrc().contains(QStringLiteral("kestromMap([-104.130, 25.283], 2,")));
        Geo<QPushButton>("button_goto")->click();
        QVERIFY(waitReady(ready, 3));
        QVERIFY(GeoForm->CurrSrc().contains(QStringLiteral("kestromMap([-104.130, 25.283], 12,")));
        GeoForm->hide();
        GeoForm->show();
        QVERIFY(waitReady(ready, 4));
        QVERIFY(GeoForm->CurrSrc().contains(QStringLiteral("kestromMap([13.400, 52.517], 12,")));
        QVERIFY2(recorder.Remote.isEmpty(), qPrintable(recorder.Remote.join(u'\n')));
    }

    // A line has one point for each latitude with a crossing; clearing removes it.
    void drawAndClearLine_data()
    {
        QTest::addColumn<int>("planet");
        QTest::addColumn<int>("axis");
        QTest::newRow("Sun, midheaven") << 0 << 15;
        QTest::newRow("Sun, ascendant") << 0 << 12;
        QTest::newRow("Moon, descendant") << 1 << 14;
    }
    void drawAndClearLine()
    {
        QFETCH(int, planet);
        QFETCH(int, axis);
        QSignalSpy ready(GeoForm, &TGeoForm::PageReady);
        pickLine(planet, axis);
        Geo<QPushButton>("button_ShowACG")->click();
        QVERIFY(waitReady(ready, 0));

        const ChartSpace &cs = t->w->One;
        tAcgRequest req;
        req.PointLon = cs.PlanetList->at(size_t(planet))->PlanetPos;
        req.PointLat = cs.PlanetList->at(size_t(planet))->PlanetLat;
        req.Axis = axis;
        req.SidTime = cs.ChartData.cdSidTime;
        req.Eps = cs.ChartData.cdEps;
        req.JD = cs.ChartData.cdJD;
        const tAcgLine line = AcgLine(req);
        QVERIFY(!line.Points.empty());
        QCOMPARE(Eval(QStringLiteral("vectorFeature.getGeometry().getCoordinates().length")).toInt(),
                 int(line.Points.size()));
        // The first point as the page holds it, back in degrees.
        const QStringList first = Eval(QStringLiteral("ol.proj.toLonLat(vectorFeature.getGeometry().getCoordinates()[0]).join()"))
                                      .toString().split(u',');
        QCOMPARE(first.size(), 2);
        QVERIFY(qAbs(first[0].toDouble() - line.Points[0].Lon) < 0.01);
        QVERIFY(qAbs(first[1].toDouble() - line.Points[0].Lat) < 0.01);

        if (planet == 0 && axis == 15) {
            QTest::qWait(300);
            QVERIFY2(LinePixels(SaveShot(QStringLiteral("map_line.png"))) > 200, "the drawn line is not on the screen");
        }

        Geo<QPushButton>("button_ClearACG")->click();
        QTRY_COMPARE(Eval(QStringLiteral("vectorSrc.getFeatures().length")).toInt(), 0);
        QVERIFY2(recorder.Remote.isEmpty(), qPrintable(recorder.Remote.join(u'\n')));
    }

    // The outline at a city: "Go!" opens the place at zoom 12 with its mark, from the
    // finest outline, and the map zooms no further. Country borders lie where the
    // countries meet: the Rhine between France and Germany near 48.9 N 8.2 E.
    void bordersAndCityZoom()
    {
        QSignalSpy ready(GeoForm, &TGeoForm::PageReady);
        if (GeoForm->isVisible())
            GeoForm->hide();
        recorder.Local.clear();
        GeoForm->SetPlaceTexts(QString::fromUtf8("8°12 E"), QString::fromUtf8("48°54 N"));
        GeoForm->show();
        QVERIFY(waitReady(ready, 0));
        QVERIFY(recorder.Local.join(u' ').contains(QStringLiteral("/map/world-110m.js")));
        recorder.Local.clear();
        Geo<QPushButton>("button_goto")->click();
        QVERIFY(waitReady(ready, 1));
        QCOMPARE(Eval(QStringLiteral("map.getView().getZoom()")).toInt(), 12);
        // The coarsest outline first, drawn at once, then the finest; nothing between.
        const QString loaded = recorder.Local.join(u' ');
        QVERIFY2(loaded.contains(QStringLiteral("/map/world-10m.js")), qPrintable(recorder.Local.join(u'\n')));
        QVERIFY(loaded.indexOf(QStringLiteral("/map/world-110m.js")) >= 0
                && loaded.indexOf(QStringLiteral("/map/world-110m.js")) < loaded.indexOf(QStringLiteral("/map/world-10m.js")));
        QVERIFY(!loaded.contains(QStringLiteral("/map/world-50m.js")));
        QVERIFY2(recorder.Remote.isEmpty(), qPrintable(recorder.Remote.join(u'\n')));
        QTest::qWait(300);
        const QImage city = SaveShot(QStringLiteral("map_city.png"));
        const QPoint centre = city.rect().center();
        QVERIFY2(ColourPixels(city, QColor(0xc0, 0x39, 0x2b), QRect(centre - QPoint(8, 8), QSize(17, 17))) > 20,
                 "no mark at the place");
        // The zoom-in button does nothing more at 12.
        Eval(QStringLiteral("map.getView().setZoom(map.getView().getZoom() + 1)"));
        QCOMPARE(Eval(QStringLiteral("map.getView().getZoom()")).toInt(), 12);

        // Zoom 7 shows the whole stretch of the border around the point.
        Eval(QStringLiteral("window.zoomDrawn = false; map.once('rendercomplete', function () { window.zoomDrawn = true; });"
                            " map.getView().setZoom(7);"));
        QTRY_VERIFY_WITH_TIMEOUT(Eval(QStringLiteral("window.zoomDrawn")).toBool(), 10000);
        const QStringList at = Eval(QStringLiteral("map.getPixelFromCoordinate(ol.proj.fromLonLat([8.2, 48.9])).join()"))
                                   .toString()
                                   .split(u',');
        QCOMPARE(at.size(), 2);
        const QPoint border(qRound(at[0].toDouble()), qRound(at[1].toDouble()));
        const QImage region = SaveShot(QStringLiteral("map_border.png"));
        QVERIFY2(ColourPixels(region, QColor(0x8c, 0x84, 0x70), QRect(border - QPoint(12, 12), QSize(25, 25))) >= 5,
                 "no border between France and Germany");
        GeoForm->hide();
    }

    // A page opened anew at a place over the world, its view set in the page; returns once
    // the outline the zoom wants is drawn.
    bool openAt(double lon, double lat, int zoom, const QString &scale)
    {
        QSignalSpy ready(GeoForm, &TGeoForm::PageReady);
        if (GeoForm->isVisible())
            GeoForm->hide();
        GeoForm->SetPlaceTexts(QString::fromUtf8("10°00 E"), QString::fromUtf8("0°00 N"));
        GeoForm->show();
        if (!waitReady(ready, 0))
            return false;
        Eval(QStringLiteral("map.getView().setCenter(ol.proj.fromLonLat([%1, %2])); map.getView().setZoom(%3);")
                 .arg(lon).arg(lat).arg(zoom));
        QElapsedTimer clock;
        clock.start();
        while (Eval(QStringLiteral("map.get('kestromScale')")).toString() != scale && clock.elapsed() < 30000)
            QTest::qWait(50);
        Eval(QStringLiteral("window.viewDrawn = false; map.once('rendercomplete', function () { window.viewDrawn = true; }); map.render();"));
        clock.restart();
        while (!Eval(QStringLiteral("window.viewDrawn")).toBool() && clock.elapsed() < 10000)
            QTest::qWait(50);
        QTest::qWait(200);
        return Eval(QStringLiteral("map.get('kestromScale')")).toString() == scale;
    }
    // Where a place lies in the view.
    QPoint PixelOf(double lon, double lat)
    {
        const QStringList at = Eval(QStringLiteral("map.getPixelFromCoordinate(ol.proj.fromLonLat([%1, %2])).join()").arg(lon).arg(lat))
                                   .toString().split(u',');
        return at.size() == 2 ? QPoint(qRound(at[0].toDouble()), qRound(at[1].toDouble())) : QPoint(-1, -1);
    }

    // Zooming from the whole world to a city in one page, the outline is on the map at
    // every moment: the coarser one stays until the finer one is read.
    void outlineWhileZooming()
    {
        QVERIFY(openAt(13.4, 52.5, 2, QStringLiteral("110m")));
        const QColor land(0xf2, 0xef, 0xe6);
        int shots = 0, worst = 1 << 30;
        QElapsedTimer clock;
        clock.start();
        for (int zoom = 3; zoom <= 12; ++zoom) {
            Eval(QStringLiteral("map.getView().setZoom(%1)").arg(zoom));
            QElapsedTimer step;
            step.start();
            // Until the finest outline is on the map, and a while at every zoom.
            while (step.elapsed() < 400 || (zoom == 12 && Eval(QStringLiteral("map.get('kestromScale')")).toString() != QStringLiteral("10m")
                                             && clock.elapsed() < 60000)) {
                const QImage shot = GeoForm->Browser()->grab().toImage();
                const QPoint c = PixelOf(13.4, 52.5);
                const int n = ColourPixels(shot, land, QRect(c - QPoint(50, 50), QSize(101, 101)));
                worst = qMin(worst, n);
                ++shots;
                QVERIFY2(n > 2000, qPrintable(QStringLiteral("zoom %1, after %2 ms: %3 land pixels around Berlin")
                                                  .arg(zoom).arg(step.elapsed()).arg(n)));
                QTest::qWait(30);
            }
        }
        qInfo("%d pictures from zoom 2 to 12, the fewest land pixels of 10201 around the place: %d; finest outline after %lld ms",
              shots, worst, clock.elapsed());
        GeoForm->hide();
    }

    // The finest outline cuts Russia along 180 degrees: no border is drawn there over
    // Chukotka, where no two countries meet.
    void noBorderAlongDateLine()
    {
        QVERIFY(openAt(180.0, 67.0, 6, QStringLiteral("10m")));
        const QImage shot = SaveShot(QStringLiteral("map_dateline.png"));
        const QColor land(0xf2, 0xef, 0xe6), border(0x8c, 0x84, 0x70);
        const int x = PixelOf(180.0, 67.0).x();
        int landRows = 0, borderRows = 0;
        for (int y = 0; y < shot.height(); ++y) {
            if (ColourPixels(shot, land, QRect(x - 6, y, 3, 1)) + ColourPixels(shot, land, QRect(x + 4, y, 3, 1)) < 6)
                continue;
            ++landRows;
            if (ColourPixels(shot, border, QRect(x - 1, y, 3, 1)) > 0)
                ++borderRows;
        }
        qInfo("along 180 degrees: %d rows over land, %d with a border", landRows, borderRows);
        QVERIFY2(landRows > 100, "Chukotka is not in the view");
        QVERIFY2(borderRows < landRows / 20, qPrintable(QStringLiteral("%1 rows of border along 180 degrees").arg(borderRows)));
        // Coasts and borders are drawn elsewhere in the picture.
        QVERIFY(ColourPixels(shot, border) > 200);
        GeoForm->hide();
    }

    // Antarctica reaches the map's southern edge, with no strip of sea along the latitude
    // where the data begin its ring (84.35 South): the plateau of East Antarctica.
    void antarcticaToTheEdge()
    {
        QVERIFY(openAt(45.0, -82.0, 4, QStringLiteral("50m")));
        const QImage shot = SaveShot(QStringLiteral("map_antarctica.png"));
        const QColor land(0xf2, 0xef, 0xe6);
        int looked = 0, onLand = 0;
        for (const double lon : {25.0, 35.0, 45.0, 55.0, 65.0})
            for (double lat = -82.0; lat >= -85.0; lat -= 0.05) {
                const QPoint p = PixelOf(lon, lat);
                if (!shot.rect().contains(p))
                    continue;
                ++looked;
                if (ColourPixels(shot, land, QRect(p, QSize(1, 1))) == 1)
                    ++onLand;
            }
        qInfo("%d of %d places between 82 and 85 South on land", onLand, looked);
        QVERIFY2(looked > 100, "the south of Antarctica is not in the view");
        // All of them, but for a line of the grid crossing a column.
        QVERIFY2(onLand >= looked - 5, qPrintable(QStringLiteral("%1 of %2 on land").arg(onLand).arg(looked)));
        GeoForm->hide();
    }

    // A click at zoom 12 becomes a birth place within half a second of arc of the place
    // clicked (the degree texts hold whole seconds), which is half a pixel at the equator.
    void clickLandsWhereClicked_data()
    {
        QTest::addColumn<double>("lat");
        QTest::newRow("equator") << 0.0;
        QTest::newRow("52 North") << 52.0;
        QTest::newRow("65 North") << 65.0;
    }
    void clickLandsWhereClicked()
    {
        QFETCH(double, lat);
        QSignalSpy ready(GeoForm, &TGeoForm::PageReady);
        if (GeoForm->isVisible())
            GeoForm->hide();
        GeoForm->SetPlaceTexts(QString::fromUtf8("10°00 E"), StringFromLatLon(false, DegSign, false, lat));
        GeoForm->show();
        QVERIFY(waitReady(ready, 0));
        Geo<QPushButton>("button_goto")->click();
        QVERIFY(waitReady(ready, 1));
        QCOMPARE(Eval(QStringLiteral("map.getView().getZoom()")).toInt(), 12);

        QWidget *view = GeoForm->Browser()->focusProxy() ? GeoForm->Browser()->focusProxy() : GeoForm->Browser();
        const QPoint at = view->rect().center() + QPoint(37, -23);
        const QStringList clicked = Eval(QStringLiteral("ol.proj.toLonLat(map.getCoordinateFromPixel([%1, %2])).join()").arg(at.x()).arg(at.y()))
                                        .toString().split(u',');
        QCOMPARE(clicked.size(), 2);
        const double clickLon = clicked[0].toDouble(), clickLat = clicked[1].toDouble();

        QTimer answering;
        answering.setInterval(20);
        connect(&answering, &QTimer::timeout, this, [&] {
            if (RelocDialog && RelocDialog->isVisible())
                RelocDialog->findChild<QPushButton *>(QStringLiteral("button_birth"))->click();
        });
        answering.start();
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
        QTRY_VERIFY_WITH_TIMEOUT(!GeoForm->isVisible(), 10000);

        double lon = 0, placeLat = 0;
        QVERIFY(GetLatLon(t->in(one, "lon")->text(), t->in(one, "lat")->text(), lon, placeLat));
        const double pixelsPerDegree = 256.0 * 4096.0 / 360.0;
        const double dx = (lon - clickLon) * pixelsPerDegree;
        const double dy = (std::log(std::tan((45.0 + placeLat / 2.0) * M_PI / 180.0))
                           - std::log(std::tan((45.0 + clickLat / 2.0) * M_PI / 180.0))) * 180.0 / M_PI * pixelsPerDegree;
        qInfo("click %.6f, %.6f; place %.6f, %.6f; %.2f px east, %.2f px north", clickLon, clickLat, lon, placeLat, dx, dy);
        QVERIFY(std::abs(lon - clickLon) * 3600.0 <= 0.5 + 1e-3);
        QVERIFY(std::abs(placeLat - clickLat) * 3600.0 <= 0.5 + 1e-3);
        if (lat == 0.0)
            QVERIFY(std::abs(dx) <= 0.5 && std::abs(dy) <= 0.5);
    }

    // The zoom buttons speak the program's language.
    void zoomTooltips()
    {
        auto *languages = t->w->findChild<QComboBox *>(QStringLiteral("cbLanguages"));
        QVERIFY(languages);
        const struct
        {
            const char *suffix, *in, *out;
        } cases[] = {{"_en", "Zoom in", "Zoom out"}, {"_de", "Vergrößern", "Verkleinern"}};
        for (const auto &c : cases) {
            const int index = t->w->Languages.LanList.indexOf(QLatin1String(c.suffix));
            QVERIFY(index >= 0);
            languages->setCurrentIndex(index);
            QSignalSpy ready(GeoForm, &TGeoForm::PageReady);
            GeoForm->show();
            QVERIFY(waitReady(ready, 0));
            QCOMPARE(Eval(QStringLiteral("document.querySelector('.ol-zoom-in').title")).toString(), QString::fromUtf8(c.in));
            QCOMPARE(Eval(QStringLiteral("document.querySelector('.ol-zoom-out').title")).toString(), QString::fromUtf8(c.out));
            // Every axis has a name of its own: the midheaven and imum-coeli cusps are told
            // from the lines with the body's latitude.
            auto *axes = Geo<QComboBox>("combo_GeoAxis");
            QStringList names;
            for (int i = 0; i < axes->count(); ++i)
                names << axes->itemText(i);
            QCOMPARE(names.size(), 16);
            QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 16);
            GeoForm->hide();
        }
        languages->setCurrentIndex(t->w->Languages.LanList.indexOf(QStringLiteral("_en")));
    }

    // The first opening of the map (each row on windows made anew): it opens centred on
    // the main window; the question of a click, the atlas and the download window opened
    // from it are answered and closed, and the map stays the only window that takes input:
    // a click on a tab of the main window behind it is refused.
    void staysModal_data()
    {
        QTest::addColumn<QString>("nested");
        QTest::newRow("question cancelled") << "question";
        QTest::newRow("atlas discarded") << "atlas";
        QTest::newRow("download window closed") << "download";
    }
    void staysModal()
    {
        QFETCH(QString, nested);
        freshWindows();
        TMainWindow *w = t->w;
        QTabWidget *tabs = w->findChild<QTabWidget *>(QStringLiteral("MainPanel"));
        t->showTab("WheelOne");
        const int before = tabs->currentIndex();
        const int other = before == 0 ? 1 : 0;
        // No installed atlas here: the atlas command shows the download window first
        // unless it is told not to.
        const auto download = w->ShowAtlasDownload;
        if (nested == QStringLiteral("atlas"))
            w->ShowAtlasDownload = nullptr;

        QSignalSpy ready(GeoForm, &TGeoForm::PageReady);
        bool ran = false, nestedShown = false;
        QPoint mapCentre, mainCentre;
        int tabAfter = -1;
        QWidget *modalAfter = nullptr, *nestedParent = nullptr;
        // Runs once the map window shows, inside its modal loop.
        QTimer whenShown;
        whenShown.setInterval(20);
        connect(&whenShown, &QTimer::timeout, GeoForm, [&] {
            if (!GeoForm->isVisible() || ran)
                return;
            ran = true;
            whenShown.stop();
            mapCentre = ScreenRect(GeoForm).center();
            mainCentre = ScreenRect(w).center();
            QVERIFY(waitReady(ready, 0));
            QDialog *dialog = nested == QStringLiteral("question") ? static_cast<QDialog *>(RelocDialog)
                              : nested == QStringLiteral("atlas")  ? static_cast<QDialog *>(AtlasDialog)
                                                                   : static_cast<QDialog *>(LoadAtlasForm);
            QTimer::singleShot(0, dialog, [&, dialog] {
                nestedShown = dialog->isVisible();
                nestedParent = dialog->parentWidget();
                dialog->reject(); // Cancel, Discard, the window's close box
            });
            if (nested == QStringLiteral("question"))
                GeoForm->MapClick(QStringLiteral("2.35220,48.85660"));
            else
                Geo<QPushButton>("geo_button_atlas")->click();

            // A real click through the window system, where Qt drops input to blocked windows.
            QTabBar *bar = tabs->tabBar();
            const QPoint at = bar->mapTo(w, bar->tabRect(other).center());
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::qWait(100);
            tabAfter = tabs->currentIndex();
            modalAfter = QApplication::activeModalWidget();
            GeoForm->reject();
        });
        whenShown.start();
        w->ShowGeoClick(nullptr);
        w->ShowAtlasDownload = download;
        QVERIFY(ran);
        // Within the room Qt leaves for a window frame it cannot know without a window manager.
        QVERIFY2((mapCentre - mainCentre).manhattanLength() < 80,
                 qPrintable(QStringLiteral("map centred at %1,%2, main window at %3,%4")
                                .arg(mapCentre.x()).arg(mapCentre.y()).arg(mainCentre.x()).arg(mainCentre.y())));
        QVERIFY(nestedShown);
        QCOMPARE(nestedParent, static_cast<QWidget *>(GeoForm));
        QCOMPARE(modalAfter, static_cast<QWidget *>(GeoForm));
        QCOMPARE(tabAfter, before);
        QVERIFY(!GeoForm->isVisible());
        // Closed, the map gives the main window back.
        QTabBar *bar = tabs->tabBar();
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, bar->mapTo(w, bar->tabRect(other).center()));
        QTRY_COMPARE(tabs->currentIndex(), other);
        t->showTab("WheelOne");
    }

    // A click set in the page opens the question; Cancel keeps the map, Yes takes the
    // point as the birth place and closes it.
    void clickOnThePage()
    {
        QSignalSpy ready(GeoForm, &TGeoForm::PageReady);
        if (GeoForm->isVisible())
            Geo<QPushButton>("button_goto")->click();
        else
            GeoForm->show();
        QVERIFY(waitReady(ready, 0));

        QString answer = QStringLiteral("button_cancel");
        int asked = 0;
        QTimer answering;
        answering.setInterval(20);
        connect(&answering, &QTimer::timeout, this, [&] {
            if (RelocDialog && RelocDialog->isVisible()) {
                ++asked;
                RelocDialog->findChild<QPushButton *>(answer)->click();
            }
        });
        answering.start();

        Eval(QStringLiteral("document.getElementById('coord').setAttribute('value', '2.35220,48.85660')"));
        QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 5000);
        QVERIFY(GeoForm->isVisible());
        QCOMPARE(t->in(one, "lon")->text(), QString::fromUtf8("13°24 E"));

        // The same value again is no new click; another one is.
        QTest::qWait(1200);
        QCOMPARE(asked, 1);
        answer = QStringLiteral("button_birth");
        Eval(QStringLiteral("document.getElementById('coord').setAttribute('value', '-58.38160,-34.60370')"));
        QTRY_COMPARE_WITH_TIMEOUT(asked, 2, 5000);
        QTRY_VERIFY(!GeoForm->isVisible());
        QCOMPARE(t->in(one, "lon")->text(), QString::fromUtf8("58°22'54 W"));
        QCOMPARE(t->in(one, "lat")->text(), QString::fromUtf8("34°36'13 S"));
        QVERIFY(qAbs(t->w->One.ChartData.cdLon + 58.3814) < 1e-3);
        // Hiding forgets the place and frees the page.
        QVERIFY(Geo<QLineEdit>("geo_lon")->text().isEmpty());
        QVERIFY(!GeoForm->Browser());
        QVERIFY(!GeoForm->GeoTimer()->isActive());
    }
};

QTEST_MAIN(TestGeoFormWeb)
#include "tst_geoform_web.moc"
