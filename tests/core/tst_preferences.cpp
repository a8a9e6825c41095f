/*
 * Exercises how preferences travel between a tPreferences object and an ini file, through real
 * files in temporary folders and through tIniFile objects held in memory. LoadPreferences and
 * ReadFrom are checked for what they accept, replace by a default and report as repaired.
 * SavePreferences and WriteTo are checked for the stored text and for what they leave untouched.
 * Two later groups cover deriving a language suffix from a locale name and storing it in an
 * existing file. The tests share constants and one set of sample values but no mutable state, so
 * each can run alone.
 */
#include "Preferences.h"
#include "helpers_core.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using CoreTest::ReadFile;
using CoreTest::WriteFile;

namespace {

// The path is fixed at compile time from the source folder. Tests that save work on a copy of this
// file in a temporary folder, so the original stays as it is.
const QString kShipped = QStringLiteral(KESTROM_SOURCE_DIR "/data/settings/kestrom.ini");

// The shortcut values in the forms QSettings would take apart or quote.
const QByteArray kActions = "[Actions]\r\n"
                            "Action0=)]1, -, 0, 1, 0, 2, 0\r\n"
                            "Action1=My \"own\", -, 18, 19, 0, 1, 0 \r\n"
                            "action2=\r\n"
                            "Action3=)]4,-,18,20,0,1,0\r\n"
                            "Action3=second occurrence\r\n";

// A filled set of preferences for saving, and for proving that a load overwrites what was there.
// The values differ from the defaults wherever missingKeysGiveTheirDefaults looks, so a field that
// ReadFrom forgot to reset would show up. Keep that difference when changing a value or a default.
tPreferences someValues()
{
    tPreferences p;
    p.LonDeg = 8;
    // Single-digit minutes and seconds make the zero padding visible: saveWritesTheStoredForms
    // expects 5 to be stored as "05" and 3 as "03".
    p.LonMin = 5;
    p.LonSec = 3;
    p.LonWest = true;
    p.LatDeg = 33;
    p.LatMin = 55;
    p.LatSec = 0;
    p.LatSouth = true;
    // Holds a non-ASCII letter and a comma, so the round trip fails if the encoding is lost or the
    // text is split at the comma.
    p.Place = QStringLiteral("São Paulo, Centro");
    p.Country = QStringLiteral("BR");
    // The highest number accepted: the row with 6 in values_data falls back to 0 and is reported.
    p.HouseSystem = 5;
    // The weights run "0", "1", "2", "3", "0" and so on, so neighbours differ and a shift by one
    // key between writing and reading is noticed.
    for (int i = 0; i < tPreferences::WeightCount; ++i)
        p.Weights[i] = QString::number(i % 4);
    p.LanguageCode = QStringLiteral("_de");
    p.ZodiacMode = 1;
    p.BlackAndWhite = 1;
    p.LilithMode = 1;
    p.Rulership = 1;
    p.Orb4 = QStringLiteral("8");
    p.Orb8 = QStringLiteral("3");
    // Orbs are kept as text, so the decimal comma has to come back as typed and not turn into a
    // point or a list.
    p.Orb3 = QStringLiteral("7,5");
    p.OrbQ = QStringLiteral("2");
    p.OrbH = QStringLiteral("1");
    // These six switches are each the opposite of their default, which is off, off, on, on, on,
    // off in the order written here.
    p.ShowPholus = true;
    p.ShowCentaurs = true;
    p.ShowCeres = false;
    p.ShowQuaoar = false;
    p.ShowLilith = false;
    p.ShowSedna = true;
    p.VerifyUpdates = true;
    p.BaseURL = QStringLiteral("http://127.0.0.1:8080/");
    return p;
}

} // namespace

// QtTest calls each private slot as a test. A slot whose name ends in _data is not a test itself:
// it runs first and supplies the rows for the slot of the same name without the ending, so the two
// names must be changed together.
class TestPreferences : public QObject
{
    Q_OBJECT
private slots:
    void shippedFile();
    void unusableFileGivesDefaults_data();
    void unusableFileGivesDefaults();
    void missingKeysGiveTheirDefaults();
    void values_data();
    void values();
    void saveWritesTheStoredForms();
    void saveKeepsActionsAndAllElse();
    void saveRoundTrip();
    void saveToMissingFile();
    void saveRefusesFileItCannotRead();
    void saveKeepsAnUnreadableFileBeside_data();
    void saveKeepsAnUnreadableFileBeside();
    void saveFailureKeepsOldFile();
    void localeSuffix_data();
    void localeSuffix();
    void storeLocaleLanguage();
};

void TestPreferences::shippedFile()
{
    tPreferences p;
    const tPrefsLoad r = LoadPreferences(kShipped, p);
    // On failure the message shows the error text together with the names of the repaired keys,
    // which tells which entry of the shipped file was not accepted.
    QVERIFY2(r.Ok(), qPrintable(r.ErrorText + r.Repaired.join(',')));
    QCOMPARE(p.LonDeg, 13);
    QCOMPARE(p.LonMin, 24);
    QCOMPARE(p.LonWest, false);
    QCOMPARE(p.LatDeg, 52);
    QCOMPARE(p.LatMin, 31);
    QCOMPARE(p.LatSouth, false);
    QCOMPARE(p.Place, QStringLiteral("Berlin"));
    QCOMPARE(p.Country, QStringLiteral("DE"));
    QCOMPARE(p.LanguageCode, QStringLiteral("_en"));
    QVERIFY(p.BaseURL.isEmpty()); // no network traffic until the user sets a server
    // A missing weight is read as an empty text, so this also proves that the file has an entry
    // for each weight.
    for (const QString &w : p.Weights)
        QVERIFY(!w.isEmpty());

    // The shipped file holds every key in the form the program writes: writing the
    // values it holds back into it changes no byte.
    tIniFile ini(kShipped);
    QCOMPARE(ini.Load(), tIniStatus::Ok);
    const QByteArray before = ini.ToBytes();
    p.WriteTo(ini);
    QCOMPARE(ini.ToBytes(), before);
    // WriteTo does not fill in the Actions section, so these eight keys, Action0 to Action7, have
    // to come from the shipped file itself.
    for (int n = 0; n < 8; ++n)
        QVERIFY(ini.ValueExists("Actions", "Action" + QString::number(n)));
}

void TestPreferences::unusableFileGivesDefaults_data()
{
    QTest::addColumn<QByteArray>("content"); // "<none>": no file, "<dir>": a folder
    QTest::addColumn<tIniStatus>("status");
    QTest::newRow("missing") << QByteArray("<none>") << tIniStatus::Missing;
    QTest::newRow("empty") << QByteArray("") << tIniStatus::Empty;
    QTest::newRow("garbled") << QByteArray("Lon Deg=13\n\x01\x02\x03\xff\xfe") << tIniStatus::Garbled;
    // Built with a count because a string literal would end at its first zero byte and give an
    // empty array, which is the case of the row above named "empty".
    QTest::newRow("zeros") << QByteArray(2048, '\0') << tIniStatus::Garbled;
    QTest::newRow("a folder") << QByteArray("<dir>") << tIniStatus::Unreadable;
    // Begins with a valid section and goes over the limit by the 16 bytes of that beginning. Since
    // the defaults are expected, Mode=1 must not be taken from a file that is refused for its
    // size.
    QTest::newRow("huge") << QByteArray("[Zodiac]\nMode=1\n" + QByteArray(tIniFile::MaxFileSize, ';'))
                          << tIniStatus::TooLarge;
}

void TestPreferences::unusableFileGivesDefaults()
{
    QFETCH(QByteArray, content);
    QFETCH(tIniStatus, status);
    QTemporaryDir dir;
    const QString path = dir.filePath("kestrom.ini");
    if (content == "<dir>")
        QVERIFY(QDir(dir.path()).mkdir("kestrom.ini"));
    else if (content != "<none>")
        QVERIFY(WriteFile(path, content));

    // Starting from filled values shows that a failed load resets the whole object; with a fresh
    // object the comparison with the defaults below would hold even if nothing were done.
    tPreferences p = someValues();
    const tPrefsLoad r = LoadPreferences(path, p);
    QCOMPARE(r.Status, status);
    QVERIFY(!r.Ok());
    QVERIFY(!r.ErrorText.isEmpty());
    QCOMPARE(p, tPreferences());
}

// A key that is absent is normal and gets its default silently. Only a value that is present but
// unusable is listed as repaired, which is why the list stays empty here.
void TestPreferences::missingKeysGiveTheirDefaults()
{
    tIniFile ini;
    ini.LoadBytes("[Default Location]\nPlace=Wien\n[Actions]\nAction0=x\n");
    tPreferences p = someValues();
    QStringList repaired;
    p.ReadFrom(ini, &repaired);
    QVERIFY(repaired.isEmpty());
    QCOMPARE(p.Place, QStringLiteral("Wien"));
    QCOMPARE(p.LonDeg, 0);
    QCOMPARE(p.LonWest, false);
    QCOMPARE(p.LatSouth, false);
    QCOMPARE(p.HouseSystem, 0);
    QCOMPARE(p.LanguageCode, QStringLiteral("_en"));
    // The order is 4, 8, 3, Q, H, the same as in the "orbs" branch of values().
    QCOMPARE(QStringList({p.Orb4, p.Orb8, p.Orb3, p.OrbQ, p.OrbH}), QStringList({"10", "4", "10", "4", "2"}));
    QCOMPARE(QList<bool>({p.ShowPholus, p.ShowCentaurs, p.ShowCeres, p.ShowQuaoar, p.ShowLilith, p.ShowSedna}),
             QList<bool>({false, false, true, true, true, false}));
    QCOMPARE(p.VerifyUpdates, false);
    QVERIFY(p.Weights[0].isEmpty());
    QVERIFY(p.BaseURL.isEmpty());
}

// The column "field" picks the branch in values() that turns the result into text, so a new kind
// of field needs a branch there too. Coordinates are written as degrees, minutes, seconds and
// side.
void TestPreferences::values_data()
{
    // One line in its section; the field it fills (as text) and the repaired names.
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("repaired");

    const QByteArray loc = "[Default Location]\n";
    QTest::newRow("longitude") << loc + "Lon Deg=8\nLon Min=05\nLon Sec=03\nLon EW=1" << "lon" << "8 5 3 W"
                               << QStringList();
    QTest::newRow("EW letter W is West") << loc + "Lon Deg=8\nLon EW=W" << "lon" << "8 0 0 W" << QStringList();
    QTest::newRow("EW 0 is East") << loc + "Lon Deg=8\nLon EW= 0 " << "lon" << "8 0 0 E" << QStringList();
    QTest::newRow("numbers with blanks") << loc + "Lon Deg= 13 \nLon Min=24" << "lon" << "13 24 0 E" << QStringList();
    QTest::newRow("empty numbers are 0") << loc + "Lon Deg=\nLon Min=\nLon Sec=" << "lon" << "0 0 0 E"
                                         << QStringList();
    // One bad part discards the whole coordinate: the valid 13 degrees and 5 seconds become 0 as
    // well, because a mixture would be a different place. Only the part that failed is reported.
    QTest::newRow("not a number: coordinate 0") << loc + "Lon Deg=13\nLon Min=2x\nLon Sec=5" << "lon"
                                                << "0 0 0 E" << QStringList{"Default Location/Lon Min"};
    // 60 minutes is just past the range. The numbers go to 0 but the side is read separately, so S
    // remains.
    QTest::newRow("minutes out of range") << loc + "Lat Deg=52\nLat Min=60\nLat NS=1" << "lat" << "0 0 0 S"
                                          << QStringList{"Default Location/Lat Min"};
    QTest::newRow("negative degrees") << loc + "Lon Deg=-13" << "lon" << "0 0 0 E"
                                      << QStringList{"Default Location/Lon Deg"};
    QTest::newRow("180 degrees") << loc + "Lon Deg=180\nLon EW=1" << "lon" << "180 0 0 W" << QStringList();
    // Each part is in range by itself, but 180 degrees and 1 second lies beyond the limit that
    // exactly 180 in the row above still meets. The degrees key is the one reported, although the
    // second tips it over.
    QTest::newRow("beyond 180 degrees") << loc + "Lon Deg=180\nLon Sec=1" << "lon" << "0 0 0 E"
                                        << QStringList{"Default Location/Lon Deg"};
    QTest::newRow("latitude beyond 90") << loc + "Lat Deg=91" << "lat" << "0 0 0 N"
                                        << QStringList{"Default Location/Lat Deg"};
    // The leading blank stays, unlike with numbers and the language code, where blanks at the ends
    // are dropped. The two escaped bytes are the UTF-8 form of the letter ö.
    QTest::newRow("place kept as stored") << loc + "Place= K\xC3\xB6ln, am Rhein" << "place" << " Köln, am Rhein"
                                          << QStringList();

    QTest::newRow("house system") << QByteArray("[House Settings]\nHouse System=5") << "house" << "5" << QStringList();
    // An empty value counts as 0 without being reported, while text or a number out of range also
    // gives 0 but is listed.
    QTest::newRow("house system empty") << QByteArray("[House Settings]\nHouse System=") << "house" << "0"
                                        << QStringList();
    QTest::newRow("house system beyond the list") << QByteArray("[House Settings]\nHouse System=6") << "house"
                                                  << "0" << QStringList{"House Settings/House System"};
    QTest::newRow("house system text") << QByteArray("[House Settings]\nHouse System=Koch") << "house" << "0"
                                       << QStringList{"House Settings/House System"};
    // The zero byte is added as a single character because a literal would end there. The value
    // must be rejected as a whole: reading up to the zero byte would give 1, and skipping it would
    // give 13.
    QTest::newRow("house system with a NUL") << QByteArray("[House Settings]\nHouse System=1") + '\0' + "3"
                                             << "house" << "0" << QStringList{"House Settings/House System"};
    QTest::newRow("degrees with a NUL") << loc + "Lon Deg=1" + '\0' + "3" << "lon" << "0 0 0 E"
                                        << QStringList{"Default Location/Lon Deg"};

    QTest::newRow("modes") << QByteArray("[Zodiac]\nMode=1\n[Color]\nBlackAndWhite=1\n[Lilith]\nCalcMode=1\n"
                                         "[Rulership]\nDefault=1")
                           << "modes" << "1 1 1 1" << QStringList();
    // Unlike the parts of a coordinate, these settings stand alone: three fall back to 0 and the
    // valid Rulership value 1 is kept. The names are expected in the order in which they are read.
    QTest::newRow("modes out of range")
        << QByteArray("[Zodiac]\nMode=2\n[Color]\nBlackAndWhite=-1\n[Lilith]\nCalcMode=x\n[Rulership]\nDefault=1")
        << "modes" << "0 0 0 1" << QStringList{"Zodiac/Mode", "Color/BlackAndWhite", "Lilith/CalcMode"};

    // Anything other than 1, apart from blanks around it, switches an entry off and is not
    // reported, so "yes" and "true" mean off. An empty Quaoar is off too, although a missing one
    // would be on by default.
    QTest::newRow("minors: only 1 checks")
        << QByteArray("[Show Minors]\nPholus=1\nCentaurs=yes\nCeres=0\nQuaoar=\nLilith=true\nSedna= 1")
        << "minors" << "1 0 0 0 0 1" << QStringList();
    QTest::newRow("update check") << QByteArray("[Updates]\nVerify=1") << "verify" << "1" << QStringList();
    // H is present but empty and stays empty instead of taking its default "2"; that is why the
    // expected text ends in a blank. The keys 8, 3 and Q are missing and do get their defaults.
    QTest::newRow("orbs are texts") << QByteArray("[Orbs]\n4=7.5\nH=") << "orbs" << "7.5 4 10 4 " << QStringList();
    QTest::newRow("language") << QByteArray("[Language Settings]\nLanguageCode=_de ") << "lang" << "_de"
                              << QStringList();
    QTest::newRow("names ignore case") << QByteArray("[language settings]\nlanguagecode=_fr") << "lang" << "_fr"
                                       << QStringList();
    QTest::newRow("server") << QByteArray("[Server]\nBaseURL=http://127.0.0.1:1234/") << "server"
                            << "http://127.0.0.1:1234/" << QStringList();
}

void TestPreferences::values()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QFETCH(QStringList, repaired);
    tIniFile ini;
    ini.LoadBytes(lines + "\n");
    tPreferences p;
    QStringList noted;
    p.ReadFrom(ini, &noted);

    const auto b = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // Stays empty when the field name matches no branch. The rows all expect some text, so a
    // misspelt name makes the comparison fail instead of passing unnoticed.
    QString got;
    if (field == "lon")
        got = QStringLiteral("%1 %2 %3 %4").arg(p.LonDeg).arg(p.LonMin).arg(p.LonSec).arg(p.LonWest ? "W" : "E");
    else if (field == "lat")
        got = QStringLiteral("%1 %2 %3 %4").arg(p.LatDeg).arg(p.LatMin).arg(p.LatSec).arg(p.LatSouth ? "S" : "N");
    else if (field == "place")
        got = p.Place;
    else if (field == "house")
        got = QString::number(p.HouseSystem);
    else if (field == "modes")
        got = QStringLiteral("%1 %2 %3 %4").arg(p.ZodiacMode).arg(p.BlackAndWhite).arg(p.LilithMode).arg(p.Rulership);
    else if (field == "minors")
        got = QStringList({b(p.ShowPholus), b(p.ShowCentaurs), b(p.ShowCeres), b(p.ShowQuaoar), b(p.ShowLilith),
                           b(p.ShowSedna)})
                  .join(' ');
    else if (field == "verify")
        got = b(p.VerifyUpdates);
    else if (field == "orbs")
        got = QStringList({p.Orb4, p.Orb8, p.Orb3, p.OrbQ, p.OrbH}).join(' ');
    else if (field == "lang")
        got = p.LanguageCode;
    else if (field == "server")
        got = p.BaseURL;
    QCOMPARE(got, expected);
    // Compares order as well as content, so changing the order in which ReadFrom visits the keys
    // can fail rows with several repairs.
    QCOMPARE(noted, repaired);
}

void TestPreferences::saveWritesTheStoredForms()
{
    // Nothing is loaded, so the sections and keys found below are those that WriteTo creates by
    // itself, in its own order.
    tIniFile ini;
    someValues().WriteTo(ini);
    const auto value = [&](const char *section, const char *key) { return ini.ReadString(section, key); };
    QCOMPARE(value("Default Location", "Lon Deg"), QStringLiteral("8"));
    // Minutes and seconds are stored with two digits and degrees without padding. Comparing text
    // matters here, as "5" and "05" read back as the same number.
    QCOMPARE(value("Default Location", "Lon Min"), QStringLiteral("05"));
    QCOMPARE(value("Default Location", "Lon Sec"), QStringLiteral("03"));
    QCOMPARE(value("Default Location", "Lon EW"), QStringLiteral("1"));
    QCOMPARE(value("Default Location", "Lat Deg"), QStringLiteral("33"));
    QCOMPARE(value("Default Location", "Lat Min"), QStringLiteral("55"));
    QCOMPARE(value("Default Location", "Lat Sec"), QStringLiteral("00"));
    QCOMPARE(value("Default Location", "Lat NS"), QStringLiteral("1"));
    QCOMPARE(value("House Settings", "House System"), QStringLiteral("5"));
    QCOMPARE(value("Show Minors", "Ceres"), QStringLiteral("0"));
    QCOMPARE(value("Show Minors", "Sedna"), QStringLiteral("1"));
    QCOMPARE(value("Updates", "Verify"), QStringLiteral("1"));
    QCOMPARE(value("Orbs", "3"), QStringLiteral("7,5"));

    // A new file gets the sections in the order of the settings page.
    QCOMPARE(CoreTest::IniSections(ini.ToBytes()), QStringList({"Default Location", "House Settings", "Planet Weights",
                                          "Language Settings", "Zodiac", "Color", "Lilith", "Rulership", "Orbs",
                                          "Show Minors", "Updates", "Server"}));
    // The count together with the first and last names catches a missing or additional weight key
    // and a list that starts or ends in the wrong place.
    const QStringList weights = CoreTest::IniKeys(ini.ToBytes(), QStringLiteral("Planet Weights"));
    QCOMPARE(weights.size(), tPreferences::WeightCount);
    QCOMPARE(weights.first(), QStringLiteral("Sun"));
    QCOMPARE(weights.last(), QStringLiteral("MC"));
}

// Saving edits the existing text instead of writing a new file: known keys are changed in place
// and the rest has to survive byte for byte. The Actions block makes this strict with a trailing
// blank, a key in lower case, an empty value and a repeated key.
void TestPreferences::saveKeepsActionsAndAllElse()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kestrom.ini");
    // Actions in the middle, an unknown section and key, a comment, CR LF line ends.
    const QByteArray head = "; my settings\r\n"
                            "[Default Location]\r\n"
                            "Lon Deg=13\r\n"
                            "Lon Min=24\r\n"
                            "Place=Berlin\r\n"
                            "Remark=kept\r\n"
                            "\r\n";
    const QByteArray tail = "\r\n"
                            "[Plugins]\r\n"
                            "Colour=#ff0000, bold\r\n"
                            "[Zodiac]\r\n"
                            "Mode=0\r\n";
    QVERIFY(WriteFile(path, head + kActions + tail));

    tPreferences p;
    QVERIFY(LoadPreferences(path, p).Status == tIniStatus::Ok);
    p.LonDeg = 7;
    p.ZodiacMode = 1;
    // A line break inside a value would otherwise start a new line in the file and here open a
    // second Actions section. Each break is stored as a blank, so the whole text stays the value
    // of Place.
    p.Place = QStringLiteral("Köln\n[Actions]\nAction0=overwritten");
    QString why;
    QVERIFY2(SavePreferences(path, p, &why), qPrintable(why));

    const QByteArray after = ReadFile(path);
    QVERIFY2(after.contains(kActions), after.constData());
    // Lon Deg changes where it stands and the unknown Remark keeps its place. Lon Sec was not in
    // the file, so it is added after the last existing key of the section, ahead of the blank line
    // that closes it.
    QVERIFY(after.startsWith("; my settings\r\n[Default Location]\r\nLon Deg=7\r\nLon Min=24\r\n"
                             "Place=K\xC3\xB6ln [Actions] Action0=overwritten\r\nRemark=kept\r\nLon Sec=00\r\n"));
    QVERIFY(after.contains("\r\n[Plugins]\r\nColour=#ff0000, bold\r\n[Zodiac]\r\nMode=1\r\n"));
    // In a file with CR LF an empty line reads CR LF CR LF, so two LF in a row can only come from
    // a line added with a bare LF.
    QVERIFY(!after.contains("\n\n")); // the new keys follow the file's CR LF
    // Actions still come right after the location section's blank line.
    QVERIFY(after.contains("Lat NS=0\r\nCountry=\r\n\r\n" + kActions));

    tIniFile back(path);
    QCOMPARE(back.Load(), tIniStatus::Ok);
    QCOMPARE(back.ReadString("Actions", "Action0"), QStringLiteral(")]1, -, 0, 1, 0, 2, 0"));
    // Of two entries with the same name the first one counts when reading, yet the second is still
    // in the file, as the comparison with kActions showed.
    QCOMPARE(back.ReadString("Actions", "Action3"), QStringLiteral(")]4,-,18,20,0,1,0"));
    // Sections that were there keep their order, and the missing ones follow at the end in the
    // order used for a new file.
    QCOMPARE(CoreTest::IniSections(back.ToBytes()), QStringList({"Default Location", "Actions", "Plugins", "Zodiac", "House Settings",
                                           "Planet Weights", "Language Settings", "Color", "Lilith", "Rulership",
                                           "Orbs", "Show Minors", "Updates", "Server"}));
}

void TestPreferences::saveRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kestrom.ini");
    QVERIFY(QFile::copy(kShipped, path));
    const tPreferences saved = someValues();
    QVERIFY(SavePreferences(path, saved));
    tPreferences loaded;
    const tPrefsLoad r = LoadPreferences(path, loaded);
    QVERIFY(r.Ok());
    QCOMPARE(loaded, saved);
    // Saving again what was loaded changes no byte.
    const QByteArray once = ReadFile(path);
    // A value whose stored form changed on each pass, for instance by gaining padding or quotes,
    // would compare equal once but make the file drift with each save.
    QVERIFY(SavePreferences(path, loaded));
    QCOMPARE(ReadFile(path), once);
    // The Actions entries came with the copied file and are not part of tPreferences, so they must
    // have passed through both saves untouched.
    QVERIFY(once.contains("Action5=)]6, -, 40, 10, 0, 0, 0\n"));
}

void TestPreferences::saveToMissingFile()
{
    QTemporaryDir dir;
    // A missing file, one with only blanks and one of 300 zero bytes hold no settings to preserve,
    // so saving succeeds and starts afresh.
    for (const QByteArray &content : {QByteArray("<none>"), QByteArray(" \n"), QByteArray(300, '\0')}) {
        const QString path = dir.filePath("kestrom.ini");
        QFile::remove(path);
        if (content != "<none>")
            QVERIFY(WriteFile(path, content));
        QVERIFY(SavePreferences(path, someValues()));
        const QByteArray written = ReadFile(path);
        // The new text begins at the first byte, which shows that the blanks or zero bytes were
        // not carried over. A new file gets plain LF line ends.
        QVERIFY(written.startsWith("[Default Location]\nLon Deg=8\n"));
        tPreferences p;
        QVERIFY(LoadPreferences(path, p).Ok());
        QCOMPARE(p, someValues());
    }
}

void TestPreferences::saveRefusesFileItCannotRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kestrom.ini");
    // The Actions entry at the top is what could be lost: a file over the size limit is not read,
    // so writing over it would drop content nobody has seen. Saving must fail and leave the bytes
    // as they were.
    const QByteArray huge = "[Actions]\nAction0=x\n" + QByteArray(tIniFile::MaxFileSize, ';');
    QVERIFY(WriteFile(path, huge));
    QString why;
    QVERIFY(!SavePreferences(path, someValues(), &why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(ReadFile(path), huge);

    // A folder with the name of the settings file must make saving fail too, and must not be
    // removed or replaced.
    const QString folder = dir.filePath("folder.ini");
    QVERIFY(QDir(dir.path()).mkdir("folder.ini"));
    QVERIFY(!SavePreferences(folder, someValues(), &why));
    QVERIFY(QFileInfo(folder).isDir());
}

void TestPreferences::saveKeepsAnUnreadableFileBeside_data()
{
    QTest::addColumn<QByteArray>("content");
    const QString actions = QString::fromLatin1(kActions) + QStringLiteral("[Mine]\r\nKey=Value\r\n");
    // FF FE is the mark for little-endian UTF-16. The text after it is copied in the byte order of
    // the machine, so the two agree on little-endian hosts. The size is doubled because it counts
    // 16-bit units, not bytes.
    QByteArray utf16("\xFF\xFE");
    utf16 += QByteArray(reinterpret_cast<const char *>(actions.utf16()), actions.size() * 2);
    QTest::newRow("UTF-16") << utf16;
    // The literal is split after 7F because the E that follows is itself a hex digit and would be
    // read as part of the escape.
    static const char elf[] = "\x7F" "ELF\x02\x01\x01\0\0\0\x03\0>\0";
    // The length is given because the data contains zero bytes; the 1 taken off is the terminating
    // zero of the literal.
    QTest::newRow("binary") << QByteArray(elf, sizeof elf - 1);
    // Plain readable lines, but without a section header they belong to no section, so the file is
    // treated as unreadable and kept as well.
    QTest::newRow("no section lines") << QByteArray("Action0=)]1, -, 0, 1, 0, 2, 0\nLon Deg=8\n");
}

// A settings file that could not be read is kept beside the new one, under a free name,
// before "Save preferences" writes the new one; nothing of it is lost.
void TestPreferences::saveKeepsAnUnreadableFileBeside()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("kestrom.ini");
    QVERIFY(WriteFile(path, content));
    QString why, backup;
    QVERIFY(SavePreferences(path, someValues(), &why, &backup));
    QCOMPARE(backup, path + QStringLiteral(".unreadable"));
    QCOMPARE(ReadFile(backup), content);
    tPreferences p;
    QVERIFY(LoadPreferences(path, p).Ok());
    QCOMPARE(p, someValues());

    // A second unreadable file does not replace the first copy.
    QVERIFY(WriteFile(path, content + "x"));
    QVERIFY(SavePreferences(path, someValues(), &why, &backup));
    QCOMPARE(backup, path + QStringLiteral(".unreadable.2"));
    QCOMPARE(ReadFile(path + QStringLiteral(".unreadable")), content);
    QCOMPARE(ReadFile(backup), content + "x");

    // A readable file needs no copy.
    QVERIFY(SavePreferences(path, someValues(), &why, &backup));
    QVERIFY(backup.isEmpty());
}

void TestPreferences::saveFailureKeepsOldFile()
{
    // The temporary file cannot be made beside a name this long; also for root.
    QTemporaryDir dir;
    // Common file systems allow 255 bytes for a name. 250 letters still fit, so the copy below
    // works, but a longer name derived from it for the temporary file does not.
    const QString path = dir.filePath(QString(250, u'k'));
    QVERIFY(QFile::copy(kShipped, path));
    QString why;
    QVERIFY(!SavePreferences(path, someValues(), &why));
    QVERIFY(!why.isEmpty());
    // The old settings must be complete after the failure, which requires that the target is not
    // opened for writing before the new content is ready.
    QCOMPARE(ReadFile(path), ReadFile(kShipped));

    // The parent folder does not exist, and saving reports this instead of creating it.
    QVERIFY(!SavePreferences(dir.filePath("gone/kestrom.ini"), someValues(), &why));
    QVERIFY(!why.isEmpty());
}

// The suffix comes from the language part in lower case, while country and encoding are ignored.
// Portuguese is the exception: both pt_BR and pt_PT give "_br". A name without a two-letter
// language, such as "C" or "fil_PH", gives an empty text.
void TestPreferences::localeSuffix_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("German") << "de_DE" << "_de";
    QTest::newRow("Austrian with dash") << "de-AT" << "_de";
    QTest::newRow("language only") << "fr" << "_fr";
    QTest::newRow("upper case") << "EN_US" << "_en";
    QTest::newRow("encoding") << "it_IT.UTF-8" << "_it";
    QTest::newRow("Brazilian") << "pt_BR" << "_br";
    QTest::newRow("Portuguese") << "pt_PT" << "_br";
    QTest::newRow("C locale") << "C" << "";
    QTest::newRow("POSIX") << "POSIX" << "";
    QTest::newRow("three letters") << "fil_PH" << "";
    QTest::newRow("empty") << "" << "";
}

void TestPreferences::localeSuffix()
{
    QFETCH(QString, locale);
    QFETCH(QString, suffix);
    QCOMPARE(LocaleLanguageSuffix(locale), suffix);
}

void TestPreferences::storeLocaleLanguage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kestrom.ini");
    QVERIFY(QFile::copy(kShipped, path));
    // QFile::copy also copies the permissions, so a read-only source tree would give a read-only
    // copy. Setting them makes the starting point the same everywhere.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray shipped = ReadFile(path);
    const QStringList installed = {"_en", "_de", "_br"};

    QString why;
    // Three cases with nothing to store: a language that is not installed, a locale without a
    // language, and Portuguese when "_br" is not in the list. Each returns an empty text and the
    // file must stay identical.
    QCOMPARE(StoreLocaleLanguage(path, installed, "fr_FR", &why), QString());
    QCOMPARE(StoreLocaleLanguage(path, installed, "C", &why), QString());
    QCOMPARE(StoreLocaleLanguage(path, {"_en", "_de"}, "pt_BR", &why), QString());
    QCOMPARE(ReadFile(path), shipped);

    QCOMPARE(StoreLocaleLanguage(path, installed, "pt_PT", &why), QStringLiteral("_br"));
    QVERIFY(why.isEmpty());
    QByteArray expected = shipped;
    // Changing just this line in the shipped bytes gives the full expected file, so any other
    // difference made by the call is caught.
    expected.replace("LanguageCode=_en\n", "LanguageCode=_br\n");
    QCOMPARE(ReadFile(path), expected);

    // The result is empty here too, as when there is nothing to store, so it is the text in why
    // that reveals the failure.
    QCOMPARE(StoreLocaleLanguage(dir.filePath("gone/kestrom.ini"), installed, "de_DE", &why), QString());
    QVERIFY(!why.isEmpty());
}

// Creates an application object without a GUI, so the tests need no display. The moc file is
// included below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
