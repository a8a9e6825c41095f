// Panels that must show the chart as it is now, on the real window: the extended panel's
// texts after every command that computes a chart, the relocation and event captions after
// the commands that empty those lists, and the list heading of a failed check in every
// chart space.

#include "Frames.h"
#include "helpers_window.h"

#include "DateTexts.h"
#include "LangData.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QtTest>

namespace {

QString Fixture(const QString &name)
{
    return QStringLiteral(KESTROM_TEST_DATA_DIR "/") + name;
}

template <class T = QWidget>
T *F(QObject *root, const QString &name)
{
    T *c = root->findChild<T *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

// What the extended panel of a space shows: link, info and Sabian texts.
struct tContextTexts
{
    QString Link, Info, Sabian, Tree;
    bool operator==(const tContextTexts &) const = default;
};

tContextTexts Shown(TExtdPanelFrame *cf)
{
    return {F<QLabel>(cf, QStringLiteral("CurrLink"))->text(), F<QLabel>(cf, QStringLiteral("CurrInfo"))->text(),
            F<QLabel>(cf, QStringLiteral("CurrSabian"))->text(), F<QLabel>(cf, QStringLiteral("CurrMidpointTree"))->text()};
}

// Empties the texts of an extended panel by hand.
void Empty(TExtdPanelFrame *cf)
{
    for (const char *name : {"CurrLink", "CurrInfo", "CurrSabian", "CurrMidpointTree"})
        F<QLabel>(cf, QLatin1String(name))->clear();
}

// A caption that counts the entries of its list.
QString Caption(const char *key, int count)
{
    return GetTrans(QLatin1String(key)) + QStringLiteral(" (") + QString::number(count) + u')';
}

} // namespace

class tst_window_current_panels : public QObject
{
    Q_OBJECT
private slots:
    void contextFollowsTheChart_data();
    void contextFollowsTheChart();
    void contextShowsTheSelectedBody();
    void emptiedListsAreCounted_data();
    void emptiedListsAreCounted();
    void failedCheckHeadsTheList_data();
    void failedCheckHeadsTheList();
};

// ---------------------------------------------------------------------------------------------
// Extended panel

void tst_window_current_panels::contextFollowsTheChart_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("space");
    QTest::newRow("first display, chart One") << "start" << "One";
    QTest::newRow("first display, chart Two") << "start" << "Two";
    QTest::newRow("now") << "now" << "One";
    QTest::newRow("loading") << "load" << "One";
    QTest::newRow("relocation off") << "relocoff" << "One";
    QTest::newRow("chart-type button") << "radix" << "Two";
    QTest::newRow("composite") << "composite" << "Comp";
    QTest::newRow("Davison chart") << "davison" << "One";
}

void tst_window_current_panels::contextFollowsTheChart()
{
    QFETCH(QString, action);
    QFETCH(QString, space);
    tPanelsWindow t;
    TMainWindow *w = t.w;
    TExtdPanelFrame *cf = space == u"One" ? w->CFOne : space == u"Two" ? w->CFTwo : w->CFComp;
    ChartSpace &cs = space == u"One" ? w->One : space == u"Two" ? w->Two : w->Comp;

    // A chart One of its own, so that every command below changes what the panel must show.
    t.files.Opens << Fixture(QStringLiteral("chart.aaf"));
    if (action != u"start" && action != u"load") {
        t.showTab("WheelOne");
        QVERIFY(w->LoadHoroscope(Fixture(QStringLiteral("chart.aaf"))));
        t.showTab(space == u"Two" ? "WheelTwo" : "WheelOne");
    }
    // At the first display chart Two's panel is filled when its tab is shown.
    if (action == u"start" && space == u"Two")
        t.showTab("WheelTwo");
    const tContextTexts before = Shown(cf);
    if (action != u"start") {
        // Emptied by hand: only the command may fill it again.
        Empty(cf);
        QCOMPARE(Shown(cf), tContextTexts{});
    }

    if (action == u"now") {
        t.bf(one, "ButtonNow")->click();
    } else if (action == u"load") {
        t.bf(one, "ButtonLoad")->click();
    } else if (action == u"relocoff") {
        t.sf<QAbstractButton>(one, "button_relocoff")->setChecked(false);
        F<QAbstractButton>(w->SFOne, QStringLiteral("button_relocoff"))->click();
    } else if (action == u"radix") {
        t.bf(two, "ButtonRadix")->click();
    } else if (action == u"composite") {
        t.showTab("WheelComp");
        F<QAbstractButton>(w, QStringLiteral("BFComp_ButtonRadix"))->click();
    } else if (action == u"davison") {
        t.showTab("WheelComp");
        F<QAbstractButton>(w, QStringLiteral("BFComp_ButtonRadix"))->click();
        w->SetSaveOne(false, 0);
        Empty(cf);
        F<QAbstractButton>(w->IFComp, QStringLiteral("ButtonGen1"))->click();
        QCOMPARE(t.tab(), QStringLiteral("WheelOne"));
    }

    // The panel shows the texts of the chart's first body as this chart has them now.
    const tContextTexts shown = Shown(cf);
    const tHintLabelRecord &sun = cs.Layers.lPlanets[0][1];
    QVERIFY(sun.Visible);
    QVERIFY(!shown.Info.isEmpty());
    QCOMPARE(shown.Info, sun.FInfoText);
    QCOMPARE(shown.Link, sun.FLinkText);
    QCOMPARE(shown.Tree, sun.FTree);
    QCOMPARE(shown.Sabian, sun.FSabianText);
    QVERIFY2(shown.Link.contains(GetTrans(QStringLiteral("Sun"))), qPrintable(shown.Link));
    if (action == u"load")
        QVERIFY(shown != before); // the chart of the file, not the "now" chart
}

void tst_window_current_panels::contextShowsTheSelectedBody()
{
    // A click on a body selects it for the calculation that follows: the panel then shows
    // that body, not the first one. The calculation after that clears the selection, and
    // the panel goes back to the first body, with the new chart's texts.
    tPanelsWindow t;
    TMainWindow *w = t.w;
    QVERIFY(w->LoadHoroscope(Fixture(QStringLiteral("chart.aaf"))));
    const QString sunBefore = Shown(w->CFOne).Info;
    QCOMPARE(sunBefore, w->One.Layers.lPlanets[0][1].FInfoText);
    w->One.SelPlanet = tBodySelection::Label(w->One.Layers.lPlanets[0][2].Tag);
    w->CalcAll(0, true, false, 0);
    QCOMPARE(Shown(w->CFOne).Info, w->One.Layers.lPlanets[0][2].FInfoText);
    QVERIFY(Shown(w->CFOne).Info != sunBefore);

    t.in(one, "time")->setText(StringFromTime(21, 5, 7));
    F<QAbstractButton>(w->CFOne, QStringLiteral("cgAspects_0"))->click();
    QCOMPARE(w->One.SelPlanet, tBodySelection());
    QCOMPARE(Shown(w->CFOne).Info, w->One.Layers.lPlanets[0][1].FInfoText);
    QVERIFY2(Shown(w->CFOne).Info != sunBefore, "twelve hours later the Sun stands elsewhere");
}

// ---------------------------------------------------------------------------------------------
// Relocation and event captions

void tst_window_current_panels::emptiedListsAreCounted_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("now") << "now";
    QTest::newRow("Davison chart") << "davison";
}

void tst_window_current_panels::emptiedListsAreCounted()
{
    QFETCH(QString, action);
    tPanelsWindow t;
    TMainWindow *w = t.w;
    // Chart One from a file with three relocations and two events.
    QVERIFY(w->LoadHoroscope(Fixture(QStringLiteral("chart.aaf"))));
    auto *relocCaption = F<QLabel>(w->SFOne, QStringLiteral("LabelRelocList"));
    auto *eventCaption = F<QLabel>(w->SFOne, QStringLiteral("LabelEventList"));
    QCOMPARE(relocCaption->text(), Caption("LabelRelocList", 3));
    QCOMPARE(eventCaption->text(), Caption("LabelEventList", 2));

    if (action == u"now") {
        t.bf(one, "ButtonNow")->click();
    } else {
        t.showTab("WheelComp");
        F<QAbstractButton>(w, QStringLiteral("BFComp_ButtonRadix"))->click();
        w->SetSaveOne(false, 0);
        F<QAbstractButton>(w->IFComp, QStringLiteral("ButtonGen1"))->click();
    }
    QCOMPARE(t.sf<QComboBox>(one, "cb_reloc")->count(), 0);
    QCOMPARE(t.sf<QComboBox>(one, "cb_event")->count(), 0);
    QCOMPARE(relocCaption->text(), Caption("LabelRelocList", 0));
    QCOMPARE(eventCaption->text(), Caption("LabelEventList", 0));
}

// ---------------------------------------------------------------------------------------------
// The heading of a list whose check failed

void tst_window_current_panels::failedCheckHeadsTheList_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("listButton");
    QTest::addColumn<QString>("head");
    QTest::newRow("chart One") << "WheelOne" << "BFOne" << "LabelListHeadOne";
    QTest::newRow("composite") << "WheelComp" << "BFComp_ButtonList" << "LabelListHeadComp";
}

void tst_window_current_panels::failedCheckHeadsTheList()
{
    QFETCH(QString, tab);
    QFETCH(QString, listButton);
    QFETCH(QString, head);
    tPanelsWindow t;
    TMainWindow *w = t.w;
    int searches = 0;
    w->DoTransitLists = [&](tOneTwoCo, const tCalcWork &) { ++searches; };
    auto *heading = F<QLabel>(w, head);
    heading->setText(QStringLiteral("Transits of an earlier list"));
    // Mundane mode with the same body in both selectors: the list check fails.
    w->button_mundaneClick();
    {
        const QSignalBlocker b1(F<QListWidget>(w, QStringLiteral("cBirthplanet")));
        const QSignalBlocker b2(F<QListWidget>(w, QStringLiteral("cTransitPlanet")));
        F<QListWidget>(w, QStringLiteral("cBirthplanet"))->setCurrentRow(1);
        F<QListWidget>(w, QStringLiteral("cTransitPlanet"))->setCurrentRow(1);
    }
    t.showTab(qPrintable(tab));
    QAbstractButton *button = listButton == u"BFOne" ? t.bf(one, "ButtonList")
                                                     : F<QAbstractButton>(w, listButton);
    t.fx.Messages.Shown.clear();
    button->click();

    QCOMPARE(t.fx.Messages.Shown.size(), 1);
    QCOMPARE(t.fx.Messages.Shown[0].second, GetTrans(QStringLiteral("Err01")));
    QCOMPARE(searches, 0);
    QCOMPARE(heading->text(), GetTrans(QStringLiteral("MSG_CAP_ERROR")));
}

QTEST_MAIN(tst_window_current_panels)
#include "tst_window_current_panels.moc"
