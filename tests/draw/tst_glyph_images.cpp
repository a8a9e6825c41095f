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
    void buttonBarImages_data();
    void buttonBarImages();
    void buttonBarImagesAreTheirOwn();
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

void tst_glyph_images::buttonBarImages_data()
{
    QTest::addColumn<int>("plain");
    QTest::newRow("now") << 0;
    QTest::newRow("load") << 2;
    QTest::newRow("save") << 4;
    QTest::newRow("radix") << 6;
    QTest::newRow("progressions") << 8;
    QTest::newRow("transits and progressions") << 10;
    QTest::newRow("directions") << 12;
    QTest::newRow("list") << 14;
    QTest::newRow("delete") << 20;
}

void tst_glyph_images::buttonBarImages()
{
    QFETCH(int, plain);
    // Every image of the bar has a lit partner, both of the one size asked for.
    const QImage a = ButtonBarImage(plain, 20), b = ButtonBarImage(plain + 1, 20);
    QCOMPARE(a.size(), QSize(20, 20));
    QCOMPARE(b.size(), QSize(20, 20));
    QVERIFY(Opaque(a) > 20);
    QVERIFY(Opaque(a) < 250);
    QCOMPARE(Count(a, GlyphHoverFill), 0);
    QVERIFY(Count(b, GlyphHoverFill) > 120);
    // Drawn within the square, with a margin: nothing is cut at its edges.
    const QImage big = ButtonBarImage(plain, 40).convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < 40; ++i)
        for (const QPoint p : {QPoint(i, 0), QPoint(i, 39), QPoint(0, i), QPoint(39, i)})
            QVERIFY2(qAlpha(big.pixel(p)) < 128, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void tst_glyph_images::buttonBarImagesAreTheirOwn()
{
    // No two modes share an image, and none is the selector caret or the padlock of the
    // window's list that these buttons once showed by mistake.
    const QList<int> numbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 21};
    QList<QImage> images;
    for (int n : numbers) {
        const QImage image = ButtonBarImage(n, 24);
        for (qsizetype i = 0; i < images.size(); ++i)
            QVERIFY2(images.at(i) != image, qPrintable(QStringLiteral("%1 = %2").arg(numbers.at(i)).arg(n)));
        for (int other : {9, 10, 11, 12, 13, 16, 17, 18, 19})
            QVERIFY2(GlyphImage(other, 24) != image, qPrintable(QStringLiteral("%1 = window image %2").arg(n).arg(other)));
        images << image;
    }
    for (int n : {-1, 16, 17, 18, 19, 22, 100}) {
        QVERIFY(ButtonBarImage(n, 20).isNull());
    }
    // Radix and list look as on the composite's buttons.
    QCOMPARE(ButtonBarImage(6, 24), GlyphImage(6, 24));
    QCOMPARE(ButtonBarImage(15, 24), GlyphImage(15, 24));
}

QTEST_MAIN(tst_glyph_images)
#include "tst_glyph_images.moc"
