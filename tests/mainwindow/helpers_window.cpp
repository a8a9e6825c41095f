/*
 * Builds the program's windows against test services and puts the process-wide state back
 * afterwards. The fixture swaps HOME, the message service and the clock for its own lifetime, and
 * hands the rest over through the seams. The file dialogs take their answers from queues the test
 * fills.
 */
#include "helpers_window.h"

#include "Clock.h"

#include <QTabWidget>

QDateTime FixedNow()
{
    return QDateTime(QDate(2024, 3, 14), QTime(15, 9, 26));
}

tWindowFixture::tWindowFixture() : FOldHome(qgetenv("HOME"))
{
    qputenv("HOME", FHome.path().toLocal8Bit());
    SetMessageService(&Messages);
    SetClock(std::make_shared<tFixedClock>(FixedNow(), 3600, false));
}

tWindowFixture::~tWindowFixture()
{
    // The windows go first, while the message service and clock they were built with are still
    // installed.
    Destroy();
    SetMessageService(nullptr);
    SetClock(nullptr);
    qputenv("HOME", FOldHome);
}

tAppSeams tWindowFixture::Seams(int screenHeight) const
{
    tAppSeams s;
    s.ScreenHeight = screenHeight;
    s.ShareDir = QStringLiteral(KESTROM_TEST_SHARE_DIR);
    s.HomeDir = FHome.path();
    s.LocaleName = LocaleName;
    s.Questions = const_cast<tScriptedQuestions *>(&Questions);
    s.RunUpdateCheck = false;
    return s;
}

TMainWindow *tWindowFixture::Create(int screenHeight)
{
    // Earlier windows are freed first, so a second call replaces them.
    Destroy();
    FCreated = true;
    return CreateAppWindows(Seams(screenHeight));
}

void tWindowFixture::Destroy()
{
    if (FCreated) {
        DestroyAppWindows();
        FCreated = false;
    }
}

QString tScriptedFiles::OpenFileName(const QString &, const QString &folder, const QString &filter)
{
    OpenFolders << folder;
    Filters << filter;
    // The hook runs before the queue is read, so it can still add the answer for this very call.
    if (OnOpen)
        OnOpen();
    return Opens.isEmpty() ? QString() : Opens.takeFirst();
}

QString tScriptedFiles::SaveFileName(const QString &, const QString &folder, const QString &proposedName,
                                     const QString &filter, const QString &)
{
    SaveFolders << folder;
    Proposed << proposedName;
    Filters << filter;
    if (OnSave)
        OnSave();
    return Saves.isEmpty() ? QString() : Saves.takeFirst();
}

tPanelsWindow::tPanelsWindow()
{
    // The window is created here and not through fx.Create, because the seams need the scripted
    // dialogs added. The fixture therefore doesn't count it as its own, and the destructor below
    // has to free it.
    tAppSeams seams = fx.Seams();
    seams.FileDialogs = &files;
    w = CreateAppWindows(seams);
    w->show();
    // Drops messages recorded during start-up, so tests see only later ones.
    fx.Messages.Shown.clear();
}

tPanelsWindow::~tPanelsWindow()
{
    DestroyAppWindows();
}

QAbstractButton *tPanelsWindow::bf(tOneTwoCo s, const char *name) const
{
    return (s == one ? static_cast<QWidget *>(w->BFOne) : w->BFTwo)->findChild<QAbstractButton *>(QLatin1String(name));
}

void tPanelsWindow::showTab(const char *tab)
{
    w->findChild<QTabWidget *>(QStringLiteral("MainPanel"))->setCurrentWidget(w->findChild<QWidget *>(QLatin1String(tab)));
}

QString tPanelsWindow::tab() const
{
    return w->findChild<QTabWidget *>(QStringLiteral("MainPanel"))->currentWidget()->objectName();
}
