// The rows of the dignity table as written into the dignity layer's text list: glyphs,
// positions, colours (own red, reception blue, others dark grey), the pair cell of modern
// rulership, the final-dispositor cell and its sizes.

#include "helpers_draw.h"

#include "DignityTable.h"

#include <QtTest>

#include <map>

namespace {

// Sun .. Pluto, Ceres, true node and axes; every body at 15 Aries unless moved.
tPlanetList Chart(const std::map<int, double> &moved)
{
    tPlanetList list;
    for (int code : {0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 11, 101, 110}) {
        const auto it = moved.find(code);
        AddBody(list, code, it == moved.end() ? 15 : it->second);
    }
    return list;
}

// The layouts of a row whose centre (x, before the margin) is x: centred with 10 per
// character.
const tTextLayout *CellAt(const tTextLayoutList &list, double x, double y, int from = 0)
{
    for (int i = from; i < int(list.size()); ++i) {
        const tTextLayout &t = list[size_t(i)];
        if (std::abs(t.TopLeft.x() + t.Width / 2 - (x + MarginX)) < 1e-9 &&
            std::abs(t.TopLeft.y() - (y + MarginY)) < 1e-9)
            return &t;
    }
    return nullptr;
}

class tTable
{
public:
    tTable() { SetUpScreen(dc, layers); }
    tDrawContext dc;
    tLayerSet layers;
    const tTextLayoutList &texts() const { return layers.rDignity; }
};

} // namespace

class TestDignityTable : public QObject
{
    Q_OBJECT
private slots:
    void rowGeometry_data();
    void rowGeometry();
    void sunInLeo();
    void mutualReceptionIsBlue();
    void modernPairCellAndEmptyColumns();
    void emptyCellsWriteNothing();
    void finalDispositorSizes_data();
    void finalDispositorSizes();
    void southNodeRow();
    void nothingIsPaintedIntoTheBitmap();
};

void TestDignityTable::rowGeometry_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("y");
    QTest::newRow("Sun") << 0 << 90.0;
    QTest::newRow("Mars") << 4 << 190.0;
    QTest::newRow("Ceres: never") << 5 << -1.0;
    QTest::newRow("Jupiter right under Mars") << 6 << 215.0;
    QTest::newRow("ascendant") << 13 << 390.0;
    QTest::newRow("midheaven") << 14 << 415.0;
    QTest::newRow("no slot 15") << 15 << -1.0;
    QTest::newRow("no slot -1") << -1 << -1.0;
}

void TestDignityTable::rowGeometry()
{
    QFETCH(int, row);
    QFETCH(double, y);
    QCOMPARE(DignityRowY(row), y);
    tTable t;
    const auto list = Chart({});
    WriteDignity(t.dc, row, 5, 200, list, false, rsClassic);
    if (y < 0) {
        QVERIFY(t.texts().empty());
        return;
    }
    // Body glyph at (10, y), sign glyph at (50, y + 1), both left-aligned, black.
    QCOMPARE(t.texts()[0].Text, GetPlanetGlyph(5));
    QCOMPARE(t.texts()[0].TopLeft, QPointF(10 + MarginX, y + MarginY));
    QCOMPARE(t.texts()[0].Size, 19.0);
    QCOMPARE(t.texts()[0].Family, SymbolFontFamily);
    QCOMPARE(t.texts()[0].Color, clBlack);
    QCOMPARE(t.texts()[1].Text, QStringLiteral("j")); // Libra
    QCOMPARE(t.texts()[1].TopLeft, QPointF(50 + MarginX, y + 1 + MarginY));
    QCOMPARE(t.texts()[1].Size, 17.0);
}

void TestDignityTable::sunInLeo()
{
    tTable t;
    const auto list = Chart({{0, 130}});
    WriteDignity(t.dc, 0, 0, 130, list, false, rsClassic);
    const tTextLayout *ruler = CellAt(t.texts(), 110, 90);
    QVERIFY(ruler);
    QCOMPARE(ruler->Text, GetPlanetGlyph(0));
    QCOMPARE(ruler->Color, clRed);
    QCOMPARE(ruler->Size, 19.0);
    // Final dispositor: the Sun alone, dark grey.
    const tTextLayout *end = CellAt(t.texts(), 470, 90);
    QVERIFY(end);
    QCOMPARE(end->Text, GetPlanetGlyph(0));
    QCOMPARE(end->Color, clDarkGrey);
    // Leo 10: term of Venus (6-11), face of Jupiter (10-20); the night triplicity would be
    // Jupiter, the day one is the Sun.
    QCOMPARE(CellAt(t.texts(), 260, 90)->Text, GetPlanetGlyph(3));
    QCOMPARE(CellAt(t.texts(), 310, 90)->Text, GetPlanetGlyph(5));
    QCOMPARE(CellAt(t.texts(), 210, 90)->Text, GetPlanetGlyph(0));
    QCOMPARE(CellAt(t.texts(), 210, 90)->Color, clRed);
    // Detriment: Saturn (at 15 Aries, no reception), dark grey.
    QCOMPARE(CellAt(t.texts(), 410, 90)->Text, GetPlanetGlyph(6));
    QCOMPARE(CellAt(t.texts(), 410, 90)->Color, clDarkGrey);
}

void TestDignityTable::mutualReceptionIsBlue()
{
    tTable t;
    const auto list = Chart({{4, 185}, {3, 20}});
    WriteDignity(t.dc, 4, 4, 185, list, false, rsClassic); // Mars in Libra
    WriteDignity(t.dc, 3, 3, 20, list, false, rsClassic);  // Venus in Aries
    const tTextLayout *marsRuler = CellAt(t.texts(), 110, 190);
    const tTextLayout *venusRuler = CellAt(t.texts(), 110, 165);
    QCOMPARE(marsRuler->Text, GetPlanetGlyph(3));
    QCOMPARE(marsRuler->Color, clBlue);
    QCOMPARE(venusRuler->Text, GetPlanetGlyph(4));
    QCOMPARE(venusRuler->Color, clBlue);
    // The final dispositor of each is the ring, starting with its own sign's ruler.
    QCOMPARE(CellAt(t.texts(), 470, 190)->Text, GetPlanetGlyph(3) + GetPlanetGlyph(4));
    QCOMPARE(CellAt(t.texts(), 470, 165)->Text, GetPlanetGlyph(4) + GetPlanetGlyph(3));
    QCOMPARE(CellAt(t.texts(), 470, 165)->Color, clDarkGrey);
    // Each is in detriment there: its own colour.
    QCOMPARE(CellAt(t.texts(), 410, 190)->Color, clRed);
}

void TestDignityTable::modernPairCellAndEmptyColumns()
{
    tTable t;
    const auto list = Chart({{1, 100}});
    WriteDignity(t.dc, 1, 1, 100, list, false, rsModern); // the Moon in Cancer
    // Exaltation: Neptune written first at 175, then Jupiter at 160.
    const tTextLayout *neptune = CellAt(t.texts(), 175, 115);
    const tTextLayout *jupiter = CellAt(t.texts(), 160, 115);
    QVERIFY(neptune && jupiter);
    QCOMPARE(neptune->Text, GetPlanetGlyph(8));
    QCOMPARE(jupiter->Text, GetPlanetGlyph(5));
    QVERIFY(neptune < jupiter);
    // Ruler: the Moon herself.
    QCOMPARE(CellAt(t.texts(), 110, 115)->Color, clRed);
    // Triplicity, term and face stay empty in modern mode.
    for (double x : {210.0, 260.0, 310.0})
        QVERIFY(!CellAt(t.texts(), x, 115));
    // Body, sign, ruler, two exaltation glyphs, fall, detriment, final dispositor.
    QCOMPARE(int(t.texts().size()), 8);

    // Capricorn: the same pair in the fall column.
    tTable cap;
    WriteDignity(cap.dc, 0, 0, 280, list, false, rsModern);
    QCOMPARE(CellAt(cap.texts(), 360, 90)->Text, GetPlanetGlyph(5));
    QCOMPARE(CellAt(cap.texts(), 375, 90)->Text, GetPlanetGlyph(8));
}

void TestDignityTable::emptyCellsWriteNothing()
{
    // A body in Aquarius (classic): no exaltation, no fall.
    tTable t;
    const auto list = Chart({});
    WriteDignity(t.dc, 2, 2, 305, list, true, rsClassic);
    QVERIFY(!CellAt(t.texts(), 160, 140));
    QVERIFY(!CellAt(t.texts(), 360, 140));
    // Night triplicity of air: Mercury, the row's own body.
    QCOMPARE(CellAt(t.texts(), 210, 140)->Text, GetPlanetGlyph(2));
    QCOMPARE(CellAt(t.texts(), 210, 140)->Color, clRed);
}

void TestDignityTable::finalDispositorSizes_data()
{
    QTest::addColumn<QList<int>>("moved"); // code, longitude pairs
    QTest::addColumn<int>("glyphs");
    QTest::addColumn<double>("size");
    // Leo -> Sun in Gemini -> Mercury in Taurus -> Venus in ... ring lengths 2, 3, 4, 5.
    QTest::newRow("two") << QList<int>{0, 65, 2, 125} << 2 << 19.0;
    QTest::newRow("three") << QList<int>{0, 65, 2, 35, 3, 125} << 3 << 19.0;
    QTest::newRow("four") << QList<int>{0, 65, 2, 35, 3, 245, 5, 125} << 4 << 17.0;
    QTest::newRow("five") << QList<int>{0, 65, 2, 35, 3, 245, 5, 275, 6, 125} << 5 << 16.0;
}

void TestDignityTable::finalDispositorSizes()
{
    QFETCH(QList<int>, moved);
    QFETCH(int, glyphs);
    QFETCH(double, size);
    std::map<int, double> positions;
    for (int i = 0; i + 1 < moved.size(); i += 2)
        positions[moved[i]] = moved[i + 1];
    const auto list = Chart(positions);
    tTable t;
    WriteDignity(t.dc, 1, 1, 125, list, false, rsClassic); // a row in Leo
    const tTextLayout &end = t.texts().back();
    QCOMPARE(int(end.Text.size()), glyphs);
    QCOMPARE(end.Size, size);
    QCOMPARE(end.TopLeft.x() + end.Width / 2, 470 + MarginX);
    QCOMPARE(end.Color, clDarkGrey);
    QCOMPARE(end.Text.left(1), GetPlanetGlyph(0));
}

void TestDignityTable::southNodeRow()
{
    tTable t;
    const auto list = Chart({{11, 61}});
    const double sn = *FindRulerPosInList(list, 160);
    WriteDignity(t.dc, 12, 160, sn, list, false, rsClassic); // display row 11
    QCOMPARE(t.texts()[0].Text, GetPlanetGlyph(160));
    QCOMPARE(t.texts()[0].TopLeft.y(), 365 + MarginY);
    // In Sagittarius the south node is exalted: its own colour.
    const tTextLayout *exalt = CellAt(t.texts(), 160, 365);
    QCOMPARE(exalt->Text, GetPlanetGlyph(160));
    QCOMPARE(exalt->Color, clRed);
}

void TestDignityTable::nothingIsPaintedIntoTheBitmap()
{
    tTable t;
    tRecordingCanvas rec;
    t.dc.SetCanvas(lyDignity, &rec);
    const auto list = Chart({});
    for (int row = 0; row <= 14; ++row)
        WriteDignity(t.dc, row, 0, 24.0 * row, list, row % 2, row % 2);
    QVERIFY(rec.Calls.empty());
    QVERIFY(!t.texts().empty());
    // A list without any bodies: glyphs and table cells, no receptions, no dispositor.
    tTable empty;
    tPlanetList none;
    WriteDignity(empty.dc, 0, 0, 130, none, false, rsClassic);
    QVERIFY(!CellAt(empty.texts(), 470, 90));
    QCOMPARE(CellAt(empty.texts(), 110, 90)->Color, clRed);
}

QTEST_MAIN(TestDignityTable)
#include "tst_dignity_table.moc"
