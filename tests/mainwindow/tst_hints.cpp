// The pop-up hints of the controls, driven step by step offscreen: the states, the sizes
// and places of the bubble, and that it never becomes a window of its own.

#include "HintService.h"
#include "helpers_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

namespace {

// A window of 400 x 300 with a button at (x, y).
struct tForm
{
    QWidget form;
    QPushButton *button;
    tForm(int x, int y, const QString &hint)
    {
        form.resize(400, 300);
        button = new QPushButton(QStringLiteral("b"), &form);
        button->setGeometry(x, y, 60, 20);
        tHintService::SetAHint(button, hint);
        form.show();
    }
};

int VisibleTopLevels()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += w->isVisible() ? 1 : 0;
    return n;
}

} // namespace

class tst_hints : public QObject
{
    Q_OBJECT

private slots:
    void showThenHideAfterTheShowingTime();
    void leavingBeforeTheDelayShowsNothing();
    void placement_data();
    void placement();
    void hideHintStopsThePendingHint();
    void enterAndLeaveEventsDriveIt();
    void frameButtonLightsUpAndHints();
};

void tst_hints::showThenHideAfterTheShowingTime()
{
    tHintService hints;
    const QString text(40, QLatin1Char('x'));
    tForm f(10, 10, text);
    hints.HintEnter(f.button);
    tHintCallout *c = hints.Callout();
    QCOMPARE(c->parentWidget(), &f.form);
    QVERIFY(c->isHidden());
    QVERIFY(hints.Timer().isActive());
    QCOMPARE(hints.Timer().interval(), 800);

    hints.HintTimer();
    QVERIFY(c->isVisible());
    QCOMPARE(c->Label->text(), text);
    QCOMPARE(hints.Timer().interval(), 2000 + 45 * 40);
    QVERIFY(hints.Timer().isActive());

    hints.HintTimer();
    QVERIFY(c->isHidden());
    QCOMPARE(c->parentWidget(), nullptr);
    QCOMPARE(VisibleTopLevels(), 1);
}

void tst_hints::leavingBeforeTheDelayShowsNothing()
{
    tHintService hints;
    tForm f(10, 10, QStringLiteral("Hint"));
    hints.HintEnter(f.button);
    hints.HintExit();
    QVERIFY(!hints.Timer().isActive());
    QVERIFY(hints.Callout()->isHidden());
    QCOMPARE(hints.Callout()->parentWidget(), nullptr);
    // A late timer event finds nothing to show.
    hints.HintTimer();
    QVERIFY(hints.Callout()->isHidden());
    QCOMPARE(VisibleTopLevels(), 1);
}

void tst_hints::placement_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("chars");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("pointerAtBottom");
    // Short text: 100 wide, just below the button (20 high, + 2).
    QTest::newRow("short, top left") << 10 << 10 << 2 << QRect(10, 32, 100, 35) << 8 << false;
    // Near the right edge: ends 5 before it, the pointer 40 from its right end.
    QTest::newRow("right edge") << 330 << 10 << 2 << QRect(400 - 100 - 5, 32, 100, 35) << 60 << false;
    // Near the bottom: above the button, the pointer at the bottom.
    QTest::newRow("bottom edge") << 10 << 270 << 2 << QRect(10, 292 - 35 - 25, 100, 35) << 8 << true;
    // A long text: cut to 200 wide and two lines high.
    QTest::newRow("long") << 10 << 10 << 120 << QRect(10, 32, 200, 76) << 8 << false;
}

void tst_hints::placement()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, chars);
    tHintService hints;
    tForm f(x, y, QString(chars, QLatin1Char('m')));
    hints.HintEnter(f.button);
    QTEST(hints.Callout()->geometry(), "geometry");
    QTEST(hints.Callout()->CalloutOffset, "offset");
    QTEST(hints.Callout()->PointerAtBottom, "pointerAtBottom");
}

void tst_hints::hideHintStopsThePendingHint()
{
    tHintService hints;
    tForm f(10, 10, QStringLiteral("Hint"));
    hints.HintEnter(f.button);
    hints.HideHint();
    QVERIFY(!hints.Timer().isActive());
    // Had the timer gone on, it would have shown a bubble without a window: nothing here.
    QTest::qWait(900);
    QVERIFY(hints.Callout()->isHidden());
    QCOMPARE(VisibleTopLevels(), 1);

    // The same once shown.
    hints.HintEnter(f.button);
    hints.HintTimer();
    QVERIFY(hints.Callout()->isVisible());
    hints.HideHint();
    QVERIFY(hints.Callout()->isHidden());
    QVERIFY(!hints.Timer().isActive());
}

void tst_hints::enterAndLeaveEventsDriveIt()
{
    tHintService hints;
    tForm f(10, 10, QStringLiteral("Hint"));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(f.button, &enter);
    QCOMPARE(hints.Callout()->parentWidget(), &f.form);
    QVERIFY(hints.Timer().isActive());
    // The platform's tool tip is not shown.
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), f.button->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(f.button, &tip);
    QVERIFY(!QToolTip::isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(f.button, &leave);
    QVERIFY(!hints.Timer().isActive());
    QCOMPARE(hints.Callout()->parentWidget(), nullptr);

    // A control without a hint text arms nothing.
    QPushButton plain(&f.form);
    QCoreApplication::sendEvent(&plain, &enter);
    QVERIFY(!hints.Timer().isActive());

    // A window freed while it holds the bubble takes the bubble with it; the next hint
    // gets a new one.
    {
        tForm other(10, 10, QStringLiteral("Other"));
        hints.HintEnter(other.button);
        QCOMPARE(hints.Callout()->parentWidget(), &other.form);
    }
    QCOMPARE(hints.Callout(), nullptr);
    hints.HintEnter(f.button);
    QVERIFY(hints.Callout());
    QCOMPARE(hints.Callout()->parentWidget(), &f.form);
}

void tst_hints::frameButtonLightsUpAndHints()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    auto *radix = w->BFOne->findChild<QAbstractButton *>(QStringLiteral("ButtonRadix"));
    QVERIFY(!radix->toolTip().isEmpty()); // its hint text, from the language
    QCOMPARE(radix->property("ImageIndex").toInt(), 6);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(radix, &enter);
    QCOMPARE(radix->property("ImageIndex").toInt(), 7);
    QCOMPARE(w->Hints->Callout()->parentWidget(), w);
    QCOMPARE(w->Hints->Callout()->Label->text(), radix->toolTip());
    w->Hints->HintTimer();
    QVERIFY(w->Hints->Callout()->isVisible());
    // A calculation command hides it.
    radix->click();
    QVERIFY(w->Hints->Callout()->isHidden());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(radix, &leave);
    QCOMPARE(radix->property("ImageIndex").toInt(), 6);
    QVERIFY(!w->Hints->Timer().isActive());
}

QTEST_MAIN(tst_hints)
#include "tst_hints.moc"
