#pragma once
// The window's ties to the outside world, replaceable by tests: the questions asked of the
// user, the screen height, the folders and the system locale. (The clock is the process's
// clock of Clock.h; tests set a fixed one.)

#include <QString>

class QWidget;

enum class tAnswer { Yes, No, Cancel };

// Yes/No/Cancel questions (the unsaved-changes question). Plain text only.
class tQuestionService
{
public:
    virtual ~tQuestionService() = default;
    virtual tAnswer Ask(const QString &text) = 0;
};

// Asks with a modal QMessageBox.
class MessageBoxQuestions : public tQuestionService
{
public:
    explicit MessageBoxQuestions(QWidget *parent = nullptr) : FParent(parent) {}
    tAnswer Ask(const QString &text) override;

private:
    QWidget *FParent;
};

struct tAppSeams
{
    // Height of the screen the window starts on; 0: the primary screen's.
    int ScreenHeight = 0;
    // The program's own data folder (languages, settings, bundle folders), ending in "/";
    // empty: ../share/kestrom/ beside the executable.
    QString ShareDir;
    // The user's home folder; empty: the platform's.
    QString HomeDir;
    // System locale name such as "de_CH"; empty: the platform's.
    QString LocaleName;
    // nullptr: a message box parented to the window.
    tQuestionService *Questions = nullptr;
    // The update check at the first display.
    bool RunUpdateCheck = true;
};
