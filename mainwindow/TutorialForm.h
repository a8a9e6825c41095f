#pragma once
// The tutorial window: the tutorial page of the current language in a browser made at each
// showing (so that a language change shows at the next opening). Links are followed only
// to pages inside the help folder; web links go to the desktop's browser.

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

class QTextBrowser;

namespace Ui {
class TTutorialForm;
}

class TTutorialForm : public QDialog
{
public:
    explicit TTutorialForm(QWidget *parent = nullptr);
    ~TTutorialForm() override;
    Ui::TTutorialForm *ui;

    // Exists only while the window is shown.
    QTextBrowser *Browser = nullptr;
    // Opens a web link outside the program; QDesktopServices unless a test replaces it.
    std::function<void(const QUrl &)> OpenExternal;

    // The page shown and the folder navigation stays in; the main window's by default.
    std::function<QString()> StartURL, HelpDir;

    // A click on a link of the page.
    void LinkClicked(const QUrl &url);
    // Whether a local file lies inside the folder (after resolving "..", links and the like).
    static bool IsInsideFolder(const QString &file, const QString &folder);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

extern TTutorialForm *TutorialForm;
