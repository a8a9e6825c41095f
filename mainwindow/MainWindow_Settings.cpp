// The settings files and the user's folders.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "Ephemeris.h"
#include "LangData.h"
#include "Messages.h"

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
    QString error;
    if (!SetEphemerisPath(QString::fromLocal8Bit(EphDir), &error))
        ShowProblem(QStringLiteral("ErrEphePath"),
                    QStringLiteral("The ephemeris folder cannot be used; the system's ephemeris files are used instead."),
                    error);
}

QString TransOr(const QString &key, const QString &fallback)
{
    const QString text = GetTrans(key);
    return text == QStringLiteral("N/A") ? fallback : text;
}

void TMainWindow::ShowProblem(const QString &key, const QString &fallback, const QString &details)
{
    QString text = TransOr(key, fallback);
    if (!details.isEmpty())
        text += QStringLiteral("\n\n") + details;
    if (MessageService())
        MessageService()->Show(tMsgKind::Warning, text);
}
