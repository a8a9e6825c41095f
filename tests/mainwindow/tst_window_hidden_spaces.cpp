// The chart spaces out of view on the real window: at the first display only chart One's
// space is drawn before the window's first paint; chart Two and the composite are computed
// there and drawn behind that paint without a tab switch, or at once when anything reads
// them first. A space changed while out of view is drawn from its latest calculation when
// it is needed, and only then.

#include "helpers_window.h"

#include "AngleMath.h"
#include "DateTexts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QtTest>

namespace {

QString InfoShown(TExtdPanelFrame *cf)
{
    return ControlOf<QLabel>(cf, "CurrInfo")->text();
}

// Everything the user sees of a space shows its latest calculation: its wheel image is
// the layer of its view and not blank, its Sun label carries a hint, and its extended
// panel shows the Sun's texts of that drawing.
void CheckDrawn(TMainWindow *w, ChartSpace &s)
{
    QVERIFY(!s.PendingDraw);
    const tLayer layer = s.View == 1 ? lyAspect : s.View == 2 ? lyDignity : lyWheel;
    QVERIFY(!s.WheelSpace->Image().isNull());
    QCOMPARE(s.WheelSpace->Image(), s.Layers.Image(layer));
    QVERIFY(!IsWhite(s.Layers.bmWheel));
    QVERIFY(!s.Layers.rText.empty());
    QVERIFY(!s.lPlanets[0][1]->FHintText.isEmpty());
    QVERIFY(s.Layers.lPlanets[0][1].Visible);
    QVERIFY(!InfoShown(s.CF).isEmpty());
    QCOMPARE(InfoShown(s.CF), s.Layers.lPlanets[0][1].FInfoText);
    (void)w;
}

// The same drawing made anew from the space's lists and the window's settings, off screen.
QImage FreshWheel(TMainWindow *w, tOneTwoCo space)
{
    tDrawContext dc;
    tLayerSet layers;
    layers.CreateScreen();
    w->DrawSpaceAgain(dc, space, layers, false);
    return layers.bmWheel;
}

// Notes, at the window's first paint, which spaces were drawn.
class tFirstPaintProbe : public QObject
{
public:
    explicit tFirstPaintProbe(TMainWindow *w) : W(w) { w->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == W && event->type() == QEvent::Paint && !Painted) {
            Painted = true;
            OneDrawn = !W->One.PendingDraw && !W->One.WheelSpace->Image().isNull();
            TwoWaiting = W->Two.PendingDraw.has_value();
            CompWaiting = W->Comp.PendingDraw.has_value();
        }
        return false;
    }
    TMainWindow *W;
    bool Painted = false, OneDrawn = false, TwoWaiting = false, CompWaiting = false;
};

void SetChartOne(TMainWindow *w, const QString &person, const QString &time)
{
    ControlOf<QLineEdit>(w->IFOne, "person")->setText(person);
    ControlOf<QLineEdit>(w->IFOne, "date")->setText(StringFromDate(2000, 1, 1));
    ControlOf<QLineEdit>(w->IFOne, "time")->setText(time);
    ControlOf<QLineEdit>(w->IFOne, "tz")->setText(QStringLiteral("0"));
    ControlOf<QListWidget>(w->IFOne, "lb_kind")->setCurrentRow(0);
}

} // namespace

class tst_window_hidden_spaces : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<tWindowFixture> fx;
    TMainWindow *w = nullptr;
    QTabWidget *tabs = nullptr;

    void showTab(const char *name) { tabs->setCurrentWidget(ControlOf<QWidget>(w, name)); }

private slots:
    // A window just shown: show() has returned, the event loop has not run yet.
    void init()
    {
        fx = std::make_unique<tWindowFixture>();
        w = fx->Create();
        tabs = ControlOf<QTabWidget>(w, "MainPanel");
    }
    void cleanup()
    {
        w = nullptr;
        fx.reset();
    }

    void firstPaintShowsChartOneAlone();
    void hiddenSpacesDrawnAfterTheFirstPaint();
    void readerDrawsHiddenSpace_data();
    void readerDrawsHiddenSpace();
    void compositeNeverStaleAfterChartOneChanges();
};

void tst_window_hidden_spaces::firstPaintShowsChartOneAlone()
{
    tFirstPaintProbe probe(w);
    w->show();
    // Both charts and the composite hold "now", computed once each chart.
    QCOMPARE(w->CalcCount, 2);
    for (ChartSpace *s : {&w->One, &w->Two, &w->Comp})
        QVERIFY(s->PlanetList);
    CheckDrawn(w, w->One);
    QVERIFY(w->Two.PendingDraw);
    QVERIFY(w->Comp.PendingDraw);
    QCOMPARE(tabs->currentWidget(), ControlOf<QWidget>(w, "WheelOne"));

    // The first paint shows chart One drawn; the other two are still waiting then.
    QTRY_VERIFY_WITH_TIMEOUT(probe.Painted, 30000);
    QVERIFY(probe.OneDrawn);
    QVERIFY(probe.TwoWaiting);
    QVERIFY(probe.CompWaiting);
}

void tst_window_hidden_spaces::hiddenSpacesDrawnAfterTheFirstPaint()
{
    w->show();
    // Without a tab switch or any reader: the event loop alone draws them.
    QTRY_VERIFY_WITH_TIMEOUT(!w->Two.PendingDraw && !w->Comp.PendingDraw, 30000);
    QCOMPARE(tabs->currentWidget(), ControlOf<QWidget>(w, "WheelOne"));
    QCOMPARE(w->CalcCount, 2);
    for (ChartSpace *s : {&w->One, &w->Two, &w->Comp})
        CheckDrawn(w, *s);
    QCOMPARE(w->Two.WheelSpace->Image(), FreshWheel(w, two));
    QCOMPARE(w->Comp.WheelSpace->Image(), FreshWheel(w, co));
}

void tst_window_hidden_spaces::readerDrawsHiddenSpace_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<int>("space");
    for (const int space : {int(two), int(co)}) {
        const char *name = space == two ? "Two" : "composite";
        QTest::newRow(qPrintable(QStringLiteral("tab shown, %1").arg(QLatin1String(name)))) << "tab" << space;
        QTest::newRow(qPrintable(QStringLiteral("dignity table, %1").arg(QLatin1String(name)))) << "dignity" << space;
        QTest::newRow(qPrintable(QStringLiteral("planet call-out, %1").arg(QLatin1String(name)))) << "hint" << space;
        QTest::newRow(qPrintable(QStringLiteral("copy, %1").arg(QLatin1String(name)))) << "copy" << space;
    }
    QTest::newRow("drag image, Two") << "drag" << int(two);
}

void tst_window_hidden_spaces::readerDrawsHiddenSpace()
{
    QFETCH(QString, reader);
    QFETCH(int, space);
    const tOneTwoCo which = tOneTwoCo(space);
    ChartSpace &s = w->Space(which);
    w->show();
    QVERIFY(s.PendingDraw);
    const int calculations = w->CalcCount;

    const char *tab = which == two ? "WheelTwo" : "WheelComp";
    if (reader == u"tab") {
        showTab(tab);
    } else if (reader == u"dignity") {
        ControlOf<QAbstractButton>(w, which == two ? "ShowDignityTwo" : "ShowDignityComp")->click();
        QCOMPARE(s.View, 2);
    } else if (reader == u"hint") {
        w->ShowPlanetHintPanel(s.lPlanets[0][1]);
        QVERIFY(!ControlOf<QLabel>(w, "TextTop")->text().isEmpty());
        QCOMPARE(ControlOf<QLabel>(w, "TextTop")->text(), s.lPlanets[0][1]->FHintText);
    } else if (reader == u"copy") {
        // The tab comes to the front without its signal: the copy alone must draw it.
        {
            const QSignalBlocker quiet(tabs);
            showTab(tab);
        }
        QVERIFY(s.PendingDraw);
        ControlOf<QAbstractButton>(w, which == two ? "CopyWheelTwo" : "CopyWheelComp")->click();
    } else if (reader == u"drag") {
        QVERIFY(!w->DragImage(s.lPlanets[0][1], which).isNull());
    }
    CheckDrawn(w, s);
    QCOMPARE(s.Layers.bmWheel, FreshWheel(w, which));
    // Reading draws; it does not compute.
    QCOMPARE(w->CalcCount, calculations);

    // Read again, nothing is drawn again: the image stays the very same.
    const qint64 key = s.WheelSpace->Image().cacheKey();
    w->EnsureSpaceDrawn(which);
    showTab(tab);
    QCOMPARE(s.WheelSpace->Image().cacheKey(), key);
}

void tst_window_hidden_spaces::compositeNeverStaleAfterChartOneChanges()
{
    w->show();
    QTRY_VERIFY_WITH_TIMEOUT(!w->Two.PendingDraw && !w->Comp.PendingDraw, 30000);
    const QImage compBefore = w->Comp.WheelSpace->Image();
    const QString infoBefore = InfoShown(w->CFComp);
    const qint64 keyBefore = compBefore.cacheKey();

    // Chart One changes twice while the composite is out of view: the composite is
    // computed each time, but not drawn, and its old drawing is not what is shown next.
    SetChartOne(w, QStringLiteral("Changed"), StringFromTime(6, 0, 0));
    ControlOf<QAbstractButton>(w->BFOne, "ButtonRadix")->click();
    SetChartOne(w, QStringLiteral("Changed"), StringFromTime(12, 0, 0));
    ControlOf<QAbstractButton>(w->BFOne, "ButtonRadix")->click();
    QVERIFY(w->Comp.PendingDraw);
    QCOMPARE(w->Comp.WheelSpace->Image().cacheKey(), keyBefore);
    QCoreApplication::processEvents();
    QVERIFY(w->Comp.PendingDraw); // the event loop alone does not draw it again

    // The composite Sun is the midpoint of the two charts' Suns as they are now.
    const double sunOne = w->One.PlanetList->at(0)->PlanetPos;
    const double sunTwo = w->Two.PlanetList->at(0)->PlanetPos;
    QVERIFY(qAbs(w->Comp.PlanetList->at(0)->PlanetPos - Midpoint(sunOne, sunTwo)) < 1e-9);

    showTab("WheelComp");
    CheckDrawn(w, w->Comp);
    QVERIFY(w->Comp.WheelSpace->Image() != compBefore);
    QVERIFY(InfoShown(w->CFComp) != infoBefore);
    QCOMPARE(w->Comp.WheelSpace->Image(), FreshWheel(w, co));
}

QTEST_MAIN(tst_window_hidden_spaces)
#include "tst_window_hidden_spaces.moc"
