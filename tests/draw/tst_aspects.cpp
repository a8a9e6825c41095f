// The aspect lines of the wheel, recorded on the canvas: endpoints, colours and widths per
// family and exactness, the selection, second lists and the orbs read from the context.

#include "helpers_draw.h"

#include "Aspects.h"

#include <QtTest>

#include <cmath>

namespace {

struct tLine
{
    QPointF p1, p2;
    QRgb color;
    double width;
};

// The point of a screen angle on the rim of the aspect field, with the margin.
QPointF Rim(const tDrawContext &dc, double angle)
{
    return WheelPoint(dc, angle, dc.RadiusInner - dc.ScaleLong) + QPointF(MarginX, MarginY);
}

std::vector<tLine> Lines(const tRecordingCanvas &rec)
{
    std::vector<tLine> out;
    for (const tCanvasCall &c : rec.Calls)
        if (c.Kind == tCanvasCall::Line)
            out.push_back({c.P1, c.P2, c.Stroke, c.Thickness});
    return out;
}

bool Near(const QPointF &a, const QPointF &b)
{
    return std::fabs(a.x() - b.x()) < 1e-9 && std::fabs(a.y() - b.y()) < 1e-9;
}

class tScreen
{
public:
    tScreen(bool print = false)
    {
        SetUpScreen(dc, layers);
        if (print) {
            layers.CreatePrint();
            dc.PointAt(layers);
            dc.InitMeasures(true);
        }
        dc.SetCanvas(lyWheel, &rec);
    }
    tDrawContext dc;
    tLayerSet layers;
    tRecordingCanvas rec;
};

} // namespace

class TestAspects : public QObject
{
    Q_OBJECT
private slots:
    void familyColoursAndWidths_data();
    void familyColoursAndWidths();
    void printWidths();
    void endpointsAtWholeDegreesAfterTheOffset_data();
    void endpointsAtWholeDegreesAfterTheOffset();
    void orbsComeFromTheContext();
    void sameSquareTwice();
    void selectionDrawsOnlyItsLines();
    void secondListAgainstTheOwnList();
    void secondListWithoutOwnListDrawsNothing();
    void nothingCheckedDrawsNothing();
};

void TestAspects::familyColoursAndWidths_data()
{
    QTest::addColumn<double>("separation");
    QTest::addColumn<int>("item"); // 0..3 aspect items, 10..12 harmonic items
    QTest::addColumn<uint>("color");
    QTest::addColumn<double>("width");
    // Screen widths: BlackLine 5, BoldLine 3, ThickLine 2, MiddleLine 1.
    QTest::newRow("opposition exact") << 180.0 << 0 << uint(clRed) << 5.0;
    QTest::newRow("square 3 off") << 93.0 << 0 << uint(clRed) << 3.0;
    QTest::newRow("square 8 off") << 98.0 << 0 << uint(clRed) << 1.0;
    QTest::newRow("semi-square 0.5 off") << 45.5 << 1 << uint(clYellow) << 5.0;
    QTest::newRow("sesquiquadrate 2 off") << 137.0 << 1 << uint(clYellow) << 3.0;
    QTest::newRow("trine 6 off") << 126.0 << 2 << uint(clGreen) << 2.0;
    QTest::newRow("trine 4 off") << 116.0 << 2 << uint(clGreen) << 3.0;
    QTest::newRow("sextile 1 off") << 61.0 << 3 << uint(clBlue) << 5.0;
    QTest::newRow("quincunx exact") << 150.0 << 3 << uint(clBlue) << 5.0;
    QTest::newRow("quintile 1.5 off") << 73.5 << 10 << uint(clGrey) << 3.0;
    QTest::newRow("septile") << 51.0 << 11 << uint(clGrey) << 5.0;
    QTest::newRow("bi-novile") << 80.0 << 12 << uint(clGrey) << 5.0;
}

void TestAspects::familyColoursAndWidths()
{
    QFETCH(double, separation);
    QFETCH(int, item);
    QFETCH(uint, color);
    QFETCH(double, width);
    tScreen s;
    const auto list = MakeList({{0, 20}, {1, 20 + separation}});
    if (item >= 10)
        s.dc.Space.cgHarmonics[size_t(item - 10)] = true;
    else
        s.dc.Space.cgAspects[size_t(item)] = true;
    s.dc.PlanetList = const_cast<tPlanetList *>(&list);
    WriteAllAspects(s.dc, list, tBodySelection(), tPlanetSet(), 0, false, false);
    const auto lines = Lines(s.rec);
    QCOMPARE(int(lines.size()), 1);
    QCOMPARE(lines[0].color, QRgb(color));
    QCOMPARE(lines[0].width, width);
    QVERIFY(Near(lines[0].p1, Rim(s.dc, 20)));
    QVERIFY(Near(lines[0].p2, Rim(s.dc, RoundHalfEven(20 + separation))));
}

void TestAspects::printWidths()
{
    tScreen s(true);
    const auto list = MakeList({{0, 0.5}, {1, 180.5}, {2, 92.5}, {4, 126.5}});
    s.dc.Space.cgAspects = {true, true, true, true};
    WriteAllAspects(s.dc, list, tBodySelection(), tPlanetSet(), 0, false, false);
    std::vector<double> widths;
    for (const tLine &l : Lines(s.rec))
        widths.push_back(l.width);
    // Sun-Mars trine 6 off (ThickLine 6), Sun-Moon opposition exact (BlackLine 15),
    // Sun-Mercury square 2 off (BoldLine 9), Moon-Mercury square 2 off (9).
    QCOMPARE(widths, (std::vector<double>{6, 15, 9, 9}));
    // Endpoints scale with the print radius: RO 875, RI - ScaleLong 720.
    const tLine first = Lines(s.rec).front();
    QVERIFY(Near(first.p1, QPointF(875 - 720 + MarginX, 875 + MarginY)));
}

void TestAspects::endpointsAtWholeDegreesAfterTheOffset_data()
{
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("angle1");
    QTest::addColumn<int>("angle2");
    QTest::newRow("no offset") << 10.0 << 190.0 << 0.0 << 10 << 190;
    QTest::newRow("halves round to even") << 10.5 << 191.5 << 0.0 << 10 << 192;
    QTest::newRow("ascendant ahead: negative angles") << 10.0 << 190.0 << 100.4 << -90 << 90;
    QTest::newRow("across 0") << 359.7 << 179.2 << 0.0 << 360 << 179;
}

void TestAspects::endpointsAtWholeDegreesAfterTheOffset()
{
    QFETCH(double, lon1);
    QFETCH(double, lon2);
    QFETCH(double, offset);
    QFETCH(int, angle1);
    QFETCH(int, angle2);
    tScreen s;
    const auto list = MakeList({{0, lon1}, {1, lon2}});
    s.dc.Space.cgAspects[0] = true;
    WriteAllAspects(s.dc, list, tBodySelection(), tPlanetSet(), offset, false, false);
    const auto lines = Lines(s.rec);
    QCOMPARE(int(lines.size()), 1);
    QVERIFY(Near(lines[0].p1, Rim(s.dc, angle1)));
    QVERIFY(Near(lines[0].p2, Rim(s.dc, angle2)));
    // Screen angle -90 is straight up: (RO, RO - r) with the margin.
    if (angle1 == -90)
        QVERIFY(Near(lines[0].p1, QPointF(250 + MarginX, 250 - 206 + MarginY)));
}

void TestAspects::orbsComeFromTheContext()
{
    // Sextile 5 off: not drawn with the default orb 4, drawn (ThickLine) with 6.
    const auto list = MakeList({{0, 100}, {1, 165}});
    for (int orb : {4, 5, 6}) {
        tScreen s;
        s.dc.Space.cgAspects[3] = true;
        s.dc.seQ = orb;
        WriteAllAspects(s.dc, list, tBodySelection(), tPlanetSet(), 0, false, false);
        const auto lines = Lines(s.rec);
        QCOMPARE(int(lines.size()), orb >= 5 ? 1 : 0);
        if (!lines.empty())
            QCOMPARE(lines[0].width, 2.0);
    }
    // The other orbs do not widen the sextile.
    tScreen s;
    s.dc.Space.cgAspects = {true, true, true, true};
    s.dc.se4 = s.dc.se3 = s.dc.se8 = s.dc.seH = 20;
    WriteAllAspects(s.dc, list, tBodySelection(), tPlanetSet(), 0, false, false);
    for (const tLine &l : Lines(s.rec))
        QVERIFY(l.color != clBlue);
}

void TestAspects::sameSquareTwice()
{
    // Sun 10, Moon 280: the 270 family and the 90 family both draw the same red line.
    tScreen s;
    const auto list = MakeList({{0, 10}, {1, 280}});
    s.dc.Space.cgAspects[0] = true;
    WriteAllAspects(s.dc, list, tBodySelection(), tPlanetSet(), 0, false, false);
    const auto lines = Lines(s.rec);
    QCOMPARE(int(lines.size()), 2);
    QVERIFY(Near(lines[0].p1, lines[1].p1) && Near(lines[0].p2, lines[1].p2));
    QCOMPARE(lines[0].color, clRed);
    QCOMPARE(lines[1].color, clRed);
}

void TestAspects::selectionDrawsOnlyItsLines()
{
    // Sun 10, Moon 100, Mercury 70: Sun-Moon square, Sun-Mercury sextile.
    const auto list = MakeList({{0, 10}, {1, 100}, {2, 70}});
    {
        tScreen s; // nothing checked, Mercury selected: its sextile only
        WriteAllAspects(s.dc, list, tBodySelection::Label({0, 3}), tPlanetSet(), 0, false, false);
        const auto lines = Lines(s.rec);
        QCOMPARE(int(lines.size()), 1);
        QCOMPARE(lines[0].color, clBlue);
        QVERIFY(Near(lines[0].p2, Rim(s.dc, 70)));
    }
    {
        tScreen s; // multiple selection of Sun and Moon
        tPlanetSet set;
        set.set(1);
        set.set(2);
        // Like a single selection, the set switches the classic families on.
        WriteAllAspects(s.dc, list, tBodySelection::Set(), set, 0, false, false);
        const auto lines = Lines(s.rec);
        QCOMPARE(int(lines.size()), 1);
        QCOMPARE(lines[0].color, clRed);
        QVERIFY(Near(lines[0].p1, Rim(s.dc, 10)) && Near(lines[0].p2, Rim(s.dc, 100)));
        // An empty set: nothing.
        s.rec.Calls.clear();
        WriteAllAspects(s.dc, list, tBodySelection::Set(), tPlanetSet(), 0, false, false);
        QVERIFY(Lines(s.rec).empty());
    }
}

void TestAspects::secondListAgainstTheOwnList()
{
    // Own: Sun 10, ascendant 100. Partner: Moon 190, midheaven 280 (its MCPos).
    const auto own = MakeList({{0, 10}, {101, 100}});
    auto partner = MakeList({{1, 190}, {110, 0}});
    partner[1]->MCPos = 280;
    tScreen s;
    s.dc.PlanetList = const_cast<tPlanetList *>(&own);
    s.dc.Space.cgAspects[0] = true;
    WriteAllAspects(s.dc, partner, tBodySelection(), tPlanetSet(), 0, false, true, false);
    QCOMPARE(int(Lines(s.rec).size()), 5);
    // The partner has no birth time: its midheaven draws nothing, the own ascendant does.
    s.rec.Calls.clear();
    WriteAllAspects(s.dc, partner, tBodySelection(), tPlanetSet(), 0, false, true, true);
    const auto lines = Lines(s.rec);
    QCOMPARE(int(lines.size()), 2);
    QVERIFY(Near(lines[0].p1, Rim(s.dc, 190)) && Near(lines[0].p2, Rim(s.dc, 10)));
    QVERIFY(Near(lines[1].p1, Rim(s.dc, 190)) && Near(lines[1].p2, Rim(s.dc, 100)));
    // The own chart has no birth time: the partner's midheaven squares the Sun (twice).
    s.rec.Calls.clear();
    WriteAllAspects(s.dc, partner, tBodySelection(), tPlanetSet(), 0, true, true, false);
    const auto own2 = Lines(s.rec);
    QCOMPARE(int(own2.size()), 3);
    QVERIFY(Near(own2[1].p1, Rim(s.dc, 280)) && Near(own2[1].p2, Rim(s.dc, 10)));
}

void TestAspects::secondListWithoutOwnListDrawsNothing()
{
    tScreen s;
    const auto partner = MakeList({{1, 190}, {0, 10}});
    s.dc.Space.cgAspects[0] = true;
    s.dc.PlanetList = nullptr;
    WriteAllAspects(s.dc, partner, tBodySelection(), tPlanetSet(), 0, false, true);
    QVERIFY(s.rec.Calls.empty());
    // Without a second list the given list is the own list.
    WriteAllAspects(s.dc, partner, tBodySelection(), tPlanetSet(), 0, false, false);
    QCOMPARE(int(Lines(s.rec).size()), 1);
}

void TestAspects::nothingCheckedDrawsNothing()
{
    tScreen s;
    const auto list = MakeChartList(3, 100, 10);
    WriteAllAspects(s.dc, list, tBodySelection(), tPlanetSet(), 100, false, false);
    QVERIFY(s.rec.Calls.empty());
    // The real bitmap stays white when the recording canvas passes nothing on.
    QCOMPARE(s.layers.bmWheel.pixel(260, 253), 0xFFFFFFFFu);
}

QTEST_MAIN(TestAspects)
#include "tst_aspects.moc"
