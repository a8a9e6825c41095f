// The chart page: the header's date, time and place lines, the header and legend layouts,
// the footer, the fit of the page frame on device pages and the placement of the pieces on
// a painted page and on the clipboard image.

#include "PrintPage.h"

#include "helpers_draw.h"

#include "BodyCodes.h"
#include "LangData.h"

#include <QPainter>
#include <QScopeGuard>
#include <QtTest>

namespace {

// The pointer leads into the list's own storage, so it holds only while the list is alive and
// unchanged. A missing text gives nullptr, which is why most callers check the result with QVERIFY
// before reading it: a failed QVERIFY leaves the test function.
const tTextLayout *Find(const tTextLayoutList &list, const QString &text)
{
    const int i = FindText(list, text);
    return i < 0 ? nullptr : &list[size_t(i)];
}

// Whether a pixel is darker than light grey.
bool Dark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// A page whose pieces each carry one black square at their top-left used corner.
tChartPage MarkedPage()
{
    tChartPage page;
    page.Create();
    for (const tPagePiece &piece : PagePieces(page)) {
        // PagePieces hands out const images, so the cast is needed to paint on them. The painter
        // lives for one pass of the loop and is finished with its image before the next one
        // starts.
        QPainter p(const_cast<QImage *>(piece.Image));
        // The mark is placed at the corner of the used part (Source), not of the image. If a piece
        // were painted with its unused margin, the mark would show up shifted on the page.
        p.fillRect(QRectF(piece.Source.topLeft(), QSizeF(20, 20)), Qt::black);
    }
    return page;
}

} // namespace

// FLang is a member because its address is given to SetAppLanguage and it has to last through all
// the test functions. headerTextsFitTheirPiece switches to another language for a while and must
// put this one back.
class TestPrintPage : public QObject
{
    Q_OBJECT
    tLangData FLang;
    // Expected texts are looked up by the same keys in the language in use, so these checks follow
    // the wording of the language file.
    QString T(const char *key) { return GetTrans(QString::fromLatin1(key)); }
private slots:
    void initTestCase();
    void dateLine_data();
    void dateLine();
    void timeLine_data();
    void timeLine();
    void placeLine();
    void headerOfChartOne();
    void headerOfComposite();
    void headerWithEventPartner();
    void headerTextsFitTheirPiece_data();
    void headerTextsFitTheirPiece();
    void legend_data();
    void legend();
    void twoGroupLegendAndSettings();
    void footer();
    void fit_data();
    void fit();
    void paintedPiecesAtTheirPlaces_data();
    void paintedPiecesAtTheirPlaces();
    void clipboardImage();
};

void TestPrintPage::initTestCase()
{
    // Qt Test runs initTestCase first and skips all the test functions if it fails, so none of
    // them runs without the language file.
    QVERIFY(FLang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/res.lng")));
    SetAppLanguage(&FLang);
}

void TestPrintPage::dateLine_data()
{
    QTest::addColumn<QString>("date");
    // The marker is the era text as it stands inside the stored date; eraLong is what gets printed
    // in its place.
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("eraLong");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "15.03.2016" << " BC" << "BC" << "15.03.2016";
    QTest::newRow("gregorian") << "15.03.2016g" << " BC" << "BC" << "15.03.2016 (G)";
    QTest::newRow("julian") << "15.03.1500j" << " BC" << "BC" << "15.03.1500 (J)";
    // The printed order is fixed: (J) comes before (G) although the date is stored with g before
    // j.
    QTest::newRow("both marks") << "01.01.1600gj" << " BC" << "BC" << "01.01.1600 (J) (G)";
    QTest::newRow("BC julian") << "15.03.0044 BCj" << " BC" << "BC" << "15.03.0044 BC (J)";
    // Both the era marker and the calendar letter are recognised in either case: "bc" matches "
    // BC", and J counts like j.
    QTest::newRow("BC in capitals or not") << "15.03.0044 bcJ" << " BC" << "BC" << "15.03.0044 BC (J)";
    // An era text with the letters j and g is no calendar mark.
    QTest::newRow("era text holds j") << "15.03.0044 BC" << " BC" << "avant J.-C." << "15.03.0044 avant J.-C.";
    // Only the j at the very end is a calendar mark. It is taken off, " v. Chr." is replaced by
    // the long era text, and the g of "Geburt" adds no (G).
    QTest::newRow("era text holds g, marked julian")
        << "15.03.0044 v. Chr.j" << " v. Chr." << "vor Christi Geburt" << "15.03.0044 vor Christi Geburt (J)";
}

void TestPrintPage::dateLine()
{
    QFETCH(QString, date);
    QFETCH(QString, marker);
    QFETCH(QString, eraLong);
    QFETCH(QString, expected);
    QCOMPARE(PrintDateLine(date, marker, eraLong), expected);
}

void TestPrintPage::timeLine_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("tz");
    QTest::addColumn<QString>("tzname");
    QTest::addColumn<int>("dst");
    QTest::addColumn<QString>("expected");
    // An empty time overrides everything else: zone, zone name and daylight saving are all
    // dropped. The expected texts are written out in English, so these rows depend on res.lng
    // being loaded.
    QTest::newRow("unknown") << "" << "+1" << "CET" << 1 << "Time unknown";
    QTest::newRow("zone 0") << "12:00" << "0" << "" << 0 << "12:00 UT";
    QTest::newRow("zone +0") << "12:00" << "+0" << "" << 0 << "12:00 UT";
    QTest::newRow("local mean time") << "12:00" << "L" << "" << 0 << "12:00 LMT";
    // Without a zone name the offset follows UT directly, and the daylight saving tag 1 leaves no
    // mark.
    QTest::newRow("offset") << "12:00" << "-5:30" << "" << 1 << "12:00 UT-5:30";
    QTest::newRow("zone name") << "12:00" << "+1" << "CET" << 0 << "12:00 CET";
    QTest::newRow("DST") << "12:00" << "+1" << "CET" << 1 << "12:00 CET DST";
    // The tag is a code, not a number of hours: 1 prints DST, 2 prints DST+2 and 3 prints DST/2. A
    // value outside the codes, such as 7 below, prints nothing.
    QTest::newRow("double DST") << "12:00" << "+1" << "CET" << 2 << "12:00 CET DST+2";
    QTest::newRow("half DST") << "12:00" << "+1" << "CET" << 3 << "12:00 CET DST/2";
    QTest::newRow("unknown state") << "12:00" << "+1" << "CET" << 7 << "12:00 CET";
}

void TestPrintPage::timeLine()
{
    QFETCH(QString, time);
    QFETCH(QString, tz);
    QFETCH(QString, tzname);
    QFETCH(int, dst);
    QFETCH(QString, expected);
    tHeaderData d;
    d.time = time;
    d.tz = tz;
    d.tzname = tzname;
    d.dstTag = dst;
    QCOMPARE(PrintTimeLine(d), expected);
}

void TestPrintPage::placeLine()
{
    tHeaderData d;
    d.place = QStringLiteral("Zurich");
    QCOMPARE(PrintPlaceLine(d), QStringLiteral("Zurich"));
    d.country = QStringLiteral("Switzerland");
    QCOMPARE(PrintPlaceLine(d), QStringLiteral("Zurich, Switzerland"));
    // The same record is filled step by step, so place and country are still set here. Relocation
    // replaces both: "Switzerland" must not appear after "Tokyo".
    d.relocOn = true;
    d.place_reloc = QStringLiteral("Tokyo");
    QCOMPARE(PrintPlaceLine(d), QStringLiteral("Tokyo (relocated)"));
}

void TestPrintPage::headerOfChartOne()
{
    tPageHeader h;
    h.Which = one;
    h.PersonOne = QStringLiteral("Ada");
    // The second name is filled in but Synastry stays off; the last check proves that a name alone
    // does not bring a partner into the header.
    h.PersonTwo = QStringLiteral("Ben");
    h.Block.date = QStringLiteral("10.12.1815g");
    h.Block.time = QStringLiteral("13:00");
    h.Block.tz = QStringLiteral("0");
    h.Block.place = QStringLiteral("London");
    h.Block.lon = QStringLiteral("0°07 W");
    h.Block.lat = QStringLiteral("51°30 N");
    h.Block.relocOn = true;
    h.Block.place_reloc = QStringLiteral("Paris");
    h.Block.lon_reloc = QStringLiteral("2°20 E");
    h.Block.lat_reloc = QStringLiteral("48°51 N");
    tTextLayoutList list;
    WritePageHeader(list, h, FixedMeasurer());

    const tTextLayout *name = Find(list, QStringLiteral("Ada"));
    QVERIFY(name);
    // The header has two halves: the name starts at x = 50 on the left, and the data column starts
    // at x = 1845 with lines at y = 10 and 58.
    QCOMPARE(name->TopLeft, QPointF(50, 10));
    QCOMPARE(name->Size, 52.0);
    const tTextLayout *date = Find(list, QStringLiteral("10.12.1815 (G)"));
    QVERIFY(date);
    QCOMPARE(date->TopLeft, QPointF(1845, 10));
    QVERIFY(date->Style & fsBold);
    // Right-aligned to end at 1825 (the fixed measurer: 10 per character).
    const QString place = QStringLiteral("Paris (") + T("Relocated") + u')';
    const tTextLayout *placeLine = Find(list, place);
    QVERIFY(placeLine);
    // The place ends at 1825, 20 before the date column, so a longer place grows to the left and
    // never runs into the date.
    QCOMPARE(placeLine->TopLeft, QPointF(1825 - 10.0 * place.size(), 10));
    const tTextLayout *time = Find(list, QStringLiteral("13:00 UT"));
    QVERIFY(time);
    QCOMPARE(time->TopLeft, QPointF(1845, 58));
    QVERIFY(!(time->Style & fsBold));
    const QString coords = QStringLiteral("2°20 E 48°51 N");
    const tTextLayout *c = Find(list, coords);
    QVERIFY(c);
    // With relocation on, the coordinates are those of the new place, longitude first. The 14
    // characters start at 1825 - 140 = 1685.
    QCOMPARE(c->TopLeft, QPointF(1825 - 10.0 * coords.size(), 58));
    // No partner without synastry.
    QCOMPARE(FindText(list, QStringLiteral(" / Ben")), -1);
}

void TestPrintPage::headerOfComposite()
{
    tPageHeader h;
    h.Which = co;
    h.PersonOne = QStringLiteral("Ada");
    h.PersonTwo = QStringLiteral("Ben");
    tTextLayoutList plain;
    WritePageHeader(plain, h, FixedMeasurer());
    // Without synastry both names are joined on the left and the caption takes the right column,
    // where a single chart has its date.
    QVERIFY(Find(plain, QStringLiteral("Ada ") + T("and") + QStringLiteral(" Ben")));
    const tTextLayout *caption = Find(plain, T("Composite"));
    QVERIFY(caption);
    QCOMPARE(caption->TopLeft, QPointF(1845, 10));
    QCOMPARE(caption->Size, 42.0);

    h.Synastry = true;
    // With synastry on and the value 2, the left side becomes the caption followed by the second
    // person in the partner's colour.
    h.CompHasSyn = 2;
    h.PartnerColor = clRed;
    tTextLayoutList withPartner;
    WritePageHeader(withPartner, h, FixedMeasurer());
    const tTextLayout *name = Find(withPartner, T("Composite"));
    QVERIFY(name);
    QCOMPARE(name->TopLeft, QPointF(50, 10));
    const tTextLayout *partner = Find(withPartner, QStringLiteral(" / Ben"));
    QVERIFY(partner);
    // The partner is a text of its own, as it has its own colour, and starts where the measured
    // caption ends: a caption of 9 characters puts it at 50 + 90 = 140.
    QCOMPARE(partner->TopLeft, QPointF(50 + 10.0 * T("Composite").size(), 10));
    QCOMPARE(partner->Color, clRed);
    // These locals hide the constants one and two that are used for Which elsewhere in this class.
    const tTextLayout *one = Find(withPartner, QStringLiteral("Ada"));
    const tTextLayout *two = Find(withPartner, QStringLiteral("Ben"));
    QVERIFY(one && two);
    QCOMPARE(one->TopLeft, QPointF(1845, 10));
    QCOMPARE(two->TopLeft, QPointF(1845, 58));
    QVERIFY(one->Style & fsBold);
    // The caption at the right is not written: no data block, no second "Composite".
    QCOMPARE(FindText(withPartner, T("Composite"), FindText(withPartner, T("Composite")) + 1), -1);
}

void TestPrintPage::headerWithEventPartner()
{
    tPageHeader h;
    // For the second chart the roles swap: PersonTwo is the name of the page and PersonOne becomes
    // the partner.
    h.Which = two;
    h.PersonOne = QStringLiteral("Wedding");
    h.PersonTwo = QStringLiteral("Ben");
    h.Synastry = true;
    h.PartnerColor = clGreen;
    h.Block.date = QStringLiteral("01.02.1990");
    h.Block.time = QStringLiteral("08:15");
    h.Block.tz = QStringLiteral("L");
    tTextLayoutList partnerOnly;
    WritePageHeader(partnerOnly, h, FixedMeasurer());
    QCOMPARE(Find(partnerOnly, QStringLiteral(" / Wedding"))->Color, clGreen);
    // In synastry the date block is left out although it is filled in. Only PartnerIsEvent, set
    // below, brings date and time back.
    QCOMPARE(FindText(partnerOnly, QStringLiteral("01.02.1990")), -1);

    h.PartnerIsEvent = true;
    tTextLayoutList both;
    WritePageHeader(both, h, FixedMeasurer());
    QVERIFY(Find(both, QStringLiteral("Ben")));
    QVERIFY(Find(both, QStringLiteral(" / Wedding")));
    QVERIFY(Find(both, QStringLiteral("01.02.1990")));
    QVERIFY(Find(both, QStringLiteral("08:15 LMT")));
    // The name line holds the main person alone, without the partner that the header adds after
    // it.
    QCOMPARE(PageNameLine(h), QStringLiteral("Ben"));
}

// Every text of the header, measured with the fonts the page is printed with, lies inside
// the header piece, and no two overlap: in English and in German, with the long texts
// people have (a zone name with daylight saving, a BC Julian date, a long place, a pair of
// long names).
void TestPrintPage::headerTextsFitTheirPiece_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("synastry");
    QTest::addColumn<bool>("partnerIsEvent");
    QTest::addColumn<int>("compHasSyn");
    QTest::addColumn<QString>("personOne");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("tzname");
    QTest::addColumn<int>("dst");
    for (const char *language : {"res.lng", "res_de.lng"}) {
        // Writes the language as the first column and returns the row, so that the caller streams
        // the remaining nine. The return type has to be spelled out: a deduced one would drop the
        // reference and need a copy of QTestData. The language in the row name keeps the names
        // distinct over both passes.
        auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s %s", language, name) << QString::fromLatin1(language);
        };
        row("summer time") << 0 << false << false << 0 << "Anna" << "Berlin" << "13.07.2024" << "CEST" << 1;
        row("double summer time") << 0 << false << false << 0 << "Anna" << "London" << "13.07.1945" << "BDST" << 2;
        // The second column is cast to tOneTwoCo in the test: 0 and 1 are the single charts, 2 is
        // the composite.
        row("BC Julian date") << 1 << false << false << 0 << "Caesar" << "Roma" << "15.03.0044 BCj" << "" << 0;
        row("long place") << 0 << false << false << 0 << "Anna"
                          << "Garmisch-Partenkirchen, Oberbayern, Deutschland" << "01.01.2000" << "MEZ" << 0;
        row("long names with an event") << 0 << true << true << 0
                                        << "Maximiliane Wilhelmine von Hohenzollern-Sigmaringen"
                                        << "Sankt Johann im Pongau" << "01.01.2000" << "CEST" << 1;
        row("composite with partner") << 2 << true << false << 2 << "Maximiliane Wilhelmine von Hohenzollern"
                                      << "" << "" << "" << 0;
        row("composite") << 2 << false << false << 0 << "Maximiliane Wilhelmine von Hohenzollern" << "" << "" << ""
                         << 0;
    }
}

void TestPrintPage::headerTextsFitTheirPiece()
{
    QFETCH(QString, language);
    QFETCH(int, which);
    QFETCH(bool, synastry);
    QFETCH(bool, partnerIsEvent);
    QFETCH(int, compHasSyn);
    QFETCH(QString, personOne);
    QFETCH(QString, place);
    QFETCH(QString, date);
    QFETCH(QString, tzname);
    QFETCH(int, dst);
    tLangData lang;
    QVERIFY(lang.LoadLangFile(QStringLiteral(KESTROM_SHARE_DIR "/") + language));
    SetAppLanguage(&lang);
    // Puts FLang back on every way out, including the early return of a failed check. The guard is
    // declared after lang and therefore runs before lang is destroyed, so the application language
    // is never left pointing at a dead object.
    auto restore = qScopeGuard([this] { SetAppLanguage(&FLang); });

    tPageHeader h;
    h.Which = tOneTwoCo(which);
    h.Synastry = synastry;
    h.PartnerIsEvent = partnerIsEvent;
    h.CompHasSyn = compHasSyn;
    h.PersonOne = personOne;
    h.PersonTwo = QStringLiteral("Bartholomäus Friedrich-Wilhelm Schwarzenberger");
    // The second chart shows PersonTwo as its name; swapping makes the row's personOne the main
    // name there too.
    if (which == 1)
        std::swap(h.PersonOne, h.PersonTwo);
    // The rows are written with " BC", but the date has to carry the marker of the language under
    // test to be recognised. The trailing j stays: "15.03.0044 BCj" becomes the marker of that
    // language followed by j.
    h.Block.date = date.replace(QStringLiteral(" BC"), GetTrans(QStringLiteral("BCStr")));
    h.Block.time = QStringLiteral("10:00");
    h.Block.tz = QStringLiteral("+2");
    h.Block.tzname = tzname;
    h.Block.dstTag = dst;
    h.Block.place = place;
    h.Block.country = QString();
    h.Block.lon = QStringLiteral("172°38'12\" W");
    h.Block.lat = QStringLiteral("43°31'48\" S");

    tTextLayoutList list;
    // Real fonts are needed here. With the fixed measurer, widths would depend only on the number
    // of characters and say nothing about the printed page.
    WritePageHeader(list, h, FontMeasurer());
    QVERIFY(!list.empty());
    const QRectF piece(QPointF(0, 0), QSizeF(PrintBandSize));
    QList<QRectF> boxes;
    for (const tTextLayout &t : list) {
        // What the layout says it is: the real font's size of its text.
        const QSizeF real = FontMeasurer().Measure(t.Text, t.Family, t.Size, t.Style);
        // The stored width must match the stored font and size. If a text were fitted without
        // updating its width, the box checks below would test the wrong rectangle.
        QCOMPARE(t.Width, real.width());
        const QRectF box(t.TopLeft, QSizeF(t.Width, t.Height));
        QVERIFY2(piece.contains(box), qPrintable(QStringLiteral("\"%1\" at %2..%3 x %4..%5")
                                                      .arg(t.Text)
                                                      .arg(box.left())
                                                      .arg(box.right())
                                                      .arg(box.top())
                                                      .arg(box.bottom())));
        // A lower bound on the font size: a long text may not be made to fit by shrinking it below
        // 14.
        QVERIFY2(t.Size >= 14, qPrintable(t.Text));
        // Each box is compared with those before it, so every pair is checked once. The other box
        // is reduced by 1 on each side, which lets neighbours touch or share up to one unit.
        for (const QRectF &other : boxes)
            QVERIFY2(!box.intersects(other.adjusted(1, 1, -1, -1)), qPrintable(t.Text + QStringLiteral(" overlaps")));
        boxes << box;
    }
    // The texts are whole where the room allows it: the time line keeps its zone and mark.
    if (which != 2 && !tzname.isEmpty()) {
        const QString time = PrintTimeLine(h.Block);
        QVERIFY2(FindText(list, time) >= 0, qPrintable(time));
    }
}

void TestPrintPage::legend_data()
{
    QTest::addColumn<QList<bool>>("aspects");
    QTest::addColumn<QList<bool>>("harmonics");
    QTest::addColumn<QString>("glyphs");
    QTest::addColumn<QString>("harmonicText");
    QTest::addColumn<double>("harmonicX");
    const QString g = GlyphChars;
    QTest::newRow("nothing ticked") << QList<bool>{false, false, false, false} << QList<bool>{false, false, false}
                                    << QString() << QString() << 0.0;
    // With no glyphs before them the harmonics start at the left edge, x = 20.
    QTest::newRow("only harmonic 7") << QList<bool>{false, false, false, false} << QList<bool>{false, true, false}
                                     << QString() << "7" << 20.0;
    const QString squaresTrines = QString(g[13]) + u' ' + g[15] + u' ' + g[14];
    // The three glyphs and two spaces make 5 characters, and the space after the row makes 6, so
    // the harmonics start at 20 + 60 = 80.
    QTest::newRow("squares, trines, 5 and 9")
        << QList<bool>{true, false, true, false} << QList<bool>{true, false, true} << squaresTrines << "5 9"
        << 20 + 10.0 * (squaresTrines.size() + 1);
    const QString all = QString(g[13]) + u' ' + g[15] + u' ' + g[19] + u' ' + g[20] + u' ' + g[14] + u' ' + g[17] +
                        u' ' + g[18];
    QTest::newRow("every aspect") << QList<bool>{true, true, true, true} << QList<bool>{false, false, false} << all
                                  << QString() << 0.0;
}

void TestPrintPage::legend()
{
    QFETCH(QList<bool>, aspects);
    QFETCH(QList<bool>, harmonics);
    QFETCH(QString, glyphs);
    QFETCH(QString, harmonicText);
    QFETCH(double, harmonicX);
    tWheelLegend lg;
    for (int i = 0; i < 4; ++i)
        lg.cgAspects[size_t(i)] = aspects[i];
    for (int i = 0; i < 3; ++i)
        lg.cgHarmonics[size_t(i)] = harmonics[i];
    tTextLayoutList list;
    WriteWheelLegends(list, lg, FixedMeasurer());
    const tTextLayout *caption = Find(list, T("Aspects drawn"));
    // With nothing ticked even the caption must be missing; there is nothing further to check in
    // that case.
    if (glyphs.isEmpty() && harmonicText.isEmpty()) {
        QVERIFY(!caption);
        return;
    }
    QVERIFY(caption);
    QCOMPARE(caption->TopLeft, QPointF(20, 0));
    QCOMPARE(caption->Size, 30.0);
    if (!glyphs.isEmpty()) {
        // The row is stored with a space at its end, which makes the gap before the harmonics.
        // Searching without it would look for a different text.
        const tTextLayout *row = Find(list, glyphs + u' ');
        QVERIFY(row);
        QCOMPARE(row->TopLeft, QPointF(20, 40));
        QCOMPARE(row->Family, SymbolFontFamily);
        QCOMPARE(row->Size, 36.0);
    }
    if (!harmonicText.isEmpty()) {
        const tTextLayout *h = Find(list, harmonicText);
        QVERIFY(h);
        QCOMPARE(h->TopLeft, QPointF(harmonicX, 40));
        // An empty family means the ordinary text font: the digits are not glyphs of the symbol
        // font, so they need a layout of their own beside the row.
        QVERIFY(h->Family.isEmpty());
    }
}

void TestPrintPage::twoGroupLegendAndSettings()
{
    tWheelLegend lg;
    lg.cgAspects = {true, true, true, true};
    // With the body selection set and both group texts filled, the legend names the two groups
    // instead of listing aspects, even though all four aspects are ticked.
    lg.SelPlanet = tBodySelection::Set();
    lg.l1MultPlanets = QStringLiteral("QW");
    lg.l2MultPlanets = QStringLiteral("E");
    lg.ZodiacMode = QStringLiteral("Tropical");
    lg.HouseSystem = QStringLiteral("Placidus");
    lg.Midpoints.mpString = QStringLiteral("Sun/Moon");
    lg.Midpoints.mpZod = QStringLiteral("10 cn 18");
    tTextLayoutList list;
    WriteWheelLegends(list, lg, FixedMeasurer());
    QVERIFY(!Find(list, T("Aspects drawn")));
    QCOMPARE(Find(list, T("Aspects Between"))->TopLeft, QPointF(20, 0));
    // The groups follow the caption in steps of 46, the first in black and the second in red.
    QCOMPARE(Find(list, QStringLiteral("QW"))->TopLeft, QPointF(20, 46));
    QCOMPARE(Find(list, QStringLiteral("QW"))->Color, clBlack);
    QCOMPARE(Find(list, QStringLiteral("E"))->TopLeft, QPointF(20, 92));
    QCOMPARE(Find(list, QStringLiteral("E"))->Color, clRed);
    // Both settings are right-aligned to 1752: 8 characters take 80, so they start at x = 1672.
    QCOMPARE(Find(list, QStringLiteral("Tropical"))->TopLeft, QPointF(1752 - 80, 1672));
    QCOMPARE(Find(list, QStringLiteral("Placidus"))->TopLeft, QPointF(1752 - 80, 1714));
    // The midpoint's three texts stand at the lower left, 40 apart, in the same order as on the
    // screen wheel.
    QCOMPARE(Find(list, QStringLiteral("10 cn 18"))->TopLeft, QPointF(20, 1638));
    QCOMPARE(Find(list, T("Midpoint"))->TopLeft, QPointF(20, 1678));
    QCOMPARE(Find(list, QStringLiteral("Sun/Moon"))->TopLeft, QPointF(20, 1718));
}

void TestPrintPage::footer()
{
    tTextLayoutList list;
    // The date is passed in, so the result does not depend on the day of the run. Day 7 and month
    // 3 show that both are padded to two digits.
    WritePageFooter(list, QDate(2026, 3, 7), FixedMeasurer());
    const QString printed = T("Printed on") + QStringLiteral(" 07.03.2026");
    QCOMPARE(Find(list, printed)->TopLeft, QPointF(50, 0));
    const tTextLayout *product = Find(list, QStringLiteral("Kestrom 4.1"));
    QVERIFY(product);
    // The middle of the text is checked, not its left edge, so the check holds for any width.
    QCOMPARE(product->TopLeft.x() + product->Width / 2, 1060.0);
}

void TestPrintPage::fit_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("offset");
    // A4 and Letter at 600 dpi.
    QTest::newRow("A4") << QSizeF(4960, 7016) << 2.0 << QPointF(280, (7016 - 6340) * 0.428);
    QTest::newRow("Letter") << QSizeF(5100, 6600) << 2.0 << QPointF(350, (6600 - 6340) * 0.428);
    QTest::newRow("frame size") << QSizeF(2200, 3170) << 1.0 << QPointF(0, 0);
    // Letter inside margins of a quarter inch: scale 2 would cut the footer off.
    QTest::newRow("Letter within margins") << QSizeF(4800, 6300) << 6300.0 / 3170
                                           << QPointF((4800 - 2200 * 6300.0 / 3170) / 2, 0);
    // A landscape page: the height decides, the frame is not cut off.
    QTest::newRow("A4 landscape") << QSizeF(7016, 4960) << 4960.0 / 3170
                                  << QPointF((7016 - 2200 * 4960.0 / 3170) / 2, 0);
    // Narrower than the frame: a fractional scale, never an empty page.
    QTest::newRow("narrow") << QSizeF(1100, 1700) << 0.5 << QPointF(0, (1700 - 1585) * 0.428);
    // A page without width gives scale 0, and Fits() must report false. The offset in this row is
    // a filler that the test does not compare.
    QTest::newRow("no area") << QSizeF(0, 7016) << 0.0 << QPointF(0, 0);
}

void TestPrintPage::fit()
{
    QFETCH(QSizeF, page);
    QFETCH(double, scale);
    QFETCH(QPointF, offset);
    const tPageFit f = FitChartPage(page);
    QVERIFY(qAbs(f.Scale - scale) < 1e-12);
    QCOMPARE(f.Fits(), scale > 0);
    if (f.Fits()) {
        QVERIFY(qAbs(f.Offset.x() - offset.x()) < 1e-6);
        QVERIFY(qAbs(f.Offset.y() - offset.y()) < 1e-6);
        // The frame lies on the page.
        QVERIFY(f.Offset.x() >= -1e-6 && f.Offset.y() >= -1e-6);
        QVERIFY(f.Offset.x() + 2200 * f.Scale <= page.width() + 1e-6);
        QVERIFY(f.Offset.y() + 3170 * f.Scale <= page.height() + 1e-6);
    }
}

void TestPrintPage::paintedPiecesAtTheirPlaces_data()
{
    QTest::addColumn<QSize>("pageSize");
    QTest::newRow("whole scale") << QSize(2200, 3170);
    QTest::newRow("fractional scale") << QSize(1100, 1585);
}

void TestPrintPage::paintedPiecesAtTheirPlaces()
{
    QFETCH(QSize, pageSize);
    const tChartPage page = MarkedPage();
    QImage image(pageSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    const tPageFit fit = FitChartPage(QSizeF(pageSize));
    QPainter p(&image);
    PaintChartPage(p, page, fit);
    // The painter is ended before pixels are read, so that all drawing has reached the image.
    p.end();
    const double s = fit.Scale;
    // Each mark lies at its piece's place: header, wheel, text, aspect layer, footer.
    for (const QPointF at : {QPointF(0, 0), QPointF(30, 130), QPointF(1835, 130), QPointF(0, 1886),
                             QPointF(0, 3080)}) {
        // The middle of the 20 x 20 mark, scaled with the page: for the wheel at (30, 130) this is
        // (40, 140) at scale 1 and (20, 70) at scale 0.5.
        const QPoint inside = ((at + QPointF(10, 10)) * s).toPoint();
        QVERIFY2(Dark(image, inside.x(), inside.y()), qPrintable(QStringLiteral("piece at %1,%2").arg(at.x()).arg(at.y())));
        // 30 from the corner is beyond the mark's edge at 20. A piece that was enlarged or moved
        // too far would darken this point.
        const QPoint beside = ((at + QPointF(30, 30)) * s).toPoint();
        QVERIFY(!Dark(image, beside.x(), beside.y()));
    }
    // The aspect layer's unused margin (its first 10 columns and 3 rows) is not on the page.
    QVERIFY(Dark(image, 0, int(1886 * s)));
}

void TestPrintPage::clipboardImage()
{
    tChartPage page = MarkedPage();
    // The text starts at x = 100, clear of the header's mark, which ends at 20, so dark pixels
    // found there can come only from the text.
    TextOut(page.rHeader, QStringLiteral("MMMM"), tFontChoice{60, QString(), clBlack}, 100, 10);
    const QImage image = ChartClipboardImage(page);
    QCOMPARE(image.size(), QSize(2245, 1916));
    // The same places as on the page at scale 1: the centres of the marks of header, wheel and
    // text piece.
    for (const QPoint at : {QPoint(10, 10), QPoint(40, 140), QPoint(1845, 140)})
        QVERIFY(Dark(image, at.x(), at.y()));
    // The header's text is rendered over its bitmap.
    bool text = false;
    // The area is searched for one dark pixel, because the exact shape of the letters depends on
    // the fonts of the machine.
    for (int x = 100; x < 200 && !text; ++x)
        for (int y = 10; y < 70 && !text; ++y)
            text = Dark(image, x, y);
    QVERIFY(text);
    // No aspect layer and no footer: the image ends below the wheel.
    QVERIFY(!Dark(image, 10, 1900));
}

// Creates the application object before the tests run, which Qt needs for fonts. The class is
// defined in this source file, so its moc output has to be included below it.
QTEST_MAIN(TestPrintPage)
#include "tst_printpage.moc"
