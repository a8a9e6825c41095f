#pragma once
// The program's folders: the fixed ones found from the executable's place and the
// home folder, and the user's folders named by dirs.ini, which are created and
// filled from the shipped ones whenever they are missing.
//
// Every folder text ends in "/".

#include "IniFile.h"

#include <QString>
#include <QStringList>

// The folder rule: an absolute path is used as it stands; any other value lies in the
// base folder (never in the working folder), "." and ".." resolved; then "/" is
// appended unless the text already ends with one. An empty value therefore gives the
// base folder itself.
QString CheckAbs(const QString &value, const QString &base);
// A relative value that leads out of the base folder ("../x"); dirs.ini may not use one.
bool LeavesBase(const QString &value, const QString &base);

// What preparing the folders found and did.
struct tFolderReport
{
    tIniStatus DirsStatus = tIniStatus::Ok; // how dirs.ini was read
    QString DirsError;                      // reason when DirsStatus is not Ok
    bool DirsDefaults = false;              // dirs.ini unusable: the built-in folder names were used

    bool FirstRun = false;                  // SettingsDir + "kestrom.ini" was missing
    bool SettingsCopied = false;            // ... and the default settings file was copied in

    QStringList Created;                    // user folders created at this start
    QStringList Failures;                   // one line per problem: path and reason

    bool Ok() const { return Failures.isEmpty() && DirsStatus == tIniStatus::Ok; }
};

// Copies the folder tree `from` into `to` (created when missing): regular files and
// folders only; links and special files are skipped, never followed; an existing
// file is never overwritten. Each problem is appended to `failures`. Returns true
// when nothing failed.
bool CopyFolderTree(const QString &from, const QString &to, QStringList *failures);

class tAppFolders
{
public:
    // Fixed folders.
    QString CurrDir;     // <prefix>/share/kestrom/
    QString ResDir;      // the same: the shipped data, ephe, atlas and help folders
    QString DirsDir;     // CurrDir + "settings/", holds dirs.ini and the default kestrom.ini
    QString UserBaseDir; // $HOME/Kestrom/

    // Folders from dirs.ini (set by ReadDirs and Prepare).
    QString SettingsDir;
    QString DataDir;
    QString EphDir;
    QString HelpDir;
    QString ImgDir;
    QString AtlasDir;
    QString DefSearchDir;
    QString DefIncSearchDir;

    // The ephemeris library takes at most 242 bytes for its whole path list, which
    // is EphDir + ":" + the system's data folder (KESTROM_SWE_EPHEDIR).
    static constexpr int MaxEphePathBytes = 242;

    // The values dirs.ini ships with; used when the file is unusable.
    static const char *const DefaultSettingsDir; // "Settings"
    static const char *const DefaultDataDir;     // "Charts"
    static const char *const DefaultEpheDir;     // "Ephemeris"
    static const char *const DefaultHelpDir;     // "help"
    static const char *const DefaultAtlasDir;    // "Atlas"

    // Sets the fixed folders: CurrDir = ResDir = shareDir, DirsDir = shareDir +
    // "settings/", UserBaseDir = homeDir + "/Kestrom/".
    void SetFixed(const QString &shareDir, const QString &homeDir);
    // The same from the running program: applicationDirPath() + "/../share/kestrom/"
    // and QDir::homePath() ($HOME). Needs a QCoreApplication.
    void SetFixedFromApplication();

    QString DirsFile() const { return DirsDir + QStringLiteral("dirs.ini"); }
    // The atlas installed with the program, read in place and never written.
    QString ShippedAtlasDir() const { return ResDir + QStringLiteral("atlas/"); }
    QString SettingsFile() const { return SettingsDir + QStringLiteral("kestrom.ini"); }
    QString DefaultSettingsFile() const { return CurrDir + QStringLiteral("settings/kestrom.ini"); }

    // Reads dirs.ini and sets the folders by the folder rule, without touching the
    // disk otherwise. Keys missing from a usable file read as empty (the base
    // folder); a missing, empty, unreadable or garbled file, or one without the
    // section "Directories", gives the built-in names and a verdict in the report.
    tFolderReport ReadDirs();

    // ReadDirs, then: the data and ephemeris folders are created and filled from
    // ResDir + "data/" and "ephe/" when missing, the atlas folder is created empty (it
    // holds downloaded countries only); when the settings file
    // is missing (first run) the settings folder is created and the default
    // settings file copied in, never over an existing file. Safe to run at every
    // start: existing folders and files are left alone.
    tFolderReport Prepare();

private:
    tFolderReport PrepareFolders();
    void PrepareUserFolder(const QString &folder, const QString &shipped, tFolderReport &report) const;
};
