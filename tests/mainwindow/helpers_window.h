#pragma once
// Shared fixtures of the window tests: a temporary home folder, recording message and
// question services, a fixed clock and a window built with them.

#include "AppSeams.h"
#include "MainWindow.h"
#include "Messages.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class tRecordingMessages : public tMessageService
{
public:
    void Show(tMsgKind kind, const QString &text) override { Shown.append({kind, text}); }
    QList<QPair<tMsgKind, QString>> Shown;
};

class tScriptedQuestions : public tQuestionService
{
public:
    tAnswer Ask(const QString &text) override
    {
        Asked.append(text);
        return Answers.isEmpty() ? Default : Answers.takeFirst();
    }
    QList<tAnswer> Answers;
    tAnswer Default = tAnswer::No;
    QStringList Asked;
};

// The moment every window test lives in (the fixture's clock: UTC+1, no daylight saving).
QDateTime FixedNow();

// A temporary home folder with HOME pointing at it, a recording message service
// installed and a scripted question service; builds windows against them.
class tWindowFixture
{
public:
    tWindowFixture();
    ~tWindowFixture();

    QString Home() const { return FHome.path(); }
    QString UserBase() const { return FHome.path() + QStringLiteral("/Kestrom/"); }
    tAppSeams Seams(int screenHeight = 800) const;
    // Builds the program's windows; the fixture frees them.
    TMainWindow *Create(int screenHeight = 800);
    void Destroy();

    QString LocaleName = QStringLiteral("en_GB");
    tRecordingMessages Messages;
    tScriptedQuestions Questions;

private:
    QTemporaryDir FHome;
    QByteArray FOldHome;
    bool FCreated = false;
};
