// The moment where a quantity changes sign inside a bracket, against zeros known in closed
// form: found within the tolerance, on the far side of the zero, from either end, with
// and without the rate, in a handful of evaluations.

#include "BracketRoot.h"

#include <QtTest>

#include <cmath>

namespace {

struct tPoint
{
    double C, F, R;
};

enum tShape { Line, Cubic, Sine, Flat };

// f and its rate; the zero of every shape is at `root`.
tPoint At(tShape shape, double root, double c)
{
    const double x = c - root;
    switch (shape) {
    case Line:
        return {c, 0.3 * x, 0.3};
    case Cubic: // steep on one side, shallow on the other
        return {c, x + 0.5 * x * x + 0.05 * x * x * x, 1 + x + 0.15 * x * x};
    case Sine: // a body's offset with a varying speed
        return {c, std::sin(x / 10) * 12 + 0.01 * x, 1.2 * std::cos(x / 10) + 0.01};
    case Flat: // the speed near a station: little slope
        return {c, 1e-4 * x + 1e-5 * x * std::fabs(x), 1e-4 + 2e-5 * std::fabs(x)};
    }
    return {c, 0, 0};
}

} // namespace

class TestBracketRoot : public QObject
{
    Q_OBJECT
private slots:
    void zeroOnTheFarSide_data();
    void zeroOnTheFarSide();
};

void TestBracketRoot::zeroOnTheFarSide_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("root");
    QTest::addColumn<bool>("rate");
    QTest::newRow("line, forward, rate") << int(Line) << 0.0 << 40.0 << 13.7 << true;
    QTest::newRow("line, backward, rate") << int(Line) << 40.0 << 0.0 << 13.7 << true;
    QTest::newRow("cubic, zero near the start") << int(Cubic) << 0.0 << 9.0 << 0.001 << true;
    QTest::newRow("cubic, zero near the end") << int(Cubic) << -9.0 << 0.0 << -0.0005 << true;
    QTest::newRow("cubic, backward, secant") << int(Cubic) << 1.0 << -4.0 << -2.2 << false;
    QTest::newRow("sine, rate") << int(Sine) << -8.0 << 12.0 << 0.0 << true;
    QTest::newRow("sine, secant") << int(Sine) << -8.0 << 12.0 << 0.0 << false;
    QTest::newRow("flat, secant") << int(Flat) << -20.0 << 23.0 << 1.234567 << false;
    QTest::newRow("flat, backward, secant") << int(Flat) << 23.0 << -20.0 << 1.234567 << false;
}

void TestBracketRoot::zeroOnTheFarSide()
{
    QFETCH(int, shape);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, root);
    QFETCH(bool, rate);
    const double tol = 1e-6;
    int evaluations = 0;
    auto eval = [&](double c) {
        ++evaluations;
        return At(tShape(shape), root, c);
    };
    const tPoint a = At(tShape(shape), root, from), b = At(tShape(shape), root, to);
    QVERIFY((a.F < 0) != (b.F < 0));
    const tPoint p = BracketRoot(eval, a, b, tol, rate);
    QVERIFY2(std::fabs(p.C - root) < tol, qPrintable(QString::number(p.C - root)));
    // On the side of `to`: the state there has begun.
    QCOMPARE(p.F < 0, b.F < 0);
    QVERIFY2((p.C - root) * (to - from) >= 0, qPrintable(QString::number(p.C - root)));
    // What the search counts on: a few library calls per event, not the 25 of halving.
    QVERIFY2(evaluations <= 12, qPrintable(QString::number(evaluations)));
}

QTEST_GUILESS_MAIN(TestBracketRoot)
#include "tst_bracketroot.moc"
