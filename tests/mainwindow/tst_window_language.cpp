// Changing the language of the running window.

#include "Frames.h"
#include "helpers_window.h"
#include "AppFolders.h"
#include "ChartInput.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"
#include "GeoForm.h"
#include "LangData.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <swephexp.h>

#include <cmath>

namespace {

QStringList WithNA(QWidget *root)
{
    QStringList bad;
    for (const QString &t : VisibleTexts(root))
        if (t.endsWith(QStringLiteral(": N/A")) || t.contains(QStringLiteral("N/A,")))
            bad << t;
    return bad;
}

// A shown window with its language selector and the selector's English and German entries.
struct tLanguageWindow
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    QComboBox *cb = w->findChild<QComboBox *>(QStringLiteral("cbLanguages"));
    int en = w->Languages.LanList.indexOf(QStringLiteral("_en"));
    int de = w->Languages.LanList.indexOf(QStringLiteral("_de"));
    tLanguageWindow() { w->show(); }
};

} // namespace

class tst_window_language : public QObject
{
    Q_OBJECT

private slots:
    void switchBothWays();
    void firstLanguageWithoutMessage();
    void coordinatesSurviveALanguageChange();
    void unsavedSettingsSurviveALanguageChange();
    void datesBeforeOurEraSurviveALanguageChange();
    void eclipsePlaceSurvivesALanguageChange();
    void bodyHintsFollowALanguageChange();
    void unusableLanguageFallsBack_data();
    void unusableLanguageFallsBack();
};

void tst_window_language::switchBothWays()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    auto *cb = w->findChild<QComboBox *>(QStringLiteral("cbLanguages"));
    auto *tabs = w->findChild<QTabWidget *>(QStringLiteral("MainPanel"));
    auto *save = w->findChild<QAbstractButton *>(QStringLiteral("SavePreferences"));
    auto *zodiac = w->findChild<QGroupBox *>(QStringLiteral("rgZodiacMode"));
    auto *kind = w->IFOne->findChild<QListWidget *>(QStringLiteral("lb_kind"));
    const int en = w->Languages.LanList.indexOf(QStringLiteral("_en"));
    const int de = w->Languages.LanList.indexOf(QStringLiteral("_de"));
    QVERIFY(en >= 0 && de >= 0);
    QCOMPARE(cb->currentIndex(), en);
    QCOMPARE(cb->itemText(de), QStringLiteral("Deutsch"));

    const QString englishTab = tabs->tabText(0), englishSave = save->text(), englishZodiac = zodiac->title();
    QCOMPARE(englishSave, GetTrans(QStringLiteral("SavePreferences")));
    QCOMPARE(WithNA(w), QStringList());
    kind->setCurrentRow(1);

    fx.Messages.Shown.clear();
    cb->setCurrentIndex(de);
    QCOMPARE(fx.Messages.Shown.size(), 1); // the later change tells about the glyphs
    QCOMPARE(fx.Messages.Shown.first().second, GetTrans(QStringLiteral("LowGlyphsMsg")));
    QVERIFY(tabs->tabText(0) != englishTab);
    QVERIFY(save->text() != englishSave);
    QVERIFY(zodiac->title() != englishZodiac);
    QCOMPARE(WithNA(w), QStringList());
    QCOMPARE(kind->currentRow(), 1);
    QCOMPARE(cb->currentIndex(), de);
    QCOMPARE(w->Languages.LanSuffix, QStringLiteral("_de"));

    cb->setCurrentIndex(en);
    QCOMPARE(tabs->tabText(0), englishTab);
    QCOMPARE(save->text(), englishSave);
    QCOMPARE(zodiac->title(), englishZodiac);
    QCOMPARE(WithNA(w), QStringList());
    QCOMPARE(kind->currentRow(), 1);
    QCOMPARE(cb->currentIndex(), en);
}

void tst_window_language::firstLanguageWithoutMessage()
{
    tWindowFixture fx;
    fx.LocaleName = QStringLiteral("de_AT");
    TMainWindow *w = fx.Create();
    QVERIFY(fx.Messages.Shown.isEmpty());
    QVERIFY(!w->Languages.InitLanguage);
    QCOMPARE(w->Languages.LanSuffix, QStringLiteral("_de"));
    // The state buttons of the input panels show their captions in the language.
    auto *dst = w->IFOne->findChild<QAbstractButton *>(QStringLiteral("button_dst"));
    QCOMPARE(dst->text(), w->Languages.captions_DST.value(0));
    QVERIFY(!dst->text().isEmpty());
}

// The longitudes in the panels follow the language's direction letters, so the chart
// computed after a change stands where it stood before: the ascendant at the library's
// value for 9°59 East, in German ("O") and back in English ("E").
void tst_window_language::coordinatesSurviveALanguageChange()
{
    tLanguageWindow t;
    tWindowFixture &fx = t.fx;
    TMainWindow *w = t.w;
    QComboBox *cb = t.cb;
    const int en = t.en, de = t.de;
    auto *lon = w->IFOne->findChild<QLineEdit *>(QStringLiteral("lon"));
    auto *reloc = w->SFOne->findChild<QLineEdit *>(QStringLiteral("lon_reloc"));
    w->IFOne->findChild<QLineEdit *>(QStringLiteral("date"))->setText(StringFromDate(2000, 1, 1));
    w->IFOne->findChild<QLineEdit *>(QStringLiteral("time"))->setText(StringFromTime(12, 0, 0));
    w->IFOne->findChild<QLineEdit *>(QStringLiteral("tz"))->setText(QStringLiteral("0"));
    w->IFOne->findChild<QLineEdit *>(QStringLiteral("lat"))->setText(QStringLiteral("53°33 N"));
    lon->setText(QStringLiteral("9°59 E"));
    reloc->setText(QStringLiteral("2°21 W"));

    thouses cusps{};
    tascmc ascmc{};
    SweHousesEx(SweJulDay(2000, 1, 1, 12, GregorianCal), SpeedFlag, 53.55, 9 + 59 / 60.0, 'P', cusps, ascmc);
    auto calculateAndCheck = [&] {
        fx.Messages.Shown.clear();
        w->BFOne->findChild<QAbstractButton *>(QStringLiteral("ButtonRadix"))->click();
        QVERIFY2(fx.Messages.Shown.isEmpty(), qPrintable(fx.Messages.Shown.value(0).second));
        const tPlanet *asc = AxisEntry(*w->One.PlanetList, 101);
        QVERIFY(asc);
        QVERIFY2(std::fabs(asc->PlanetPos - cusps[1]) < 1e-6, qPrintable(QString::number(asc->PlanetPos)));
    };
    calculateAndCheck();

    w->One.LonList = QStringList{QStringLiteral("7°27 E"), QStringLiteral("3°42 W")};
    cb->setCurrentIndex(de);
    QCOMPARE(lon->text(), QStringLiteral("9°59 O"));
    QCOMPARE(w->One.LonList, QStringList({QStringLiteral("7°27 O"), QStringLiteral("3°42 W")}));
    QCOMPARE(reloc->text(), QStringLiteral("2°21 W"));
    calculateAndCheck();

    cb->setCurrentIndex(en);
    QCOMPARE(lon->text(), QStringLiteral("9°59 E"));
    calculateAndCheck();
}

// Settings changed on the tab but not saved stay what the user made them when the language
// is switched, both ways, while the saved file keeps its values until Save.
void tst_window_language::unsavedSettingsSurviveALanguageChange()
{
    tLanguageWindow t;
    TMainWindow *w = t.w;
    const auto line = [w](const char *name) { return ControlOf<QLineEdit>(w, name); };
    auto *sidereal = ControlOf<QRadioButton>(w, "rgZodiacMode_1");
    auto *interpolated = ControlOf<QRadioButton>(w, "rgLilith_1");
    auto *pholus = ControlOf<QCheckBox>(w, "cgShowMinors_0");
    auto *updates = ControlOf<QCheckBox>(w, "cgLookForUpdates_0");
    auto *houses = ControlOf<QComboBox>(w, "def_combo_hsys");
    auto *ruler = ControlOf<QRadioButton>(w, "RulerSwitchOne_1");
    QVERIFY(!sidereal->isChecked());
    QVERIFY(!interpolated->isChecked());
    QVERIFY(!ruler->isChecked());
    const bool pholusSaved = pholus->isChecked(), updatesSaved = updates->isChecked();
    const int housesSaved = houses->currentIndex();

    sidereal->setChecked(true);
    interpolated->setChecked(true);
    ruler->setChecked(true);
    pholus->setChecked(!pholusSaved);
    updates->setChecked(!updatesSaved);
    houses->setCurrentIndex(housesSaved == 5 ? 4 : 5);
    const int housesEdited = houses->currentIndex();
    line("se4")->setText(QStringLiteral("9"));
    line("wSun")->setText(QStringLiteral("7"));
    line("def_server")->setText(QStringLiteral("http://atlas.example.org:8080"));
    line("def_place")->setText(QStringLiteral("Zürich"));
    line("def_lon")->setText(QStringLiteral("8°33 E"));
    line("def_lat")->setText(QStringLiteral("47°22 N"));

    const auto unchanged = [&](const QString &east) {
        QVERIFY(sidereal->isChecked());
        QVERIFY(interpolated->isChecked());
        QVERIFY(ruler->isChecked());
        QCOMPARE(pholus->isChecked(), !pholusSaved);
        QCOMPARE(updates->isChecked(), !updatesSaved);
        QCOMPARE(houses->currentIndex(), housesEdited);
        QCOMPARE(line("se4")->text(), QStringLiteral("9"));
        QCOMPARE(line("wSun")->text(), QStringLiteral("7"));
        QCOMPARE(line("def_server")->text(), QStringLiteral("http://atlas.example.org:8080"));
        QCOMPARE(line("def_place")->text(), QStringLiteral("Zürich"));
        // The longitude takes the language's letter for East, so that it still reads.
        QCOMPARE(line("def_lon")->text(), QStringLiteral("8°33 ") + east);
        QCOMPARE(line("def_lat")->text(), QStringLiteral("47°22 N"));
    };
    t.cb->setCurrentIndex(t.de);
    QCOMPARE(w->Languages.LanSuffix, QStringLiteral("_de"));
    unchanged(QStringLiteral("O"));
    // Nothing was saved: the file still holds the old zodiac.
    QCOMPARE(w->Prefs.ZodiacMode, 0);
    t.cb->setCurrentIndex(t.en);
    unchanged(QStringLiteral("E"));

    // Restore still goes back to the saved settings.
    ControlOf<QAbstractButton>(w, "RestorePreferences")->click();
    QVERIFY(!sidereal->isChecked());
    QCOMPARE(houses->currentIndex(), housesSaved);
    QVERIFY(line("def_server")->text() != QStringLiteral("http://atlas.example.org:8080"));
}

// A date before our era carries the language's era marker (" BC", " v. Chr."): after a
// change of language it still reads as the same day, so the chart computed after the
// change is the one before, and nothing is "repaired" to today.
void tst_window_language::datesBeforeOurEraSurviveALanguageChange()
{
    tLanguageWindow t;
    tWindowFixture &fx = t.fx;
    TMainWindow *w = t.w;
    QComboBox *cb = t.cb;
    const int en = t.en, de = t.de;
    auto *date = w->IFOne->findChild<QLineEdit *>(QStringLiteral("date"));
    date->setText(StringFromDate(-43, 3, 15, {.Julian = true}));
    QVERIFY(date->text().endsWith(QStringLiteral(" BCj")));
    w->IFOne->findChild<QLineEdit *>(QStringLiteral("time"))->setText(StringFromTime(12, 0, 0));
    w->IFOne->findChild<QLineEdit *>(QStringLiteral("tz"))->setText(QStringLiteral("1"));
    const double jd = SweJulDay(-43, 3, 15, 11, JulianCal);
    auto calculateAndCheck = [&] {
        fx.Messages.Shown.clear();
        w->BFOne->findChild<QAbstractButton *>(QStringLiteral("ButtonRadix"))->click();
        QVERIFY2(fx.Messages.Shown.isEmpty(), qPrintable(fx.Messages.Shown.value(0).second));
        QVERIFY2(std::fabs(w->One.ChartData.cdJD - jd) < 1e-6, qPrintable(date->text()));
    };
    calculateAndCheck();

    cb->setCurrentIndex(de);
    QVERIFY2(date->text().endsWith(QStringLiteral(" v. Chr.j")), qPrintable(date->text()));
    calculateAndCheck();

    cb->setCurrentIndex(en);
    QVERIFY2(date->text().endsWith(QStringLiteral(" BCj")), qPrintable(date->text()));
    calculateAndCheck();
}

// A chart at a solar eclipse writes the place of the greatest eclipse into the hidden map
// window, which opens there later. The total eclipse of 2 August 2027 peaks east of
// Greenwich, where English and German write different letters: after a change of language
// the map must still read the library's place, not 0° for a longitude it cannot read.
void tst_window_language::eclipsePlaceSurvivesALanguageChange()
{
    tLanguageWindow t;
    TMainWindow *w = t.w;
    QComboBox *cb = t.cb;
    QVERIFY(GeoForm);
    w->IFOne->findChild<QLineEdit *>(QStringLiteral("date"))->setText(StringFromDate(2027, 8, 2));
    w->IFOne->findChild<QLineEdit *>(QStringLiteral("time"))->setText(StringFromTime(10, 7, 0));
    w->IFOne->findChild<QLineEdit *>(QStringLiteral("tz"))->setText(QStringLiteral("0"));
    w->IFOne->findChild<QLineEdit *>(QStringLiteral("lon"))->setText(QStringLiteral("0°00 E"));
    w->IFOne->findChild<QLineEdit *>(QStringLiteral("lat"))->setText(QStringLiteral("51°29 N"));
    w->BFOne->findChild<QAbstractButton *>(QStringLiteral("ButtonRadix"))->click();

    double geopos[10] = {}, attr[20] = {};
    char serr[256] = {};
    QVERIFY(swe_sol_eclipse_where(w->One.ChartData.cdJD, SEFLG_SPEED, geopos, attr, serr) > 0);
    QVERIFY(geopos[0] > 1); // east of Greenwich
    auto *geoLon = GeoForm->findChild<QLineEdit *>(QStringLiteral("geo_lon"));
    auto *geoLat = GeoForm->findChild<QLineEdit *>(QStringLiteral("geo_lat"));
    // The fields hold whole minutes.
    auto readsAsTheEclipse = [&](const char *language) {
        double lon = 0, lat = 0;
        const QString shown = geoLon->text() + QStringLiteral(" / ") + geoLat->text() + u' ' + QLatin1String(language);
        QVERIFY2(GetLatLon(geoLon->text(), geoLat->text(), lon, lat), qPrintable(shown));
        QVERIFY2(std::fabs(lon - geopos[0]) <= 0.5 / 60 + 1e-9, qPrintable(shown));
        QVERIFY2(std::fabs(lat - geopos[1]) <= 0.5 / 60 + 1e-9, qPrintable(shown));
    };
    readsAsTheEclipse("en");
    cb->setCurrentIndex(t.de);
    readsAsTheEclipse("de");
    cb->setCurrentIndex(t.en);
    readsAsTheEclipse("en again");
}

// The hints over the bodies of every calculated wheel speak the new language at once,
// without a new calculation; so does the body information of the extended panel.
void tst_window_language::bodyHintsFollowALanguageChange()
{
    tLanguageWindow t;
    TMainWindow *w = t.w;
    auto *tabs = w->findChild<QTabWidget *>(QStringLiteral("MainPanel"));
    for (const char *tab : {"WheelTwo", "WheelOne"}) {
        tabs->setCurrentWidget(w->findChild<QWidget *>(QLatin1String(tab)));
        (QLatin1String(tab) == QLatin1String("WheelOne") ? w->BFOne : w->BFTwo)
            ->findChild<QAbstractButton *>(QStringLiteral("ButtonRadix"))
            ->click();
    }
    QVERIFY(w->One.PlanetList && w->Two.PlanetList && w->Comp.PlanetList);
    auto sunHint = [&](ChartSpace &s) { return s.lPlanets[0][1]->FHintText; };
    QVERIFY2(sunHint(w->One).contains(QStringLiteral("<b>Sun</b>")), qPrintable(sunHint(w->One)));
    const int calcs = w->CalcCount;
    const QRect sunPlace = w->One.lPlanets[0][1]->geometry();

    t.cb->setCurrentIndex(t.de);
    QCOMPARE(w->CalcCount, calcs);
    for (ChartSpace *s : {&w->One, &w->Two, &w->Comp}) {
        QVERIFY2(sunHint(*s).contains(QStringLiteral("<b>Sonne</b>")), qPrintable(sunHint(*s)));
        QVERIFY(!sunHint(*s).contains(QStringLiteral("Sun")));
    }
    // The labels stay where the bodies are.
    QCOMPARE(w->One.lPlanets[0][1]->geometry(), sunPlace);

    t.cb->setCurrentIndex(t.en);
    QVERIFY2(sunHint(w->Two).contains(QStringLiteral("<b>Sun</b>")), qPrintable(sunHint(w->Two)));
}

void tst_window_language::unusableLanguageFallsBack_data()
{
    QTest::addColumn<QString>("code");     // the settings' language
    QTest::addColumn<QStringList>("spoil"); // shipped files made unreadable ("-" first: removed)
    QTest::addColumn<QString>("suffix");   // the language in force afterwards; "" none
    QTest::newRow("language without a file") << "_fr" << QStringList() << "_en";
    QTest::newRow("chosen file missing") << "_de" << QStringList{"-res_de.lng"} << "_en";
    QTest::newRow("chosen file damaged") << "_de" << QStringList{"res_de.lng"} << "_en";
    QTest::newRow("index missing") << "_de" << QStringList{"-languages.idx"} << "_en";
    QTest::newRow("English damaged") << "_en" << QStringList{"res.lng"} << "_de";
    QTest::newRow("nothing readable") << "_de" << QStringList{"res.lng", "res_de.lng"} << "";
}

// A language that cannot be applied at start gives English (or another installed language)
// and one message, never a window of "N/A"; with no readable language file the user is told
// so plainly.
void tst_window_language::unusableLanguageFallsBack()
{
    QFETCH(QString, code);
    QFETCH(QStringList, spoil);
    QFETCH(QString, suffix);
    QTemporaryDir share;
    QVERIFY(CopyFolderTree(QStringLiteral(KESTROM_SHARE_DIR), share.path(), nullptr));
    for (const QString &name : spoil) {
        const QString path = share.filePath(name.startsWith(u'-') ? name.mid(1) : name);
        QVERIFY(QFile::remove(path));
        if (!name.startsWith(u'-')) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            static const char binary[] = "\x7F" "ELF\x02\x01\x01\0\0\0\xff\xfe\0";
            f.write(binary, sizeof binary - 1);
        }
    }
    tWindowFixture fx;
    fx.ShareDir = share.path();
    QVERIFY(QDir().mkpath(fx.UserBase() + QStringLiteral("Settings")));
    QFile settings(fx.UserBase() + QStringLiteral("Settings/kestrom.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Language Settings]\nLanguageCode=" + code.toLatin1() + "\n");
    settings.close();

    TMainWindow *w = fx.Create();
    w->show();
    QCOMPARE(fx.Messages.Shown.size(), 1);
    if (suffix.isEmpty()) {
        QCOMPARE(fx.Messages.Shown.first().first, tMsgKind::Error);
        QVERIFY(fx.Messages.Shown.first().second.startsWith(QStringLiteral("No language file can be read")));
        return;
    }
    QCOMPARE(fx.Messages.Shown.first().first, tMsgKind::Warning);
    QVERIFY2(fx.Messages.Shown.first().second.contains(code), qPrintable(fx.Messages.Shown.first().second));
    QCOMPARE(WithNA(w), QStringList());
    QCOMPARE(w->Languages.LanSuffix, suffix == u"_en" ? QString() : suffix);
    QVERIFY(w->IFOne->findChild<QLineEdit *>(QStringLiteral("person"))->text() != QStringLiteral("N/A"));
    const QString save = w->findChild<QAbstractButton *>(QStringLiteral("SavePreferences"))->text();
    QCOMPARE(save, suffix == u"_en" ? QStringLiteral("Save") : QStringLiteral("Speichern"));
}

QTEST_MAIN(tst_window_language)
#include "tst_window_language.moc"
