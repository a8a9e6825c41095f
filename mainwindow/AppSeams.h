#pragma once
// The window's ties to the outside world, replaceable by tests: the questions asked of the
// user, the screen height, the folders and the system locale. (The clock is the process's
// clock of Clock.h; tests set a fixed one.)

#include <QString>

class QWidget;

enum class tAnswer { Yes, No, Cancel };

// Chart files, relocations and events: the buttons of the other questions. OK answers Yes;
// any way of closing the box without Yes or OK answers Cancel (Yes/No: No).
enum class tQuestionButtons { YesNoCancel, YesNo, OkCancel };

// Yes/No/Cancel questions (the unsaved-changes question). Plain text only.
class tQuestionService
{
public:
    virtual ~tQuestionService() = default;
    virtual tAnswer Ask(const QString &text) = 0;
    // A question with other buttons; a service that knows only Ask answers it with Ask.
    virtual tAnswer AskWith(const QString &text, tQuestionButtons buttons)
    {
        (void)buttons;
        return Ask(text);
    }
};

// Asks with a modal QMessageBox.
class MessageBoxQuestions : public tQuestionService
{
public:
    explicit MessageBoxQuestions(QWidget *parent = nullptr) : FParent(parent) {}
    tAnswer Ask(const QString &text) override;
    tAnswer AskWith(const QString &text, tQuestionButtons buttons) override;

private:
    QWidget *FParent;
};

// Chart files: the open and save dialogs. A cancelled dialog gives an empty text. Filters are
// in Qt's form ("Chart files (*.aaf *.qck)").
class tFileDialogService
{
public:
    virtual ~tFileDialogService() = default;
    virtual QString OpenFileName(const QString &title, const QString &folder, const QString &filter) = 0;
    // proposedName is a bare file name; defaultSuffix (without dot) is added by the dialog
    // when the user types none.
    virtual QString SaveFileName(const QString &title, const QString &folder, const QString &proposedName,
                                 const QString &filter, const QString &defaultSuffix) = 0;
    // A save dialog that does not ask about an existing file: the caller asks its own
    // question. A service without the distinction answers with SaveFileName.
    virtual QString SaveFileNameNoConfirm(const QString &title, const QString &folder, const QString &filter)
    {
        return SaveFileName(title, folder, QString(), filter, QString());
    }
    // A folder picker; empty when cancelled (and from a service that has none).
    virtual QString ExistingFolder(const QString &title, const QString &folder)
    {
        (void)title;
        (void)folder;
        return QString();
    }
};

// QFileDialog, parented to the window.
class QtFileDialogs : public tFileDialogService
{
public:
    explicit QtFileDialogs(QWidget *parent = nullptr) : FParent(parent) {}
    QString OpenFileName(const QString &title, const QString &folder, const QString &filter) override;
    QString SaveFileName(const QString &title, const QString &folder, const QString &proposedName,
                         const QString &filter, const QString &defaultSuffix) override;
    QString SaveFileNameNoConfirm(const QString &title, const QString &folder, const QString &filter) override;
    QString ExistingFolder(const QString &title, const QString &folder) override;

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
    // Chart files: nullptr uses QFileDialog.
    tFileDialogService *FileDialogs = nullptr;
};
