// Moving a chart through time in the real window: the move bar's steps, and dropping a
// dragged body label on the wheel or on another label. Every found moment is checked
// with the ephemeris library itself; the drop comes as a synthetic drop event, as a
// person's drag would deliver it.

#include "Frames.h"
#include "helpers_window.h"

#include "AngleMath.h"
#include "DateTexts.h"
#include "DrawContext.h"
#include "Ephemeris.h"
#include "LangData.h"

#include <QComboBox>
#include <QLabel>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <swephexp.h>

#include <cmath>

namespace {

constexpr double Lat = 52.5, Lon = 13.4;

double LibBody(double jd, int code)
{
    double xx[6] = {};
    char serr[256] = {};
    swe_calc_ut(jd, code, SEFLG_SPEED, xx, serr);
    return xx[0];
}

double LibAxis(double jd, int axis, char hsys = 'P')
{
    double cusps[13] = {}, ascmc[10] = {};
    swe_houses_ex(jd, 0, Lat, Lon, hsys, cusps, ascmc);
    return ascmc[axis];
}

double Diff(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// The moment (UT) of chart One's texts, read back the way the program reads them.
double PanelJD(tPanelsWindow &t, tOneTwoCo s = one, double zone = 0)
{
    int y = 0, m = 0, d = 0, h = 0, min = 0, sec = 0;
    bool g = false, j = false;
    if (!DateFromString(t.in(s, "date")->text(), y, m, d, g, j) || !TimeFromString(t.in(s, "time")->text(), h, min, sec))
        return 0;
    const bool julian = j || (!g && (y < 1582 || (y == 1582 && (m < 10 || (m == 10 && d < 15)))));
    return swe_julday(y, m, d, h + min / 60.0 + sec / 3600.0, julian ? SE_JUL_CAL : SE_GREG_CAL) - zone / 24;
}

void SetChart(tPanelsWindow &t, tOneTwoCo s, int y, int m, int d, const QString &time, bool julian = false)
{
    t.in(s, "person")->setText(QStringLiteral("Test"));
    t.in(s, "date")->setText(StringFromDate(y, m, d, {.Julian = julian}));
    t.in(s, "time")->setText(time);
    t.in(s, "tz")->setText(QStringLiteral("0"));
    t.in(s, "lon")->setText(QStringLiteral("13°24 E"));
    t.in(s, "lat")->setText(QStringLiteral("52°30 N"));
    t.bf(s, "ButtonRadix")->click();
}

// Sends the drop of label `tag` of wheel `from` onto `target` at `pos`.
void Drop(QWidget *target, int tag, QPointF pos, tOneTwoCo from = one)
{
    QMimeData data;
    data.setData(QStringLiteral("application/x-kestrom-body-label"),
                 QByteArray::number(int(from)) + ' ' + QByteArray::number(tag));
    QDragEnterEvent enter(pos.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

// The point of a wheel image (chart One's unless told) at which the wheel shows `longitude`.
QPointF WheelPointOf(TMainWindow *w, double longitude, tOneTwoCo wheel = one)
{
    const ChartSpace &s = w->Space(wheel);
    const double rotation = s.ChartData.cdTimeUnknown ? 0 : (*s.PlanetList)[19]->PlanetPos;
    const tMeasures m = ScreenMeasures();
    const double a = (rotation + 180 - longitude) * M_PI / 180;
    return {MarginX + m.RadiusOuter + 150 * std::cos(a), MarginY + m.RadiusOuter + 150 * std::sin(a)};
}

QToolButton *MoveButton(TMainWindow *w, const char *name)
{
    return w->MFOne->findChild<QToolButton *>(QLatin1String(name));
}

} // namespace

class tst_window_wheelmove : public QObject
{
    Q_OBJECT

private slots:
    void stepsChangeTextsAndCalculateOnce_data();
    void stepsChangeTextsAndCalculateOnce();
    void stepRefusedDuringSearch();
    void unreadableFieldIsReportedByTheStep_data();
    void unreadableFieldIsReportedByTheStep();
    void heldButtonRepeatsOneCalculationPerStep();
    void heldButtonWithTheSynastryRingOfWheelTwo();
    void moonDroppedOnTheWheel();
    void draggedBodyShowsItsGlyph();
    void sunDroppedKeepsTheHouses();
    void timeUnknownChartMovesOnlyTheBody();
    void julianChartKeepsItsCalendar();
    void dropOnMidheavenLabelUsesTheMidheaven();
    void failedSearchChangesNothing();
    void clickSelectsOnlyWithoutTheMoveBar();
    void ascendantThatNeverRisesThereIsReported();
    void outerRingOfWheelTwoMovesChartOne();
    void zoneOfARelocatedChart_data();
    void zoneOfARelocatedChart();
    void nodesMoveTheShorterWay_data();
    void nodesMoveTheShorterWay();
    void progressedBodyFromTheNatalPanel();
};

void tst_window_wheelmove::stepsChangeTextsAndCalculateOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QDate>("newDate");
    QTest::addColumn<QTime>("newTime");
    QTest::newRow("month on") << "ButtonMoveMonthMore" << QDate(2024, 1, 31) << QTime(10, 0) << QDate(2024, 2, 29) << QTime(10, 0);
    QTest::newRow("month back") << "ButtonMoveMonthLess" << QDate(2024, 1, 15) << QTime(10, 0) << QDate(2023, 12, 15) << QTime(10, 0);
    QTest::newRow("day on") << "ButtonMoveDayMore" << QDate(2023, 12, 31) << QTime(10, 0) << QDate(2024, 1, 1) << QTime(10, 0);
    QTest::newRow("day back") << "ButtonMoveDayLess" << QDate(2024, 3, 1) << QTime(10, 0) << QDate(2024, 2, 29) << QTime(10, 0);
    QTest::newRow("hour on past midnight") << "ButtonMoveHourMore" << QDate(2023, 12, 31) << QTime(23, 30) << QDate(2024, 1, 1) << QTime(0, 30);
    QTest::newRow("hour back") << "ButtonMoveHourLess" << QDate(2024, 1, 1) << QTime(10, 30) << QDate(2024, 1, 1) << QTime(9, 30);
    QTest::newRow("minute back past midnight") << "ButtonMoveMinuteLess" << QDate(2024, 3, 1) << QTime(0, 0) << QDate(2024, 2, 29) << QTime(23, 59);
    QTest::newRow("minute on") << "ButtonMoveMinuteMore" << QDate(2024, 3, 1) << QTime(0, 0) << QDate(2024, 3, 1) << QTime(0, 1);
}

void tst_window_wheelmove::stepsChangeTextsAndCalculateOnce()
{
    QFETCH(QString, button);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QDate, newDate);
    QFETCH(QTime, newTime);
    tPanelsWindow t;
    SetChart(t, one, date.year(), date.month(), date.day(), StringFromTime(time.hour(), time.minute(), 0));
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();

    for (int step = 1; step <= 2; ++step) {
        const int calcs = t.w->CalcCount;
        const QString before = t.in(one, "date")->text() + t.in(one, "time")->text();
        MoveButton(t.w, qPrintable(button))->click();
        if (step == 1) {
            QCOMPARE(t.in(one, "date")->text(),
                     StringFromDate(newDate.year(), newDate.month(), newDate.day()));
            QCOMPARE(t.in(one, "time")->text(), StringFromTime(newTime.hour(), newTime.minute(), 0));
        } else {
            QVERIFY(t.in(one, "date")->text() + t.in(one, "time")->text() != before);
        }
        // One calculation per step, of the chart of the new texts.
        QCOMPARE(t.w->CalcCount, calcs + 1);
        QVERIFY(std::abs(t.w->One.ChartData.cdJD - PanelJD(t)) < 1e-6);
        // The person is marked as moved once, however often the chart moves.
        QCOMPARE(t.in(one, "person")->text(), QStringLiteral("Test *"));
        QVERIFY(t.w->One.Unsaved);
    }
}

void tst_window_wheelmove::stepRefusedDuringSearch()
{
    tPanelsWindow t;
    SetChart(t, one, 2024, 1, 1, StringFromTime(10, 0, 0));
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    const QString date = t.in(one, "date")->text();
    const int calcs = t.w->CalcCount;
    t.w->CalcBusy = true;
    MoveButton(t.w, "ButtonMoveDayMore")->click();
    t.w->CalcBusy = false;
    QCOMPARE(t.in(one, "date")->text(), date);
    QCOMPARE(t.w->CalcCount, calcs);
}

// A move button does not take the focus, so the field's exit check has not run when the
// step reads it: a text that is no date or time must still be reported, not silently
// replaced by the moment of the clock and stepped from there.
void tst_window_wheelmove::unreadableFieldIsReportedByTheStep_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("key");
    QTest::newRow("day on from 31 February") << "ButtonMoveDayMore" << "31.02.2024" << "10:00" << "Err06";
    QTest::newRow("month back from a word") << "ButtonMoveMonthLess" << "xyz" << "10:00" << "Err06";
    QTest::newRow("hour on from 25 o'clock") << "ButtonMoveHourMore" << "15.01.2024" << "25:00" << "Err07";
    QTest::newRow("minute back from a word") << "ButtonMoveMinuteLess" << "15.01.2024" << "noon" << "Err07";
    QTest::newRow("hour on past midnight of 31 February") << "ButtonMoveHourMore" << "31.02.2024" << "23:30" << "Err06";
}

void tst_window_wheelmove::unreadableFieldIsReportedByTheStep()
{
    QFETCH(QString, button);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, key);
    tPanelsWindow t;
    SetChart(t, one, 2024, 1, 15, StringFromTime(10, 0, 0));
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    t.in(one, "date")->setText(date);
    t.in(one, "time")->setText(time);
    const double shown = t.w->One.ChartData.cdJD;
    t.fx.Messages.Shown.clear();
    MoveButton(t.w, qPrintable(button))->click();
    const QStringList errors = t.fx.Messages.Of(tMsgKind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(GetTrans(key)), qPrintable(errors.first()));
    // Nothing is stepped from a text that cannot be read: it stays as typed and marked, and
    // the chart is the one shown before.
    QCOMPARE(t.in(one, "date")->text(), date);
    QCOMPARE(t.in(one, "time")->text(), time);
    QVERIFY(t.in(one, key == u"Err06" ? "date" : "time")->property("unreadable").toBool());
    QCOMPARE(t.w->One.ChartData.cdJD, shown);
}

void tst_window_wheelmove::heldButtonRepeatsOneCalculationPerStep()
{
    tPanelsWindow t;
    SetChart(t, one, 2024, 1, 1, StringFromTime(10, 0, 0));
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    const double start = t.w->One.ChartData.cdJD;
    const int calcs = t.w->CalcCount;
    QToolButton *more = MoveButton(t.w, "ButtonMoveDayMore");
    QTest::mousePress(more, Qt::LeftButton);
    QTest::qWait(1200);
    QTest::mouseRelease(more, Qt::LeftButton);
    const int steps = t.w->CalcCount - calcs;
    QVERIFY2(steps >= 3, qPrintable(QString::number(steps)));
    // Every calculation was one step of a day, and the chart is the last one's.
    QCOMPARE(qRound(PanelJD(t) - start), steps);
    QVERIFY(std::abs(t.w->One.ChartData.cdJD - PanelJD(t)) < 1e-6);
    // Nothing further once the button is up.
    QTest::qWait(400);
    QCOMPARE(t.w->CalcCount - calcs, steps);
}

// Wheel Two shows chart One as its outer ring, so every step of chart One also recomputes
// wheel Two. The user stays on wheel One all the while, the held button steps chart One
// only, and at the end each wheel shows the chart of its own panel, wheel Two's outer ring
// chart One as it now stands.
void tst_window_wheelmove::heldButtonWithTheSynastryRingOfWheelTwo()
{
    tPanelsWindow t;
    SetChart(t, one, 2024, 1, 1, StringFromTime(10, 0, 0));
    t.showTab("WheelTwo");
    SetChart(t, two, 2000, 6, 1, StringFromTime(6, 0, 0));
    QTest::mouseClick(t.w->findChild<QAbstractButton *>(QStringLiteral("SynButtonTwo")), Qt::LeftButton);
    QVERIFY(t.w->TwoHasSyn());
    t.showTab("WheelOne");
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    const double start = t.w->One.ChartData.cdJD;
    const double twoJD = t.w->Two.ChartData.cdJD;
    const int calcs = t.w->CalcCount;

    QToolButton *more = MoveButton(t.w, "ButtonMoveDayMore");
    QStringList tabs;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] { tabs << t.tab(); });
    watch.start(50);
    QTest::mousePress(more, Qt::LeftButton);
    QTest::qWait(1200);
    QTest::mouseRelease(more, Qt::LeftButton);
    watch.stop();
    QTest::qWait(400);

    QVERIFY(!tabs.isEmpty());
    QCOMPARE(tabs.filter(QStringLiteral("WheelOne")).size(), tabs.size());
    QCOMPARE(t.tab(), QStringLiteral("WheelOne"));
    QVERIFY(more->isVisible());
    // Each step: chart One, then wheel Two with chart One as its ring.
    const int steps = qRound(PanelJD(t) - start);
    QVERIFY2(steps >= 3, qPrintable(QString::number(steps)));
    QCOMPARE(t.w->CalcCount - calcs, 2 * steps);
    QVERIFY(std::abs(t.w->One.ChartData.cdJD - PanelJD(t)) < 1e-6);
    QCOMPARE(t.w->Two.ChartData.cdJD, twoJD);
    QVERIFY(std::abs(t.w->Two.ChartData.cdJD - PanelJD(t, two)) < 1e-6);
    // Wheel Two's outer ring holds chart One's Sun where wheel One shows it.
    QCOMPARE(t.w->Two.Layers.lPlanets[1][1].FInfoText, t.w->One.Layers.lPlanets[0][1].FInfoText);
    QVERIFY(!t.w->One.Layers.lPlanets[0][1].FInfoText.isEmpty());
}

void tst_window_wheelmove::moonDroppedOnTheWheel()
{
    tPanelsWindow t;
    SetChart(t, one, 2024, 2, 1, StringFromTime(12, 0, 0));
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    const double moon = (*t.w->One.PlanetList)[1]->PlanetPos;
    const double target = ReduceLon(std::floor(moon) + 100);
    Drop(t.w->One.WheelSpace, 2, WheelPointOf(t.w, target));
    QVERIFY(t.w->One.ChartData.cdJD > 0);
    const double jd = PanelJD(t);
    // Only the arrival of the Moon counts (no ascendant step): the texts hold the minute
    // of the arrival, less than a minute of the Moon's motion before it.
    QVERIFY2(Diff(LibBody(jd, 1), target) < 0.6 / 60, qPrintable(QString::number(LibBody(jd, 1))));
    QVERIFY(std::abs(t.w->One.ChartData.cdJD - jd) < 1e-6); // recalculated
    QVERIFY(jd - swe_julday(2024, 2, 1, 12, SE_GREG_CAL) > 6); // about 100 degrees on
    QCOMPARE(t.in(one, "person")->text(), QStringLiteral("Test *"));
}

void tst_window_wheelmove::draggedBodyShowsItsGlyph()
{
    // The image that follows the mouse is the body's glyph as the wheel shows it, not an
    // empty square.
    tPanelsWindow t;
    SetChart(t, one, 2024, 2, 1, StringFromTime(12, 0, 0));
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    for (int position : {1, 2, 10}) { // Sun, Moon, Pluto
        const tHintLabel *label = t.w->One.lPlanets[0][size_t(position)];
        QVERIFY(label && label->isVisible() && label->MoveMode);
        const QImage image = t.w->DragImage(label, one).toImage();
        QCOMPARE(image.size(), label->size() * image.devicePixelRatio());
        int ink = 0, paper = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int g = qGray(image.pixel(x, y));
                ink += g < 110;
                paper += g > 230;
            }
        // The glyph's strokes on the wheel's white ground.
        QVERIFY2(ink >= 6, qPrintable(QStringLiteral("body %1: %2 dark pixels").arg(position).arg(ink)));
        QVERIFY2(paper > ink, qPrintable(QStringLiteral("body %1: %2 white pixels").arg(position).arg(paper)));
    }
}

void tst_window_wheelmove::sunDroppedKeepsTheHouses()
{
    tPanelsWindow t;
    SetChart(t, one, 2024, 5, 10, StringFromTime(8, 0, 0));
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    const double start = t.w->One.ChartData.cdJD;
    const double sun = (*t.w->One.PlanetList)[0]->PlanetPos;
    const double asc = (*t.w->One.PlanetList)[19]->PlanetPos;
    const double target = ReduceLon(std::round(sun) + 30);
    Drop(t.w->One.WheelSpace, 1, WheelPointOf(t.w, target));
    const double jd = PanelJD(t);
    QVERIFY(jd - start > 28 && jd - start < 33);
    // The ascendant is where it was (within a minute of its motion); the Sun within the
    // half day the ascendant step may move it.
    QVERIFY(Diff(LibAxis(jd, 0), asc) < 0.35);
    QVERIFY(Diff(LibBody(jd, 0), target) < 0.6);
}

void tst_window_wheelmove::timeUnknownChartMovesOnlyTheBody()
{
    tPanelsWindow t;
    SetChart(t, one, 2024, 5, 10, QString());
    QVERIFY(t.w->One.ChartData.cdTimeUnknown);
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    const double sun = (*t.w->One.PlanetList)[0]->PlanetPos;
    const double target = ReduceLon(std::round(sun) + 30);
    Drop(t.w->One.WheelSpace, 1, WheelPointOf(t.w, target));
    // No shift towards an ascendant at 0 Aries: the Sun is at its target to the minute.
    QVERIFY(!t.in(one, "time")->text().isEmpty());
    QVERIFY2(Diff(LibBody(PanelJD(t), 0), target) < 1.0 / 60,
             qPrintable(t.in(one, "date")->text() + " " + t.in(one, "time")->text()));
}

void tst_window_wheelmove::julianChartKeepsItsCalendar()
{
    tPanelsWindow t;
    SetChart(t, one, 1700, 6, 1, StringFromTime(12, 0, 0), true);
    QCOMPARE(t.w->One.ChartData.cdGregFlag, 0);
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    const double moon = (*t.w->One.PlanetList)[1]->PlanetPos;
    const double target = ReduceLon(std::floor(moon) + 40);
    Drop(t.w->One.WheelSpace, 2, WheelPointOf(t.w, target));
    QVERIFY2(t.in(one, "date")->text().endsWith(QLatin1Char('j')), qPrintable(t.in(one, "date")->text()));
    QCOMPARE(t.w->One.ChartData.cdGregFlag, 0);
    QVERIFY(Diff(LibBody(PanelJD(t), 1), target) < 0.6 / 60);
}

void tst_window_wheelmove::dropOnMidheavenLabelUsesTheMidheaven()
{
    tPanelsWindow t;
    // Equal houses: cusp 10 is not the midheaven.
    t.w->findChild<QComboBox *>(QStringLiteral("def_combo_hsys"))->setCurrentIndex(5);
    SetChart(t, one, 2024, 2, 1, StringFromTime(12, 0, 0));
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    const double mc = (*t.w->One.PlanetList)[28]->MCPos;
    QVERIFY(Diff(mc, (*t.w->One.PlanetList)[28]->PlanetPos) > 1);
    Drop(t.w->One.lPlanets[0][22], 2, QPointF(5, 5));
    QVERIFY(Diff(LibBody(PanelJD(t), 1), mc) < 0.6 / 60);
}

void tst_window_wheelmove::failedSearchChangesNothing()
{
    tPanelsWindow t;
    SetChart(t, one, 2024, 2, 1, StringFromTime(12, 0, 0));
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    const QString date = t.in(one, "date")->text(), time = t.in(one, "time")->text();
    const int calcs = t.w->CalcCount;

    // A label dropped on itself.
    Drop(t.w->One.lPlanets[0][2], 2, QPointF(5, 5));
    QCOMPARE(t.in(one, "date")->text(), date);
    QVERIFY(t.w->One.lPlanets[0][2]->MoveMode);

    // Sedna, whose data file Debian does not ship, cannot be followed.
    double xx[6] = {};
    char serr[256] = {};
    if (swe_calc_ut(t.w->One.ChartData.cdJD, 100377, SEFLG_SPEED, xx, serr) < 0 || xx[0] == 0) {
        t.fx.Messages.Shown.clear();
        Drop(t.w->One.WheelSpace, 13, WheelPointOf(t.w, 100));
        QCOMPARE(t.fx.Messages.Shown.size(), 1);
        QVERIFY(t.fx.Messages.Shown.first().second.contains(QStringLiteral("left as it was")));
    }
    QCOMPARE(t.in(one, "date")->text(), date);
    QCOMPARE(t.in(one, "time")->text(), time);
    QCOMPARE(t.w->CalcCount, calcs);
    QCOMPARE(t.in(one, "person")->text(), QStringLiteral("Test"));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_window_wheelmove::clickSelectsOnlyWithoutTheMoveBar()
{
    tPanelsWindow t;
    SetChart(t, one, 2024, 2, 1, StringFromTime(12, 0, 0));
    auto *info = t.w->CFOne->findChild<QLabel *>(QStringLiteral("CurrInfo"));
    tHintLabel *mars = t.w->One.lPlanets[0][5];
    tHintLabel *venus = t.w->One.lPlanets[0][4];
    QVERIFY(mars->isVisible() && venus->isVisible());

    QTest::mouseClick(mars, Qt::LeftButton);
    QCOMPARE(t.w->One.SelPlanet, tBodySelection::Label({0, 5}));
    QVERIFY(!info->text().isEmpty());
    QCOMPARE(info->text(), t.w->One.Layers.lPlanets[0][5].FInfoText);

    // With the move bar open a click neither selects nor calculates.
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    const int calcs = t.w->CalcCount;
    QTest::mouseClick(venus, Qt::LeftButton);
    QCOMPARE(t.w->One.SelPlanet, tBodySelection::Label({0, 5}));
    QCOMPARE(t.w->CalcCount, calcs);

    // Closed again, clicks select; the south node stands for the true node, and a second
    // click on the selected body clears the selection.
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    QTest::mouseClick(venus, Qt::LeftButton);
    QCOMPARE(t.w->One.SelPlanet, tBodySelection::Label({0, 4}));
    QTest::mouseClick(t.w->One.lPlanets[0][19], Qt::LeftButton);
    QCOMPARE(t.w->One.SelPlanet, tBodySelection::Label({0, 18}));
    QTest::mouseClick(t.w->One.lPlanets[0][19], Qt::LeftButton);
    QCOMPARE(t.w->One.SelPlanet, tBodySelection());
}

void tst_window_wheelmove::ascendantThatNeverRisesThereIsReported()
{
    tPanelsWindow t;
    t.in(one, "lat")->setText(QStringLiteral("80°00 N"));
    t.in(one, "person")->setText(QStringLiteral("Test"));
    t.in(one, "date")->setText(StringFromDate(2024, 1, 1));
    t.in(one, "time")->setText(StringFromTime(12, 0, 0));
    t.in(one, "tz")->setText(QStringLiteral("0"));
    t.in(one, "lon")->setText(QStringLiteral("13°24 E"));
    t.bf(one, "ButtonRadix")->click();
    // At 80 degrees north the ascendant jumps over 50 degrees of Taurus every day (the
    // library's own ascendant, sampled every 15 seconds over two days, never stands there).
    for (int i = 0; i < 2 * 5760; ++i) {
        const double jd = t.w->One.ChartData.cdJD + i / 5760.0;
        double cusps[13] = {}, ascmc[10] = {};
        swe_houses_ex(jd, 0, 80, 13.4, 'P', cusps, ascmc);
        QVERIFY(Diff(ascmc[0], 50) > 0.5);
    }
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    const QString date = t.in(one, "date")->text(), time = t.in(one, "time")->text();
    const int calcs = t.w->CalcCount;
    t.fx.Messages.Shown.clear();
    Drop(t.w->One.WheelSpace, 21, WheelPointOf(t.w, 50));
    QCOMPARE(t.fx.Messages.Shown.size(), 1);
    QVERIFY(t.fx.Messages.Shown.first().second.contains(QStringLiteral("does not reach")));
    QCOMPARE(t.in(one, "date")->text(), date);
    QCOMPARE(t.in(one, "time")->text(), time);
    QCOMPARE(t.w->CalcCount, calcs);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_window_wheelmove::outerRingOfWheelTwoMovesChartOne()
{
    tPanelsWindow t;
    SetChart(t, one, 2024, 2, 1, StringFromTime(12, 0, 0));
    t.showTab("WheelTwo");
    SetChart(t, two, 2000, 6, 1, StringFromTime(6, 0, 0));
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsTwo"))->click();
    const QString dateTwo = t.in(two, "date")->text(), timeTwo = t.in(two, "time")->text();
    const double moon = (*t.w->One.PlanetList)[1]->PlanetPos;
    const double target = ReduceLon(std::floor(moon) + 20);
    Drop(t.w->Two.WheelSpace, 102, WheelPointOf(t.w, target, two), two);
    QCOMPARE(t.in(two, "date")->text(), dateTwo);
    QCOMPARE(t.in(two, "time")->text(), timeTwo);
    QCOMPARE(t.in(one, "person")->text(), QStringLiteral("Test *"));
    QVERIFY(Diff(LibBody(PanelJD(t, one), 1), target) < 0.6 / 60);
}

void tst_window_wheelmove::zoneOfARelocatedChart_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<bool>("relocated");
    QTest::addColumn<double>("zoneHours"); // the offset the found time is written in
    QTest::newRow("local mean time") << QStringLiteral("L") << false << Lon / 15;
    // Local mean time stays the birth place's while the chart is drawn for New York.
    QTest::newRow("local mean time, relocated") << QStringLiteral("L") << true << Lon / 15;
    QTest::newRow("zone, relocated") << QStringLiteral("-5") << true << -5.0;
}

void tst_window_wheelmove::zoneOfARelocatedChart()
{
    QFETCH(QString, zone);
    QFETCH(bool, relocated);
    QFETCH(double, zoneHours);
    tPanelsWindow t;
    SetChart(t, one, 2024, 5, 10, StringFromTime(8, 0, 0));
    t.in(one, "tz")->setText(zone);
    if (relocated) {
        t.sf(one, "lon_reloc")->setText(QStringLiteral("74°00 W"));
        t.sf(one, "lat_reloc")->setText(QStringLiteral("40°43 N"));
        t.sf<QAbstractButton>(one, "button_relocon")->setChecked(true);
        t.w->button_reloconClick(t.sf<QAbstractButton>(one, "button_relocon"));
    } else {
        t.bf(one, "ButtonRadix")->click();
    }
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    const double moon = (*t.w->One.PlanetList)[1]->PlanetPos;
    const double target = ReduceLon(std::floor(moon) + 100);
    Drop(t.w->One.WheelSpace, 2, WheelPointOf(t.w, target));
    const double jd = PanelJD(t, one, zoneHours);
    QVERIFY2(Diff(LibBody(jd, 1), target) < 0.6 / 60,
             qPrintable(t.in(one, "date")->text() + u' ' + t.in(one, "time")->text()));
    // The chart calculated from the written texts is the one found.
    QVERIFY(std::abs(t.w->One.ChartData.cdJD - jd) < 1e-6);
}

void tst_window_wheelmove::nodesMoveTheShorterWay_data()
{
    // The nodes run backwards through the signs, about 19.4 degrees a year: a node dragged
    // 25 degrees ahead is found some 470 days earlier, 25 degrees behind some 470 days
    // later, never after a trip round the rest of the circle.
    QTest::addColumn<int>("tag");
    QTest::addColumn<double>("delta");
    QTest::addColumn<int>("direction"); // sign of the time step
    QTest::newRow("north node ahead") << 18 << 25.0 << -1;
    QTest::newRow("north node behind") << 18 << -25.0 << 1;
    QTest::newRow("south node ahead") << 19 << 25.0 << -1;
    QTest::newRow("south node behind") << 19 << -25.0 << 1;
}

void tst_window_wheelmove::nodesMoveTheShorterWay()
{
    QFETCH(int, tag);
    QFETCH(double, delta);
    QFETCH(int, direction);
    tPanelsWindow t;
    SetChart(t, one, 2024, 5, 10, StringFromTime(8, 0, 0));
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    const double start = t.w->One.ChartData.cdJD;
    const double southOffset = tag == 19 ? 180 : 0;
    const double node = ReduceLon((*t.w->One.PlanetList)[17]->PlanetPos + southOffset);
    const double target = ReduceLon(std::round(node + delta));
    Drop(t.w->One.WheelSpace, tag, WheelPointOf(t.w, target));
    const double days = PanelJD(t) - start;
    QVERIFY2(days * direction > 300 && days * direction < 600, qPrintable(QString::number(days)));
    // The node's glyph stands at the drop point (within the day the houses are kept in).
    QVERIFY(Diff(ReduceLon(LibBody(PanelJD(t), 11) + southOffset), target) < 0.1);
}

void tst_window_wheelmove::progressedBodyFromTheNatalPanel()
{
    // Chart One, an event, progressed from the natal chart typed into panel Two: the
    // progression reads panel Two, and so does the search behind a drag, also before
    // chart Two itself has been calculated anew.
    tPanelsWindow t;
    t.in(two, "person")->setText(QStringLiteral("Natal"));
    t.in(two, "date")->setText(StringFromDate(1990, 6, 15));
    t.in(two, "time")->setText(StringFromTime(12, 0, 0));
    t.in(two, "tz")->setText(QStringLiteral("0"));
    t.in<QListWidget>(two, "lb_kind")->setCurrentRow(0);
    SetChart(t, one, 2024, 5, 10, StringFromTime(8, 0, 0));
    t.in<QListWidget>(one, "lb_kind")->setCurrentRow(3);
    t.bf(one, "ButtonProgr")->click();
    QVERIFY((*t.w->One.PlanetList)[1]->Progressed);
    t.w->findChild<QToolButton *>(QStringLiteral("ShowMoveButtonsOne"))->click();
    const double natal = swe_julday(1990, 6, 15, 12, SE_GREG_CAL);
    const double moon = (*t.w->One.PlanetList)[1]->PlanetPos;
    QVERIFY(Diff(LibBody(ProgressedDate(natal, PanelJD(t)), 1), moon) < 1e-6);
    const double target = ReduceLon(std::round(moon) + 10);
    Drop(t.w->One.WheelSpace, 2, WheelPointOf(t.w, target));
    // The progressed Moon moves about a degree a month: the minute written is exact enough.
    QVERIFY2(Diff(LibBody(ProgressedDate(natal, PanelJD(t)), 1), target) < 0.01,
             qPrintable(t.in(one, "date")->text() + u' ' + t.in(one, "time")->text()));
}

QTEST_MAIN(tst_window_wheelmove)
#include "tst_window_wheelmove.moc"
