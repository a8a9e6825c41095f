// The Moon's phase in the corner of the wheel: the phase group of the Moon's class, its
// caption, and the disc drawn as a path, probed on the real wheel bitmap.

#include "helpers_draw.h"

#include "MoonPhase.h"

#include "LangData.h"

#include <QPainter>
#include <QtTest>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kGrey = 0xFF808080;

tPlanetList MoonList(int moonPhase)
{
    tPlanetList list = MakeList({{0, 10}, {1, 100}});
    list[1]->MoonPhase = moonPhase;
    return list;
}

struct tProbe
{
    QRgb left, centre, right;
};

// Pixels on the equator of the screen disc (464..500 x 436..472): 14 left of the centre,
// the centre, 14 right of it.
tProbe Probe(const QImage &image, const QRectF &rect)
{
    const int cx = int(rect.center().x()), cy = int(rect.center().y());
    const int d = int(rect.width() * 0.4);
    return {image.pixel(cx - d, cy), image.pixel(cx, cy), image.pixel(cx + d, cy)};
}

} // namespace

class TestMoonPhase : public QObject
{
    Q_OBJECT
    tLangData FLang;
private slots:
    void initTestCase();
    void phaseGroups_data();
    void phaseGroups();
    void discPixels_data();
    void discPixels();
    void captionRightAligned();
    void printPlacement();
    void noMoonOrNoPhaseDrawsNothing();
    void shadowPathAreas_data();
    void shadowPathAreas();
};

void TestMoonPhase::initTestCase()
{
    QVERIFY(FLang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng")));
    SetAppLanguage(&FLang);
}

void TestMoonPhase::phaseGroups_data()
{
    QTest::addColumn<int>("moonPhase");
    QTest::addColumn<int>("group");
    QTest::newRow("class 0") << 0 << 0;
    QTest::newRow("class 2") << 2 << 0;
    QTest::newRow("class 3") << 3 << 1;
    QTest::newRow("class 23") << 23 << 7;
    QTest::newRow("total solar eclipse") << 24 << 8;
    QTest::newRow("partial solar eclipse") << 26 << 8;
    QTest::newRow("total lunar eclipse") << 27 << 9;
    QTest::newRow("penumbral lunar eclipse") << 29 << 9;
    QTest::newRow("no phase") << -1 << -1;
    QTest::newRow("beyond the codes") << 30 << -1;
}

void TestMoonPhase::phaseGroups()
{
    QFETCH(int, moonPhase);
    QFETCH(int, group);
    QCOMPARE(MoonPhaseGroup(moonPhase), group);
}

void TestMoonPhase::discPixels_data()
{
    QTest::addColumn<int>("moonPhase");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<uint>("left");
    QTest::addColumn<uint>("centre");
    QTest::addColumn<uint>("right");
    // The dark part is filled, the lit part stays white; a waxing Moon is lit on the right.
    QTest::newRow("new") << 22 << "New Moon" << uint(kGrey) << uint(kGrey) << uint(kGrey);
    QTest::newRow("first quarter") << 16 << "First Quarter" << uint(kGrey) << uint(kGrey) << uint(kWhite);
    QTest::newRow("full") << 10 << "Full Moon" << uint(kWhite) << uint(kWhite) << uint(kWhite);
    QTest::newRow("last quarter") << 4 << "Last Quarter" << uint(kWhite) << uint(kGrey) << uint(kGrey);
    QTest::newRow("crescent") << 19 << "Crescent Moon" << uint(kGrey) << uint(kGrey) << uint(kWhite);
    QTest::newRow("gibbous") << 13 << "Gibbous Moon" << uint(kGrey) << uint(kWhite) << uint(kWhite);
    QTest::newRow("disseminating") << 7 << "Disseminating Moon" << uint(kWhite) << uint(kWhite) << uint(kGrey);
    QTest::newRow("balsamic") << 1 << "Balsamic Moon" << uint(kWhite) << uint(kGrey) << uint(kGrey);
    QTest::newRow("solar eclipse") << 25 << "Solar Eclipse" << uint(kGrey) << uint(kGrey) << uint(kGrey);
    QTest::newRow("lunar eclipse") << 28 << "Lunar Eclipse" << uint(kWhite) << uint(kWhite) << uint(kWhite);
}

void TestMoonPhase::discPixels()
{
    QFETCH(int, moonPhase);
    QFETCH(QString, caption);
    QFETCH(uint, left);
    QFETCH(uint, centre);
    QFETCH(uint, right);
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    tPlanetList list = MoonList(moonPhase);
    dc.PlanetList = &list;
    WriteMoonPhase(dc, false);

    const QRectF rect = MoonPhaseRect(dc, false);
    QCOMPARE(rect, QRectF(464, 436, 36, 36));
    const tProbe p = Probe(layers.bmWheel, rect);
    QCOMPARE(p.left, QRgb(left));
    // The centre lies on the terminator of a half disc: leave it out there.
    if (caption != QLatin1String("First Quarter") && caption != QLatin1String("Last Quarter"))
        QCOMPARE(p.centre, QRgb(centre));
    QCOMPARE(p.right, QRgb(right));
    // The limb is outlined in the ink colour; outside the disc the bitmap stays white.
    QVERIFY(qGray(layers.bmWheel.pixel(482, 436)) < 220);
    QCOMPARE(layers.bmWheel.pixel(462, 454), kWhite);
    QCOMPARE(layers.bmWheel.pixel(502, 454), kWhite);
    // The caption is the only text.
    QCOMPARE(int(layers.rWheel.size()), 1);
    QCOMPARE(layers.rWheel[0].Text, caption);
}

void TestMoonPhase::captionRightAligned()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    tPlanetList list = MoonList(10);
    dc.PlanetList = &list;
    WriteMoonPhase(dc, false);
    const tTextLayout &t = layers.rWheel[0];
    QCOMPARE(t.TopLeft, QPointF(500 - 10 * t.Text.size(), 476));
    QCOMPARE(t.Size, 12.0);
    QCOMPARE(t.Color, clBlack);
}

void TestMoonPhase::printPlacement()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpPrint(dc, layers);
    tPlanetList list = MoonList(16); // first quarter
    dc.PlanetList = &list;
    WriteMoonPhase(dc, true);
    const QRectF rect = MoonPhaseRect(dc, true);
    QCOMPARE(rect, QRectF(20, 1602, 102, 102));
    QCOMPARE(layers.rWheel[0].TopLeft, QPointF(20, 1718));
    QCOMPARE(layers.rWheel[0].Size, 34.0);
    // Black ink in print: dark left half, white right half.
    QCOMPARE(layers.bmWheel.pixel(71 - 25, 1653), 0xFF000000u);
    QCOMPARE(layers.bmWheel.pixel(71 + 25, 1653), 0xFFFFFFFFu);
}

void TestMoonPhase::noMoonOrNoPhaseDrawsNothing()
{
    tDrawContext dc;
    tLayerSet layers;
    SetUpScreen(dc, layers);
    tRecordingCanvas rec;
    dc.SetCanvas(lyWheel, &rec);
    WriteMoonPhase(dc, false); // no list
    tPlanetList noPhase = MoonList(-1);
    dc.PlanetList = &noPhase;
    WriteMoonPhase(dc, false);
    tPlanetList noMoon = MakeList({{0, 10}, {2, 20}});
    dc.PlanetList = &noMoon;
    WriteMoonPhase(dc, false);
    tPlanetList holes;
    holes.push_back(nullptr);
    dc.PlanetList = &holes;
    WriteMoonPhase(dc, false);
    QVERIFY(rec.Calls.empty());
    QVERIFY(layers.rWheel.empty());
    // The Moon is found by its code, wherever it stands in the list.
    tPlanetList moved = MoonList(10);
    std::swap(moved[0], moved[1]);
    dc.PlanetList = &moved;
    WriteMoonPhase(dc, false);
    QCOMPARE(int(layers.rWheel.size()), 1);
}

void TestMoonPhase::shadowPathAreas_data()
{
    QTest::addColumn<double>("lit");
    QTest::addColumn<bool>("waxing");
    QTest::addColumn<double>("darkShare"); // of the disc's area
    QTest::newRow("new") << 0.0 << true << 1.0;
    QTest::newRow("quarter, waxing") << 0.5 << true << 0.5;
    QTest::newRow("quarter, waning") << 0.5 << false << 0.5;
    QTest::newRow("crescent") << 0.25 << true << 0.75;
    QTest::newRow("gibbous") << 0.75 << false << 0.25;
    QTest::newRow("full") << 1.0 << true << 0.0;
}

void TestMoonPhase::shadowPathAreas()
{
    QFETCH(double, lit);
    QFETCH(bool, waxing);
    QFETCH(double, darkShare);
    // The dark area of a disc of radius r whose terminator is a half ellipse of half-width
    // r |1 - 2 lit| is (1 - lit) of the disc: count pixels of the filled path.
    const QRectF rect(0, 0, 200, 200);
    const QPainterPath path = MoonShadowPath(rect, tMoonDisc{lit, waxing});
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.fillPath(path, Qt::black);
    }
    int dark = 0, inside = 0, darkRight = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const double dx = x + 0.5 - 100, dy = y + 0.5 - 100;
            if (dx * dx + dy * dy > 99 * 99)
                continue;
            ++inside;
            if (qGray(image.pixel(x, y)) < 128) {
                ++dark;
                darkRight += dx > 0;
            }
        }
    QVERIFY2(std::abs(double(dark) / inside - darkShare) < 0.02,
             qPrintable(QString::number(double(dark) / inside)));
    // The shadow lies on the side away from the lit limb.
    if (darkShare > 0 && darkShare < 1)
        QCOMPARE(darkRight * 2 > dark, !waxing);
}

QTEST_MAIN(TestMoonPhase)
#include "tst_moonphase.moc"
