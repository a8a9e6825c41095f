// The chart calculation as the user meets it in the real window: the first display, the
// calculation buttons, the view switches, the composite tab, the calculation's messages
// (shown only once the chart is complete), the busy refusal and one calculation per action.

#include "Frames.h"
#include "helpers_window.h"

#include "AngleMath.h"
#include "BodyCodes.h"
#include "ChartInput.h"
#include "Clock.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"
#include "LangData.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

// A control of the window by its name (names repeat between frames: pass the frame).
template <class T>
T *F(QObject *root, const char *name)
{
    T *c = root->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// The Julian day (universal time) of the fixture's clock: 14 March 2024, 15:09:26 at UTC+1.
double FixedNowJD()
{
    return SweJulDay(2024, 3, 14, 14 + 9 / 60.0 + 26 / 3600.0, 1);
}

// A panel with a chart of its own: 1 January 2000, the given time, zone 0 (UT).
void SetChart(TInputPanelFrame *p, const QString &person, const QString &time, int kind)
{
    F<QLineEdit>(p, "person")->setText(person);
    F<QLineEdit>(p, "date")->setText(StringFromDate(2000, 1, 1));
    F<QLineEdit>(p, "time")->setText(time);
    F<QLineEdit>(p, "tz")->setText(QStringLiteral("0"));
    F<QListWidget>(p, "lb_kind")->setCurrentRow(kind);
}

// A message service that notes, when a message comes, whether chart One is complete.
class tProbeMessages : public tMessageService
{
public:
    explicit tProbeMessages(TMainWindow *w) : W(w) {}
    void Show(tMsgKind kind, const QString &text) override
    {
        Shown.append({kind, text});
        ListSizes.append(W->One.PlanetList ? int(W->One.PlanetList->size()) : -1);
        Images.append(W->One.WheelSpace->Image());
    }
    TMainWindow *W;
    QList<QPair<tMsgKind, QString>> Shown;
    QList<int> ListSizes;
    QList<QImage> Images;
};

using tAction = std::function<void(TMainWindow *)>;

struct tNamedAction
{
    const char *Name;
    tAction Run;
};

// Every command that computes a chart, as a user starts it.
const std::vector<tNamedAction> &Commands()
{
    static const std::vector<tNamedAction> list = {
        {"radix One", [](TMainWindow *w) { F<QAbstractButton>(w->BFOne, "ButtonRadix")->click(); }},
        {"progression One", [](TMainWindow *w) { F<QAbstractButton>(w->BFOne, "ButtonProgr")->click(); }},
        {"directions Two", [](TMainWindow *w) {
             F<QTabWidget>(w, "MainPanel")->setCurrentWidget(F<QWidget>(w, "WheelTwo"));
             F<QAbstractButton>(w->BFTwo, "ButtonDir")->click();
         }},
        {"radix composite", [](TMainWindow *w) {
             F<QTabWidget>(w, "MainPanel")->setCurrentWidget(F<QWidget>(w, "WheelComp"));
             F<QAbstractButton>(w, "BFComp_ButtonRadix")->click();
         }},
        {"list One", [](TMainWindow *w) { F<QAbstractButton>(w->BFOne, "ButtonList")->click(); }},
        {"now One", [](TMainWindow *w) { F<QAbstractButton>(w->BFOne, "ButtonNow")->click(); }},
        {"now Two", [](TMainWindow *w) {
             F<QTabWidget>(w, "MainPanel")->setCurrentWidget(F<QWidget>(w, "WheelTwo"));
             F<QAbstractButton>(w->BFTwo, "ButtonNow")->click();
         }},
        {"aspect box", [](TMainWindow *w) { F<QAbstractButton>(w->CFOne, "cgAspects_2")->click(); }},
        {"harmonic box", [](TMainWindow *w) { F<QAbstractButton>(w->CFOne, "cgHarmonics_0")->click(); }},
        {"minors box", [](TMainWindow *w) { F<QAbstractButton>(w->CFOne, "cbShowAspectsToMinors")->click(); }},
        {"multiple aspects", [](TMainWindow *w) { F<QAbstractButton>(w->CFOne, "cbShowMultipleAspects")->click(); }},
        {"rulership", [](TMainWindow *w) {
             F<QAbstractButton>(w, "ShowDignityOne")->click();
             F<QAbstractButton>(w, "RulerSwitchOne_1")->click();
         }},
    };
    return list;
}

} // namespace

class tst_window_calc : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<tWindowFixture> fx;
    TMainWindow *w = nullptr;

    // A window after its first display.
    void Show()
    {
        fx = std::make_unique<tWindowFixture>();
        w = fx->Create();
        w->show();
        QCoreApplication::processEvents();
    }

private slots:
    void init() { Show(); }
    void cleanup()
    {
        w = nullptr;
        fx.reset();
    }

    void firstDisplayShowsNow();
    void radixButtonComputesAndDraws();
    void unknownTimeHidesAxes();
    void viewSwitchesShowTheirLayer_data();
    void viewSwitchesShowTheirLayer();
    void compositeTabLeavesChartOneImage();
    void mundaneErrorAfterTheChart();
    void progressionWithoutNatalChart();
    void progressionNeedsOneEventChart_data();
    void progressionNeedsOneEventChart();
    void selectorCorrectionsAreData();
    void placeholderPerson();
    void listButtonStartsTheSearch();
    void sabianTextOnRequest();
    void refreshFollowsOuterRings_data();
    void refreshFollowsOuterRings();
    void nowDropsRelocationAndEvents();
    void nowTakesTheOffsetInForceNow_data();
    void nowTakesTheOffsetInForceNow();
    void busyRefusesCommands_data();
    void busyRefusesCommands();
    void oneActionComputesOnce_data();
    void oneActionComputesOnce();
    void unreadableInputStopsTheCalculation_data();
    void unreadableInputStopsTheCalculation();
    void polarHousesAreNamed();
    void damagedEphemerisFileIsSaidOnce();
};

void tst_window_calc::firstDisplayShowsNow()
{
    // One and Two hold "now", both computed once, and the composite of the two exists.
    QCOMPARE(w->CalcCount, 2);
    const QString today = StringFromDate(2024, 3, 14);
    for (ChartSpace *s : {&w->One, &w->Two}) {
        QVERIFY(s->PlanetList);
        QCOMPARE(int(s->PlanetList->size()), 31);
        QCOMPARE(s->ChartData.cdJD, FixedNowJD());
    }
    QVERIFY(!IsWhite(w->One.WheelSpace->Image()));
    QCOMPARE(F<QLineEdit>(w->IFOne, "date")->text(), today);
    QCOMPARE(F<QLineEdit>(w->IFTwo, "date")->text(), today);
    QVERIFY(w->Comp.PlanetList);
    QCOMPARE(int(w->Comp.PlanetList->size()), 31);
    // The spaces out of view are drawn once the event loop has run past the first paint,
    // without their tabs shown.
    QTRY_VERIFY_WITH_TIMEOUT(!IsWhite(w->Two.WheelSpace->Image()), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!IsWhite(w->Comp.WheelSpace->Image()), 30000);
    QCOMPARE(w->CalcCount, 2);
    QCOMPARE(F<QTabWidget>(w, "MainPanel")->currentWidget(), F<QWidget>(w, "WheelOne"));
    // The Sun's label is over the wheel, with its hint.
    tHintLabel *sun = w->One.lPlanets[0][GetPlanetLabelNo(0)];
    QVERIFY(sun->isVisibleTo(w));
    QVERIFY(!sun->FHintText.isEmpty());
    QVERIFY(w->One.WheelSpace->geometry().intersects(sun->geometry()));
}

void tst_window_calc::radixButtonComputesAndDraws()
{
    SetChart(w->IFOne, QStringLiteral("Test"), StringFromTime(12, 0, 0), 0);
    const int before = w->CalcCount;
    F<QAbstractButton>(w->BFOne, "ButtonRadix")->click();
    QCOMPARE(w->CalcCount, before + 1);

    // 19 bodies in calculation order, then the twelve cusps; positions from the library.
    const tPlanetList &list = *w->One.PlanetList;
    QCOMPARE(int(list.size()), 31);
    const double jd = 2451545.0;
    QCOMPARE(w->One.ChartData.cdJD, jd);
    for (int i = 0; i < 19; ++i) {
        const tPlanet &p = *list[size_t(i)];
        QCOMPARE(p.PlanetNo, BirthPlanetCodes[size_t(i + 1)]);
        QCOMPARE(p.OrderNo, i);
        txx xx{};
        const bool ok = SweCalcUt(jd, p.PlanetNo, SpeedFlag, xx) >= 0;
        QCOMPARE(p.Valid, ok);
        if (ok)
            QVERIFY2(qAbs(p.PlanetPos - xx[0]) < 1e-9, qPrintable(QString::number(p.PlanetNo)));
    }
    for (int n = 1; n <= 12; ++n)
        QCOMPARE(list[size_t(18 + n)]->PlanetNo, 100 + n);

    // The wheel layer is what WheelSpaceOne shows, and the window paints it: the sign ring
    // is coloured, the centre circle white.
    QCOMPARE(w->One.WheelSpace->Image(), w->One.Layers.bmWheel);
    QCOMPARE(w->One.rWheelOut, &w->One.Layers.rWheel);
    const QImage shown = w->One.WheelSpace->grab().toImage();
    const QPointF centre(10 + 250, 3 + 250);
    int coloured = 0;
    for (int deg = 5; deg < 360; deg += 10) {
        const double a = qDegreesToRadians(double(deg));
        const QPointF p = centre + QPointF(-245 * std::cos(a), -245 * std::sin(a));
        const QColor c = shown.pixelColor((p * shown.devicePixelRatio()).toPoint());
        if (c.saturation() > 60)
            ++coloured;
    }
    // Axis lines and glyphs may cover a few probes.
    QVERIFY2(coloured >= 32, qPrintable(QString::number(coloured)));
    QCOMPARE(shown.pixelColor((centre * shown.devicePixelRatio()).toPoint()), QColor(Qt::white));
    // The texts of the layer (sign glyphs, titles) are there to be painted over it.
    QVERIFY(!w->One.Layers.rWheel.empty());
    QCOMPARE(w->One.TextSpace->Image(), w->One.Layers.bmText);
}

void tst_window_calc::unknownTimeHidesAxes()
{
    SetChart(w->IFOne, QStringLiteral("Test"), QString(), 0);
    F<QAbstractButton>(w->BFOne, "ButtonRadix")->click();
    QVERIFY(w->One.Unknown);
    QVERIFY(w->One.ChartData.cdTimeUnknown);
    // Ascendant and midheaven are not written: their labels stay without a hint, hidden.
    for (int code : {101, 110}) {
        tHintLabel *label = w->One.lPlanets[0][GetPlanetLabelNo(code)];
        QVERIFY(label->FHintText.isEmpty());
        QVERIFY(!label->isVisibleTo(w));
    }
    QVERIFY(w->One.lPlanets[0][GetPlanetLabelNo(0)]->isVisibleTo(w));
}

void tst_window_calc::viewSwitchesShowTheirLayer_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<int>("view");
    QTest::newRow("One wheel") << 0 << 0;
    QTest::newRow("One aspects") << 0 << 1;
    QTest::newRow("One dignities") << 0 << 2;
    QTest::newRow("Two aspects") << 1 << 1;
    QTest::newRow("Comp dignities") << 2 << 2;
    QTest::newRow("Comp wheel") << 2 << 0;
}

void tst_window_calc::viewSwitchesShowTheirLayer()
{
    QFETCH(int, space);
    QFETCH(int, view);
    ChartSpace &s = w->Space(tOneTwoCo(space));
    QAbstractButton *buttons[3][3] = {
        {F<QAbstractButton>(w, "ShowRadixOne"), F<QAbstractButton>(w, "ShowAspectsOne"), F<QAbstractButton>(w, "ShowDignityOne")},
        {F<QAbstractButton>(w, "ShowRadixTwo"), F<QAbstractButton>(w, "ShowAspectsTwo"), F<QAbstractButton>(w, "ShowDignityTwo")},
        {F<QAbstractButton>(w, "ShowRadixComp"), F<QAbstractButton>(w, "ShowAspectsComp"), F<QAbstractButton>(w, "ShowDignityComp")}};
    QWidget *tabs[3] = {F<QWidget>(w, "WheelOne"), F<QWidget>(w, "WheelTwo"), F<QWidget>(w, "WheelComp")};
    F<QTabWidget>(w, "MainPanel")->setCurrentWidget(tabs[space]);
    // Start from another view, so that every switch changes something.
    buttons[space][(view + 1) % 3]->click();
    const int before = w->CalcCount;
    buttons[space][view]->click();
    QCOMPARE(w->CalcCount, before); // a view switch does not compute

    const tLayer layer = view == 0 ? lyWheel : view == 1 ? lyAspect : lyDignity;
    QCOMPARE(s.WheelSpace->Image(), s.Layers.Image(layer));
    QCOMPARE(s.rWheelOut, &s.Layers.Texts(layer));
    QCOMPARE(s.WheelSpace->TextItems(), &s.Layers.Texts(layer));
    for (int v = 0; v < 3; ++v)
        QCOMPARE(buttons[space][v]->isChecked(), v == view);
    QCOMPARE(s.RulerSwitch->isVisibleTo(w), view == 2);
    QWidget *copy = space == 0 ? F<QWidget>(w, "CopyWheelOne") : space == 1 ? F<QWidget>(w, "CopyWheelTwo") : F<QWidget>(w, "CopyWheelComp");
    QCOMPARE(copy->isVisibleTo(w), view == 0);
    QCOMPARE(s.lPlanets[0][GetPlanetLabelNo(0)]->isVisibleTo(w), view == 0);
    // The layers differ, so the image really changed.
    QVERIFY(s.Layers.bmWheel != s.Layers.bmAspect);

    // A recalculation keeps the chosen view.
    if (space != 2) {
        F<QAbstractButton>(space == 0 ? static_cast<QWidget *>(w->BFOne) : w->BFTwo, "ButtonRadix")->click();
        QCOMPARE(s.WheelSpace->Image(), s.Layers.Image(layer));
        QCOMPARE(s.lPlanets[0][GetPlanetLabelNo(0)]->isVisibleTo(w), view == 0);
    }
}

void tst_window_calc::compositeTabLeavesChartOneImage()
{
    const QImage oneImage = w->One.WheelSpace->Image();
    const QImage oneLayer = w->One.Layers.bmWheel;
    const QImage compImage = w->Comp.WheelSpace->Image();
    const double sunBefore = w->One.PlanetList->at(0)->PlanetPos;

    SetChart(w->IFOne, QStringLiteral("Changed"), StringFromTime(12, 0, 0), 0);
    F<QTabWidget>(w, "MainPanel")->setCurrentWidget(F<QWidget>(w, "WheelComp"));
    const int before = w->CalcCount;
    F<QAbstractButton>(w, "BFComp_ButtonRadix")->click();
    QCOMPARE(w->CalcCount, before + 1);

    // Chart One's bodies are those of its panel now ...
    txx xx{};
    QVERIFY(SweCalcUt(2451545.0, 0, SpeedFlag, xx) >= 0);
    const double sunAfter = w->One.PlanetList->at(0)->PlanetPos;
    QVERIFY(qAbs(sunAfter - xx[0]) < 1e-9);
    QVERIFY(qAbs(sunAfter - sunBefore) > 1);
    QCOMPARE(int(w->One.PlanetList->size()), 31);
    // ... its wheel is not redrawn, the composite's is.
    QCOMPARE(w->One.WheelSpace->Image(), oneImage);
    QCOMPARE(w->One.Layers.bmWheel, oneLayer);
    QVERIFY(w->Comp.WheelSpace->Image() != compImage);
    QCOMPARE(w->Comp.WheelSpace->Image(), w->Comp.Layers.bmWheel);
    // The composite Sun is the midpoint of the two Suns.
    const double sunTwo = w->Two.PlanetList->at(0)->PlanetPos;
    const double mid = w->Comp.PlanetList->at(0)->PlanetPos;
    QVERIFY(qAbs(mid - Midpoint(sunAfter, sunTwo)) < 1e-9);
    QCOMPARE(w->IFComp->findChild<QLabel *>(QStringLiteral("laPerson1"))->text(), QStringLiteral("Changed"));
}

void tst_window_calc::mundaneErrorAfterTheChart()
{
    tProbeMessages probe(w);
    SetMessageService(&probe);
    int searches = 0;
    w->DoTransitLists = [&](tOneTwoCo, const tCalcWork &) { ++searches; };
    w->button_mundaneClick();
    QCOMPARE(w->MundaneTag, 1);
    {
        const QSignalBlocker b1(F<QListWidget>(w, "cBirthplanet")), b2(F<QListWidget>(w, "cTransitPlanet"));
        F<QListWidget>(w, "cBirthplanet")->setCurrentRow(1);
        F<QListWidget>(w, "cTransitPlanet")->setCurrentRow(1);
    }
    SetChart(w->IFOne, QStringLiteral("Test"), StringFromTime(12, 0, 0), 3);
    const QImage before = w->One.WheelSpace->Image();
    F<QAbstractButton>(w->BFOne, "ButtonList")->click();
    SetMessageService(&fx->Messages);

    QCOMPARE(probe.Shown.size(), 1);
    QCOMPARE(probe.Shown[0].first, tMsgKind::Error);
    QCOMPARE(probe.Shown[0].second, GetTrans(QStringLiteral("Err01")));
    // When the message came, the chart was complete and on display.
    QCOMPARE(probe.ListSizes[0], 31);
    QVERIFY(w->One.WheelSpace->Image() != before);
    QVERIFY(probe.Images[0] == w->One.WheelSpace->Image());
    QCOMPARE(w->One.ChartData.cdJD, 2451545.0);
    // No list: the header says so.
    QCOMPARE(searches, 0);
    QCOMPARE(F<QLabel>(w, "LabelListHeadOne")->text(), GetTrans(QStringLiteral("MSG_CAP_ERROR")));
}

void tst_window_calc::progressionWithoutNatalChart()
{
    // Chart One progressed while chart Two has no bodies: the chart is computed as a radix
    // and "Err13" comes once it is complete.
    w->Two.PlanetList.reset();
    w->One.CalcWhat = 1;
    tProbeMessages probe(w);
    SetMessageService(&probe);
    F<QAbstractButton>(w->CFOne, "cgAspects_1")->click();
    SetMessageService(&fx->Messages);
    QCOMPARE(probe.Shown.size(), 1);
    QCOMPARE(probe.Shown[0].second, MultilineText(QStringLiteral("Err13"), 3));
    QCOMPARE(probe.ListSizes[0], 31);
    QVERIFY(probe.Images[0] == w->One.WheelSpace->Image());
    QCOMPARE(w->One.CalcWhat, 0);
    QVERIFY(!w->One.PlanetList->at(0)->Progressed);
}

void tst_window_calc::progressionNeedsOneEventChart_data()
{
    QTest::addColumn<int>("kindOne");
    QTest::addColumn<int>("kindTwo");
    QTest::addColumn<bool>("err13");
    QTest::addColumn<int>("calcWhatOne");
    QTest::addColumn<int>("calcWhatTwo");
    QTest::addColumn<bool>("onTabTwo");
    QTest::newRow("natal One, event Two") << 0 << 3 << false << 0 << 1 << true;
    QTest::newRow("event One, natal Two") << 3 << 1 << false << 1 << 0 << false;
    QTest::newRow("both events") << 3 << 3 << true << 0 << 0 << false;
    QTest::newRow("no event") << 0 << 1 << true << 0 << 0 << false;
}

void tst_window_calc::progressionNeedsOneEventChart()
{
    QFETCH(int, kindOne);
    QFETCH(int, kindTwo);
    QFETCH(bool, err13);
    QFETCH(int, calcWhatOne);
    QFETCH(int, calcWhatTwo);
    QFETCH(bool, onTabTwo);
    SetChart(w->IFOne, QStringLiteral("One"), StringFromTime(12, 0, 0), kindOne);
    SetChart(w->IFTwo, QStringLiteral("Two"), StringFromTime(18, 0, 0), kindTwo);
    fx->Messages.Shown.clear();
    F<QAbstractButton>(w->BFOne, "ButtonProgr")->click();

    QCOMPARE(fx->Messages.Shown.size(), err13 ? 1 : 0);
    if (err13)
        QCOMPARE(fx->Messages.Shown[0].second, MultilineText(QStringLiteral("Err13"), 3));
    QCOMPARE(w->One.CalcWhat, calcWhatOne);
    QCOMPARE(w->Two.CalcWhat, calcWhatTwo);
    QCOMPARE(F<QTabWidget>(w, "MainPanel")->currentWidget() == F<QWidget>(w, "WheelTwo"), onTabTwo);
    // The progressed chart's bodies are progressed (drawn green).
    if (calcWhatOne || calcWhatTwo) {
        const ChartSpace &prog = calcWhatTwo ? w->Two : w->One;
        QVERIFY(prog.PlanetList->at(0)->Progressed);
        QVERIFY(prog.ChartData.cdJD > 0);
    }
}

void tst_window_calc::selectorCorrectionsAreData()
{
    // Mundane mode puts the slower body into the birth selector: the swap is written back
    // without running the selectors' change handlers, and the expanders show it.
    w->button_mundaneClick();
    {
        const QSignalBlocker b1(F<QListWidget>(w, "cBirthplanet")), b2(F<QListWidget>(w, "cTransitPlanet"));
        F<QListWidget>(w, "cBirthplanet")->setCurrentRow(1);  // Moon (fastest)
        F<QListWidget>(w, "cTransitPlanet")->setCurrentRow(0); // Sun
    }
    QSignalSpy birthChanged(F<QListWidget>(w, "cBirthplanet"), &QListWidget::currentRowChanged);
    QSignalSpy transitChanged(F<QListWidget>(w, "cTransitPlanet"), &QListWidget::currentRowChanged);
    const int before = w->CalcCount;
    F<QAbstractButton>(w->BFOne, "ButtonRadix")->click();
    QCOMPARE(w->CalcCount, before + 1);
    QCOMPARE(F<QListWidget>(w, "cBirthplanet")->currentRow(), 0);
    QCOMPARE(F<QListWidget>(w, "cTransitPlanet")->currentRow(), 1);
    QCOMPARE(birthChanged.count(), 0);
    QCOMPARE(transitChanged.count(), 0);
    QCOMPARE(F<QAbstractButton>(w, "eBirthplanet")->text(), F<QListWidget>(w, "cBirthplanet")->item(0)->text());
    QCOMPARE(F<QAbstractButton>(w, "eTransitPlanet")->text(), F<QListWidget>(w, "cTransitPlanet")->item(1)->text());
}

void tst_window_calc::placeholderPerson()
{
    SetChart(w->IFOne, QStringLiteral("x|"), StringFromTime(12, 0, 0), 0);
    F<QAbstractButton>(w->BFOne, "ButtonRadix")->click();
    QCOMPARE(F<QLineEdit>(w->IFOne, "person")->text(), GetTrans(QStringLiteral("One")));
    // The title of the wheel shows it too.
    bool found = false;
    for (const tTextLayout &t : w->One.Layers.rWheel)
        found = found || t.Text.contains(GetTrans(QStringLiteral("One")));
    QVERIFY(found);
}

void tst_window_calc::listButtonStartsTheSearch()
{
    QList<tOneTwoCo> started;
    QList<double> jds;
    w->DoTransitLists = [&](tOneTwoCo space, const tCalcWork &work) {
        started.append(space);
        jds.append(work.JD);
        // The search finds the space's complete list when it starts.
        QCOMPARE(int(w->Space(space).PlanetList->size()), 31);
    };
    SetChart(w->IFOne, QStringLiteral("Test"), StringFromTime(12, 0, 0), 0);
    F<QAbstractButton>(w->BFOne, "ButtonList")->click();
    QCOMPARE(started, QList<tOneTwoCo>{one});
    QCOMPARE(jds, QList<double>{2451545.0});
    QVERIFY(F<QWidget>(w, "ListBarOne")->isVisibleTo(w));
    QVERIFY(F<QAbstractButton>(w, "ShowListBarOne")->isChecked());

    // A refresh computes without a list.
    F<QAbstractButton>(w->BFOne, "ButtonRadix")->click();
    QCOMPARE(started.size(), 1);
}

void tst_window_calc::refreshFollowsOuterRings_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("oneSyn");
    QTest::addColumn<int>("twoSyn");
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("endTab");
    // The user stays on the wheel of the command, whatever wheels were computed after it.
    QTest::newRow("One, no rings") << 0 << 0 << 0 << 1 << 0;
    QTest::newRow("One, ring on Two") << 0 << 0 << 1 << 2 << 0;
    QTest::newRow("One, both rings") << 0 << 1 << 1 << 3 << 0;
    QTest::newRow("Two, ring on One") << 1 << 1 << 0 << 2 << 1;
    QTest::newRow("Two, ring on Two only") << 1 << 0 << 1 << 1 << 1;
}

void tst_window_calc::refreshFollowsOuterRings()
{
    // A wheel that shows the other chart as its ring is computed after that chart.
    QFETCH(int, tab);
    QFETCH(int, oneSyn);
    QFETCH(int, twoSyn);
    QFETCH(int, runs);
    QFETCH(int, endTab);
    w->One.HasSyn = oneSyn;
    w->Two.HasSyn = twoSyn;
    F<QTabWidget>(w, "MainPanel")->setCurrentIndex(tab);
    const int before = w->CalcCount;
    F<QAbstractButton>(tab == 0 ? static_cast<QWidget *>(w->BFOne) : w->BFTwo, "ButtonRadix")->click();
    QCOMPARE(w->CalcCount, before + runs);
    QCOMPARE(F<QTabWidget>(w, "MainPanel")->currentIndex(), endTab);
    // The outer ring's labels show with the wheel (whose tab may not be the one in front).
    QCOMPARE(!w->One.lPlanets[1][GetPlanetLabelNo(0)]->isHidden(), oneSyn != 0);
}

void tst_window_calc::nowDropsRelocationAndEvents()
{
    auto *sf = w->SFOne;
    F<QLineEdit>(sf, "lon_reloc")->setText(QStringLiteral("2°20 E"));
    F<QLineEdit>(sf, "lat_reloc")->setText(QStringLiteral("48°52 N"));
    F<QLineEdit>(sf, "place_reloc")->setText(QStringLiteral("Paris"));
    F<QComboBox>(sf, "cb_reloc")->addItem(QStringLiteral("Paris"));
    F<QComboBox>(sf, "cb_event")->addItem(QStringLiteral("Wedding"));
    w->One.CountryList << QStringLiteral("FR");
    w->One.LonList << QStringLiteral("2°20 E");
    w->One.LatList << QStringLiteral("48°52 N");
    F<QAbstractButton>(sf, "button_relocon")->setChecked(true);
    SetChart(w->IFOne, QStringLiteral("Old"), StringFromTime(12, 0, 0), 0);
    w->One.CalcWhat = 0;
    F<QAbstractButton>(w->BFOne, "ButtonRadix")->click();
    QVERIFY(w->One.ChartData.cdLon < 3); // computed for the relocated place

    const int before = w->CalcCount;
    F<QAbstractButton>(w->BFOne, "ButtonNow")->click();
    QCOMPARE(w->CalcCount, before + 1);
    QCOMPARE(F<QLineEdit>(w->IFOne, "person")->text(), GetTrans(QStringLiteral("Now")));
    QCOMPARE(w->One.ChartData.cdJD, FixedNowJD());
    QVERIFY(!F<QAbstractButton>(sf, "button_relocon")->isChecked());
    QVERIFY(F<QAbstractButton>(sf, "button_relocoff")->isChecked());
    QVERIFY(F<QLineEdit>(sf, "lon_reloc")->text().isEmpty());
    QCOMPARE(F<QComboBox>(sf, "cb_reloc")->count(), 0);
    QCOMPARE(F<QComboBox>(sf, "cb_event")->count(), 0);
    QVERIFY(w->One.CountryList.isEmpty() && w->One.LonList.isEmpty() && w->One.LatList.isEmpty());
    QVERIFY(w->One.ChartData.cdLon > 13); // the default place again
    QVERIFY(!w->One.Unsaved);
}

void tst_window_calc::nowTakesTheOffsetInForceNow_data()
{
    // The window was started in winter time (UTC+1); the computer's clock has moved on
    // since, across a change of its zone offset.
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<int>("offsetSeconds");
    QTest::addColumn<bool>("daylight");
    QTest::addColumn<QString>("zone");
    QTest::newRow("into summer time") << QDateTime(QDate(2024, 7, 14), QTime(15, 0)) << 7200 << true
                                      << QStringLiteral("+2");
    QTest::newRow("to another zone") << QDateTime(QDate(2024, 3, 15), QTime(9, 30)) << 19800 << false
                                     << QStringLiteral("+5:30");
}

void tst_window_calc::nowTakesTheOffsetInForceNow()
{
    QFETCH(QDateTime, local);
    QFETCH(int, offsetSeconds);
    QFETCH(bool, daylight);
    QFETCH(QString, zone);
    SetClock(std::make_shared<tFixedClock>(local, offsetSeconds, daylight));
    F<QAbstractButton>(w->BFOne, "ButtonNow")->click();

    QCOMPARE(F<QLineEdit>(w->IFOne, "tz")->text(), zone);
    QCOMPARE(w->IFOne->DSTState, daylight ? 1 : 0);
    const QDateTime utc = QDateTime(local.date(), local.time(), Qt::OffsetFromUTC, offsetSeconds).toUTC();
    const double jd = SweJulDay(utc.date().year(), utc.date().month(), utc.date().day(),
                                utc.time().hour() + utc.time().minute() / 60.0, 1);
    QVERIFY2(std::abs(w->One.ChartData.cdJD - jd) < 1e-6, qPrintable(QString::number((w->One.ChartData.cdJD - jd) * 24)));
}

void tst_window_calc::sabianTextOnRequest()
{
    // The Sabian entry of the birth selector: a button press shows the text once the chart
    // is complete and puts the selector back on its first entry; no list search starts.
    QStringList lines;
    for (int d = 0; d < 360; ++d)
        lines << QStringLiteral("Degree %1").arg(d + 1);
    w->Languages.SabianList = lines;
    w->Languages.SabiansEnabled = true;
    int position = -1;
    for (int i = 0; i < int(BirthPlanetCodes.size()); ++i)
        if (BirthPlanetCodes[size_t(i)] == 181)
            position = i;
    QVERIFY(position > 0);
    auto *birth = F<QListWidget>(w, "cBirthplanet");
    while (birth->count() < position)
        birth->addItem(QStringLiteral("Sabian Symbols"));
    {
        const QSignalBlocker block(birth);
        birth->setCurrentRow(position - 1);
    }
    QList<QStringList> shown;
    QList<int> listSizes;
    w->RenderSabians = [&](const QStringList &text) {
        shown.append(text);
        listSizes.append(int(w->One.PlanetList->size()));
    };
    int searches = 0;
    w->DoTransitLists = [&](tOneTwoCo, const tCalcWork &) { ++searches; };
    SetChart(w->IFOne, QStringLiteral("Test"), StringFromTime(12, 0, 0), 0);

    // A redraw without a control's request keeps the text to itself.
    F<QAbstractButton>(w->CFOne, "cgAspects_0")->click();
    QVERIFY(shown.isEmpty());
    QCOMPARE(birth->currentRow(), position - 1);
    QVERIFY(!w->TextSabians.isEmpty());

    F<QAbstractButton>(w->BFOne, "ButtonRadix")->click();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(listSizes[0], 31);
    QCOMPARE(shown[0], w->TextSabians);
    const int sunDegree = int(w->One.PlanetList->at(0)->PlanetPos);
    QVERIFY(shown[0].contains(lines[sunDegree]));
    QCOMPARE(birth->currentRow(), 0);
    QCOMPARE(F<QAbstractButton>(w, "eBirthplanet")->text(), birth->item(0)->text());
    QCOMPARE(searches, 0);
}

void tst_window_calc::busyRefusesCommands_data()
{
    QTest::addColumn<int>("command");
    for (int i = 0; i < int(Commands().size()); ++i)
        QTest::newRow(Commands()[size_t(i)].Name) << i;
}

void tst_window_calc::busyRefusesCommands()
{
    QFETCH(int, command);
    SetChart(w->IFOne, QStringLiteral("Test"), StringFromTime(12, 0, 0), 3);
    SetChart(w->IFTwo, QStringLiteral("Natal"), StringFromTime(6, 0, 0), 0);
    const QString date = F<QLineEdit>(w->IFOne, "date")->text();
    const double sun = w->One.PlanetList->at(0)->PlanetPos;
    const int calcWhat = w->One.CalcWhat;
    const tBodySelection selPlanet = w->One.SelPlanet;
    w->CalcBusy = true;
    const int before = w->CalcCount;
    Commands()[size_t(command)].Run(w);
    QCOMPARE(w->CalcCount, before);
    QCOMPARE(F<QLineEdit>(w->IFOne, "date")->text(), date);
    QCOMPARE(w->One.PlanetList->at(0)->PlanetPos, sun);
    QCOMPARE(w->One.CalcWhat, calcWhat);
    QCOMPARE(w->Two.CalcWhat, 0);
    QCOMPARE(w->One.SelPlanet, selPlanet);
    QCOMPARE(F<QAbstractButton>(w->CFOne, "cbShowMultipleAspects")->isChecked(), false);
    w->CalcBusy = false;
}

void tst_window_calc::oneActionComputesOnce_data()
{
    busyRefusesCommands_data();
}

void tst_window_calc::oneActionComputesOnce()
{
    QFETCH(int, command);
    SetChart(w->IFOne, QStringLiteral("Test"), StringFromTime(12, 0, 0), 3);
    SetChart(w->IFTwo, QStringLiteral("Natal"), StringFromTime(6, 0, 0), 0);
    // The view switch of the rulership command computes nothing.
    const int before = w->CalcCount;
    Commands()[size_t(command)].Run(w);
    QCOMPARE(w->CalcCount, before + 1);
    QVERIFY(fx->Messages.Shown.isEmpty());
}

void tst_window_calc::unreadableInputStopsTheCalculation_data()
{
    QTest::addColumn<bool>("inTwo");      // the field is chart Two's
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("command"); // button of chart One's bar
    QTest::addColumn<QString>("key");     // language key the message carries
    QTest::newRow("longitude, foreign letter") << false << "lon" << "9°59 O" << "ButtonRadix" << "Err08";
    QTest::newRow("latitude, minutes 73") << false << "lat" << "53°73 N" << "ButtonRadix" << "Err08";
    QTest::newRow("natal date of a progression") << true << "date" << "31.02.19x" << "ButtonProgr" << "Err06";
    QTest::newRow("natal longitude of a direction") << true << "lon" << "13°24 Q" << "ButtonDir" << "Err08";
    QTest::newRow("other date of the Davison chart") << true << "date" << "no date" << "ButtonRadix" << "Err06";
}

// A text the calculation needs and cannot read is reported with its field's message, and
// nothing is computed: chart One keeps the bodies it had.
void tst_window_calc::unreadableInputStopsTheCalculation()
{
    QFETCH(bool, inTwo);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, command);
    QFETCH(QString, key);
    SetChart(w->IFOne, QStringLiteral("One"), StringFromTime(12, 0, 0), command == u"ButtonRadix" ? 0 : 3);
    SetChart(w->IFTwo, QStringLiteral("Two"), StringFromTime(18, 0, 0), 0);
    F<QTabWidget>(w, "MainPanel")->setCurrentWidget(F<QWidget>(w, "WheelTwo"));
    F<QAbstractButton>(w->BFTwo, "ButtonRadix")->click();
    F<QTabWidget>(w, "MainPanel")->setCurrentWidget(F<QWidget>(w, "WheelOne"));
    F<QAbstractButton>(w->BFOne, "ButtonRadix")->click();
    const tPlanet *before = w->One.PlanetList->at(0).get();

    F<QLineEdit>(inTwo ? w->IFTwo : w->IFOne, qPrintable(field))->setText(text);
    fx->Messages.Shown.clear();
    F<QAbstractButton>(w->BFOne, qPrintable(command))->click();
    QCOMPARE(fx->Messages.Shown.size(), 1);
    QVERIFY2(fx->Messages.Shown[0].second.contains(GetTrans(key)), qPrintable(fx->Messages.Shown[0].second));
    QCOMPARE(w->One.PlanetList->at(0).get(), before);
}

// Near the pole the library gives Porphyry cusps for Placidus: the user is told, once for
// the chart and the system, and again after the chosen houses could be drawn.
void tst_window_calc::polarHousesAreNamed()
{
    SetChart(w->IFOne, QStringLiteral("North"), StringFromTime(12, 0, 0), 0);
    QLineEdit *lat = F<QLineEdit>(w->IFOne, "lat");
    QAbstractButton *radix = F<QAbstractButton>(w->BFOne, "ButtonRadix");
    const QString said = GetTrans(QStringLiteral("HousesPorphyry"));
    auto messages = [&] {
        fx->Messages.Shown.clear();
        radix->click();
        QStringList texts;
        for (const auto &m : std::as_const(fx->Messages.Shown))
            texts << m.second;
        return texts;
    };
    lat->setText(QStringLiteral("80°00 N"));
    QCOMPARE(messages(), QStringList{said});
    QCOMPARE(messages(), QStringList());
    lat->setText(QStringLiteral("52°30 N"));
    QCOMPARE(messages(), QStringList());
    lat->setText(QStringLiteral("80°00 N"));
    QCOMPARE(messages(), QStringList{said});
    // The cusps drawn are the library's Porphyry cusps.
    thouses porphyry{};
    tascmc ascmc{};
    double lon = 0, latValue = 0;
    QVERIFY(GetLatLon(F<QLineEdit>(w->IFOne, "lon")->text(), lat->text(), lon, latValue));
    SweHousesEx(2451545.0, SpeedFlag, latValue, lon, 'O', porphyry, ascmc);
    QVERIFY(std::fabs(AxisEntry(*w->One.PlanetList, 101)->PlanetPos - porphyry[1]) < 1e-9);
}

// An empty planet file in the user's ephemeris folder: the bodies are still there (from the
// system's files), and the library's words about the file come once.
void tst_window_calc::damagedEphemerisFileIsSaidOnce()
{
    w = nullptr;
    fx.reset(); // first: the old fixture puts its message service away when it goes
    fx = std::make_unique<tWindowFixture>();
    QVERIFY(QDir().mkpath(fx->UserBase() + QStringLiteral("Ephemeris")));
    QFile empty(fx->UserBase() + QStringLiteral("Ephemeris/sepl_18.se1"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    w = fx->Create();
    w->show();
    QCoreApplication::processEvents();
    auto damageMessages = [&] {
        int n = 0;
        for (const auto &m : std::as_const(fx->Messages.Shown))
            n += m.second.startsWith(GetTrans(QStringLiteral("EphemerisDamaged"))) && m.second.contains(QStringLiteral("sepl_18.se1"));
        return n;
    };
    QCOMPARE(damageMessages(), 1);
    SetChart(w->IFOne, QStringLiteral("Test"), StringFromTime(12, 0, 0), 0);
    F<QAbstractButton>(w->BFOne, "ButtonRadix")->click();
    QCOMPARE(damageMessages(), 1);
    for (int i = 0; i < 11; ++i) // Sun to Pluto
        QVERIFY(w->One.PlanetList->at(size_t(i))->Valid);
    txx sun{};
    QVERIFY(SweCalcUt(2451545.0, 0, SpeedFlag, sun) >= 0);
    QCOMPARE(w->One.PlanetList->at(0)->PlanetPos, sun[0]);
}

QTEST_MAIN(tst_window_calc)
#include "tst_window_calc.moc"
