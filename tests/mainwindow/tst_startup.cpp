// Start-up, first display and closing of the main window.

#include "GeoForm.h"
#include "MapEngine.h"
#include "helpers_window.h"

#include "Frames.h"
#include "GroupDialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QThread>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QFile>
#include <QtTest>

class tst_startup : public QObject
{
    Q_OBJECT

private slots:
    void showsFixedWindow();
    void screenRule_data();
    void screenRule();
    void toggleSelectorRow();
    void planetLabels();
    void otherWindowsCreatedHidden();
    void groupDialogShowsItsArrows();
    void startLoadsNoWebEngine();
    void showLogicRunsOnce();
    void closeAsksForUnsavedChartOnHiddenTab();
    void closeWithoutChangesAsksNothing();
    void closeSavesOnYes_data();
    void closeSavesOnYes();
    void closeStopsRunningSearchFirst();
    void saveButtonKeepsItsPlace();
};

void tst_startup::showsFixedWindow()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->size(), QSize(1020, 654));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->windowTitle(), QStringLiteral("Kestrom?").left(w->windowTitle().size()));
    auto *tabs = w->findChild<QTabWidget *>(QStringLiteral("MainPanel"));
    QVERIFY(tabs);
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("WheelOne"));
    // Both charts hold the fixed "now" and count as saved.
    for (TInputPanelFrame *p : {w->IFOne, w->IFTwo}) {
        auto *date = p->findChild<QLineEdit *>(QStringLiteral("date"));
        auto *time = p->findChild<QLineEdit *>(QStringLiteral("time"));
        QVERIFY(date && time);
        QVERIFY2(date->text().contains(QStringLiteral("2024")), qPrintable(date->text()));
        QVERIFY2(time->text().contains(QStringLiteral("15")), qPrintable(time->text()));
    }
    QVERIFY(!w->One.Unsaved);
    QVERIFY(!w->Two.Unsaved);
}

void tst_startup::screenRule_data()
{
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<bool>("rowShown");
    QTest::newRow("767") << 767 << 600 << false;
    QTest::newRow("768") << 768 << 654 << true;
}

void tst_startup::screenRule()
{
    QFETCH(int, screenHeight);
    QFETCH(int, windowHeight);
    QFETCH(bool, rowShown);
    tWindowFixture fx;
    TMainWindow *w = fx.Create(screenHeight);
    w->show();
    QCOMPARE(w->height(), windowHeight);
    auto *tabs = w->findChild<QTabWidget *>(QStringLiteral("MainPanel"));
    QCOMPARE(tabs->y(), rowShown ? 96 : 26);
    for (const char *name : {"eBirthplanet", "eTransitPlanet", "eMidpointPlanet", "LabelBirthPlanetCombo",
                             "LabelTransitCombo", "LabelMidpointCombo", "LabelMode"})
        QCOMPARE(w->findChild<QWidget *>(QLatin1String(name))->isVisible(), rowShown);
    QCOMPARE(w->findChild<QWidget *>(QStringLiteral("Toggle600"))->isVisible(), !rowShown);
}

void tst_startup::toggleSelectorRow()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create(700);
    w->show();
    auto *tabs = w->findChild<QTabWidget *>(QStringLiteral("MainPanel"));
    auto *toggle = w->findChild<QAbstractButton *>(QStringLiteral("Toggle600"));
    auto *birth = w->findChild<QWidget *>(QStringLiteral("eBirthplanet"));
    QCOMPARE(tabs->y(), 26);
    toggle->click();
    QCOMPARE(tabs->y(), 96);
    QVERIFY(birth->isVisible());
    toggle->click();
    QCOMPARE(tabs->y(), 26);
    QVERIFY(!birth->isVisible());
}

void tst_startup::planetLabels()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    for (const char *tab : {"WheelOne", "WheelTwo", "WheelComp"}) {
        QWidget *page = w->findChild<QWidget *>(QLatin1String(tab));
        QVERIFY(page);
        const auto labels = page->findChildren<tHintLabel *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(labels.size(), 44);
        QSet<int> tags;
        for (const tHintLabel *l : labels) {
            tags.insert(l->Tag.Number());
            QCOMPARE(l->text(), QStringLiteral(" "));
            QCOMPARE(l->cursor().shape(), Qt::PointingHandCursor);
        }
        QSet<int> expected;
        for (int b = 1; b <= 22; ++b)
            expected << b << 100 + b;
        QCOMPARE(tags, expected);
    }
    // The records point at the labels of their own tab.
    QCOMPARE(w->Two.lPlanets[1][22]->parentWidget()->objectName(), QStringLiteral("WheelTwo"));
    QCOMPARE(w->Two.lPlanets[1][22]->Tag.Number(), 122);
    QCOMPARE(w->Comp.lPlanets[0][1]->Tag.Number(), 1);
}

void tst_startup::otherWindowsCreatedHidden()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    const QStringList names = {"TCalculating", "TAtlasDialog", "TGroupDialog", "TGeoForm", "TTutorialForm",
                               "TShortcutsForm", "TSabiansForm", "TRelocDialog", "TAboutForm", "TLoadAtlasForm"};
    const auto dialogs = w->findChildren<QDialog *>(QString(), Qt::FindDirectChildrenOnly);
    QStringList created;
    for (QDialog *d : dialogs) {
        created << d->objectName();
        QVERIFY(!d->isVisible());
    }
    QCOMPARE(created, names);
}

// The group dialog's move buttons carry the style's arrows whenever the dialog is shown,
// the first time included.
void tst_startup::groupDialogShowsItsArrows()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    QVERIFY(GroupDialog);
    GroupDialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(GroupDialog));
    const struct
    {
        const char *Button;
        QStyle::StandardPixmap Arrow;
    } buttons[] = {{"button_select", QStyle::SP_ArrowDown}, {"button_deselect", QStyle::SP_ArrowUp}};
    for (const auto &b : buttons) {
        auto *button = GroupDialog->findChild<QAbstractButton *>(QLatin1String(b.Button));
        QVERIFY(button);
        const QSize size = button->iconSize();
        QVERIFY2(!button->icon().isNull(), b.Button);
        QCOMPARE(button->icon().pixmap(size).toImage(),
                 GroupDialog->style()->standardIcon(b.Arrow).pixmap(size).toImage());
    }
    GroupDialog->hide();
}

// Qt WebEngine costs more start time and memory than the rest of the program; a session
// that never opens the map does not load it (the map window loads it when first shown).
void tst_startup::startLoadsNoWebEngine()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(GeoForm);
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("libQt6Widgets"));
    QVERIFY(!mapped.contains("libQt6WebEngine"));
}

void tst_startup::showLogicRunsOnce()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    int nowRuns = 0;
    w->CalculateCharts = [&](tOneTwoCo) { ++nowRuns; };
    auto *person = w->IFOne->findChild<QLineEdit *>(QStringLiteral("person"));
    person->setText(QStringLiteral("Ada"));
    QVERIFY(w->One.Unsaved);
    w->showMinimized();
    QApplication::processEvents();
    w->showNormal();
    QApplication::processEvents();
    w->hide();
    w->show();
    QApplication::processEvents();
    QCOMPARE(nowRuns, 0);
    QCOMPARE(person->text(), QStringLiteral("Ada"));
    QVERIFY(w->One.Unsaved);
}

void tst_startup::closeAsksForUnsavedChartOnHiddenTab()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Chart Two is changed while its tab is not shown.
    auto *person = w->IFTwo->findChild<QLineEdit *>(QStringLiteral("person"));
    person->setText(QStringLiteral("Grace"));
    QVERIFY(w->Two.Unsaved);
    QCOMPARE(w->findChild<QTabWidget *>(QStringLiteral("MainPanel"))->currentWidget()->objectName(),
             QStringLiteral("WheelOne"));

    fx.Questions.Answers = {tAnswer::Cancel};
    QVERIFY(!w->close());
    QCOMPARE(fx.Questions.Asked.size(), 1);
    QVERIFY(fx.Questions.Asked.first().contains(QStringLiteral("\"Grace\"")));
    QVERIFY(w->isVisible());
    QVERIFY(w->Two.Unsaved);
    QCOMPARE(person->text(), QStringLiteral("Grace"));

    // Answering No closes.
    fx.Questions.Answers = {tAnswer::No};
    QVERIFY(w->close());
}

void tst_startup::closeWithoutChangesAsksNothing()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    QVERIFY(w->close());
    QVERIFY(fx.Questions.Asked.isEmpty());
    QVERIFY(w->CalcStop);
}

void tst_startup::closeSavesOnYes_data()
{
    QTest::addColumn<bool>("saveSucceeds");
    QTest::addColumn<bool>("closes");
    QTest::newRow("saved") << true << true;
    QTest::newRow("save failed") << false << false;
}

void tst_startup::closeSavesOnYes()
{
    QFETCH(bool, saveSucceeds);
    QFETCH(bool, closes);
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    w->IFOne->findChild<QLineEdit *>(QStringLiteral("person"))->setText(QStringLiteral("Ada"));
    w->IFTwo->findChild<QLineEdit *>(QStringLiteral("person"))->setText(QStringLiteral("Grace"));
    QList<tOneTwoCo> saved;
    w->SaveChart = [&](tOneTwoCo s) {
        saved << s;
        return saveSucceeds;
    };
    fx.Questions.Answers = {tAnswer::Yes, tAnswer::Yes};
    QCOMPARE(w->close(), closes);
    // Both charts are asked about, also after a failed save of the first.
    QCOMPARE(saved, (QList<tOneTwoCo>{one, two}));
    QCOMPARE(fx.Questions.Asked.size(), 2);
}

void tst_startup::closeStopsRunningSearchFirst()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    // A stand-in for the transit search: runs until asked to stop.
    std::atomic<bool> ended{false};
    QThread *worker = QThread::create([w, &ended] {
        while (!w->CalcStop)
            QThread::msleep(1);
        QThread::msleep(20);
        ended = true;
    });
    w->CalcStop = false;
    w->CalcBusy = true;
    w->TTh = worker;
    worker->start();
    bool hookRan = false;
    w->WorkerStopHooks.push_back([&] { hookRan = true; });
    QVERIFY(w->close());
    // The worker has ended before close returned: nothing it uses is freed under it.
    QVERIFY(ended);
    QVERIFY(hookRan);
    QVERIFY(worker->isFinished());
    QCOMPARE(w->TTh, nullptr);
    QVERIFY(!w->CalcBusy);
    delete worker;
}

void tst_startup::saveButtonKeepsItsPlace()
{
    // The save button appears with unsaved changes; the buttons after it stay where the
    // user aims.
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto *now = w->findChild<QWidget *>(QStringLiteral("BFOne"))->findChild<QWidget *>(QStringLiteral("ButtonNow"));
    auto *save = w->findChild<QWidget *>(QStringLiteral("BFOne"))->findChild<QWidget *>(QStringLiteral("ButtonSave"));
    QVERIFY(now && save);
    w->SetSaveOne(false, 0);
    QApplication::processEvents();
    QVERIFY(!save->isVisible());
    const QPoint before = now->mapTo(w, QPoint());
    w->SetSaveOne(true, 0);
    QApplication::processEvents();
    QVERIFY(save->isVisible());
    QCOMPARE(now->mapTo(w, QPoint()), before);
}

QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
