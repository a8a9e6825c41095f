#pragma once
// The preferences of kestrom.ini as a plain record, with reading and writing.
//
// The record holds the stored values, not control states: the window turns them into
// its controls (degree texts, selector indexes, check marks, the UTF-8 repair of
// the place texts) and back. Reading never fails and never throws: a missing key
// gives the value in the comments below, a number that is missing, not a whole
// number or out of range gives the default and is named in Repaired.
//
// Saving changes only the keys of this record; the section "Actions" (the shortcut
// buttons) and every other section, key, comment and blank line stay as they are,
// byte for byte.

#include "IniFile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

struct tPreferences
{
    // "Default Location": whole degrees, minutes and seconds. "Lon EW" "0" is East,
    // any other value West; "Lat NS" "0" is North, any other value South (a missing
    // key is East or North).
    int LonDeg = 0, LonMin = 0, LonSec = 0;
    bool LonWest = false;
    int LatDeg = 0, LatMin = 0, LatSec = 0;
    bool LatSouth = false;
    QString Place;   // as stored; the window applies UTF8extract
    QString Country; // a country code, as stored; the window applies UTF8extract

    // "House Settings" / "House System": 0 Placidus, 1 Koch, 2 Regiomontanus,
    // 3 Campanus, 4 Porphyry, 5 equal houses. Empty or missing: 0.
    int HouseSystem = 0;

    // "Planet Weights": the texts of the weight edits, in the order of WeightKeys
    // (wSun .. wMC). Missing keys are empty.
    static constexpr int WeightCount = 18;
    static const std::array<const char *, WeightCount> WeightKeys;
    std::array<QString, WeightCount> Weights;

    // "Language Settings" / "LanguageCode": a language suffix ("_en", "_de", ...).
    // It only selects an entry of the installed languages; never a file name.
    QString LanguageCode = QStringLiteral("_en");

    // Selector indexes, each 0 or 1.
    int ZodiacMode = 0;    // "Zodiac" / "Mode": 0 tropical, 1 sidereal
    int BlackAndWhite = 0; // "Color" / "BlackAndWhite": 0 colour, 1 black and white
    int LilithMode = 0;    // "Lilith" / "CalcMode": 0 mean, 1 interpolated apogee
    int Rulership = 0;     // "Rulership" / "Default": 0 classical, 1 modern

    // "Orbs": texts of se4, se8, se3, seQ, seH (keys "4", "8", "3", "Q", "H").
    QString Orb4 = QStringLiteral("10");
    QString Orb8 = QStringLiteral("4");
    QString Orb3 = QStringLiteral("10");
    QString OrbQ = QStringLiteral("4");
    QString OrbH = QStringLiteral("2");

    // "Show Minors": items 0 to 5 of cgShowMinors; "1" checks, any other value
    // unchecks.
    bool ShowPholus = false;   // "Pholus"
    bool ShowCentaurs = false; // "Centaurs" (Nessus and Asbolus)
    bool ShowCeres = true;     // "Ceres"
    bool ShowQuaoar = true;    // "Quaoar"
    bool ShowLilith = true;    // "Lilith"
    bool ShowSedna = false;    // "Sedna"

    // "Updates" / "Verify": item 0 of cgLookForUpdates.
    bool VerifyUpdates = false;

    // "Server" / "BaseURL": the address of the update and atlas server. Empty means
    // no network traffic at all.
    QString BaseURL;

    // Reads every value of the record from the file's content (defaults for what is
    // missing). Values out of range are replaced by their defaults and named as
    // "Section/Key" in *repaired.
    void ReadFrom(const tIniFile &ini, QStringList *repaired = nullptr);
    // Writes every value of the record into the content, leaving all else alone.
    // Minutes and seconds get two digits ("05"); flags "1" or "0".
    void WriteTo(tIniFile &ini) const;

    bool operator==(const tPreferences &) const = default;
};

// The outcome of loading the settings file.
struct tPrefsLoad
{
    tIniStatus Status = tIniStatus::Ok; // Ok, or why the defaults apply (wholly or partly)
    QString ErrorText;                  // short English reason when Status is not Ok
    QStringList Repaired;               // "Section/Key" of values that were unusable

    bool Ok() const { return Status == tIniStatus::Ok && Repaired.isEmpty(); }
};

// Reads the settings file into prefs. Whatever the file holds, prefs ends up with
// usable values: on any status but Ok (and Garbled, where nothing is found) the
// record holds the defaults.
tPrefsLoad LoadPreferences(const QString &fileName, tPreferences &prefs);

// Re-reads the settings file, lets change write its keys and saves it, so that what other
// parts of the program wrote in the meantime is kept. A missing or empty file is written
// anew. A file without a single section (another encoding, binary) is first copied to a
// free name beside it, fileName + ".unreadable" (then ".unreadable.2", ...), named in
// backupName, and then written anew; when the copy fails nothing is written. An existing
// file that cannot be read at all is not overwritten: false, with the reason in
// errorText; so is a failed write, which leaves the old file as it was.
bool UpdateSettingsFile(const QString &fileName, const std::function<void(tIniFile &)> &change,
                        QString *errorText = nullptr, QString *backupName = nullptr);

// UpdateSettingsFile with the record's keys (the shortcuts and other sections are kept).
bool SavePreferences(const QString &fileName, const tPreferences &prefs, QString *errorText = nullptr,
                     QString *backupName = nullptr);

// The language suffix of a locale name as QLocale::name() gives it: "_" + the
// lower-case two-letter language code ("de_DE" -> "_de"), "_br" for Portuguese;
// empty when the name holds no language ("C", "POSIX", "").
QString LocaleLanguageSuffix(const QString &localeName);

// First run: when the locale's language suffix is one of the installed languages
// (lanList), stores it as "LanguageCode" in the settings file and returns it;
// otherwise returns an empty text and leaves the file alone. A failed write returns
// an empty text with the reason in errorText.
QString StoreLocaleLanguage(const QString &settingsFile, const QStringList &lanList, const QString &localeName,
                            QString *errorText = nullptr);
