// The settings files and the user's folders.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include <QCoreApplication>
#include <QDir>

QString TMainWindow::CheckAbs(const QString &value, const QString &base)
{
    QString result = value.contains(u'/') ? value : base + value;
    if (!result.endsWith(u'/'))
        result += u'/';
    return result;
}

void TMainWindow::SetFixedFolders()
{
    QString share = FSeams.ShareDir;
    if (share.isEmpty())
        share = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kestrom"));
    if (!share.endsWith(u'/'))
        share += u'/';
    const QString home = FSeams.HomeDir.isEmpty() ? QDir::homePath() : FSeams.HomeDir;
    CurrDir = share;
    ResDir = share;
    DirsDir = CurrDir + QStringLiteral("settings/");
    UserBaseDir = home + QStringLiteral("/Kestrom/");
}

void TMainWindow::LoadPrefsClick(QObject *sender)
{
    Q_UNUSED(sender);
}

void TMainWindow::SavePrefsClick(QObject *sender)
{
    Q_UNUSED(sender);
}

void TMainWindow::ApplyEphemerisPath()
{
}
