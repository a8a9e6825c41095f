// Relocations and events in the real window: sorted parallel lists, switching, storing,
// loading and deleting.

#include "AAF.h"
#include "Frames.h"
#include "LangData.h"
#include "helpers_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {


// The fixture behind each test: it adds to tPanelsWindow lookups by chart side and widget name, so
// the same steps can be run on chart One or chart Two. The widgets are found by their object
// names, so a renamed widget breaks the tests at run time and not at compile time.
struct tRelocWindow : tPanelsWindow
{
    QComboBox *relocs(tOneTwoCo s) const { return sf<QComboBox>(s, "cb_reloc"); }
    QComboBox *events(tOneTwoCo s) const { return sf<QComboBox>(s, "cb_event"); }
    QAbstractButton *button(tOneTwoCo s, const char *name) const { return sf<QAbstractButton>(s, name); }
    bool relocOn(tOneTwoCo s) const { return button(s, "button_relocon")->isChecked(); }
    // Hands out a reference to the window's own data, so a value read through it after a click is
    // the current one.
    ChartSpace &space(tOneTwoCo s) const { return s == one ? w->One : w->Two; }
    // Types a relocation into the edits and presses the store button.
    void storeReloc(tOneTwoCo s, const QString &place, const QString &country, const QString &lon, const QString &lat)
    {
        // setText does not count as finishing an edit, so the store button gets the texts just as
        // typed. All four are set before the click, or the store would work with what an earlier
        // relocation left in the edits.
        sf(s, "place_reloc")->setText(place);
        sf(s, "country_reloc")->setText(country);
        sf(s, "lon_reloc")->setText(lon);
        sf(s, "lat_reloc")->setText(lat);
        button(s, "ButtonSaveReloc")->click();
    }
    // The user picks item i of the relocation list.
    void pickReloc(tOneTwoCo s, int i)
    {
        // Qt emits activated only when a user chooses an item, not for setCurrentIndex. The signal
        // is therefore sent by hand after the index is set, and it goes out even if item i was
        // already current, as with a real pick.
        relocs(s)->setCurrentIndex(i);
        emit relocs(s)->activated(i);
    }
    QStringList names(const QComboBox *combo) const
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
    // Returns the texts of one kind in the order they were shown. They add up over a test until
    // Shown is cleared, so last() is the newest and a second message gives size 2.
    QStringList messages(tMsgKind kind) const
    {
        QStringList out;
        for (const auto &m : fx.Messages.Shown)
            if (m.first == kind)
                out << m.second;
        return out;
    }
};

// The combos and their parallel lists have the same length, and the names are in order.
void CheckAligned(const tRelocWindow &t, tOneTwoCo s)
{
    // A failing check in here returns from this helper alone. The test that called it goes on to
    // its next line, but is still recorded as failed.
    const ChartSpace &cs = t.space(s);
    const QComboBox *r = t.relocs(s);
    QCOMPARE(cs.CountryList.size(), r->count());
    QCOMPARE(cs.LonList.size(), r->count());
    QCOMPARE(cs.LatList.size(), r->count());
    // Starts at 1 to have a left neighbour, so a list with no items or one item passes.
    for (int i = 1; i < r->count(); ++i)
        QVERIFY(AAFCompareNames(r->itemText(i - 1), r->itemText(i)) <= 0);
    const QComboBox *e = t.events(s);
    QCOMPARE(int(cs.EventList.size()), e->count());
    for (int i = 0; i < e->count(); ++i) {
        if (i > 0)
            QVERIFY(AAFCompareNames(e->itemText(i - 1), e->itemText(i)) <= 0);
        // The first line of an event carries its name, which ties entry i of EventList to item i
        // of the combo: a sort or delete done on just one of them shows here. value(0) gives an
        // empty string for an event without lines, so that fails the check instead of crashing.
        QVERIFY(cs.EventList[size_t(i)].value(0).startsWith(QStringLiteral("#SUB1_EV:") + e->itemText(i)));
    }
}

// Rounds to whole arc minutes so that coordinates can be compared as integers, without floating
// point noise. South is negative: 52°31 N gives 52 * 60 + 31 = 3151, and 20°00 S gives -1200.
int Minutes(double degrees)
{
    return qRound(degrees * 60);
}

} // namespace

// QtTest runs the private slots in the order declared here. A slot ending in _data fills the table
// for the slot of the same name, which then runs once per row. Each test builds its own window, so
// no test relies on what another one left behind.
class tst_window_reloc : public QObject
{
    Q_OBJECT
private slots:
    void relocationsStaySorted();
    void programmaticSelectionLoadsNothing();
    void existingNameAsks_data();
    void existingNameAsks();
    void badRelocationRefused_data();
    void badRelocationRefused();
    void deleteKeepsListsAligned_data();
    void deleteKeepsListsAligned();
    void switchOnNeedsCoordinates();
    void busyRefusesRelocationCommands();
    void storeChartAsEvent();
    void unreadableCoordinateIsNotStoredAsEvent_data();
    void unreadableCoordinateIsNotStoredAsEvent();
    void storeUnderExistingEventName_data();
    void storeUnderExistingEventName();
    void loadEventIntoOtherWheel();
    void eventWithoutPlaceTakesOwnersPlace();
    void deleteEvent();
    void eventsTravelThroughTheFile();
};

void tst_window_reloc::relocationsStaySorted()
{
    tRelocWindow t;
    // The chart's own latitude differs from those of the three relocations below, so the computed
    // latitude tells which place was used.
    t.in(one, "lat")->setText(QStringLiteral("52°31 N"));
    // Clears the unsaved mark that editing may have set, so that the later check of Unsaved is
    // about the store.
    t.w->SetSaveOne(false, 0);
    int calcs = t.w->CalcCount;
    // Storing does more than add to the list: it also switches the relocation on and computes the
    // chart for it, as the next checks require.
    t.storeReloc(one, QStringLiteral("b"), QStringLiteral("Bland"), QStringLiteral("1°00 E"), QStringLiteral("10°00 N"));
    QVERIFY(t.w->CalcCount > calcs);
    QVERIFY(t.relocOn(one));
    QCOMPARE(Minutes(t.w->One.ChartData.cdLat), 10 * 60);
    QVERIFY(t.w->One.Unsaved);
    // "A" is stored after "b" but belongs before it, so the insert has to move the country and
    // both coordinates along with the name.
    t.storeReloc(one, QStringLiteral("A"), QStringLiteral("Aland"), QStringLiteral("2°00 W"), QStringLiteral("20°00 S"));
    // A relocation without a country is allowed and must still take a slot in the country list, or
    // the entries after it would be read one place off.
    t.storeReloc(one, QStringLiteral("c"), QString(), QStringLiteral("3°00 E"), QStringLiteral("30°00 N"));
    QCOMPARE(t.names(t.relocs(one)), (QStringList{"A", "b", "c"}));
    QCOMPARE(t.relocs(one)->currentIndex(), 2); // the one just stored
    QCOMPARE(t.w->OneCountryList, (QStringList{"Aland", "Bland", ""}));
    QCOMPARE(t.sf<QLabel>(one, "LabelRelocList")->text(), QStringLiteral("Relocations (3)"));
    CheckAligned(t, one);

    // Each, when picked, shows its own data and is what the chart is computed for.
    const struct {
        int index;
        const char *place, *country, *lon, *lat;
        // Signed, in the form Minutes returns, so 20°00 S is -1200.
        int latMinutes;
    } picks[] = {{1, "b", "Bland", "1°00 E", "10°00 N", 600}, {0, "A", "Aland", "2°00 W", "20°00 S", -1200},
                 {2, "c", "", "3°00 E", "30°00 N", 1800}};
    for (const auto &p : picks) {
        // Going back to the chart's own place first gives every pick a change to make. Without it,
        // a pick that computed nothing could pass on the result of the round before.
        t.button(one, "button_relocoff")->click();
        QCOMPARE(Minutes(t.w->One.ChartData.cdLat), 52 * 60 + 31);
        // Read again after switching off, so that only a calculation made by the pick itself can
        // satisfy the check below.
        calcs = t.w->CalcCount;
        t.pickReloc(one, p.index);
        QCOMPARE(t.sf(one, "place_reloc")->text(), QString::fromUtf8(p.place));
        QCOMPARE(t.sf(one, "country_reloc")->text(), QString::fromUtf8(p.country));
        QCOMPARE(t.sf(one, "lon_reloc")->text(), QString::fromUtf8(p.lon));
        QCOMPARE(t.sf(one, "lat_reloc")->text(), QString::fromUtf8(p.lat));
        QVERIFY(t.relocOn(one));
        QVERIFY(t.w->CalcCount > calcs);
        QCOMPARE(Minutes(t.w->One.ChartData.cdLat), p.latMinutes);
    }
    // Chart Two's lists are its own.
    QCOMPARE(t.relocs(two)->count(), 0);
    QVERIFY(t.w->TwoCountryList.isEmpty());
}

void tst_window_reloc::programmaticSelectionLoadsNothing()
{
    tRelocWindow t;
    t.storeReloc(one, QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("1°00 E"), QStringLiteral("1°00 N"));
    t.storeReloc(one, QStringLiteral("B"), QStringLiteral("Y"), QStringLiteral("2°00 E"), QStringLiteral("2°00 N"));
    t.button(one, "button_relocoff")->click();
    // Only the index moves here; activated is not emitted. The edits must keep "B", which was
    // stored last, and the switch must stay off, because code that moves the selection must not
    // overwrite what the user typed.
    t.relocs(one)->setCurrentIndex(0);
    QCOMPARE(t.sf(one, "place_reloc")->text(), QStringLiteral("B"));
    QVERIFY(!t.relocOn(one));
}

void tst_window_reloc::existingNameAsks_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("replace");
    QTest::newRow("other case, yes") << "London" << "LONDON" << true;
    QTest::newRow("other case, no") << "London" << "london" << false;
    // "ZÜRICH" matches "Zürich" only if the comparison folds ü and Ü as well. Folding A to Z alone
    // would take it for a new name and add a second entry.
    QTest::newRow("accented letters, yes") << "Zürich" << "ZÜRICH" << true;
    QTest::newRow("accented letters, no") << "Zürich" << "zürich" << false;
}

void tst_window_reloc::existingNameAsks()
{
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(bool, replace);
    tRelocWindow t;
    // Aachen and Zwolle sort before and after the name under test, so a replacement written to the
    // wrong index would damage a neighbour or miss its target.
    t.storeReloc(one, QStringLiteral("Aachen"), QStringLiteral("D"), QStringLiteral("6°05 E"), QStringLiteral("50°46 N"));
    t.storeReloc(one, existing, QStringLiteral("Old"), QStringLiteral("1°00 E"), QStringLiteral("1°00 N"));
    t.storeReloc(one, QStringLiteral("Zwolle"), QStringLiteral("NL"), QStringLiteral("6°05 E"), QStringLiteral("52°31 N"));
    // Only questions raised by the fourth store should count.
    t.fx.Questions.Asked.clear();
    t.fx.Questions.Answers = {replace ? tAnswer::Yes : tAnswer::No};
    t.storeReloc(one, typed, QStringLiteral("New"), QStringLiteral("2°00 E"), QStringLiteral("2°00 N"));
    QCOMPARE(t.fx.Questions.Asked, QStringList{GetTrans(QStringLiteral("Err16"))});
    QCOMPARE(t.relocs(one)->count(), 3);
    CheckAligned(t, one);
    int i = 0;
    // The search uses the window's own comparison because the spelling in the list depends on the
    // answer. If nothing matches, i ends at count(), where itemText gives an empty string and the
    // compare below fails.
    while (i < t.relocs(one)->count() && AAFCompareNames(t.relocs(one)->itemText(i), typed) != 0)
        ++i;
    // Yes takes over the new spelling as well as the new data, so "LONDON" replaces "London". No
    // leaves the name, the country and the coordinates as they were.
    QCOMPARE(t.relocs(one)->itemText(i), replace ? typed : existing);
    QCOMPARE(t.w->OneCountryList.value(i), replace ? QStringLiteral("New") : QStringLiteral("Old"));
    QCOMPARE(t.w->OneLonList.value(i), replace ? QStringLiteral("2°00 E") : QStringLiteral("1°00 E"));
    // If Zwolle were missing, findText would give -1 and value(-1) an empty string, which fails
    // here too.
    QCOMPARE(t.w->OneCountryList.value(t.relocs(one)->findText(QStringLiteral("Zwolle"))), QStringLiteral("NL"));
}

void tst_window_reloc::badRelocationRefused_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("key");
    // A name made of spaces alone counts as no name.
    QTest::newRow("no name") << "   " << "X" << "Err15";
    // In an AAF line commas separate the fields and # starts a line's tag, so either one inside a
    // name or country would change how the line is read back.
    QTest::newRow("comma in the name") << "Paris, Texas" << "US" << "Err17";
    QTest::newRow("hash in the country") << "Paris" << "#US" << "Err17";
}

void tst_window_reloc::badRelocationRefused()
{
    QFETCH(QString, place);
    QFETCH(QString, country);
    QFETCH(QString, key);
    tRelocWindow t;
    const int calcs = t.w->CalcCount;
    t.storeReloc(one, place, country, QStringLiteral("1°00 E"), QStringLiteral("1°00 N"));
    QCOMPARE(t.relocs(one)->count(), 0);
    CheckAligned(t, one);
    QVERIFY(!t.relocOn(one));
    // A refused store must have no side effects: no list entry, no switch, no unsaved mark and no
    // calculation.
    QVERIFY(!t.w->One.Unsaved);
    QCOMPARE(t.w->CalcCount, calcs);
    QCOMPARE(t.fx.Messages.Shown.size(), 1);
    QVERIFY(t.fx.Messages.Shown.first().second.contains(GetTrans(key)));
}

void tst_window_reloc::deleteKeepsListsAligned_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("selectedAfter");
    // After a delete the index stays where it was, so the next item moves under it: without "b" at
    // 1, "c" is selected at 1. Deleting the last item leaves no such item, and the selection
    // becomes -1 and not the item before.
    QTest::newRow("middle") << 1 << QStringList{"A", "c"} << 1;
    QTest::newRow("first") << 0 << QStringList{"b", "c"} << 0;
    QTest::newRow("last") << 2 << QStringList{"A", "b"} << -1;
}

void tst_window_reloc::deleteKeepsListsAligned()
{
    QFETCH(int, selected);
    QFETCH(QStringList, left);
    QFETCH(int, selectedAfter);
    tRelocWindow t;
    t.showTab("WheelTwo");
    // The three are stored out of order, so index 1 is "b" after sorting and not the second one
    // stored.
    t.storeReloc(two, QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("3°00 E"), QStringLiteral("3°00 N"));
    t.storeReloc(two, QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("1°00 E"), QStringLiteral("1°00 N"));
    t.storeReloc(two, QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("2°00 E"), QStringLiteral("2°00 N"));
    t.w->SetSaveTwo(false, 0);
    // The delete button works on the list's current item, so moving the index without a user pick
    // is enough here.
    t.relocs(two)->setCurrentIndex(selected);
    t.button(two, "ButtonDelReloc")->click();
    QCOMPARE(t.names(t.relocs(two)), left);
    CheckAligned(t, two);
    for (int i = 0; i < left.size(); ++i) {
        QCOMPARE(t.w->TwoCountryList.value(i), left.at(i).toUpper());
        // Each relocation was given the number of its letter as its degrees, so the expected
        // latitude follows from the name: "c" gives 'C' - 'A' + 1 = 3 and so "3°00 N". A latitude
        // left with the wrong name is found this way.
        const int n = left.at(i).toUpper().at(0).unicode() - 'A' + 1;
        QCOMPARE(t.w->TwoLatList.value(i), QStringLiteral("%1°00 N").arg(n));
    }
    QCOMPARE(t.relocs(two)->currentIndex(), selectedAfter);
    QVERIFY(t.w->Two.Unsaved);
    QCOMPARE(t.sf<QLabel>(two, "LabelRelocList")->text(), QStringLiteral("Relocations (2)"));
    QVERIFY(t.relocOn(two)); // deleting does not switch
    QVERIFY(!t.w->One.Unsaved);
}

void tst_window_reloc::switchOnNeedsCoordinates()
{
    tRelocWindow t;
    // Only the longitude is filled in, so the switch has one coordinate and lacks the other.
    t.sf(one, "lon_reloc")->setText(QStringLiteral("2°20 E"));
    const int calcs = t.w->CalcCount;
    t.button(one, "button_relocon")->click();
    QCOMPARE(t.messages(tMsgKind::Information), QStringList{GetTrans(QStringLiteral("Err22"))});
    QVERIFY(!t.relocOn(one));
    // Both buttons of the pair are checked, since a refused click has to leave "off" pressed and
    // not just release "on".
    QVERIFY(t.button(one, "button_relocoff")->isChecked());
    QCOMPARE(t.w->CalcCount, calcs);

    // With both, a text that cannot be read is kept and said, and nothing is computed.
    t.sf(one, "lat_reloc")->setText(QStringLiteral("north"));
    t.button(one, "button_relocon")->click();
    QVERIFY(!t.relocOn(one));
    QCOMPARE(t.sf(one, "lat_reloc")->text(), QStringLiteral("north"));
    // Two, because the message about the missing coordinate is still in the list.
    QCOMPARE(t.messages(tMsgKind::Information).size(), 2);
    QVERIFY(t.messages(tMsgKind::Information).last().contains(GetTrans(QStringLiteral("Err08"))));
    QCOMPARE(t.w->CalcCount, calcs);
    // Typed as people write it, it is read, written in the display form and computed.
    t.sf(one, "lat_reloc")->setText(QStringLiteral("48 51 n"));
    t.button(one, "button_relocon")->click();
    QVERIFY(t.relocOn(one));
    QCOMPARE(t.sf(one, "lat_reloc")->text(), QStringLiteral("48°51 N"));
    QVERIFY(t.w->CalcCount > calcs);
}

void tst_window_reloc::busyRefusesRelocationCommands()
{
    tRelocWindow t;
    t.storeReloc(one, QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("1°00 E"), QStringLiteral("1°00 N"));
    t.button(one, "button_relocoff")->click();
    t.w->SetSaveOne(false, 0);
    const int calcs = t.w->CalcCount;
    // The flag is set by hand to put the window in the state it has during a calculation, without
    // having to run one at the right moment.
    t.w->CalcBusy = true;

    // A click on a switch is undone: the chart on display was not computed for it.
    t.button(one, "button_relocon")->click();
    // A checkable button changes its state before its click handler runs, so refusing is not
    // enough: the handler has to put both buttons back.
    QVERIFY(!t.relocOn(one));
    QVERIFY(t.button(one, "button_relocoff")->isChecked());
    t.storeReloc(one, QStringLiteral("B"), QStringLiteral("Y"), QStringLiteral("2°00 E"), QStringLiteral("2°00 N"));
    t.pickReloc(one, 0);
    // Selects "A" so that the delete button has something it could remove.
    t.relocs(one)->setCurrentIndex(0);
    t.button(one, "ButtonDelReloc")->click();
    t.w->SetSaveTwo(false, 0);
    t.w->LoadHoroscope(QStringLiteral(KESTROM_TEST_DATA_DIR "/chart.aaf"));
    // A Yes is waiting, so if the store got as far as asking, the event would turn up in chart
    // Two. That Asked stays empty shows that the refusal comes before the question.
    t.fx.Questions.Answers = {tAnswer::Yes};
    t.button(one, "ButtonSaveEvent")->click();
    t.button(one, "ButtonLoadEvent")->click();

    QCOMPARE(t.names(t.relocs(one)), QStringList{"A"});
    QVERIFY(!t.relocOn(one));
    QVERIFY(!t.w->One.Unsaved);
    QCOMPARE(t.events(two)->count(), 0);
    QVERIFY(t.fx.Questions.Asked.isEmpty());
    QCOMPARE(t.w->CalcCount, calcs);
    CheckAligned(t, one);

    // And the other way round: switched on, a click on "off" is undone too.
    t.w->CalcBusy = false;
    // The flag has to be down for this pick, or the pick would be refused and there would be no
    // switched-on state to test.
    t.pickReloc(one, 0);
    QVERIFY(t.relocOn(one));
    t.w->CalcBusy = true;
    t.button(one, "button_relocoff")->click();
    QVERIFY(t.relocOn(one));
    t.w->CalcBusy = false;
}

void tst_window_reloc::storeChartAsEvent()
{
    tRelocWindow t;
    t.in(one, "person")->setText(QStringLiteral("Ada"));
    t.in(two, "person")->setText(QStringLiteral("Grace"));
    t.w->SetSaveTwo(false, 0);

    // Cancel stores nothing.
    t.fx.Questions.Answers = {tAnswer::Cancel};
    // The button on chart One writes into chart Two's event list. That is why the question names
    // "Grace", the owner of the receiving chart, and not "Ada".
    t.button(one, "ButtonSaveEvent")->click();
    QCOMPARE(t.fx.Questions.Asked.size(), 1);
    QCOMPARE(t.fx.Questions.Asked.first(), GetTrans(QStringLiteral("Q02A")) + QStringLiteral("\n\"Grace\"\n")
                                               + GetTrans(QStringLiteral("Q02B")));
    QCOMPARE(t.events(two)->count(), 0);
    QVERIFY(t.w->One.Unsaved);
    QVERIFY(!t.w->Two.Unsaved);

    t.fx.Questions.Answers = {tAnswer::Yes};
    t.button(one, "ButtonSaveEvent")->click();
    t.in(one, "person")->setText(QStringLiteral("Abe"));
    t.fx.Questions.Answers = {tAnswer::Yes};
    t.button(one, "ButtonSaveEvent")->click();
    QCOMPARE(t.names(t.events(two)), (QStringList{"Abe", "Ada"}));
    // "Abe" was stored second but sorts first, and the selection follows the entry just stored.
    QCOMPARE(t.events(two)->currentIndex(), 0);
    CheckAligned(t, two);
    // Index 1 is "Ada" after sorting. Sixteen characters cover the tag (9), the name (3) and
    // ",*,e" (4), and leave out the date and what follows it.
    QCOMPARE(t.w->TwoEventList[1].value(0).left(16), QStringLiteral("#SUB1_EV:Ada,*,e"));
    // Event lines hold the chart alone: no positions, relocations or events.
    for (const QString &line : t.w->TwoEventList[1])
        QVERIFY(!line.startsWith(QStringLiteral("#LPOS")) && !line.startsWith(QStringLiteral("#SUB1_OH")));
    // The store moves the unsaved mark: chart One's data is now kept in chart Two's list, and it
    // is chart Two that has something new to save.
    QVERIFY(!t.w->One.Unsaved);
    QVERIFY(t.w->Two.Unsaved);
    QCOMPARE(t.sf<QLabel>(two, "LabelEventList")->text(), QStringLiteral("Events (2)"));
    QCOMPARE(t.events(one)->count(), 0);
}

// The store button takes no focus: a coordinate typed last has not been checked when the
// chart is written, and an unreadable one must not become 0°00 in the event unsaid.
void tst_window_reloc::unreadableCoordinateIsNotStoredAsEvent_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("longitude with a wrong letter") << "lon" << "13°24 X";
    // The text has the right form, but 95 degrees is more than the 90 a latitude can have, so the
    // range has to be checked as well as the format.
    QTest::newRow("latitude past the pole") << "lat" << "95°00 N";
}

void tst_window_reloc::unreadableCoordinateIsNotStoredAsEvent()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    tRelocWindow t;
    t.in(one, "person")->setText(QStringLiteral("Ada"));
    // Setting the text does not leave the field, so this is the state in which the check on
    // leaving has not yet run.
    t.in(one, qPrintable(field))->setText(text);
    t.fx.Messages.Shown.clear();
    // With the confirmation already answered, the unreadable coordinate is the one thing left that
    // can stop the store.
    t.fx.Questions.Answers = {tAnswer::Yes};
    t.button(one, "ButtonSaveEvent")->click();
    QCOMPARE(t.events(two)->count(), 0);
    QVERIFY(t.w->TwoEventList.empty());
    QCOMPARE(t.fx.Messages.Shown.size(), 1);
    QVERIFY(t.fx.Messages.Shown.first().second.contains(GetTrans(QStringLiteral("Err08"))));
}

void tst_window_reloc::storeUnderExistingEventName_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("yes replaces") << true;
    QTest::newRow("no keeps everything") << false;
}

void tst_window_reloc::storeUnderExistingEventName()
{
    QFETCH(bool, replace);
    tRelocWindow t;
    t.in(one, "person")->setText(QStringLiteral("Ada"));
    t.in(one, "place")->setText(QStringLiteral("Old Town"));
    t.fx.Questions.Answers = {tAnswer::Yes};
    t.button(one, "ButtonSaveEvent")->click();
    t.w->SetSaveTwo(false, 0);
    // A copy, so the comparison in the No case covers every line of the event and not just its
    // name.
    const std::vector<QStringList> before = t.w->TwoEventList;

    // Differs from the stored name in case alone and so counts as the same event.
    t.in(one, "person")->setText(QStringLiteral("ADA"));
    t.in(one, "place")->setText(QStringLiteral("New Town"));
    // The first store cleared this mark and the edits set it again, so both outcomes below start
    // from an unsaved chart One.
    QVERIFY(t.w->One.Unsaved);
    t.fx.Questions.Asked.clear();
    // The answers are used in order: the first confirms storing into chart Two, the second says
    // whether the event of the same name is replaced.
    t.fx.Questions.Answers = {tAnswer::Yes, replace ? tAnswer::Yes : tAnswer::No};
    t.button(one, "ButtonSaveEvent")->click();
    QCOMPARE(t.fx.Questions.Asked.size(), 2);
    QCOMPARE(t.fx.Questions.Asked.at(1), GetTrans(QStringLiteral("Err19")));
    QCOMPARE(t.events(two)->count(), 1);
    CheckAligned(t, two);
    if (replace) {
        QCOMPARE(t.events(two)->itemText(0), QStringLiteral("ADA"));
        QVERIFY(t.w->TwoEventList[0].value(0).contains(QStringLiteral("New Town")));
        QVERIFY(!t.w->One.Unsaved);
        QVERIFY(t.w->Two.Unsaved);
    } else {
        // Nothing was stored: chart One keeps its unsaved mark, chart Two its saved one.
        QCOMPARE(t.events(two)->itemText(0), QStringLiteral("Ada"));
        QVERIFY(t.w->TwoEventList == before);
        QVERIFY(t.w->One.Unsaved);
        QVERIFY(!t.w->Two.Unsaved);
    }
}

void tst_window_reloc::loadEventIntoOtherWheel()
{
    tRelocWindow t;
    QVERIFY(t.w->LoadHoroscope(QStringLiteral(KESTROM_TEST_DATA_DIR "/chart.aaf")));
    t.events(one)->setCurrentIndex(1); // "Wedding"
    // Taken after the event is selected and before the load, to show at the end that reading an
    // event leaves the owner's panels alone.
    const tAAFChart oneBefore = t.w->ChartFromPanels(one);
    t.in(two, "person")->setText(QStringLiteral("Grace"));
    // Gives chart Two a relocation that is switched on, so that the load has both a list entry and
    // a switch to reset.
    t.storeReloc(two, QStringLiteral("Rome"), QString(), QStringLiteral("12°30 E"), QStringLiteral("41°54 N"));
    QVERIFY(t.w->Two.Unsaved);

    // Chart Two's changes are asked about first; Cancel changes nothing in it.
    t.fx.Questions.Answers = {tAnswer::Cancel};
    t.button(one, "ButtonLoadEvent")->click();
    // The window moves to the receiving chart even when the load is then cancelled, so the user
    // sees which chart the question is about.
    QCOMPARE(t.tab(), QStringLiteral("WheelTwo"));
    QCOMPARE(t.fx.Questions.Asked.size(), 1);
    QVERIFY(t.fx.Questions.Asked.first().contains(QStringLiteral("\"Grace\"")));
    QCOMPARE(t.in(two, "person")->text(), QStringLiteral("Grace"));
    QVERIFY(t.w->Two.Unsaved);

    // No gives up chart Two's changes and lets the load go on, unlike Cancel.
    t.fx.Questions.Answers = {tAnswer::No};
    const int calcs = t.w->CalcCount;
    t.button(one, "ButtonLoadEvent")->click();
    QCOMPARE(t.in(two, "person")->text(), QStringLiteral("Wedding"));
    QCOMPARE(t.in(two, "place")->text(), QStringLiteral("Vienna"));
    QCOMPARE(t.in(two, "lat")->text(), QStringLiteral("48°12 N"));
    QCOMPARE(t.in(two, "tz")->text(), QStringLiteral("+2"));
    QCOMPARE(t.w->IFTwo->DSTState, 1);
    QCOMPARE(t.in<QPlainTextEdit>(two, "Comment")->toPlainText(), QStringLiteral("Church"));
    QCOMPARE(t.relocs(two)->count(), 0);
    QCOMPARE(t.events(two)->count(), 0);
    CheckAligned(t, two);
    QVERIFY(!t.relocOn(two));
    QVERIFY(!t.w->Two.Unsaved);
    QVERIFY(t.w->CalcCount > calcs);
    // 48 * 60 + 12 = 2892 is the event's own latitude. The Rome relocation would give 41 * 60 + 54
    // = 2514 if it were still in use.
    QCOMPARE(Minutes(t.w->Two.ChartData.cdLat), 48 * 60 + 12);
    // Chart One is untouched.
    QCOMPARE(t.w->ChartFromPanels(one), oneBefore);
    QVERIFY(!t.w->One.Unsaved);
}

void tst_window_reloc::eventWithoutPlaceTakesOwnersPlace()
{
    tRelocWindow t;
    // These values belong to chart Two, the owner of the event, and differ from each other so that
    // a mixed-up field would show.
    t.in(two, "lat")->setText(QStringLiteral("41°54 N"));
    t.in(two, "lon")->setText(QStringLiteral("12°30 E"));
    t.in(two, "tz")->setText(QStringLiteral("+5:30"));
    t.w->SetDST(3, t.in<QPushButton>(two, "button_dst"));
    // Stored directly, with a single line that names a place but has no coordinates, zone or
    // summer time. Loading it has to take those four from the owner's panels.
    t.w->SaveEvent(two, QStringLiteral("Trip"), {QStringLiteral("#SUB1_EV:Trip,*,e,3.3.2003,10:00:00,Rome,Italy")});
    // Chart One is marked saved so that the load has no changes to ask about; no answer is
    // prepared here.
    t.w->SetSaveOne(false, 0);
    t.showTab("WheelTwo");
    t.button(two, "ButtonLoadEvent")->click();
    QCOMPARE(t.tab(), QStringLiteral("WheelOne"));
    QCOMPARE(t.in(one, "person")->text(), QStringLiteral("Trip"));
    QCOMPARE(t.in(one, "place")->text(), QStringLiteral("Rome"));
    QCOMPARE(t.in(one, "lat")->text(), QStringLiteral("41°54 N"));
    QCOMPARE(t.in(one, "lon")->text(), QStringLiteral("12°30 E"));
    QCOMPARE(t.in(one, "tz")->text(), QStringLiteral("+5:30"));
    QCOMPARE(t.w->IFOne->DSTState, 3);
    // Filling in the missing values is normal and must not be reported as an error. Messages of
    // other kinds are not checked here.
    QVERIFY(t.messages(tMsgKind::Error).isEmpty());
    QVERIFY(!t.w->One.Unsaved);
}

void tst_window_reloc::deleteEvent()
{
    tRelocWindow t;
    QVERIFY(t.w->LoadHoroscope(QStringLiteral(KESTROM_TEST_DATA_DIR "/chart.aaf")));
    t.fx.Questions.Answers = {tAnswer::Yes};
    t.in(two, "person")->setText(QStringLiteral("Ceremony"));
    t.button(two, "ButtonSaveEvent")->click(); // One: Birth of son, Ceremony, Wedding
    QCOMPARE(t.names(t.events(one)), (QStringList{"Birth of son", "Ceremony", "Wedding"}));
    // Storing "Ceremony" into chart One marked it unsaved. The mark is cleared so that the check
    // below shows that the delete sets it.
    t.w->SetSaveOne(false, 0);
    t.events(one)->setCurrentIndex(0);
    t.button(one, "ButtonDelEvent")->click();
    QCOMPARE(t.names(t.events(one)), (QStringList{"Ceremony", "Wedding"}));
    CheckAligned(t, one);
    QCOMPARE(t.events(one)->currentIndex(), 0);
    QVERIFY(t.w->One.Unsaved);
    QCOMPARE(t.sf<QLabel>(one, "LabelEventList")->text(), QStringLiteral("Events (2)"));
    t.events(one)->setCurrentIndex(1);
    t.button(one, "ButtonDelEvent")->click();
    QCOMPARE(t.names(t.events(one)), QStringList{"Ceremony"});
    // As with relocations, deleting the last item leaves nothing selected, even though "Ceremony"
    // is still in the list.
    QCOMPARE(t.events(one)->currentIndex(), -1);
    CheckAligned(t, one);
}

void tst_window_reloc::eventsTravelThroughTheFile()
{
    tRelocWindow t;
    QTemporaryDir dir;
    // The names differ in case and arrive out of order. By character code "adam" would come after
    // "Zoe", so the order expected below needs a comparison that ignores case.
    for (const char *name : {"Zoe", "adam", "Mia"}) {
        t.in(two, "person")->setText(QString::fromUtf8(name));
        t.fx.Questions.Answers = {tAnswer::Yes};
        t.button(two, "ButtonSaveEvent")->click();
    }
    t.storeReloc(one, QStringLiteral("Rome"), QString(), QStringLiteral("12°30 E"), QStringLiteral("41°54 N"));
    QCOMPARE(t.names(t.events(one)), (QStringList{"adam", "Mia", "Zoe"}));
    // Copied before saving, so that the lines read back can be compared in full.
    const std::vector<QStringList> lines = t.w->OneEventList;

    t.files.Saves = {dir.filePath(QStringLiteral("events.aaf"))};
    QVERIFY(t.w->button_saveClick(one));
    // Loading a chart that has neither events nor relocations must empty both lists. It also makes
    // sure that what appears after the next load came from the saved file and was not left over in
    // the window.
    QVERIFY(t.w->LoadHoroscope(QStringLiteral(KESTROM_TEST_DATA_DIR "/noplace.aaf")));
    QCOMPARE(t.events(one)->count(), 0);
    QCOMPARE(t.relocs(one)->count(), 0);
    QVERIFY(t.w->LoadHoroscope(dir.filePath(QStringLiteral("events.aaf"))));
    QCOMPARE(t.names(t.events(one)), (QStringList{"adam", "Mia", "Zoe"}));
    QVERIFY(t.w->OneEventList == lines);
    QCOMPARE(t.names(t.relocs(one)), QStringList{"Rome"});
    CheckAligned(t, one);
}

// Supplies main with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_window_reloc)
#include "tst_window_reloc.moc"
