#include "helpers_window.h"

#include "Clock.h"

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
    Destroy();
    SetMessageService(nullptr);
    SetClock(nullptr);
    qputenv("HOME", FOldHome);
}

tAppSeams tWindowFixture::Seams(int screenHeight) const
{
    tAppSeams s;
    s.ScreenHeight = screenHeight;
    s.ShareDir = QStringLiteral(KESTROM_SHARE_DIR);
    s.HomeDir = FHome.path();
    s.LocaleName = LocaleName;
    s.Questions = const_cast<tScriptedQuestions *>(&Questions);
    s.RunUpdateCheck = false;
    return s;
}

TMainWindow *tWindowFixture::Create(int screenHeight)
{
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
