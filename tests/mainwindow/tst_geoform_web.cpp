// The map page in Qt WebEngine (needs a display: run under Xvfb). The real page loads from
// the shipped files without any request to the network, draws and clears a line, and a
// click set in the page reaches the relocation question through the 500 ms poll.
// Writes the map with a line to test-output/map_line.png in the build folder.

#include "AcgLines.h"
#include "AtlasDialog.h"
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
    // finest outline alone, and the map zooms no further. Country borders lie where the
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
        QVERIFY2(recorder.Local.join(u' ').contains(QStringLiteral("/map/world-10m.js")), qPrintable(recorder.Local.join(u'\n')));
        QVERIFY(!recorder.Local.join(u' ').contains(QStringLiteral("/map/world-110m.js")));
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
        QCOMPARE(t->in(one, "lon")->text(), QString::fromUtf8("58°22'53 W"));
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
