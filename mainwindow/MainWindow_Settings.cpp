// The settings files and the user's folders: loading and saving the preferences tab.

#include "download/AtlasArchive.h"
#include "download/ServerAddress.h"
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "AAF.h"
#include "DegreeTexts.h"
#include "Ephemeris.h"
#include "Frames.h"
#include "LangData.h"
#include "Messages.h"
#include "UiLog.h"
#include "ui_DirGroupFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QSignalBlocker>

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

void TMainWindow::SetFixedFolders()
{
    QString share = FSeams.ShareDir;
    if (share.isEmpty())
        share = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kestrom");
    share = QDir::cleanPath(share);
    const QString home = FSeams.HomeDir.isEmpty() ? QDir::homePath() : FSeams.HomeDir;
    Folders.SetFixed(share, home);
    CurrDir = Folders.CurrDir;
    ResDir = Folders.ResDir;
    DirsDir = Folders.DirsDir;
    UserBaseDir = Folders.UserBaseDir;
}

// Radio and check groups keep their items as children named group_0, group_1, ...
template<class T>
static T *GroupItem(QWidget *group, int index)
{
    return group->findChild<T *>(group->objectName() + u'_' + QString::number(index));
}

static void SetRadioIndex(QWidget *group, int index)
{
    if (auto *r = GroupItem<QRadioButton>(group, index)) {
        const QSignalBlocker block(r);
        r->setChecked(true);
    }
}

static int RadioIndex(QWidget *group)
{
    for (int i = 0;; ++i) {
        auto *r = GroupItem<QRadioButton>(group, i);
        if (!r)
            return 0;
        if (r->isChecked())
            return i;
    }
}

static void SetChecked(QCheckBox *box, bool on)
{
    const QSignalBlocker block(box);
    box->setChecked(on);
}

QList<QLineEdit *> TMainWindow::WeightEdits() const
{
    return {ui->wSun, ui->wMoon, ui->wMercury, ui->wVenus, ui->wMars, ui->wCeres,
            ui->wJupiter, ui->wSaturn, ui->wUranus, ui->wNeptune, ui->wPluto, ui->wQuaoar,
            ui->wChiron, ui->wPholus, ui->wNessus, ui->wAsbolus, ui->wAC, ui->wMC};
}

void TMainWindow::updateweightsum()
{
    // Positions in the 21-body list of the analysis; Sedna (12), the node (17) and
    // Lilith (18) have no edit and weigh 0.
    static const int positions[18] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 19, 20};
    PlanetWeights.fill(0);
    const QList<QLineEdit *> edits = WeightEdits();
    int sum = 0;
    bool allValid = true;
    for (int i = 0; i < edits.size(); ++i) {
        bool ok = false;
        const int value = edits[i]->text().trimmed().toInt(&ok);
        if (!ok) {
            allValid = false;
            break;
        }
        PlanetWeights[positions[i]] = value;
        sum += value;
    }
    if (!allValid) {
        PlanetWeights.fill(0);
        sum = 0;
    }
    ui->wSum->setText(QString::number(sum));
}

void TMainWindow::LoadPrefsClick(QObject *sender)
{
    const bool fromLanguage = sender == ui->cbLanguages;

    // Folders: dirs.ini, then whatever is missing is created and filled from the bundle.
    const tFolderReport report = PrepareFolders();
    ReportFolderProblems(report);

    // First run: the language of the system, when it is installed.
    if (report.FirstRun && report.SettingsCopied)
        StoreSystemLanguage();

    tPreferences prefs = ReadPreferences(report.FirstRun);
    if (fromLanguage)
        prefs.LanguageCode = Prefs.LanguageCode; // the language has just been chosen
    Prefs = prefs;

    // The language: selecting it runs the language handler, which loads and applies it.
    if (!fromLanguage) {
        const int index = LanguageIndexOfSuffix(Languages, prefs.LanguageCode);
        if (index >= 0 && index != ui->cbLanguages->currentIndex())
            ui->cbLanguages->setCurrentIndex(index);
        // No language yet (unknown code, missing or broken file): never a window of "N/A".
        if (Languages.InitLanguage)
            FallBackLanguage(prefs.LanguageCode);
    }

    // A language change re-reads the file, but what the tab shows stays: the user's
    // changes there are not saved yet and must not be lost by choosing a language.
    if (!fromLanguage)
        ShowPreferences(prefs);
}

// The folders prepared and taken over; the search pages start in the standard folders.
tFolderReport TMainWindow::PrepareFolders()
{
    const tFolderReport report = Folders.Prepare();
    SettingsDir = Folders.SettingsDir;
    DataDir = Folders.DataDir;
    HelpDir = Folders.HelpDir;
    ImgDir = Folders.ImgDir;
    AtlasDir = Folders.AtlasDir;
    ShippedAtlasDir = Folders.ShippedAtlasDir();
    // An installation that a kill interrupted is finished or cleared before anything reads
    // the atlas; downloads the last run left behind are removed.
    if (!AtlasFolderTidied) {
        AtlasFolderTidied = true;
        RecoverAtlasFolder(AtlasDir, true);
    }
    DefSearchDir = Folders.DefSearchDir;
    DefIncSearchDir = Folders.DefIncSearchDir;
    // The library is pointed at the folder once, at start; a reload changes the text only.
    EphDir = Folders.EphDir.toLocal8Bit();
    DFSearchFor->ui->SearchDir->setText(DefSearchDir);
    DFAnalyze->ui->SearchDir->setText(DefSearchDir);
    DFIncSearch->ui->SearchDir->setText(DefIncSearchDir);
    return report;
}

// A folder settings file that cannot be used, and folders that could not be prepared.
void TMainWindow::ReportFolderProblems(const tFolderReport &report)
{
    if (report.DirsStatus != tIniStatus::Ok && report.DirsStatus != tIniStatus::Missing)
        ShowProblem(QStringLiteral("ErrDirsFile"),
                    QStringLiteral("The folder settings (dirs.ini) cannot be used; the standard folders are used."),
                    Folders.DirsFile() + QStringLiteral(": ") + report.DirsError);
    FEphDirReported = false;
    for (const QString &failure : report.Failures)
        if (failure.startsWith(Folders.EphDir))
            FEphDirReported = true;
    if (!report.Failures.isEmpty())
        ShowProblem(QStringLiteral("ErrFolders"),
                    QStringLiteral("Some of your Kestrom folders could not be prepared:"),
                    report.Failures.join(u'\n'));
}

void TMainWindow::StoreSystemLanguage()
{
    const QString locale = FSeams.LocaleName.isEmpty() ? QLocale::system().name() : FSeams.LocaleName;
    QString error;
    StoreLocaleLanguage(Folders.SettingsFile(), Languages.LanList, locale, &error);
    if (!error.isEmpty())
        ShowProblem(QStringLiteral("ErrPrefsSave"), QStringLiteral("The settings could not be saved."), error);
}

// The settings file read; a file that cannot be read or values that cannot be used are
// said, and the standard settings or values are used instead.
tPreferences TMainWindow::ReadPreferences(bool firstRun)
{
    tPreferences prefs;
    const tPrefsLoad load = LoadPreferences(Folders.SettingsFile(), prefs);
    if (load.Status != tIniStatus::Ok && !(load.Status == tIniStatus::Missing && firstRun)) {
        ShowProblem(QStringLiteral("ErrPrefsRead"),
                    QStringLiteral("The settings file cannot be read; the standard settings are used."),
                    Folders.SettingsFile() + QStringLiteral(": ") + load.ErrorText);
    } else if (!load.Repaired.isEmpty()) {
        ShowProblem(QStringLiteral("ErrPrefsValues"),
                    QStringLiteral("Some values of the settings file were not usable; the standard values are used:"),
                    load.Repaired.join(QStringLiteral(", ")));
    }
    return prefs;
}

// The settings into the tab: default place, house system, weights, modes, orbs, the
// shown minor bodies, the update check and the server address.
void TMainWindow::ShowPreferences(const tPreferences &prefs)
{
    // Default place.
    ui->def_lon->setText(StringFromDeg(prefs.LonDeg, prefs.LonMin, prefs.LonSec,
                                       prefs.LonWest ? DirWest : DirEast));
    ui->def_lat->setText(StringFromDeg(prefs.LatDeg, prefs.LatMin, prefs.LatSec,
                                       prefs.LatSouth ? DirSouth : DirNorth));
    ui->def_place->setText(UTF8extract(prefs.Place));
    ui->def_country->setText(UTF8extract(prefs.Country));

    {
        const QSignalBlocker block(ui->def_combo_hsys);
        const int count = ui->def_combo_hsys->count();
        ui->def_combo_hsys->setCurrentIndex(count == 0 ? -1 : qBound(0, prefs.HouseSystem, count - 1));
    }
    def_combo_hsysChange();

    const QList<QLineEdit *> weights = WeightEdits();
    for (int i = 0; i < weights.size() && i < int(prefs.Weights.size()); ++i)
        weights[i]->setText(prefs.Weights[i]);
    updateweightsum();

    SetRadioIndex(ui->rgZodiacMode, prefs.ZodiacMode);
    SetRadioIndex(ui->rgColor, prefs.BlackAndWhite);
    SetRadioIndex(ui->rgLilith, prefs.LilithMode);
    rgLilithChange(prefs.LilithMode);
    SetRadioIndex(ui->rgRulership, prefs.Rulership);
    for (QWidget *ruler : {ui->RulerSwitchOne, ui->RulerSwitchTwo, ui->RulerSwitchComp})
        SetRadioIndex(ruler, prefs.Rulership);

    ui->se4->setText(prefs.Orb4);
    ui->se8->setText(prefs.Orb8);
    ui->se3->setText(prefs.Orb3);
    ui->seQ->setText(prefs.OrbQ);
    ui->seH->setText(prefs.OrbH);

    SetChecked(ui->cgShowMinors_0, prefs.ShowPholus);
    SetChecked(ui->cgShowMinors_1, prefs.ShowCentaurs);
    SetChecked(ui->cgShowMinors_2, prefs.ShowCeres);
    SetChecked(ui->cgShowMinors_3, prefs.ShowQuaoar);
    SetChecked(ui->cgShowMinors_4, prefs.ShowLilith);
    SetChecked(ui->cgShowMinors_5, prefs.ShowSedna);
    SetChecked(ui->cgLookForUpdates_0, prefs.VerifyUpdates);
    ui->def_server->setText(prefs.BaseURL);
}

void TMainWindow::SavePrefsClick(QObject *sender)
{
    Q_UNUSED(sender);
    // The server address is checked as the download and the update check will use it. One
    // they cannot use is not saved, nor is anything else; the typed text stays to be mended.
    const QString server = ui->def_server->text().trimmed();
    if (!server.isEmpty()) {
        const QString problem = ServerAddressProblem(server);
        if (!problem.isEmpty()) {
            qCWarning(lcUi).noquote() << "server address refused:" << problem; // holds no password
            if (MessageService())
                MessageService()->Show(tMsgKind::Warning, GetTrans(QStringLiteral("ErrServerAddress"))
                                                              .arg(GetTrans(QStringLiteral("def_LabelServer")), problem));
            ui->def_server->setFocus(Qt::OtherFocusReason);
            return;
        }
    }

    tPreferences prefs = Prefs;
    prefs.BaseURL = server;

    int d = 0, m = 0, s = 0;
    const tDirCode lonDir = DegFromString(ui->def_lon->text(), d, m, s, true);
    prefs.LonDeg = d;
    prefs.LonMin = m;
    prefs.LonSec = s;
    prefs.LonWest = lonDir == DirWest;
    const tDirCode latDir = DegFromString(ui->def_lat->text(), d, m, s, false);
    prefs.LatDeg = d;
    prefs.LatMin = m;
    prefs.LatSec = s;
    prefs.LatSouth = latDir == DirSouth;
    prefs.Place = ui->def_place->text();
    prefs.Country = ui->def_country->text();
    prefs.HouseSystem = qMax(0, ui->def_combo_hsys->currentIndex());

    const QList<QLineEdit *> weights = WeightEdits();
    for (int i = 0; i < weights.size() && i < int(prefs.Weights.size()); ++i)
        prefs.Weights[i] = weights[i]->text();

    const int lang = ui->cbLanguages->currentIndex();
    if (lang >= 0 && lang < Languages.LanList.size())
        prefs.LanguageCode = Languages.LanList.at(lang);
    prefs.ZodiacMode = RadioIndex(ui->rgZodiacMode);
    prefs.BlackAndWhite = RadioIndex(ui->rgColor);
    prefs.LilithMode = RadioIndex(ui->rgLilith);
    prefs.Rulership = RadioIndex(ui->rgRulership);

    prefs.Orb4 = ui->se4->text();
    prefs.Orb8 = ui->se8->text();
    prefs.Orb3 = ui->se3->text();
    prefs.OrbQ = ui->seQ->text();
    prefs.OrbH = ui->seH->text();

    prefs.ShowPholus = ui->cgShowMinors_0->isChecked();
    prefs.ShowCentaurs = ui->cgShowMinors_1->isChecked();
    prefs.ShowCeres = ui->cgShowMinors_2->isChecked();
    prefs.ShowQuaoar = ui->cgShowMinors_3->isChecked();
    prefs.ShowLilith = ui->cgShowMinors_4->isChecked();
    prefs.ShowSedna = ui->cgShowMinors_5->isChecked();
    prefs.VerifyUpdates = ui->cgLookForUpdates_0->isChecked();

    QString error, backup;
    if (!SavePreferences(Folders.SettingsFile(), prefs, &error, &backup)) {
        // Not "saved": the old file is still there and the user must know.
        ShowProblem(QStringLiteral("ErrPrefsSave"), QStringLiteral("The settings could not be saved."),
                    Folders.SettingsFile() + QStringLiteral(": ") + error);
        return;
    }
    Prefs = prefs;
    if (backup.isEmpty())
        SimpleMessage(GetTrans(QStringLiteral("PrefsSaved")));
    else
        SimpleMessage(GetTrans(QStringLiteral("PrefsSaved")) + QStringLiteral("\n\n")
                      + GetTrans(QStringLiteral("PrefsBackup")) + u'\n' + backup);
}

void TMainWindow::ApplyEphemerisPath()
{
    QString error;
    // A folder the user has already been told about is not reported twice.
    if (!SetEphemerisPath(QString::fromLocal8Bit(EphDir), &error) && !FEphDirReported)
        ShowProblem(QStringLiteral("ErrEphePath"),
                    QStringLiteral("The ephemeris folder cannot be used; the system's ephemeris files are used instead."),
                    error);
}
