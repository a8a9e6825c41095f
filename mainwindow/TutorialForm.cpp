/*
 * Shows help pages in a text browser that showEvent builds and hideEvent destroys, so code running
 * outside a showing must expect Browser to be null. Clicks go to LinkClicked, which resolves the
 * link against the current page and then loads a local page, passes a web or mail address to
 * OpenExternal, or ignores it. Start page and help folder are asked for at each use, through
 * functions that can be replaced.
 */
#include "TutorialForm.h"
#include "ui_TutorialForm.h"

#include "LangData.h"
#include "MainWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>

TTutorialForm *TutorialForm = nullptr;

TTutorialForm::TTutorialForm(QWidget *parent) : QDialog(parent), ui(new Ui::TTutorialForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(650, 550);
    OpenExternal = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    StartURL = [] { return MainWindow ? MainWindow->Languages.StartURL : QString(); };
    HelpDir = [] { return MainWindow ? MainWindow->HelpDir : QString(); };
}

TTutorialForm::~TTutorialForm()
{
    if (TutorialForm == this)
        TutorialForm = nullptr;
    delete ui;
}

void TTutorialForm::showEvent(QShowEvent *event)
{
    setWindowTitle(GetTrans(QStringLiteral("Tutorial")));
    // A browser left from an earlier show event would otherwise stay in the layout beside the new
    // one; deleting null does nothing.
    delete Browser;
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    // Every link comes to LinkClicked; the browser itself follows none.
    Browser->setOpenLinks(false);
    Browser->setOpenExternalLinks(false);
    connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) { LinkClicked(url); });
    layout()->addWidget(Browser);
    const QString page = StartURL ? StartURL() : QString();
    if (!page.isEmpty())
        Browser->setSource(QUrl::fromLocalFile(page));
    QDialog::showEvent(event);
}

void TTutorialForm::hideEvent(QHideEvent *event)
{
    delete Browser;
    Browser = nullptr;
    QDialog::hideEvent(event);
}

bool TTutorialForm::IsInsideFolder(const QString &file, const QString &folder)
{
    const QString f = QFileInfo(file).canonicalFilePath();
    const QString d = QFileInfo(folder).canonicalFilePath();
    // A path that doesn't exist has an empty canonical form, so a missing file counts as outside.
    if (f.isEmpty() || d.isEmpty())
        return false;
    // The added slash keeps out siblings with the same beginning: "/x/help2/a.html" doesn't start
    // with "/x/help/".
    return f.startsWith(d + u'/');
}

void TTutorialForm::LinkClicked(const QUrl &url)
{
    if (!Browser)
        return;
    const QUrl target = Browser->source().resolved(url);
    if (target.isLocalFile()) {
        // Pages of the help folder open here; no other file is opened at all.
        if (HelpDir && IsInsideFolder(target.toLocalFile(), HelpDir()))
            Browser->setSource(target);
        return;
    }
    const QString scheme = target.scheme().toLower();
    if ((scheme == u"http" || scheme == u"https" || scheme == u"mailto") && OpenExternal)
        OpenExternal(target);
}
