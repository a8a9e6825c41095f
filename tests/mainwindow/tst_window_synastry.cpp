// The synastry rings of charts One, Two and the composite, and the Davison chart written
// into a wheel, on the real window with the real calculation.

#include "AngleMath.h"
#include "BodyCodes.h"
#include "ChartInput.h"
#include "Ephemeris.h"
#include "Composite.h"
#include "Frames.h"
#include "helpers_window.h"
#include "InputChecks.h"
#include "LangData.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtTest>

#include <cmath>
#include <set>

namespace {

// Stops the whole run through qFatal instead of returning null, so callers use the result
// unchecked. The search goes through every level of children and needs both the name and the type
// T to match. Both birth panels hold fields such as "date", so the root passed in decides which
// chart is read or written.
template <class T = QWidget>
T *Find(QWidget *root, const QString &name)
{
    T *w = root->findChild<T *>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

// Reads the dynamic property "glyphs", not the label's text. A label without that property gives
// an empty string, which compares equal to QString().
QString Glyphs(const QLabel *label)
{
    return label->property("glyphs").toString();
}

// Panel input in the form a user types it. The members are filled by position and share one type,
// so swapping Lon and Lat in an initialiser would still compile.
struct tBirth
{
    QString Person, Date, Time, Zone, Lon, Lat;
};

// Only fills the fields and picks the first kind, a birth. It presses no calculation button, so a
// caller that needs the chart computed has to click one afterwards.
void FillPanel(QWidget *panel, const tBirth &b)
{
    Find<QLineEdit>(panel, QStringLiteral("person"))->setText(b.Person);
    Find<QLineEdit>(panel, QStringLiteral("date"))->setText(b.Date);
    Find<QLineEdit>(panel, QStringLiteral("time"))->setText(b.Time);
    Find<QLineEdit>(panel, QStringLiteral("tz"))->setText(b.Zone);
    Find<QLineEdit>(panel, QStringLiteral("lon"))->setText(b.Lon);
    Find<QLineEdit>(panel, QStringLiteral("lat"))->setText(b.Lat);
    Find<QListWidget>(panel, QStringLiteral("lb_kind"))->setCurrentRow(0);
}

QString Text(QWidget *panel, const char *name)
{
    return Find<QLineEdit>(panel, QString::fromLatin1(name))->text();
}

// Takes a copy of the texts as they are now, in the form DavisonData expects. Later changes to the
// panel do not reach it.
tPanelTexts TextsOf(QWidget *panel)
{
    tPanelTexts p;
    p.Person = Text(panel, "person");
    p.Date = Text(panel, "date");
    p.Time = Text(panel, "time");
    p.Zone = Text(panel, "tz");
    p.Lon = Text(panel, "lon");
    p.Lat = Text(panel, "lat");
    return p;
}

} // namespace

// Each test drives the window by clicks and then reads its state: which rings are on, which
// buttons are checked, and how many calculations ran. Qt Test calls init and cleanup around every
// test function and again for every data row, so no row sees the window of the one before.
class tst_window_synastry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void chartSynastry_data();
    void chartSynastry();
    void eventShownAroundBirth_data();
    void eventShownAroundBirth();
    void compositeSynastry();
    void outerRingBodiesOnTheWheelsMidpoints_data();
    void outerRingBodiesOnTheWheelsMidpoints();
    void compositeKeepsChartOneProgressed();
    void selectionRowsFollowTheRing();
    void busyChangesNothing_data();
    void busyChangesNothing();
    void davisonBeforeReform_data();
    void davisonBeforeReform();
    void davisonAsksBeforeReplacing();
    void davisonWithoutComposite();

private:
    // Searches the whole window, so it suits names that occur once in it. Buttons that exist once
    // per panel, such as ButtonRadix, are looked up with Find on that panel instead.
    QAbstractButton *Button(const char *name) { return Find<QAbstractButton>(w, QString::fromLatin1(name)); }
    QTabWidget *Tabs() { return Find<QTabWidget>(w, QStringLiteral("MainPanel")); }
    // Calculations since the last ResetCalcs. The count adds up over several clicks within a test,
    // so expected values are running totals, not the cost of the last click.
    int Calcs() const { return w->CalcCount - calcs; }
    void ResetCalcs() { calcs = w->CalcCount; }
    // Two births before the calendar reform, and the composite computed from them.
    void PreReformCharts();

    // The window comes from the fixture and w is a plain pointer to it, never deleted here. It
    // must not be used once fx has been reset.
    std::unique_ptr<tWindowFixture> fx;
    TMainWindow *w = nullptr;
    int calcs = 0;
};

void tst_window_synastry::init()
{
    fx = std::make_unique<tWindowFixture>();
    w = fx->Create();
    w->show();
    // Simulated mouse clicks need a window that is really on screen. If this check fails, Qt Test
    // skips the test function.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Calculations made while the window was being created and shown are left out of the tests'
    // counts.
    ResetCalcs();
}

// Runs after a failed test too, because a failing QVERIFY or QCOMPARE only returns from the test
// function.
void tst_window_synastry::cleanup()
{
    fx.reset();
    w = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Rings

void tst_window_synastry::chartSynastry_data()
{
    QTest::addColumn<QString>("chart");
    QTest::newRow("One") << QStringLiteral("One");
    QTest::newRow("Two") << QStringLiteral("Two");
}

// Switches the ring on and off again with the same button. Either click costs exactly one
// calculation, and neither the other chart's button nor the composite may change with it.
void tst_window_synastry::chartSynastry()
{
    QFETCH(QString, chart);
    const bool isOne = chart == QStringLiteral("One");
    Tabs()->setCurrentWidget(Find(w, QStringLiteral("Wheel") + chart));
    ChartSpace &space = isOne ? w->One : w->Two;
    auto *button = Find<QAbstractButton>(w, QStringLiteral("SynButton") + chart);
    auto *otherButton = Find<QAbstractButton>(w, isOne ? QStringLiteral("SynButtonTwo") : QStringLiteral("SynButtonOne"));
    auto hasSyn = [&] { return isOne ? w->OneHasSyn() : w->TwoHasSyn(); };
    // Index 1 of lPlanets is the outer ring, with its bodies in slots 1 to 22. isHidden tells
    // whether a label itself was hidden and does not depend on its parents being on screen. One
    // label that is not hidden is enough to count as a shown ring.
    auto ringShown = [&] {
        for (int n = 1; n <= 22; ++n)
            if (!space.lPlanets[1][size_t(n)]->isHidden())
                return true;
        return false;
    };
    QVERIFY(!hasSyn());
    QVERIFY(!ringShown());

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(hasSyn());
    QVERIFY(button->isChecked());
    QVERIFY(!otherButton->isChecked());
    QCOMPARE(Calcs(), 1);
    QVERIFY2(ringShown(), "the other chart's bodies are on the outer ring");

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!hasSyn());
    QVERIFY(!button->isChecked());
    // One calculation for switching on and one for switching off: the plain wheel is computed anew
    // as well.
    QCOMPARE(Calcs(), 2);
    QVERIFY(!ringShown());
    QCOMPARE(w->CompHasSyn(), 0);
}

void tst_window_synastry::eventShownAroundBirth_data()
{
    QTest::addColumn<QString>("event");
    QTest::newRow("One is the event") << QStringLiteral("One");
    QTest::newRow("Two is the event") << QStringLiteral("Two");
}

// With one event and one birth, the ring belongs around the birth whichever of the two buttons is
// pressed. Both data rows run the same steps with the roles of One and Two exchanged.
void tst_window_synastry::eventShownAroundBirth()
{
    QFETCH(QString, event);
    const bool oneIsEvent = event == QStringLiteral("One");
    const QString birth = oneIsEvent ? QStringLiteral("Two") : QStringLiteral("One");
    // Row 3 of the kind list is an event and row 0 a birth. The pair of kinds, not the tab,
    // decides where the ring goes.
    Find<QListWidget>(oneIsEvent ? w->IFOne : w->IFTwo, QStringLiteral("lb_kind"))->setCurrentRow(3);
    Find<QListWidget>(oneIsEvent ? w->IFTwo : w->IFOne, QStringLiteral("lb_kind"))->setCurrentRow(0);
    // Choosing the kinds is preparation, so whatever it may have calculated must not count towards
    // the clicks below.
    ResetCalcs();
    auto eventHasSyn = [&] { return oneIsEvent ? w->OneHasSyn() : w->TwoHasSyn(); };
    auto birthHasSyn = [&] { return oneIsEvent ? w->TwoHasSyn() : w->OneHasSyn(); };
    auto *eventButton = Find<QAbstractButton>(w, QStringLiteral("SynButton") + event);
    auto *birthButton = Find<QAbstractButton>(w, QStringLiteral("SynButton") + birth);

    // The event's button shows the event around the birth chart, on the birth chart's tab.
    Tabs()->setCurrentWidget(Find(w, QStringLiteral("Wheel") + event));
    QTest::mouseClick(eventButton, Qt::LeftButton);
    QCOMPARE(Tabs()->currentWidget(), Find(w, QStringLiteral("Wheel") + birth));
    QVERIFY(birthHasSyn());
    QVERIFY(!eventHasSyn());
    QVERIFY(birthButton->isChecked());
    // The clicked button has to end up unchecked although it was the one pressed. The checked
    // state follows the ring, and the ring is on the birth chart.
    QVERIFY(!eventButton->isChecked());
    QCOMPARE(Calcs(), 1);

    // Again: only the tab switch, the birth chart has its ring already.
    Tabs()->setCurrentWidget(Find(w, QStringLiteral("Wheel") + event));
    QTest::mouseClick(eventButton, Qt::LeftButton);
    QCOMPARE(Tabs()->currentWidget(), Find(w, QStringLiteral("Wheel") + birth));
    QVERIFY(birthHasSyn());
    QVERIFY(!eventHasSyn());
    QVERIFY(!eventButton->isChecked());
    // Still the calculation of the first click; the second one added none.
    QCOMPARE(Calcs(), 1);

    // Two events: the button toggles its own ring.
    Find<QListWidget>(oneIsEvent ? w->IFTwo : w->IFOne, QStringLiteral("lb_kind"))->setCurrentRow(3);
    Tabs()->setCurrentWidget(Find(w, QStringLiteral("Wheel") + event));
    QTest::mouseClick(eventButton, Qt::LeftButton);
    QVERIFY(eventHasSyn());
    QVERIFY(eventButton->isChecked());
    QCOMPARE(Tabs()->currentWidget(), Find(w, QStringLiteral("Wheel") + event));
    QCOMPARE(Calcs(), 2);
}

// CompHasSyn is a number, not a flag: 0 for no ring, 1 for chart One around the composite, 2 for
// chart Two. The two buttons therefore exclude each other.
void tst_window_synastry::compositeSynastry()
{
    Tabs()->setCurrentWidget(Find(w, QStringLiteral("WheelComp")));
    auto *withOne = Button("SynButtonCompOne");
    auto *withTwo = Button("SynButtonCompTwo");
    QCOMPARE(w->CompHasSyn(), 0);

    // Twice the same button: back to the plain composite.
    QTest::mouseClick(withOne, Qt::LeftButton);
    QCOMPARE(w->CompHasSyn(), 1);
    QVERIFY(withOne->isChecked());
    QVERIFY(!withTwo->isChecked());
    QCOMPARE(Calcs(), 1);
    QTest::mouseClick(withOne, Qt::LeftButton);
    QCOMPARE(w->CompHasSyn(), 0);
    QVERIFY(!withOne->isChecked());
    QCOMPARE(Calcs(), 2);

    // The other button switches the ring to the other chart.
    QTest::mouseClick(withOne, Qt::LeftButton);
    QTest::mouseClick(withTwo, Qt::LeftButton);
    QCOMPARE(w->CompHasSyn(), 2);
    QVERIFY(!withOne->isChecked());
    QVERIFY(withTwo->isChecked());
    // Two calculations from the on and off above, one for the ring of One, and one for the change
    // to Two. Changing over is a single step, not an off followed by an on, which would give 5.
    QCOMPARE(Calcs(), 4);
    QTest::mouseClick(withTwo, Qt::LeftButton);
    QCOMPARE(w->CompHasSyn(), 0);
    QVERIFY(!withTwo->isChecked());
    // The composite's ring is separate from the rings of the single charts, which stay off
    // throughout.
    QVERIFY(!w->OneHasSyn() && !w->TwoHasSyn());
}

void tst_window_synastry::outerRingBodiesOnTheWheelsMidpoints_data()
{
    QTest::addColumn<QString>("timeOne");
    QTest::newRow("chart One with time") << QStringLiteral("10:00");
    // Its axes are those of noon then, and take part in no midpoint.
    QTest::newRow("chart One without time") << QString();
}

// Works out independently which midpoints each partner body should occupy, then compares them with
// the pairs named in that body's hint. The midpoints come from chart One's own list, the tested
// positions from chart Two's.
void tst_window_synastry::outerRingBodiesOnTheWheelsMidpoints()
{
    QFETCH(QString, timeOne);
    Find<QLineEdit>(w->IFOne, QStringLiteral("time"))->setText(timeOne);
    // Chart Two a birth of its own, shown around chart One ("now").
    FillPanel(w->IFTwo, {QStringLiteral("Partner"), QStringLiteral("17.05.1990"), QStringLiteral("14:35:20"),
                         QStringLiteral("2"), QStringLiteral("13°24 E"), QStringLiteral("52°31 N")});
    // Chart Two is computed from the new texts before its bodies are put around chart One, so that
    // the list read below as partner belongs to this birth.
    Tabs()->setCurrentWidget(Find(w, QStringLiteral("WheelTwo")));
    QTest::mouseClick(Find<QAbstractButton>(w->BFTwo, QStringLiteral("ButtonRadix")), Qt::LeftButton);
    Tabs()->setCurrentWidget(Find(w, QStringLiteral("WheelOne")));
    // With chart One left as an event, the button would put the ring on chart Two's wheel instead,
    // as eventShownAroundBirth shows.
    Find<QListWidget>(w->IFOne, QStringLiteral("lb_kind"))->setCurrentRow(0); // a birth too
    QTest::mouseClick(Button("SynButtonOne"), Qt::LeftButton);
    QVERIFY(w->OneHasSyn());
    // An empty time field is what marks the chart's time as unknown. PlanetIsActive gets this flag
    // below and leaves pairs out accordingly.
    QCOMPARE(w->One.Unknown, timeOne.isEmpty());

    const tPlanetList &own = *w->One.PlanetList, &partner = *w->Two.PlanetList;
    // Takes the six check boxes as they stand in the window, so the expected pairs are filtered by
    // the same choice as the hints.
    tShowMinors minors{};
    for (int i = 0; i < 6; ++i)
        minors[size_t(i)] = Button(qPrintable(QStringLiteral("cgShowMinors_%1").arg(i)))->isChecked();
    // The entry with number 110 carries the longitude wanted here in MCPos; for the others it is
    // PlanetPos.
    auto lonOf = [](const tPlanet &p) { return p.PlanetNo == 110 ? p.MCPos : p.PlanetPos; };
    // The pointer refers into the list passed in and holds only as long as that list does. A code
    // without an entry gives null, which the caller checks.
    auto entryOf = [](const tPlanetList &list, int code) -> const tPlanet * {
        for (const auto &p : list)
            if (p->PlanetNo == code)
                return p.get();
        return nullptr;
    };
    // Distance on the 45-degree dial.
    auto dial = [](double a, double b) {
        const double d = std::fmod(std::fabs(a - b), 45.0);
        return std::min(d, 45.0 - d);
    };
    // The hint of a partner's body names the pairs of the wheel's own chart whose midpoint
    // (on the shorter arc) it occupies within one degree on the 45-degree dial.
    int pairsSeen = 0;
    for (int n = 1; n <= 22; ++n) {
        const tHintLabelRecord &rec = w->One.Layers.lPlanets[1][size_t(n)];
        if (!rec.Visible)
            continue;
        // The ring's slots count from 1, ChartBodies from 0.
        const int code = ChartBodies[size_t(n - 1)];
        // Code 160 is looked up under 11 and placed opposite it: with 11 at 200 degrees, 160
        // stands at 380, which fmod brings back to 20.
        const tPlanet *body = entryOf(partner, code == 160 ? 11 : code);
        QVERIFY(body);
        const double lon = std::fmod(lonOf(*body) + (code == 160 ? 180 : 0), 360.0);
        std::set<QString> expected, shown;
        for (size_t i = 0; i < own.size(); ++i)
            for (size_t j = i + 1; j < own.size(); ++j) {
                const tPlanet &a = *own[i], &b = *own[j];
                if (!a.Valid || !b.Valid || !PlanetIsActive(a.PlanetNo, b.PlanetNo, w->One.Unknown, true, minors))
                    continue;
                // The signed way from a to b along the shorter arc, from -180 up to 180. For a =
                // 350 and b = 10 it is 200 - 180 = 20, so the midpoint is 350 + 10 = 360, the same
                // dial point as 0. Adding 540 keeps the argument of fmod positive for longitudes
                // from 0 to 360.
                const double d = std::fmod(lonOf(b) - lonOf(a) + 540.0, 360.0) - 180.0;
                if (dial(lonOf(a) + d / 2, lon) <= 1)
                    expected.insert(GetPlanetName(a.PlanetNo) + QStringLiteral(" / ") + GetPlanetName(b.PlanetNo));
            }
        // Matches only links whose text has the form "name / name" and captures that text. Other
        // links in the hint are passed over.
        static const QRegularExpression link(QStringLiteral("<a href=\"-?[0-9]+\">([^<]* / [^<]*)</a>"));
        for (auto m = link.globalMatch(rec.FTree); m.hasNext();)
            shown.insert(m.next().captured(1));
        // Comparing whole sets catches a missing pair as well as one too many. On failure the slot
        // number and the full hint are printed.
        QVERIFY2(shown == expected, qPrintable(QString::number(n) + QStringLiteral(": ") + rec.FTree));
        pairsSeen += int(expected.size());
    }
    // Without this the test would also pass if no body occupied any midpoint, or if the ring had
    // no visible body.
    QVERIFY(pairsSeen > 0);
}

// Chart One progressed (an event progressed from the birth chart Two): a composite
// calculation joins radix One with Two, but chart One stays the progressed chart its wheel
// shows. The other chart's outer ring, the map lines and the hints read that list.
void tst_window_synastry::compositeKeepsChartOneProgressed()
{
    Find<QListWidget>(w->IFOne, QStringLiteral("lb_kind"))->setCurrentRow(3);
    Find<QListWidget>(w->IFTwo, QStringLiteral("lb_kind"))->setCurrentRow(0);
    Tabs()->setCurrentWidget(Find(w, QStringLiteral("WheelTwo")));
    QTest::mouseClick(Find<QAbstractButton>(w->BFTwo, QStringLiteral("ButtonRadix")), Qt::LeftButton);
    Tabs()->setCurrentWidget(Find(w, QStringLiteral("WheelOne")));
    QTest::mouseClick(Find<QAbstractButton>(w->BFOne, QStringLiteral("ButtonProgr")), Qt::LeftButton);
    // CalcWhat is 1 after the progression button; the composite calculation below must leave it at
    // that.
    QCOMPARE(w->One.CalcWhat, 1);
    QVERIFY(w->One.PlanetList && w->One.PlanetList->at(0)->Progressed);
    // The positions are copied as numbers, so the comparison still works if the composite
    // calculation puts a new list in place.
    std::vector<double> progressed;
    for (const auto &p : *w->One.PlanetList)
        progressed.push_back(p->PlanetPos);

    Tabs()->setCurrentWidget(Find(w, QStringLiteral("WheelComp")));
    QTest::mouseClick(Button("SynButtonCompOne"), Qt::LeftButton);
    QCOMPARE(w->CompHasSyn(), 1);
    QCOMPARE(w->One.CalcWhat, 1);
    QVERIFY(w->One.PlanetList);
    QCOMPARE(w->One.PlanetList->size(), progressed.size());
    for (size_t i = 0; i < progressed.size(); ++i) {
        QVERIFY2(w->One.PlanetList->at(i)->Progressed, qPrintable(QString::number(i)));
        // QCOMPARE on doubles allows only a tiny relative difference, so radix positions in place
        // of the progressed ones would be noticed.
        QCOMPARE(w->One.PlanetList->at(i)->PlanetPos, progressed[i]);
    }
    // The composite is still that of the radix charts: its Sun halfway between the two
    // radix Suns.
    const tPlanetList *two = w->Two.PlanetList.get();
    QVERIFY(two && w->Comp.PlanetList);
    // Chart One's list holds progressed positions now, so its radix Sun is calculated afresh from
    // the panel's texts. Chart Two's list is still the radix and can be read directly.
    const tInboxMoment oneMoment = DateTimeFromInbox(Text(w->IFOne, "date"), Text(w->IFOne, "time"), Text(w->IFOne, "tz"), 0);
    txx sun{};
    // Body 0 is the Sun, and its longitude comes back in sun[0]. A negative return value means the
    // calculation failed.
    QVERIFY(SweCalcUt(oneMoment.JD, 0, SpeedFlag, sun) >= 0);
    // The remainder wraps the difference into -180 to 180, so 359.9998 against 0.0001 counts as
    // -0.0003 and not as almost a full circle.
    QVERIFY(std::abs(std::remainder(w->Comp.PlanetList->at(0)->PlanetPos - Midpoint(sun[0], two->at(0)->PlanetPos), 360.0)) < 1e-3);
}

// Three bodies are chosen: 1, 3 and 101. Without a ring the first row shows the glyphs of 1 and 3,
// separated by spaces, and the second row is empty. With a ring the first row is written without
// spaces, and 101 appears as the Sun in the second row.
void tst_window_synastry::selectionRowsFollowTheRing()
{
    const QString sun = TMainWindow::GetSingleCharGlyph(1), mercury = TMainWindow::GetSingleCharGlyph(3);
    struct
    {
        const char *Tab, *Button;
        ChartSpace *Space;
    } cases[] = {{"WheelOne", "SynButtonOne", &w->One}, {"WheelComp", "SynButtonCompTwo", &w->Comp}};
    for (const auto &c : cases) {
        Tabs()->setCurrentWidget(Find(w, QString::fromLatin1(c.Tab)));
        // The multiple mode as its check box starts it, then three bodies chosen.
        auto *multiple = Find<QAbstractButton>(c.Space->CF, QStringLiteral("cbShowMultipleAspects"));
        // Clicks 6 pixels from the left edge at half height, where a check box has its mark; the
        // middle of a wide check box may lie outside the area that reacts.
        QTest::mouseClick(multiple, Qt::LeftButton, {}, QPoint(6, multiple->height() / 2));
        QCOMPARE(c.Space->SelPlanet, tBodySelection::Set());
        auto *l1 = Find<QLabel>(c.Space->CF, QStringLiteral("l1MultPlanets"));
        auto *l2 = Find<QLabel>(c.Space->CF, QStringLiteral("l2MultPlanets"));
        for (int code : {1, 3, 101})
            w->SelectPlanets(code, c.Space->SelPlanetSet, l1, false, l2);
        QCOMPARE(Glyphs(l1), sun + u' ' + mercury + u' ');

        // Needed in each pass, since the counts of the previous case and of choosing the bodies
        // would otherwise be included.
        ResetCalcs();
        QTest::mouseClick(Button(c.Button), Qt::LeftButton);
        QCOMPARE(Glyphs(l1), sun + mercury);
        QCOMPARE(Glyphs(l2), sun);
        QVERIFY(!l1->wordWrap());
        QCOMPARE(Calcs(), 1);

        QTest::mouseClick(Button(c.Button), Qt::LeftButton);
        QCOMPARE(Glyphs(l1), sun + u' ' + mercury + u' ');
        QCOMPARE(Glyphs(l2), QString());
        QVERIFY(l1->wordWrap());
        // Switching the ring off only changes what the rows show. Body 101 stays in the selection
        // although no row displays it.
        QCOMPARE(int(c.Space->SelPlanetSet.count()), 3);
        QCOMPARE(Calcs(), 2);
    }
}

// ---------------------------------------------------------------------------------------------
// While a search runs

void tst_window_synastry::busyChangesNothing_data()
{
    // Each control is paired with the tab it is clicked on, which must still be the current tab
    // afterwards.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("tab");
    QTest::newRow("ring of One") << QStringLiteral("SynButtonOne") << QStringLiteral("WheelOne");
    QTest::newRow("ring of Two") << QStringLiteral("SynButtonTwo") << QStringLiteral("WheelTwo");
    QTest::newRow("composite with One") << QStringLiteral("SynButtonCompOne") << QStringLiteral("WheelComp");
    QTest::newRow("composite with Two") << QStringLiteral("SynButtonCompTwo") << QStringLiteral("WheelComp");
    QTest::newRow("Davison into One") << QStringLiteral("ButtonGen1") << QStringLiteral("WheelComp");
    QTest::newRow("Davison into Two") << QStringLiteral("ButtonGen2") << QStringLiteral("WheelComp");
}

void tst_window_synastry::busyChangesNothing()
{
    QFETCH(QString, control);
    QFETCH(QString, tab);
    // One ring on, so that switching off would show as well.
    Tabs()->setCurrentWidget(Find(w, QStringLiteral("WheelTwo")));
    Button("SynButtonTwo")->click();
    Tabs()->setCurrentWidget(Find(w, QStringLiteral("WheelComp")));
    Button("SynButtonCompOne")->click();
    // The Davison rows need a composite with a moment. With an empty panel their buttons do
    // nothing anyway, and the rows would pass without testing the busy state.
    QVERIFY(!Text(w->IFComp, "date").isEmpty());
    // With nothing marked as unsaved, a Davison click would not be held up by the question about
    // replacing a chart, so only the busy state can stop it.
    w->SetSaveOne(false, 0);
    w->SetSaveTwo(false, 0);
    Tabs()->setCurrentWidget(Find(w, tab));
    ResetCalcs();

    const QString personOne = Text(w->IFOne, "person"), personTwo = Text(w->IFTwo, "person");
    const QString dateOne = Text(w->IFOne, "date");
    const bool locked = w->CompositeLocked;
    QList<bool> checked;
    const QStringList synButtons = {QStringLiteral("SynButtonOne"), QStringLiteral("SynButtonTwo"),
                                    QStringLiteral("SynButtonCompOne"), QStringLiteral("SynButtonCompTwo")};
    for (const QString &b : synButtons)
        checked << Find<QAbstractButton>(w, b)->isChecked();

    // The flag is set by hand in place of a real search. It is cleared before the first check,
    // because a failing check leaves the function at once.
    w->CalcBusy = true;
    QTest::mouseClick(Find<QAbstractButton>(w, control), Qt::LeftButton);
    w->CalcBusy = false;

    QCOMPARE(Calcs(), 0);
    QVERIFY(!w->OneHasSyn());
    QVERIFY(w->TwoHasSyn());
    QCOMPARE(w->CompHasSyn(), 1);
    // A checkable button changes its own state on a click before the window reacts, so a refused
    // click has to put the button back as well.
    for (int i = 0; i < synButtons.size(); ++i)
        QCOMPARE(Find<QAbstractButton>(w, synButtons[i])->isChecked(), checked[i]);
    QCOMPARE(Text(w->IFOne, "person"), personOne);
    QCOMPARE(Text(w->IFTwo, "person"), personTwo);
    QCOMPARE(Text(w->IFOne, "date"), dateOne);
    QCOMPARE(w->CompositeLocked, locked);
    QCOMPARE(Tabs()->currentWidget(), Find(w, tab));
    QVERIFY(fx->Questions.Asked.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Davison chart

void tst_window_synastry::PreReformCharts()
{
    // The j at the end marks a Julian date. The moment halfway between the two births is the
    // midnight that begins 1 January 1501 in that calendar, well before the reform of 1582.
    FillPanel(w->IFOne, {QStringLiteral("Anna"), QStringLiteral("01.01.1500j"), QStringLiteral("12:00"),
                         QStringLiteral("0"), QStringLiteral("10°00 E"), QStringLiteral("40°00 N")});
    FillPanel(w->IFTwo, {QStringLiteral("Ben"), QStringLiteral("01.01.1502j"), QStringLiteral("12:00"),
                         QStringLiteral("0"), QStringLiteral("12°00 E"), QStringLiteral("44°00 N")});
    // The composite of the two, as its radix button computes it.
    Tabs()->setCurrentWidget(Find(w, QStringLiteral("WheelComp")));
    QTest::mouseClick(Find<QAbstractButton>(w, QStringLiteral("BFComp_ButtonRadix")), Qt::LeftButton);
    // Both charts count as saved from here on, so a test that wants the question before replacing
    // has to mark its chart unsaved itself.
    w->SetSaveOne(false, 0);
    w->SetSaveTwo(false, 0);
    ResetCalcs();
}

void tst_window_synastry::davisonBeforeReform_data()
{
    QTest::addColumn<QString>("into");
    QTest::newRow("into One") << QStringLiteral("One");
    QTest::newRow("into Two") << QStringLiteral("Two");
}

void tst_window_synastry::davisonBeforeReform()
{
    QFETCH(QString, into);
    const bool isOne = into == QStringLiteral("One");
    PreReformCharts();
    // Must be read before the click, which overwrites one of the two source panels with the
    // result.
    const tDavison expected = DavisonData(TextsOf(w->IFOne), TextsOf(w->IFTwo), false);
    QCOMPARE(Text(w->IFComp, "date"), expected.Date);
    // The g marks the date as Gregorian. A date this early needs the mark so that it is not taken
    // for a Julian one.
    QVERIFY2(expected.Date.endsWith(u'g'), qPrintable(expected.Date));
    // Kept only to compare addresses later: the same pointer after the click shows that the
    // composite kept its list.
    const tPlanetList *composite = w->Comp.PlanetList.get();
    QVERIFY(composite);

    TInputPanelFrame *panel = isOne ? w->IFOne : w->IFTwo;
    ChartSpace &space = isOne ? w->One : w->Two;
    // The casts give both branches of the conditional one common type.
    QWidget *second = isOne ? static_cast<QWidget *>(w->SFOne) : static_cast<QWidget *>(w->SFTwo);
    // Events and relocations that the Davison chart must not inherit.
    auto *events = Find<QComboBox>(second, QStringLiteral("cb_event"));
    auto *relocs = Find<QComboBox>(second, QStringLiteral("cb_reloc"));
    events->addItem(QStringLiteral("Wedding"));
    // Each combo box entry has its counterpart in the chart's own lists, so both sides are filled
    // here and both must be empty after the click.
    space.EventList.push_back({QStringLiteral("x")});
    relocs->addItem(QStringLiteral("Paris"));
    space.CountryList << QStringLiteral("F");
    space.LonList << QStringLiteral("2°20 E");
    space.LatList << QStringLiteral("48°52 N");
    Find<QLineEdit>(second, QStringLiteral("place_reloc"))->setText(QStringLiteral("Paris"));
    Find<QAbstractButton>(second, QStringLiteral("button_relocon"))->setChecked(true);
    Find<QAbstractButton>(second, QStringLiteral("button_relocoff"))->setChecked(false);
    Find<QLineEdit>(panel, QStringLiteral("via"))->setText(QStringLiteral("somewhere"));
    Find<QLineEdit>(panel, QStringLiteral("tzname"))->setText(QStringLiteral("CET"));
    Find<QLineEdit>(panel, QStringLiteral("country"))->setText(QStringLiteral("I"));
    w->SetDST(2, Find<QAbstractButton>(panel, QStringLiteral("button_dst")));
    panel->SourceState = 4;
    // Pretends the chart was last shown progressed; the Davison chart has to start again as a
    // radix, with CalcWhat 0.
    space.CalcWhat = 1;
    // The chart is marked saved for two reasons: no question interrupts the click, and Unsaved
    // being set afterwards can only come from the Davison chart.
    if (isOne)
        w->SetSaveOne(false, 1);
    else
        w->SetSaveTwo(false, 1);
    ResetCalcs();

    QTest::mouseClick(Find<QAbstractButton>(w->IFComp, isOne ? QStringLiteral("ButtonGen1") : QStringLiteral("ButtonGen2")),
                      Qt::LeftButton);

    QCOMPARE(Tabs()->currentWidget(), Find(w, QStringLiteral("Wheel") + into));
    QCOMPARE(Text(panel, "date"), expected.Date);
    QCOMPARE(Text(panel, "time"), expected.Time);
    QCOMPARE(Text(panel, "tz"), expected.TZ);
    QCOMPARE(Text(panel, "lon"), expected.Lon);
    QCOMPARE(Text(panel, "lat"), expected.Lat);
    QCOMPARE(Text(panel, "person"), GetTrans(QStringLiteral("Davison")));
    QCOMPARE(Text(panel, "place"), GetTrans(QStringLiteral("Calc")));
    // The comment keeps the names of the two source charts, since the person field now holds the
    // word for Davison.
    QCOMPARE(Find<QPlainTextEdit>(panel, QStringLiteral("Comment"))->toPlainText(), QStringLiteral("Anna / Ben"));
    QCOMPARE(Find<QListWidget>(panel, QStringLiteral("lb_kind"))->currentRow(), 4);
    QVERIFY(Text(panel, "via").isEmpty());
    QVERIFY(Text(panel, "tzname").isEmpty());
    QVERIFY(Text(panel, "country").isEmpty());
    QCOMPARE(panel->DSTState, 0);
    QCOMPARE(Find<QAbstractButton>(panel, QStringLiteral("button_dst"))->text(), GetTrans(QStringLiteral("cDST00")));
    QCOMPARE(panel->SourceState, 0);
    QCOMPARE(Find<QAbstractButton>(panel, QStringLiteral("button_source"))->text(), GetTrans(QStringLiteral("BSrc00")));
    QCOMPARE(space.CalcWhat, 0);
    QVERIFY2(space.Unsaved, "the Davison chart is a new, unsaved chart");

    QCOMPARE(events->count(), 0);
    QVERIFY(space.EventList.empty());
    QCOMPARE(relocs->count(), 0);
    QVERIFY(space.CountryList.isEmpty() && space.LonList.isEmpty() && space.LatList.isEmpty());
    QVERIFY(Text(second, "place_reloc").isEmpty());
    QVERIFY(!Find<QAbstractButton>(second, QStringLiteral("button_relocon"))->isChecked());
    QVERIFY(Find<QAbstractButton>(second, QStringLiteral("button_relocoff"))->isChecked());

    // The composite stays on the two source charts.
    QVERIFY(w->CompositeLocked);
    QVERIFY(Find<QAbstractButton>(w, QStringLiteral("LockComp"))->isChecked());
    // Together with the names below, this shows that overwriting a source chart did not pull the
    // Davison chart into the composite it came from.
    QCOMPARE(w->Comp.PlanetList.get(), composite);
    QCOMPARE(Find<QLabel>(w->IFComp, QStringLiteral("laPerson1"))->text(), QStringLiteral("Anna"));
    QCOMPARE(Find<QLabel>(w->IFComp, QStringLiteral("laPerson2"))->text(), QStringLiteral("Ben"));
    QCOMPARE(Text(w->IFComp, "date"), expected.Date);

    // One calculation, of the Davison chart, at the Davison moment: the Gregorian date
    // is not read as a Julian one (that would be ten days off).
    QCOMPARE(Calcs(), 1);
    QCOMPARE(w->LastCalcWork.Space, isOne ? one : two);
    QCOMPARE(w->LastCalcWork.Panel.gregflag, 1);
    // Julian days count in days, so 1.0 / 1440 is one minute. That leaves room for rounding in the
    // time text, while a mix-up of calendars would give a difference of about 10.
    QVERIFY2(std::fabs(w->LastCalcWork.Panel.JD - expected.JD) < 1.0 / 1440,
             qPrintable(QString::number(w->LastCalcWork.Panel.JD - expected.JD)));

    // Leaving the date field keeps the mark.
    w->CheckIfValidDate(Find<QLineEdit>(panel, QStringLiteral("date")));
    QCOMPARE(Text(panel, "date"), expected.Date);
}

void tst_window_synastry::davisonAsksBeforeReplacing()
{
    PreReformCharts();
    const tBirth anna = {QStringLiteral("Anna"), QStringLiteral("01.01.1500j"), QStringLiteral("12:00"),
                         QStringLiteral("0"), QStringLiteral("10°00 E"), QStringLiteral("40°00 N")};
    w->SetSaveOne(true, 0);
    QVERIFY(w->One.Unsaved);
    // The answer has to be in place before the click, because the question is asked while the
    // click is being handled.
    fx->Questions.Answers = {tAnswer::Cancel};
    QTest::mouseClick(Find<QAbstractButton>(w->IFComp, QStringLiteral("ButtonGen1")), Qt::LeftButton);
    QCOMPARE(fx->Questions.Asked.size(), 1);
    QVERIFY(fx->Questions.Asked.first().contains(QStringLiteral("Anna")));
    // The tab has switched, nothing else happened.
    QCOMPARE(Tabs()->currentWidget(), Find(w, QStringLiteral("WheelOne")));
    QCOMPARE(Text(w->IFOne, "person"), anna.Person);
    QCOMPARE(Text(w->IFOne, "date"), anna.Date);
    QVERIFY(!w->CompositeLocked);
    QCOMPARE(Calcs(), 0);

    // "No": the chart is replaced without saving.
    fx->Questions.Answers = {tAnswer::No};
    QTest::mouseClick(Find<QAbstractButton>(w->IFComp, QStringLiteral("ButtonGen1")), Qt::LeftButton);
    // Asked keeps growing, so this is the question of the cancelled attempt plus the one answered
    // just now.
    QCOMPARE(fx->Questions.Asked.size(), 2);
    QCOMPARE(Text(w->IFOne, "person"), GetTrans(QStringLiteral("Davison")));
    QVERIFY(w->CompositeLocked);
    // The cancelled attempt calculated nothing, so the single calculation belongs to this click.
    QCOMPARE(Calcs(), 1);

    // A locked composite, unlocked by its button, follows the charts again.
    Tabs()->setCurrentWidget(Find(w, QStringLiteral("WheelComp")));
    QTest::mouseClick(Find<QAbstractButton>(w, QStringLiteral("LockComp")), Qt::LeftButton);
    QVERIFY(!w->CompositeLocked);
    // Unlocking alone computes nothing new here; the radix button does, and it now takes chart One
    // as it stands, which is the Davison chart.
    QTest::mouseClick(Find<QAbstractButton>(w, QStringLiteral("BFComp_ButtonRadix")), Qt::LeftButton);
    QCOMPARE(Find<QLabel>(w->IFComp, QStringLiteral("laPerson1"))->text(), GetTrans(QStringLiteral("Davison")));
}

void tst_window_synastry::davisonWithoutComposite()
{
    // Before a composite is computed its panel holds no moment: nothing to generate.
    for (const char *name : {"date", "time", "tz", "lon", "lat"})
        Find<QLineEdit>(w->IFComp, QString::fromLatin1(name))->clear();
    const QString person = Text(w->IFOne, "person");
    Tabs()->setCurrentWidget(Find(w, QStringLiteral("WheelComp")));
    QTest::mouseClick(Find<QAbstractButton>(w->IFComp, QStringLiteral("ButtonGen1")), Qt::LeftButton);
    QCOMPARE(Text(w->IFOne, "person"), person);
    QVERIFY(!w->CompositeLocked);
    QCOMPARE(Calcs(), 0);
}

// Supplies main with a Qt application object, which widgets need. The moc include below is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_window_synastry)
#include "tst_window_synastry.moc"
