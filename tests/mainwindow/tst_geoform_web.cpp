// The map page in Qt WebEngine (needs a display: run under Xvfb). The real page loads from
// the shipped files without any request to the network, draws and clears a line, and a
// click set in the page reaches the relocation question through the 500 ms poll.
// Writes the map with a line to test-output/map_line.png in the build folder.

#include "AcgLines.h"
#include "GeoForm.h"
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
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QtTest>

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

// Pixels of the line's colour (#c0392b) in the picture.
int LinePixels(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c(rgb.pixel(x, y));
            if (qAbs(c.red() - 0xc0) < 40 && qAbs(c.green() - 0x39) < 40 && qAbs(c.blue() - 0x2b) < 40)
                ++n;
        }
    return n;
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

private slots:
    void initTestCase()
    {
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
    void cleanupTestCase()
    {
        if (GeoForm) {
            GeoForm->hide();
            GeoForm->Profile()->setUrlRequestInterceptor(nullptr);
        }
        t.reset();
    }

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
        QVERIFY(GeoForm->CurrSrc().contains(QStringLiteral("kestromMap([13.400, 52.517], 12)")));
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
        QVERIFY(GeoForm->CurrSrc().contains(QStringLiteral("kestromMap([2.350, 48.850], 12)")));
        GeoForm->hide();
        t->sf<QAbstractButton>(one, "button_relocoff")->setChecked(true);

        // A place written before showing (a solar eclipse's) is shown at zoom 2; "Go!" then
        // goes back to zoom 12.
        GeoForm->SetPlaceTexts(QString::fromUtf8("104°08 W"), QString::fromUtf8("25°17 N"));
        GeoForm->show();
        QVERIFY(waitReady(ready, 2));
        QVERIFY(GeoForm->CurrSrc().contains(QStringLiteral("kestromMap([-104.130, 25.283], 2)")));
        Geo<QPushButton>("button_goto")->click();
        QVERIFY(waitReady(ready, 3));
        QVERIFY(GeoForm->CurrSrc().contains(QStringLiteral("kestromMap([-104.130, 25.283], 12)")));
        GeoForm->hide();
        GeoForm->show();
        QVERIFY(waitReady(ready, 4));
        QVERIFY(GeoForm->CurrSrc().contains(QStringLiteral("kestromMap([13.400, 52.517], 12)")));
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

    // A click set in the page opens the question; Cancel keeps the map, Yes takes the
    // point as the birth place and closes it.
    void clickOnThePage()
    {
        QSignalSpy ready(GeoForm, &TGeoForm::PageReady);
        Geo<QPushButton>("button_goto")->click();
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
