/*
 * Moves the user's settings between a preferences object and an ini file. Loading resets the
 * object, then takes each key through a small reader that puts defaults in place of missing values
 * and notes the numbers it had to replace. Saving goes through one load, change and save routine,
 * which refuses to write over a file it could not read and keeps a copy of one it could not make
 * sense of. Storing a language found from the system locale uses the same routine but changes a
 * single key.
 */
#include "Preferences.h"
#include "Log.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

// Key names in the file, paired by index with Weights in both ReadFrom and WriteTo. Reordering
// them attaches stored weights to other bodies, and renaming one loses the value already in users'
// files.
const std::array<const char *, tPreferences::WeightCount> tPreferences::WeightKeys = {
    "Sun",     "Moon",  "Mercury", "Venus", "Mars",   "Ceres",  "Jupiter", "Saturn", "Uranus",
    "Neptune", "Pluto", "Quaoar",  "Chiron", "Pholus", "Nessus", "Asbolus", "AC",     "MC"};

namespace {

// These section names are shared by reading and writing. A changed name leaves the values in
// existing files unread.
const QString kLocation = QStringLiteral("Default Location");
const QString kHouse = QStringLiteral("House Settings");
const QString kWeights = QStringLiteral("Planet Weights");
const QString kLanguage = QStringLiteral("Language Settings");
const QString kZodiac = QStringLiteral("Zodiac");
const QString kColor = QStringLiteral("Color");
const QString kLilith = QStringLiteral("Lilith");
const QString kRulership = QStringLiteral("Rulership");
const QString kOrbs = QStringLiteral("Orbs");
const QString kMinors = QStringLiteral("Show Minors");
const QString kUpdates = QStringLiteral("Updates");
const QString kServer = QStringLiteral("Server");

// The valid stored numbers are 0 to 5; ReadFrom uses this count less one as its upper limit.
constexpr int kHouseSystems = 6;

// Holds a reference to the ini file and the caller's list pointer, so both must outlive the
// reader. A null list switches the noting off; the replacement values are the same either way.
class tReader
{
public:
    tReader(const tIniFile &ini, QStringList *repaired) : FIni(ini), FRepaired(repaired) {}

    // A whole number in [lo, hi]. Missing or empty: def (the settings file need
    // not hold every key). Anything else unusable: nullopt.
    std::optional<int> Checked(const QString &section, const QString &key, int lo, int hi, int def) const
    {
        // Tested before the number is parsed, so that an absent or blank key yields the default
        // and does not count as a repair.
        if (FIni.ReadString(section, key).trimmed().isEmpty())
            return def;
        // Text that is no number and a number out of range end in the same empty result. With
        // limits 0 to 59, "75" and "abc" are both unusable.
        const std::optional<int> v = FIni.ReadNumber(section, key);
        if (v && *v >= lo && *v <= hi)
            return v;
        return std::nullopt;
    }

    // The same, with def for an unusable value, which is noted.
    int Number(const QString &section, const QString &key, int lo, int hi, int def) const
    {
        // The condition asks whether there is a value, not whether it is nonzero: a stored 0 is
        // returned as 0.
        if (const std::optional<int> v = Checked(section, key, lo, hi, def))
            return *v;
        Note(section, key);
        return def;
    }

    // Text is passed on without a check or a note; callers that need it trimmed do so themselves.
    QString Text(const QString &section, const QString &key, const QString &def = QString()) const
    {
        return FIni.ReadString(section, key, def);
    }

    // "1" is on; any other value off; missing: def.
    bool Flag(const QString &section, const QString &key, bool def) const
    {
        // Existence is tested first because a missing key takes def, which may be on, while a
        // blank text would read as off.
        if (!FIni.ValueExists(section, key))
            return def;
        return FIni.ReadString(section, key).trimmed() == u'1';
    }

    // "0" is the first direction (East, North); any other value the second one.
    bool SecondDirection(const QString &section, const QString &key) const
    {
        // A blank text is not "0" and would come out as the second direction, so a missing key has
        // to be sorted out beforehand.
        if (!FIni.ValueExists(section, key))
            return false;
        return FIni.ReadString(section, key).trimmed() != u'0';
    }

    // Entries have the form "Default Location/Lon Deg".
    void Note(const QString &section, const QString &key) const
    {
        if (FRepaired)
            FRepaired->append(section + u'/' + key);
    }

private:
    const tIniFile &FIni;
    QStringList *FRepaired;
};

// The width is a minimum: 5 becomes "05", while 123 would stay "123".
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Writes the form that both Flag and SecondDirection read back: "1" is on, or the second
// direction.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Reads degrees, minutes and seconds of one coordinate. A part that cannot belong
// to a coordinate up to maxDeg makes the whole coordinate 0: keeping the other
// parts would make up a place nobody entered.
void readCoordinate(const tReader &r, const QString &prefix, int maxDeg, int &deg, int &min, int &sec)
{
    const QString degKey = prefix + QStringLiteral(" Deg");
    const QString minKey = prefix + QStringLiteral(" Min");
    const QString secKey = prefix + QStringLiteral(" Sec");
    // All three parts are checked before any decision, so that each unusable one gets its own
    // note. A missing part counts as 0 and does not spoil the others.
    const std::optional<int> d = r.Checked(kLocation, degKey, 0, maxDeg, 0);
    const std::optional<int> m = r.Checked(kLocation, minKey, 0, 59, 0);
    const std::optional<int> s = r.Checked(kLocation, secKey, 0, 59, 0);
    // Zeroed ahead of the early returns, which then leave the whole coordinate at 0.
    deg = min = sec = 0;
    if (!d)
        r.Note(kLocation, degKey);
    if (!m)
        r.Note(kLocation, minKey);
    if (!s)
        r.Note(kLocation, secKey);
    if (!d || !m || !s)
        return;
    // Each part can be in range while the sum is not: 180 0 0 is accepted, 180 0 1 is rejected and
    // noted under the degrees.
    if (*d == maxDeg && (*m > 0 || *s > 0)) {
        r.Note(kLocation, degKey);
        return;
    }
    deg = *d;
    min = *m;
    sec = *s;
}

// A free name beside fileName for a copy of a file that could not be read.
QString BackupName(const QString &fileName)
{
    const QString base = fileName + QStringLiteral(".unreadable");
    QString name = base;
    // The first copy is "name.unreadable", the next "name.unreadable.2". exists() follows links
    // and is false for a dangling one, so links are tested separately.
    for (int n = 2; QFileInfo(name).exists() || QFileInfo(name).isSymLink(); ++n)
        name = base + QStringLiteral(".%1").arg(n);
    return name;
}

} // namespace

// Runs change once on the loaded or emptied contents and then saves; on a false return before that
// point change has not run and the file is untouched. backupName can be filled even when the
// result is false, as the copy is made before the save. Both text pointers may be null.
bool UpdateSettingsFile(const QString &fileName, const std::function<void(tIniFile &)> &change,
                        QString *errorText, QString *backupName)
{
    // Cleared first, so that a name left from an earlier call is not taken for a new copy.
    if (backupName)
        backupName->clear();
    tIniFile ini(fileName);
    // Kept apart from errorText, because a missing or empty file is no failure here and its
    // message should not reach the caller.
    QString why;
    switch (ini.Load(&why)) {
    case tIniStatus::Ok:
        break;
    case tIniStatus::Garbled: {
        // Nothing in it can be reached by a section and key, but it is the user's file
        // (another encoding, a damaged copy): keep it beside the new one.
        const QString backup = BackupName(fileName);
        QFile original(fileName);
        // QFile::copy does not overwrite, so a file that takes the chosen name in the meantime
        // makes this fail instead of being lost.
        if (!original.copy(backup)) {
            if (errorText)
                *errorText = QStringLiteral("The unreadable file could not be kept as %1 (%2); it was not replaced.")
                                 .arg(backup, original.errorString());
            return false;
        }
        if (backupName)
            *backupName = backup;
        qCWarning(lcCore).noquote() << "settings file unreadable: kept as" << QFileInfo(backup).fileName();
        // Only after the copy exists is the content dropped and a new file begun.
        ini.Clear();
        break;
    }
    case tIniStatus::Missing:
    case tIniStatus::Empty:
        // Nothing to keep; start a clean file.
        ini.Clear();
        break;
    case tIniStatus::Unreadable:
    case tIniStatus::TooLarge:
        // Writing now would throw away what could not be read.
        if (errorText)
            *errorText = why;
        return false;
    }
    change(ini);
    return ini.Save(errorText);
}

// Resets the object first, so nothing of its former values survives. The members passed as
// defaults further down therefore hold the built-in values at that moment. A non-null repaired
// list is appended to, not cleared.
void tPreferences::ReadFrom(const tIniFile &ini, QStringList *repaired)
{
    *this = tPreferences();
    const tReader r(ini, repaired);

    readCoordinate(r, QStringLiteral("Lon"), 180, LonDeg, LonMin, LonSec);
    LonWest = r.SecondDirection(kLocation, QStringLiteral("Lon EW"));
    readCoordinate(r, QStringLiteral("Lat"), 90, LatDeg, LatMin, LatSec);
    LatSouth = r.SecondDirection(kLocation, QStringLiteral("Lat NS"));
    Place = r.Text(kLocation, QStringLiteral("Place"));
    Country = r.Text(kLocation, QStringLiteral("Country"));

    HouseSystem = r.Number(kHouse, QStringLiteral("House System"), 0, kHouseSystems - 1, 0);

    // A weight is free text here: it is not checked, and a missing one has no default of its own.
    for (int i = 0; i < WeightCount; ++i)
        Weights[i] = r.Text(kWeights, QString::fromLatin1(WeightKeys[i]));

    LanguageCode = r.Text(kLanguage, QStringLiteral("LanguageCode"), QStringLiteral("_en")).trimmed();

    // These four are two-way choices stored as numbers; a value such as 2 falls back to 0 and is
    // noted, unlike the flags below, which take it as off.
    ZodiacMode = r.Number(kZodiac, QStringLiteral("Mode"), 0, 1, 0);
    BlackAndWhite = r.Number(kColor, QStringLiteral("BlackAndWhite"), 0, 1, 0);
    LilithMode = r.Number(kLilith, QStringLiteral("CalcMode"), 0, 1, 0);
    Rulership = r.Number(kRulership, QStringLiteral("Default"), 0, 1, 0);

    Orb4 = r.Text(kOrbs, QStringLiteral("4"), Orb4);
    Orb8 = r.Text(kOrbs, QStringLiteral("8"), Orb8);
    Orb3 = r.Text(kOrbs, QStringLiteral("3"), Orb3);
    OrbQ = r.Text(kOrbs, QStringLiteral("Q"), OrbQ);
    OrbH = r.Text(kOrbs, QStringLiteral("H"), OrbH);

    ShowPholus = r.Flag(kMinors, QStringLiteral("Pholus"), ShowPholus);
    ShowCentaurs = r.Flag(kMinors, QStringLiteral("Centaurs"), ShowCentaurs);
    ShowCeres = r.Flag(kMinors, QStringLiteral("Ceres"), ShowCeres);
    ShowQuaoar = r.Flag(kMinors, QStringLiteral("Quaoar"), ShowQuaoar);
    ShowLilith = r.Flag(kMinors, QStringLiteral("Lilith"), ShowLilith);
    ShowSedna = r.Flag(kMinors, QStringLiteral("Sedna"), ShowSedna);

    VerifyUpdates = r.Flag(kUpdates, QStringLiteral("Verify"), VerifyUpdates);

    BaseURL = r.Text(kServer, QStringLiteral("BaseURL")).trimmed();
}

// Writes every setting, defaults included, and removes nothing, so other keys held by ini are left
// alone. Ranges are not checked here but on the next read. Each key and section must match the one
// in ReadFrom.
void tPreferences::WriteTo(tIniFile &ini) const
{
    ini.WriteString(kLocation, QStringLiteral("Lon Deg"), QString::number(LonDeg));
    ini.WriteString(kLocation, QStringLiteral("Lon Min"), twoDigits(LonMin));
    ini.WriteString(kLocation, QStringLiteral("Lon Sec"), twoDigits(LonSec));
    // West and South are stored as "1", East and North as "0".
    ini.WriteString(kLocation, QStringLiteral("Lon EW"), flag(LonWest));
    ini.WriteString(kLocation, QStringLiteral("Lat Deg"), QString::number(LatDeg));
    ini.WriteString(kLocation, QStringLiteral("Lat Min"), twoDigits(LatMin));
    ini.WriteString(kLocation, QStringLiteral("Lat Sec"), twoDigits(LatSec));
    ini.WriteString(kLocation, QStringLiteral("Lat NS"), flag(LatSouth));
    ini.WriteString(kLocation, QStringLiteral("Place"), Place);
    ini.WriteString(kLocation, QStringLiteral("Country"), Country);

    ini.WriteInteger(kHouse, QStringLiteral("House System"), HouseSystem);

    for (int i = 0; i < WeightCount; ++i)
        ini.WriteString(kWeights, QString::fromLatin1(WeightKeys[i]), Weights[i]);

    ini.WriteString(kLanguage, QStringLiteral("LanguageCode"), LanguageCode);

    ini.WriteInteger(kZodiac, QStringLiteral("Mode"), ZodiacMode);
    ini.WriteInteger(kColor, QStringLiteral("BlackAndWhite"), BlackAndWhite);
    ini.WriteInteger(kLilith, QStringLiteral("CalcMode"), LilithMode);
    ini.WriteInteger(kRulership, QStringLiteral("Default"), Rulership);

    ini.WriteString(kOrbs, QStringLiteral("4"), Orb4);
    ini.WriteString(kOrbs, QStringLiteral("8"), Orb8);
    ini.WriteString(kOrbs, QStringLiteral("3"), Orb3);
    ini.WriteString(kOrbs, QStringLiteral("Q"), OrbQ);
    ini.WriteString(kOrbs, QStringLiteral("H"), OrbH);

    ini.WriteString(kMinors, QStringLiteral("Pholus"), flag(ShowPholus));
    ini.WriteString(kMinors, QStringLiteral("Centaurs"), flag(ShowCentaurs));
    ini.WriteString(kMinors, QStringLiteral("Ceres"), flag(ShowCeres));
    ini.WriteString(kMinors, QStringLiteral("Quaoar"), flag(ShowQuaoar));
    ini.WriteString(kMinors, QStringLiteral("Lilith"), flag(ShowLilith));
    ini.WriteString(kMinors, QStringLiteral("Sedna"), flag(ShowSedna));

    ini.WriteString(kUpdates, QStringLiteral("Verify"), flag(VerifyUpdates));

    ini.WriteString(kServer, QStringLiteral("BaseURL"), BaseURL);
}

// prefs is filled whatever the status, so it holds usable values even after a failed load; the
// caller has to look at Status to tell defaults from stored settings.
tPrefsLoad LoadPreferences(const QString &fileName, tPreferences &prefs)
{
    tPrefsLoad result;
    tIniFile ini(fileName);
    result.Status = ini.Load(&result.ErrorText);
    prefs.ReadFrom(ini, &result.Repaired);
    return result;
}

// The lambda may hold prefs by reference because it is called before UpdateSettingsFile returns.
bool SavePreferences(const QString &fileName, const tPreferences &prefs, QString *errorText, QString *backupName)
{
    return UpdateSettingsFile(fileName, [&](tIniFile &ini) { prefs.WriteTo(ini); }, errorText, backupName);
}

// Turns a locale name into the suffix form used for LanguageCode: "de_DE.UTF-8" gives "_de". An
// empty result means no two-letter language was found.
QString LocaleLanguageSuffix(const QString &localeName)
{
    // The language is the part before the territory, script or encoding.
    qsizetype end = 0;
    while (end < localeName.size() && localeName.at(end).isLetter())
        ++end;
    const QString language = localeName.left(end).toLower();
    // isLetter also accepts letters outside ASCII, hence the explicit test for a to z.
    if (language.size() != 2 || language.at(0) > u'z' || language.at(1) > u'z' || language.at(0) < u'a'
        || language.at(1) < u'a')
        return QString(); // "C", "POSIX", three-letter codes: no installed language
    // Applies to every Portuguese locale, so "pt_PT" gives "_br" as well.
    if (language == QLatin1String("pt"))
        return QStringLiteral("_br");
    return u'_' + language;
}

// Returns the suffix only when it is in the file. An empty result covers an unknown locale, a
// language not in lanList and a failed save.
QString StoreLocaleLanguage(const QString &settingsFile, const QStringList &lanList, const QString &localeName,
                            QString *errorText)
{
    // With no suitable language nothing is written, and the caller then finds no message left from
    // an earlier call.
    if (errorText)
        errorText->clear();
    const QString suffix = LocaleLanguageSuffix(localeName);
    // lanList must hold suffixes with the underscore, such as "_de"; the comparison is exact.
    if (suffix.isEmpty() || !lanList.contains(suffix))
        return QString();
    // Only this key is set; the remaining preferences are neither read nor replaced by defaults.
    const bool saved = UpdateSettingsFile(
        settingsFile,
        [&](tIniFile &ini) { ini.WriteString(kLanguage, QStringLiteral("LanguageCode"), suffix); },
        errorText);
    return saved ? suffix : QString();
}
