#include "helpers_window.h"

QDateTime FixedNow()
{
    return QDateTime(QDate(2024, 3, 14), QTime(15, 9, 26));
}

tWindowFixture::tWindowFixture() : FOldHome(qgetenv("HOME"))
{
    qputenv("HOME", FHome.path().toLocal8Bit());
    SetMessageService(&Messages);
}

tWindowFixture::~tWindowFixture()
{
    Destroy();
    SetMessageService(nullptr);
    qputenv("HOME", FOldHome);
}

tAppSeams tWindowFixture::Seams(int screenHeight) const
{
    tAppSeams s;
    s.Now = [] { return FixedNow(); };
    s.ScreenHeight = screenHeight;
    s.ShareDir = QStringLiteral(KESTROM_SHARE_DIR);
    s.HomeDir = FHome.path();
    s.LocaleName = QStringLiteral("en_GB");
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
