#include "AppFolders.h"
#include "Log.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

const char *const tAppFolders::DefaultSettingsDir = "Settings";
const char *const tAppFolders::DefaultDataDir = "Charts";
const char *const tAppFolders::DefaultEpheDir = "Ephemeris";
const char *const tAppFolders::DefaultHelpDir = "help";
const char *const tAppFolders::DefaultAtlasDir = "Atlas";

namespace {

const QString kDirsSection = QStringLiteral("Directories");

QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// True also for a dangling link: a name that is taken must not be written over.
bool nameTaken(const QFileInfo &info)
{
    return info.exists() || info.isSymLink();
}

} // namespace

QString CheckAbs(const QString &value, const QString &base)
{
    // A relative folder lies in the base folder, never in whatever folder the program
    // happened to be started from.
    if (QDir::isAbsolutePath(value))
        return withSlash(value);
    if (value.isEmpty())
        return withSlash(base);
    return withSlash(QDir::cleanPath(base + value));
}

bool LeavesBase(const QString &value, const QString &base)
{
    if (QDir::isAbsolutePath(value))
        return false;
    const QString root = withSlash(QDir::cleanPath(base));
    return !CheckAbs(value, base).startsWith(root);
}

bool CopyFolderTree(const QString &from, const QString &to, QStringList *failures)
{
    bool ok = true;
    auto fail = [&](const QString &line) {
        ok = false;
        if (failures)
            failures->append(line);
    };

    QDir target(to);
    if (!target.exists() && !QDir().mkpath(to)) {
        fail(to + QStringLiteral(": the folder cannot be created."));
        return false;
    }

    const QDir source(from);
    // System lists dangling links and special files too, so that they are seen and
    // skipped rather than tried as files.
    const QFileInfoList entries = source.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue; // never followed: it could lead anywhere on the disk
        const QString dest = target.filePath(entry.fileName());
        if (entry.isDir()) {
            if (!CopyFolderTree(entry.filePath(), dest, failures))
                ok = false;
        } else if (entry.isFile()) {
            if (nameTaken(QFileInfo(dest)))
                continue; // never overwrite what the user has
            QFile file(entry.filePath());
            if (!file.copy(dest))
                fail(dest + QStringLiteral(": ") + file.errorString());
        }
        // Pipes, sockets and devices are not data; skip them.
    }
    return ok;
}

void tAppFolders::SetFixed(const QString &shareDir, const QString &homeDir)
{
    CurrDir = withSlash(QDir::cleanPath(shareDir));
    ResDir = CurrDir;
    DirsDir = CurrDir + QStringLiteral("settings/");
    UserBaseDir = withSlash(QDir::cleanPath(homeDir)) + QStringLiteral("Kestrom/");
}

void tAppFolders::SetFixedFromApplication()
{
    SetFixed(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kestrom"), QDir::homePath());
}

tFolderReport tAppFolders::ReadDirs()
{
    tFolderReport report;
    tIniFile dirs(DirsFile());
    report.DirsStatus = dirs.Load(&report.DirsError);
    if (report.DirsStatus == tIniStatus::Ok && !dirs.SectionExists(kDirsSection)) {
        report.DirsStatus = tIniStatus::Garbled;
        report.DirsError = QStringLiteral("The file has no [Directories] section.");
    }

    // A usable file is taken as it stands: a missing key is the base folder. An
    // unusable one would put settings, charts, ephemeris and atlas all into the
    // base folder, so the shipped names stand in for it.
    report.DirsDefaults = report.DirsStatus != tIniStatus::Ok;
    // A relative folder that climbs out of its base folder ("../../..") is refused like
    // an unusable file: it could put the user's files anywhere on the disk.
    if (!report.DirsDefaults) {
        const struct { const char *key; const QString &base; } folders[] = {
            {"SettingsDir", UserBaseDir}, {"DataDir", UserBaseDir}, {"EpheDir", UserBaseDir},
            {"HelpDir", ResDir}, {"AtlasDir", UserBaseDir}};
        for (const auto &f : folders) {
            const QString v = dirs.ReadString(kDirsSection, QString::fromLatin1(f.key)).trimmed();
            // A NUL or another control character cannot be part of a folder's path.
            const bool control = std::any_of(v.begin(), v.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
            if (control) {
                report.DirsStatus = tIniStatus::Garbled;
                report.DirsError = QStringLiteral("%1 holds a control character.").arg(QString::fromLatin1(f.key));
                report.DirsDefaults = true;
                break;
            }
            if (LeavesBase(v, f.base)) {
                report.DirsStatus = tIniStatus::Garbled;
                report.DirsError = QStringLiteral("%1=%2 lies outside %3.").arg(QString::fromLatin1(f.key), v, f.base);
                report.DirsDefaults = true;
                break;
            }
        }
    }
    auto value = [&](const char *key, const char *fallback) {
        if (report.DirsDefaults)
            return QString::fromLatin1(fallback);
        return dirs.ReadString(kDirsSection, QString::fromLatin1(key)).trimmed();
    };

    SettingsDir = CheckAbs(value("SettingsDir", DefaultSettingsDir), UserBaseDir);
    DataDir = CheckAbs(value("DataDir", DefaultDataDir), UserBaseDir);
    DefSearchDir = DataDir;
    DefIncSearchDir = DataDir;
    EphDir = CheckAbs(value("EpheDir", DefaultEpheDir), UserBaseDir);
    HelpDir = CheckAbs(value("HelpDir", DefaultHelpDir), ResDir);
    ImgDir = HelpDir + QStringLiteral("img/");
    AtlasDir = CheckAbs(value("AtlasDir", DefaultAtlasDir), UserBaseDir);

    const QByteArray ephePath = QFile::encodeName(EphDir) + ':' + QByteArray(KESTROM_SWE_EPHEDIR);
    if (ephePath.size() > MaxEphePathBytes)
        report.Failures.append(EphDir + QStringLiteral(": the ephemeris folder's path is too long (%1 bytes with the "
                                                       "system's data folder; at most %2).")
                                            .arg(ephePath.size())
                                            .arg(MaxEphePathBytes));
    return report;
}

void tAppFolders::PrepareUserFolder(const QString &folder, const QString &shipped, tFolderReport &report) const
{
    const QFileInfo info(folder);
    if (info.isDir())
        return; // there already (also through a link the user made): leave it alone
    if (nameTaken(info)) {
        report.Failures.append(folder + QStringLiteral(": the name is taken by a file."));
        return;
    }
    if (!QDir().mkpath(folder)) {
        report.Failures.append(folder + QStringLiteral(": the folder cannot be created."));
        return;
    }
    report.Created.append(folder);
    if (!shipped.isEmpty() && QFileInfo(shipped).isDir())
        CopyFolderTree(shipped, folder, &report.Failures);
}

tFolderReport tAppFolders::Prepare()
{
    tFolderReport report = PrepareFolders();
    if (report.DirsStatus != tIniStatus::Ok)
        qCWarning(lcCore) << "dirs.ini:" << report.DirsError;
    for (const QString &failure : std::as_const(report.Failures))
        qCWarning(lcCore) << "folders:" << failure;
    return report;
}

tFolderReport tAppFolders::PrepareFolders()
{
    tFolderReport report = ReadDirs();

    PrepareUserFolder(DataDir, ResDir + QStringLiteral("data/"), report);
    PrepareUserFolder(EphDir, ResDir + QStringLiteral("ephe/"), report);
    // The shipped atlas is read where it is installed; the user's atlas folder starts empty
    // and holds only the countries downloaded later, so a first start copies nothing that a
    // kill or a full disk could leave half-copied.
    PrepareUserFolder(AtlasDir, QString(), report);

    // The first run is told by the settings file, not by its folder: with an empty
    // "SettingsDir" the folder is the base folder, which the steps above created.
    const QString settingsFile = SettingsFile();
    if (nameTaken(QFileInfo(settingsFile)))
        return report;
    report.FirstRun = true;
    if (!QFileInfo(SettingsDir).isDir()) {
        if (!QDir().mkpath(SettingsDir)) {
            report.Failures.append(SettingsDir + QStringLiteral(": the folder cannot be created."));
            return report;
        }
        report.Created.append(SettingsDir);
    }
    QFile defaults(DefaultSettingsFile());
    if (defaults.copy(settingsFile))
        report.SettingsCopied = true;
    else
        report.Failures.append(settingsFile + QStringLiteral(": the default settings cannot be copied from ")
                               + DefaultSettingsFile() + QStringLiteral(" (") + defaults.errorString()
                               + QStringLiteral(")."));
    return report;
}
