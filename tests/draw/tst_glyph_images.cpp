// The images of the glyph buttons: every number the window uses draws a symbol of its own,
// the lit partners carry the highlight, unknown numbers draw nothing.

#include "GlyphImages.h"

#include <QtTest>

namespace {

int Count(const QImage &image, QRgb colour)
{
    int n = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            if (qAlpha(p) == 255 && (p & 0xFFFFFF) == (colour & 0xFFFFFF))
                ++n;
        }
    return n;
}

int Opaque(const QImage &image)
{
    int n = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += qAlpha(rgb.pixel(x, y)) > 128;
    return n;
}

} // namespace

class tst_glyph_images : public QObject
{
    Q_OBJECT
private slots:
    void plainAndLit_data();
    void plainAndLit();
    void everyImageIsItsOwn();
    void unknownNumbers();
    void pixelRatio();
};

void tst_glyph_images::plainAndLit_data()
{
    QTest::addColumn<int>("plain");
    QTest::addColumn<int>("lit");
    QTest::newRow("radix") << 6 << 7;
    QTest::newRow("list") << 14 << 15;
    QTest::newRow("load into chart Two") << 16 << 17;
    QTest::newRow("load into chart One") << 18 << 19;
}

void tst_glyph_images::plainAndLit()
{
    QFETCH(int, plain);
    QFETCH(int, lit);
    const QImage a = GlyphImage(plain, 20), b = GlyphImage(lit, 20);
    QCOMPARE(a.size(), QSize(20, 20));
    // The plain image is a symbol on a transparent ground; the lit one fills its square.
    QVERIFY(Opaque(a) > 20);
    QVERIFY(Opaque(a) < 200);
    QCOMPARE(Count(a, GlyphHoverFill), 0);
    QVERIFY(Count(b, GlyphHoverFill) > 120);
    QVERIFY(Opaque(b) > 350);
}

void tst_glyph_images::everyImageIsItsOwn()
{
    const QList<int> numbers = {6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    QList<QImage> images;
    for (int n : numbers) {
        QVERIFY2(IsGlyphImage(n), qPrintable(QString::number(n)));
        const QImage image = GlyphImage(n, 24);
        QVERIFY2(Opaque(image) > 20, qPrintable(QString::number(n)));
        for (qsizetype i = 0; i < images.size(); ++i)
            QVERIFY2(images.at(i) != image, qPrintable(QStringLiteral("%1 = %2").arg(numbers.at(i)).arg(n)));
        images << image;
    }
    // The held lock is filled: much more ink than the open one.
    QVERIFY(Opaque(GlyphImage(13, 24)) > Opaque(GlyphImage(12, 24)) + 40);
}

void tst_glyph_images::unknownNumbers()
{
    for (int n : {-1, 0, 4, 8, 20, 1000}) {
        QVERIFY(!IsGlyphImage(n));
        QVERIFY(GlyphImage(n, 20).isNull());
    }
    QVERIFY(GlyphImage(6, 0).isNull());
}

void tst_glyph_images::pixelRatio()
{
    // On a screen of two device pixels per pixel the image is drawn sharp, not scaled up.
    const QImage image = GlyphImage(9, 20, 2.0);
    QCOMPARE(image.size(), QSize(40, 40));
    QCOMPARE(image.devicePixelRatio(), 2.0);
    QVERIFY(Opaque(image) > 3 * Opaque(GlyphImage(9, 20)));
}

QTEST_MAIN(tst_glyph_images)
#include "tst_glyph_images.moc"
