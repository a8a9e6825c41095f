// The glyph module: the program's symbol-font characters become Unicode symbols only when
// measured or drawn, and the fonts Debian installs cover every symbol it produces.

#include "helpers_draw.h"

#include "BodyCodes.h"

#include <QFontDatabase>
#include <QPainter>
#include <QRawFont>
#include <QtTest>

#include <set>

// Checks how characters of the program's symbol font become Unicode text, which fonts are built to
// show them, and what the measurer reports for them. GlyphText does the translation and GlyphFont
// the font building; the later tests treat both as the reference that drawing and measuring must
// agree with. Qt Test runs the private slots in the order they are declared and calls mapping once
// for each row of mapping_data. The class holds no fields, so each test sets up what it needs.
class TestGlyphs : public QObject
{
    Q_OBJECT
private slots:
    void everyMappedSymbolIsCoveredByAnInstalledFamily();
    void mapping_data();
    void mapping();
    void everyBodySignAndAspectGlyphIsMapped();
    void familiesAreSetExplicitly();
    void symbolGlyphIsDrawnAndMeasured();
    void measuresKeptApartByFontAndText();
};

void TestGlyphs::everyMappedSymbolIsCoveredByAnInstalledFamily()
{
    // Each family must be installed itself: a raw font from a missing family would be a
    // fallback and prove nothing.
    std::vector<QRawFont> fonts;
    // The families are tried one at a time, because a QFont given all of them would hide which one
    // is missing.
    for (const QString &family : {GlyphFamilyMain, GlyphFamilySymbols, GlyphFamilySymbols2,
                                  GlyphFamilyMono}) {
        QFont f(family);
        f.setPixelSize(20);
        QRawFont raw = QRawFont::fromFont(f);
        QVERIFY2(raw.isValid(), qPrintable(family));
        // isValid alone would accept a substitute font; the raw font reports the family really
        // loaded, so the names must agree.
        QCOMPARE(raw.familyName(), family);
        fonts.push_back(raw);
    }
    // Every code point the symbol texts become (the text selector U+FE0E aside), found by
    // mapping every character of the basic plane.
    std::set<char32_t> points;
    // The range ends just before the surrogates, since half of a surrogate pair is no character by
    // itself.
    for (char32_t u = 0x20; u < 0xD800; ++u) {
        const QString in = QString(QChar(char16_t(u)));
        const QString out = GlyphText(in, tGlyphFont::Symbol);
        // A character without a symbol comes back unchanged and adds nothing. One that becomes
        // several, as X becomes MC, adds each of its code points, so plain letters are checked
        // too.
        if (out != in)
            for (char32_t c : out.toUcs4())
                if (c != 0xFE0E)
                    points.insert(c);
    }
    // Without this floor a mapping that changed nothing would leave the set empty, and the loop
    // below would pass without checking a single character.
    QVERIFY(points.size() > 40);
    for (char32_t c : points) {
        bool covered = false;
        for (const QRawFont &raw : fonts)
            covered = covered || raw.supportsCharacter(uint(c));
        // One covering family is enough, as Qt falls back from family to family for each
        // character. The message gives the code point in hexadecimal.
        QVERIFY2(covered, qPrintable(QString::number(uint(c), 16)));
    }
}

// The column names and types must match the QFETCH lines in mapping, or the fetch fails when the
// test runs.
void TestGlyphs::mapping_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // U+FE0E asks for the plain text form of the character before it. Zodiac signs also have a
    // coloured emoji form, which a font could otherwise choose.
    const QString fe0e(QChar(0xFE0E));
    QTest::newRow("Sun Q") << SymbolFontFamily << "Q" << QString(QChar(0x2609));
    QTest::newRow("conjunction q") << SymbolFontFamily << "q" << QString(QChar(0x260C));
    QTest::newRow("Aquarius x") << SymbolFontFamily << "x" << QString(QChar(0x2652)) + fe0e;
    QTest::newRow("midheaven X") << SymbolFontFamily << "X" << "MC";
    QTest::newRow("ascendant Z") << SymbolFontFamily << "Z" << "AC";
    QTest::newRow("Pisces c") << SymbolFontFamily << "c" << QString(QChar(0x2653)) + fe0e;
    QTest::newRow("Ceres C") << SymbolFontFamily << "C" << QString(QChar(0x26B3));
    // The row names give the byte, the text holds the character Windows-1252 assigns to it: 0x82
    // is U+201A, 0x8B is U+2039 and 0x8C is U+0152. From 0xA0 upward byte and code point are
    // equal, so 0xAC stays U+00AC.
    QTest::newRow("Uranus 0x82") << SymbolFontFamily << QString(QChar(0x201A)) << QString(QChar(0x2645));
    QTest::newRow("true node 0x8B") << SymbolFontFamily << QString(QChar(0x2039)) << QString(QChar(0x260A));
    QTest::newRow("south node 0x8C") << SymbolFontFamily << QString(QChar(0x0152)) << QString(QChar(0x260B));
    QTest::newRow("Pholus 0xAC") << SymbolFontFamily << QString(QChar(0x00AC)) << QString(QChar(0x2BDB));
    QTest::newRow("Sedna 0xBA") << SymbolFontFamily << QString(QChar(0x00BA)) << QString(QChar(0x2BF2));
    QTest::newRow("Quaoar 0xBD") << SymbolFontFamily << QString(QChar(0x00BD)) << "Qu";
    QTest::newRow("sextile t") << SymbolFontFamily << "t" << QString(QChar(0x26B9));
    QTest::newRow("sesquiquadrate u") << SymbolFontFamily << "u" << QString(QChar(0x26BC));
    QTest::newRow("semi-square y") << SymbolFontFamily << "y" << QString(QChar(0x2220));
    // Characters without a symbol must pass through unchanged, not vanish.
    QTest::newRow("marker kept") << SymbolFontFamily << "+" << "+";
    QTest::newRow("blank kept") << SymbolFontFamily << " " << " ";
    QTest::newRow("two glyphs") << SymbolFontFamily << "QW" << QString(QChar(0x2609)) + QChar(0x263D);
    QTest::newRow("family name any case") << "dovuvizurivore" << "Q" << QString(QChar(0x2609));
    // Q and x both have symbols, so these two rows show that the family decides whether anything
    // is translated.
    QTest::newRow("default font unchanged") << "" << "Qx" << "Qx";
    QTest::newRow("list font unchanged") << ListFontFamily << "Qx" << "Qx";
}

void TestGlyphs::mapping()
{
    QFETCH(QString, family);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(GlyphText(text, family), shown);
}

void TestGlyphs::everyBodySignAndAspectGlyphIsMapped()
{
    // Every glyph the tables hold turns into something else, except the marker and the
    // two-letter glyphs drawn in the default family.
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 15, 16, 17, 21, 60000, 100377, 101,
                     110, 160}) {
        const QString g = GetPlanetGlyph(code);
        QVERIFY2(!g.isEmpty(), qPrintable(QString::number(code)));
        // It is enough here that the text changes; mapping checks which symbol a character turns
        // into.
        QVERIFY2(GlyphText(g, tGlyphFont::Symbol) != g, qPrintable(QString::number(code)));
    }
    // Blanks in GlyphChars are skipped because a blank maps to itself, which would fail the
    // comparison. A failure reports the position in the string.
    for (int i = 0; i < GlyphChars.size(); ++i) {
        if (GlyphChars.at(i) == QLatin1Char(' '))
            continue;
        QVERIFY2(SymbolGlyphText(GlyphChars.at(i)) != QString(GlyphChars.at(i)), qPrintable(QString::number(i)));
    }
}

void TestGlyphs::familiesAreSetExplicitly()
{
    const QFont symbol = GlyphFont(SymbolFontFamily, 21.09);
    // The order matters: Qt takes a character from the first family in the list that has it.
    QCOMPARE(symbol.families(), (QStringList{GlyphFamilyMain, GlyphFamilySymbols, GlyphFamilySymbols2}));
    // QFont holds pixel sizes as whole numbers, so 21.09 becomes 21.
    QCOMPARE(symbol.pixelSize(), 21);
    QCOMPARE(GlyphFont(ListFontFamily, 12).families().first(), GlyphFamilyMono);
    QCOMPARE(GlyphFont(QString(), 12).families().first(), GlyphFamilyMain);
    // A size of 0.2 would end up as 0, which QFont refuses; the smallest size handed on is 1.
    const QFont styled = GlyphFont(QString(), 0.2, {.Bold = true, .Underline = true});
    QCOMPARE(styled.pixelSize(), 1);
    QVERIFY(styled.bold());
    QVERIFY(styled.underline());
    // NaN fails every comparison and has no defined conversion to int, so it too must end at the
    // smallest size.
    QCOMPARE(GlyphFont(QString(), std::nan("")).pixelSize(), 1);
}

void TestGlyphs::symbolGlyphIsDrawnAndMeasured()
{
    // The sextile comes from a Noto font: drawing it must still put ink on the layer.
    const QSizeF sextile = FontMeasurer().Measure("t", SymbolFontFamily, 40, 0);
    // In the default family the same character is the letter t. A different width shows that the
    // text is translated before it is measured.
    const QSizeF letter = FontMeasurer().Measure("t", QString(), 40, 0);
    QVERIFY(sextile.width() > 0);
    QVERIFY(sextile.width() != letter.width());
    QVERIFY(sextile.height() >= 40);
    QCOMPARE(FontMeasurer().Measure(QString(), QString(), 40, 0).width(), 0.0);

    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    tTextLayoutList list;
    tFontChoice fc;
    fc.f = SymbolFontFamily;
    fc.s = 40;
    // TextOut only records the layout; the ink appears when ComposeLayer puts the list over the
    // image.
    TextOut(list, "t", fc, 20, 20);
    const QImage out = ComposeLayer(image, &list);
    int dark = 0;
    // Only pixels darker than middle grey count, so the faint edge of a glyph does not pass for
    // ink.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            dark += qGray(out.pixel(x, y)) < 128;
    QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
}

// Measures are kept between calls: texts that differ only in size, style, family or a
// character must each keep the measure of their own font, as the font metrics give it.
void TestGlyphs::measuresKeptApartByFontAndText()
{
    struct tCase
    {
        QString Text, Family;
        double Size;
        tFontStyles Style;
    };
    // The rows around the first differ from it in one respect each, so a kept measure looked up
    // without that respect would be wrong. The last two differ only in a fraction of a pixel, 40
    // against 40.4.
    const QList<tCase> cases = {
        {QStringLiteral("Sun 12"), QString(), 12, 0},
        {QStringLiteral("Sun 12"), QString(), 13, 0},
        {QStringLiteral("Sun 12"), QString(), 12, fsBold},
        {QStringLiteral("Sun 12"), QString(), 12, fsItalic | fsUnderline},
        {QStringLiteral("Sun 12"), ListFontFamily, 12, 0},
        {QStringLiteral("Sun 13"), QString(), 12, 0},
        {QStringLiteral("a"), SymbolFontFamily, 20, 0},
        {QStringLiteral("a"), QString(), 20, 0},
        {QStringLiteral("b"), SymbolFontFamily, 20, 0},
        {QStringLiteral("t"), SymbolFontFamily, 40, 0},
        {QStringLiteral("t"), SymbolFontFamily, 40.4, 0},
    };
    // The metrics are taken for an image, the kind of device the layers are, and not for the
    // screen.
    const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    // Twice over: the first round measures, the second answers from what was kept.
    for (int round = 0; round < 2; ++round)
        for (const tCase &c : cases) {
            const QFont font = GlyphFont(c.Family, c.Size,
                                         {.Bold = (c.Style & fsBold) != 0, .Italic = (c.Style & fsItalic) != 0,
                                          .Underline = (c.Style & fsUnderline) != 0});
            const QFontMetricsF fm(font, &device);
            // The expected values are taken from the translated text, while the measurer is given
            // the program's own characters.
            const QString shown = GlyphText(c.Text, c.Family);
            const QString row = c.Text + u'/' + c.Family + u'/' + QString::number(c.Size) + u'/'
                                + QString::number(c.Style) + u'/' + QString::number(round);
            const QSizeF size = FontMeasurer().Measure(c.Text, c.Family, c.Size, c.Style);
            // The width is the advance of the text, but the height is that of the font, whatever
            // the text is.
            QVERIFY2(size == QSizeF(fm.horizontalAdvance(shown), fm.height()), qPrintable(row));
            const QRectF ink = FontMeasurer().Ink(c.Text, c.Family, c.Size, c.Style);
            // tightBoundingRect counts from the baseline, with negative y above it, while Ink
            // counts from the top of the line. With an ascent of 10, a glyph top at -8 moves to 2.
            QRectF expected = fm.tightBoundingRect(shown).translated(0, fm.ascent());
            // The bounding rectangle leaves the underline out, so its strip is added: the full
            // advance wide, one line width high, and placed below the baseline.
            if (c.Style & fsUnderline)
                expected = expected.united(QRectF(0, fm.ascent() + fm.underlinePos(), fm.horizontalAdvance(shown), fm.lineWidth()));
            QVERIFY2(ink == expected, qPrintable(row));
        }
}

// QTEST_MAIN creates the application object that fonts need before any slot runs. The moc output
// is included below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestGlyphs)
#include "tst_glyphs.moc"
