// The eight shortcut buttons in the real window: their captions in the chosen language,
// editing and keeping them across a restart, and stored records the selectors cannot take.

#include "Frames.h"
#include "helpers_window.h"

#include "IniFile.h"
#include "LangData.h"
#include "ShortcutsForm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

QPushButton *Btn(TMainWindow *w, int n)
{
    return w->findChild<QPushButton *>(QStringLiteral("btn%1").arg(n));
}

QStringList Captions(TMainWindow *w)
{
    QStringList c;
    for (int n = 0; n < 8; ++n)
        c << Btn(w, n)->text();
    return c;
}

void SelectLanguage(TMainWindow *w, const QString &suffix)
{
    auto *cb = w->findChild<QComboBox *>(QStringLiteral("cbLanguages"));
    cb->setCurrentIndex(w->Languages.LanList.indexOf(suffix));
}

} // namespace

class tst_window_shortcuts : public QObject
{
    Q_OBJECT

private slots:
    void defaultsFollowTheLanguage();
    void editedShortcutSurvivesRestart();
    void recordBeyondTheSelectorsDoesNothing();
    void chartShortcutSetsSelectorsAndMode();
    void emptyNameBecomesNumberAndNoAnswerKeepsRecord();
    void unreadableSettingsKeptBesideTheShortcuts();
};

void tst_window_shortcuts::defaultsFollowTheLanguage()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    QStringList english;
    for (int n = 1; n <= 8; ++n)
        english << GetTrans(QStringLiteral(")]%1").arg(n));
    QCOMPARE(english.first(), QStringLiteral("Lunations"));
    QCOMPARE(Captions(w), english);

    SelectLanguage(w, QStringLiteral("_de"));
    const QStringList german = Captions(w);
    QCOMPARE(german.first(), QStringLiteral("Lunationen"));
    for (int n = 0; n < 8; ++n) {
        QCOMPARE(german[n], GetTrans(QStringLiteral(")]%1").arg(n + 1)));
        // Never the form's design caption.
        QVERIFY(!german[n].startsWith(QStringLiteral("Kurzbefehl")));
    }
}

void tst_window_shortcuts::editedShortcutSurvivesRestart()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    fx.Questions.Answers = {tAnswer::Yes};

    // Shortcut 2 gets a caption of its own and becomes a chart shortcut with Mars and
    // Jupiter; OK asks whether to save it, and Yes does.
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TShortcutsForm *f = ShortcutsForm;
        QVERIFY(f->isVisible());
        auto *name = f->findChild<QLineEdit *>(QStringLiteral("sd_name"));
        auto button = [f](const char *n) { return f->findChild<QAbstractButton *>(QLatin1String(n)); };
        auto combo = [f](const char *n) { return f->findChild<QComboBox *>(QLatin1String(n)); };
        QCOMPARE(name->text(), QStringLiteral("Lunations"));
        button("sd_choosebutton_1")->click();
        QCOMPARE(name->text(), GetTrans(QStringLiteral(")]2")));
        button("sd_natal")->click();
        combo("sd_birthplanet")->setCurrentIndex(4);
        combo("sd_transits")->setCurrentIndex(6);
        QTest::keyClicks(name, QStringLiteral(", Mars"));
        // Shortcut 7 is marked free.
        button("sd_choosebutton_6")->click();
        button("sd_free")->click();
        button("button_ok")->click();
        ran = true;
    });
    fx.Questions.Answers = {tAnswer::Yes, tAnswer::Yes};
    w->button_editshortcutsClick();
    QVERIFY(ran);
    QCOMPARE(fx.Questions.Asked.size(), 2);
    QVERIFY(fx.Questions.Asked.first().contains(QStringLiteral("#2")));

    const QString own = GetTrans(QStringLiteral(")]2")) + QStringLiteral("  Mars");
    QCOMPARE(Btn(w, 1)->text(), own);
    QCOMPARE(Btn(w, 6)->text(), QString());
    const tActionList saved = w->ActionList;
    QCOMPARE(saved[1].b, 4);
    QCOMPARE(saved[1].t, 6);
    QCOMPARE(saved[1].a, 0);

    tIniFile ini(w->Folders.SettingsFile());
    QCOMPARE(ini.Load(), tIniStatus::Ok);
    QCOMPARE(ini.ReadString(QStringLiteral("Actions"), QStringLiteral("Action1")), own + QStringLiteral(",-,4,6,0,0,0"));
    QCOMPARE(ini.ReadString(QStringLiteral("Actions"), QStringLiteral("Action6")), QString());
    // The built-in caption is written back as its key.
    QCOMPARE(ini.ReadString(QStringLiteral("Actions"), QStringLiteral("Action0")), QStringLiteral(")]1,-,0,1,0,2,0"));

    // A restart finds the same records; in German the edited caption stays, the others
    // follow the language.
    w = fx.Create();
    w->show();
    QCOMPARE(w->ActionList, saved);
    SelectLanguage(w, QStringLiteral("_de"));
    QCOMPARE(Btn(w, 1)->text(), own);
    QCOMPARE(Btn(w, 0)->text(), QStringLiteral("Lunationen"));
    QCOMPARE(Btn(w, 6)->text(), QString());
}

void tst_window_shortcuts::recordBeyondTheSelectorsDoesNothing()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    // Midpoint number 30 maps to item 31 of a list of 22 items.
    tActionRecord r;
    r.text = QStringLiteral("far");
    r.b = 0;
    r.t = 1;
    r.m = 31;
    r.a = 0;
    w->ActionList[3] = r;
    const int calcs = w->CalcCount;
    auto *mid = w->findChild<QListWidget *>(QStringLiteral("cMidpointPlanet"));
    const int midRow = mid->currentRow();
    const int mundane = w->MundaneTag;
    Btn(w, 3)->click();
    QCOMPARE(w->CalcCount, calcs);
    QCOMPARE(mid->currentRow(), midRow);
    QCOMPARE(w->MundaneTag, mundane);
    QVERIFY(fx.Messages.Shown.isEmpty());
}

void tst_window_shortcuts::chartShortcutSetsSelectorsAndMode()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    w->button_mundaneClick();
    QCOMPARE(w->MundaneTag, 1);
    tActionRecord r;
    r.text = QStringLiteral("Mars");
    r.b = 4;
    r.t = 6;
    r.m = 2;
    r.a = 0;
    r.sb = true;
    w->ActionList[2] = r;
    const int calcs = w->CalcCount;
    Btn(w, 2)->click();
    QCOMPARE(w->MundaneTag, 0); // a chart shortcut runs in birth-chart mode
    QCOMPARE(w->findChild<QListWidget *>(QStringLiteral("cBirthplanet"))->currentRow(), 4);
    QCOMPARE(w->findChild<QListWidget *>(QStringLiteral("cTransitPlanet"))->currentRow(), 6);
    QCOMPARE(w->findChild<QListWidget *>(QStringLiteral("cMidpointPlanet"))->currentRow(), 2);
    QVERIFY(w->CalcCount > calcs);
    QVERIFY(!w->ShortOutput);

    // The same while a search runs: nothing.
    w->CalcBusy = true;
    const int busyCalcs = w->CalcCount;
    w->ActionList[2].b = 5;
    Btn(w, 2)->click();
    QCOMPARE(w->CalcCount, busyCalcs);
    QCOMPARE(w->findChild<QListWidget *>(QStringLiteral("cBirthplanet"))->currentRow(), 4);
    w->CalcBusy = false;
}

void tst_window_shortcuts::emptyNameBecomesNumberAndNoAnswerKeepsRecord()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    const tActionList before = w->ActionList;
    // Shortcut 3 with its caption cleared: saved as "#3". Shortcut 4 edited, then "No".
    fx.Questions.Answers = {tAnswer::Yes, tAnswer::No};
    QTimer::singleShot(0, [&] {
        TShortcutsForm *f = ShortcutsForm;
        auto *name = f->findChild<QLineEdit *>(QStringLiteral("sd_name"));
        f->findChild<QAbstractButton *>(QStringLiteral("sd_choosebutton_2"))->click();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        f->findChild<QAbstractButton *>(QStringLiteral("sd_choosebutton_3"))->click();
        f->findChild<QAbstractButton *>(QStringLiteral("sd_shortbox"))->click();
        f->reject(); // closing the window asks as OK does
    });
    w->button_editshortcutsClick();
    QCOMPARE(fx.Questions.Asked.size(), 2);
    QCOMPARE(Btn(w, 2)->text(), QStringLiteral("#3"));
    QCOMPARE(w->ActionList[3], before[3]);
    tIniFile ini(w->Folders.SettingsFile());
    QCOMPARE(ini.Load(), tIniStatus::Ok);
    QCOMPARE(ini.ReadString(QStringLiteral("Actions"), QStringLiteral("Action2")), QStringLiteral("#3,-,0,2,0,2,0"));
}

void tst_window_shortcuts::unreadableSettingsKeptBesideTheShortcuts()
{
    // The settings file turned into UTF-16 while the program ran (another editor saved
    // it): saving a shortcut writes a new file, and the user's file is kept beside it.
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    const QString file = w->Folders.SettingsFile();
    const QString text = QStringLiteral("[Location]\nPlace=Hamburg\n[Mine]\nOwn=1\n");
    QByteArray utf16("\xff\xfe");
    for (const QChar c : text)
        utf16 += char(c.unicode() & 0xff), utf16 += char(c.unicode() >> 8);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(utf16);
    }
    QTimer::singleShot(0, [&] {
        TShortcutsForm *f = ShortcutsForm;
        f->findChild<QAbstractButton *>(QStringLiteral("sd_free"))->click();
        f->findChild<QAbstractButton *>(QStringLiteral("button_ok"))->click();
    });
    fx.Questions.Answers = {tAnswer::Yes};
    fx.Messages.Shown.clear();
    w->button_editshortcutsClick();

    QFile kept(file + QStringLiteral(".unreadable"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), utf16);
    QCOMPARE(fx.Messages.Shown.size(), 1);
    QVERIFY2(fx.Messages.Shown.first().second.contains(kept.fileName()), qPrintable(fx.Messages.Shown.first().second));
    tIniFile ini(file);
    QCOMPARE(ini.Load(), tIniStatus::Ok);
    QCOMPARE(ini.ReadString(QStringLiteral("Actions"), QStringLiteral("Action0")), QString());
}

QTEST_MAIN(tst_window_shortcuts)
#include "tst_window_shortcuts.moc"
