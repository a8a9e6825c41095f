// The shipped language files: both languages answer the same keys, every key the
// program asks for has a real text, and the item lists have the entries the
// selectors and lists index into.

#include "BodyCodes.h"
#include "CommaText.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "LangData.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>
#include <QSet>
#include <QStringDecoder>
#include <QtTest>

#include <set>

namespace {

QString dataDir()
{
    // The build copies data/ into share/kestrom; fall back to the source tree.
    const QString share = QStringLiteral(KESTROM_SHARE_DIR);
    if (QFile::exists(share + QStringLiteral("/res.lng")))
        return share;
    return QStringLiteral(KESTROM_SOURCE_DIR "/data");
}

struct LangFile
{
    QString path;
    QStringList lines;
    QStringList keys;                  // in file order, as written
    QHash<QString, QString> byLower;   // lower-case key -> text of its first line
    QStringList duplicates;
    QStringList linesWithoutEquals;
};

LangFile readLangFile(const QString &name)
{
    LangFile lf;
    lf.path = dataDir() + QLatin1Char('/') + name;
    QFile f(lf.path);
    if (!f.open(QIODevice::ReadOnly))
        return lf;
    QStringDecoder dec(QStringConverter::Utf8);
    const QString text = dec.decode(f.readAll());
    lf.lines = tLangData::SplitLines(text);
    if (!lf.lines.isEmpty() && lf.lines.first().startsWith(QChar(0xFEFF)))
        lf.lines.first().remove(0, 1);
    for (const QString &line : std::as_const(lf.lines)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            if (!line.trimmed().isEmpty())
                lf.linesWithoutEquals << line;
            continue;
        }
        const QString key = line.left(eq);
        const QString lower = key.toLower();
        if (lf.byLower.contains(lower)) {
            lf.duplicates << key;
            continue;
        }
        lf.keys << key;
        lf.byLower.insert(lower, line.mid(eq + 1));
    }
    return lf;
}

// Keys the program builds at run time or takes from its tables, which a scan of
// the sources for literal lookups cannot see.
QStringList tableKeys()
{
    QStringList k = {
        // body names of the name table
        "Sun", "Moon", "overMoon", "Mercury", "Venus", "overVenus", "Mars", "Jupiter", "Saturn",
        "Uranus", "Neptune", "Pluto", "Mean Node", "True Node", "mLilith", "iLilith", "Chiron",
        "Pholus", "Ceres", "Nessus", "Asbolus", "Quaoar", "Sedna", "All Houses", "All Planets",
        "South Node", "North Node", "Ephemeris Only", "Sabian Symbols",
        "Progr. AC", "Progr. MC", "Arc AC", "Arc MC", "overProgrMoon", "overProgrVenus",
        "overArcMoon", "overArcVenus", "Tr. Node",
        "MCString", "ICString", "MCStringH", "ICStringH", "MCStringE", "ICStringE",
        "East", "West", "BCStr", "BCLong",
        // paragraph messages
        "Err13*1", "Err13*2", "Err13*3", "aMsgRuleErr*1", "aMsgRuleErr*2",
        "Err21*1", "Err21*2", "aMsgReloc*1", "aMsgReloc*2",
        // list headings chosen by the search start
        "Planetary Cycle", "Lunation", "Solar", "over", "BtnCycle",
        // text-view and dignity labels, analysis labels
        "Elements", "Qualities", "F", "E", "A", "W", "C", "V", "M",
        "Fire", "Earth", "Air", "Water", "Cardinal", "Fix", "Mutable",
        "Signs", "Houses", "Decanates", "Degrees (H12 - 30°)",
        "LabelPlanet", "Ruler", "Exalt.", "Tripl.", "Bound", "Face", "Fall", "Detr.", "EndDisp",
        "LowGlyphsMsg",
    };
    const char *progr[] = {"Sun", "Moon", "Mercury", "Venus", "Mars", "Ceres", "Jupiter", "Saturn",
                           "Uranus", "Neptune", "Pluto", "Quaoar", "Sedna", "Chiron", "Pholus"};
    for (int i = 0; i < 15; ++i) {
        k << QStringLiteral("Progr. ") + QLatin1String(progr[i]);
        if (i > 0)
            k << QStringLiteral("Arc ") + QLatin1String(progr[i]);
    }
    for (int n = 1; n <= 12; ++n)
        k << QString::number(n) + QStringLiteral(". House");
    for (int i = 0; i <= 3; ++i)
        k << QStringLiteral("cDST0%1").arg(i);
    for (int r = 0; r <= 10; ++r) {
        const QString num = r < 10 ? QStringLiteral("0%1").arg(r) : QStringLiteral("10");
        k << QStringLiteral("LSrc") + num;
        if (r > 0)
            k << QStringLiteral("SSrc") + num;
    }
    for (int i = 0; i <= 9; ++i)
        k << QStringLiteral("Moon%1").arg(i);
    for (int h : {3, 5, 7, 8, 9, 12})
        k << QStringLiteral("AspKey%1").arg(h);
    for (int i = 1; i <= 8; ++i) {
        k << QStringLiteral(")]%1").arg(i);
        k << QStringLiteral("Head0%1").arg(i);
    }
    return k;
}

QString unescapeCpp(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == u'\\' && i + 1 < s.size()) {
            ++i;
            const QChar c = s.at(i);
            out += c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c;
        } else {
            out += s.at(i);
        }
    }
    return out;
}

// Literal lookups in the program's sources: GetTrans("k"), GetTrans(QStringLiteral("k")),
// GetTrans(u"k"), GetResStr(...) likewise, TransOr("k", fallback), and MultilineMessage/MultilineText("k", n),
// which read the paragraphs k*1 .. k*n. A literal followed by anything but the closing
// parenthesis (a key built at run time) is not taken.
struct AskedKey
{
    QString file;   // first source file that asks for it
    bool loose;     // a message-key literal outside a lookup: may be a paragraph base
};

QMap<QString, AskedKey> keysAskedBySources()
{
    static const QRegularExpression lookup(
        QString::fromUtf8("(?:GetTrans|GetResStr)\\s*\\(\\s*(?:QStringLiteral\\s*\\(\\s*|QLatin1String\\s*\\(\\s*|u)?\"((?:[^\"\\\\]|\\\\.)*)\"\\s*\\)?\\s*\\)|TransOr\\s*\\(\\s*(?:QStringLiteral\\s*\\(\\s*|QLatin1String\\s*\\(\\s*|u)?\"((?:[^\"\\\\]|\\\\.)*)\"\\s*\\)?\\s*,"));
    static const QRegularExpression multi(
        QString::fromUtf8("Multiline(?:Message|Text)\\s*\\(\\s*(?:QStringLiteral\\s*\\(\\s*|QLatin1String\\s*\\(\\s*|u)?\"((?:[^\"\\\\]|\\\\.)*)\"\\s*\\)?\\s*,\\s*(\\d+)\\s*[,)]"));
    // Message keys are often handed through helpers (a check routine gets "Err08" and
    // looks it up later); literals of the message-key families count wherever they stand.
    static const QRegularExpression messageKey(QString::fromUtf8("\"((?:Err[A-Z0-9][A-Za-z0-9]*|aMsg[A-Za-z0-9]+|Head\\d\\d|MSG_[A-Z_]+)(?:\\*\\d+)?)\""));
    // Named key constants: kFooKey = "Key"; or FooKey[] = "Key"; (QStringLiteral too).
    static const QRegularExpression keyConstant(QString::fromUtf8(
        "\\w*Key\\s*(?:\\[\\s*\\])?\\s*=\\s*(?:QStringLiteral\\s*\\(\\s*|QLatin1String\\s*\\(\\s*|u)?\"((?:[^\"\\\\]|\\\\.)+)\"\\s*\\)?\\s*;"));
    QMap<QString, AskedKey> found;
    const QString root = QStringLiteral(KESTROM_SOURCE_DIR);
    for (const char *sub : {"core", "mainwindow", "atlas"}) {
        const QString dir = root + QLatin1Char('/') + QLatin1String(sub);
        if (!QDir(dir).exists())
            continue;
        QDirIterator it(dir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString src = QString::fromUtf8(f.readAll());
            const QString rel = QDir(root).relativeFilePath(path);
            for (auto m = lookup.globalMatch(src); m.hasNext();) {
                const auto mm = m.next();
                const QString key = unescapeCpp(mm.hasCaptured(1) ? mm.captured(1) : mm.captured(2));
                if (!found.contains(key) || found[key].loose)
                    found.insert(key, {rel, false});
            }
            for (auto m = keyConstant.globalMatch(src); m.hasNext();) {
                const QString key = unescapeCpp(m.next().captured(1));
                if (!found.contains(key) || found[key].loose)
                    found.insert(key, {rel, false});
            }
            for (auto m = messageKey.globalMatch(src); m.hasNext();) {
                const QString key = m.next().captured(1);
                if (!found.contains(key))
                    found.insert(key, {rel, true});
            }
            for (auto m = multi.globalMatch(src); m.hasNext();) {
                const auto mm = m.next();
                const QString key = unescapeCpp(mm.captured(1));
                const int count = mm.captured(2).toInt();
                for (int n = 1; n <= count; ++n) {
                    const QString para = key + QLatin1Char('*') + QString::number(n);
                    if (!found.contains(para) || found[para].loose)
                        found.insert(para, {rel, false});
                }
            }
        }
    }
    return found;
}

const char *const kFiles[] = {"res.lng", "res_de.lng"};

} // namespace

class TestLanguageFiles : public QObject
{
    Q_OBJECT
private slots:
    void filesAreWellFormed_data();
    void filesAreWellFormed();
    void bothLanguagesHaveTheSameKeys();
    void everyTextIsReal_data();
    void everyTextIsReal();
    void keysAskedByTheProgramExist_data();
    void keysAskedByTheProgramExist();
    void itemListsHaveTheirCounts_data();
    void itemListsHaveTheirCounts();
    void textsThatOtherCodeParses_data();
    void textsThatOtherCodeParses();
    void realTableAnswersEveryKey_data();
    void realTableAnswersEveryKey();
    void coordinateLettersAndExamplesParse_data();
    void coordinateLettersAndExamplesParse();
    void bodyNamesAndSelectorListsAgree_data();
    void bodyNamesAndSelectorListsAgree();
    void eraMarkerReadsBack_data();
    void eraMarkerReadsBack();
    void tutorialNamesThePrintDialogsPdfEntry_data();
    void tutorialNamesThePrintDialogsPdfEntry();
};

void TestLanguageFiles::filesAreWellFormed_data()
{
    QTest::addColumn<QString>("file");
    for (const char *f : kFiles)
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestLanguageFiles::filesAreWellFormed()
{
    QFETCH(QString, file);
    const LangFile lf = readLangFile(file);
    QVERIFY2(!lf.lines.isEmpty(), qPrintable(lf.path + QStringLiteral(" is missing or empty")));
    QVERIFY2(lf.duplicates.isEmpty(),
             qPrintable(QStringLiteral("keys defined twice (the later line is never read): ")
                        + lf.duplicates.join(QStringLiteral(" | "))));
    QVERIFY2(lf.linesWithoutEquals.isEmpty(),
             qPrintable(QStringLiteral("lines without '=': ") + lf.linesWithoutEquals.join(QStringLiteral(" | "))));
    QStringList blanks;
    for (const QString &key : lf.keys)
        if (key != key.trimmed() || key.isEmpty())
            blanks << QLatin1Char('[') + key + QLatin1Char(']');
    QVERIFY2(blanks.isEmpty(),
             qPrintable(QStringLiteral("keys with blanks around them never answer: ") + blanks.join(u' ')));
    QFile f(lf.path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QStringDecoder strict(QStringConverter::Utf8);
    (void)strict.decode(bytes);
    QVERIFY2(!strict.hasError(), "the file is not valid UTF-8");
}

void TestLanguageFiles::bothLanguagesHaveTheSameKeys()
{
    const LangFile en = readLangFile(QStringLiteral("res.lng"));
    const LangFile de = readLangFile(QStringLiteral("res_de.lng"));
    QVERIFY(!en.keys.isEmpty());
    QVERIFY(!de.keys.isEmpty());
    QStringList onlyEn, onlyDe;
    for (const QString &key : en.keys)
        if (!de.byLower.contains(key.toLower()))
            onlyEn << key;
    for (const QString &key : de.keys)
        if (!en.byLower.contains(key.toLower()))
            onlyDe << key;
    QVERIFY2(onlyEn.isEmpty(), qPrintable(QStringLiteral("only in res.lng: ") + onlyEn.join(QStringLiteral(" | "))));
    QVERIFY2(onlyDe.isEmpty(), qPrintable(QStringLiteral("only in res_de.lng: ") + onlyDe.join(QStringLiteral(" | "))));
}

void TestLanguageFiles::everyTextIsReal_data() { filesAreWellFormed_data(); }

void TestLanguageFiles::everyTextIsReal()
{
    QFETCH(QString, file);
    const LangFile lf = readLangFile(file);
    QVERIFY(!lf.keys.isEmpty());
    QStringList bad;
    for (const QString &key : lf.keys) {
        const QString text = lf.byLower.value(key.toLower());
        if (text.trimmed().isEmpty() || text == QLatin1String("N/A") || text == QLatin1String("§§")
            || text.contains(QChar(0xFFFD)))
            bad << key;
    }
    QVERIFY2(bad.isEmpty(), qPrintable(QStringLiteral("empty or placeholder texts: ") + bad.join(QStringLiteral(" | "))));

    // Buttons, check boxes, group boxes and tabs take "&" as a shortcut marker and
    // swallow it; several texts also go into HTML labels, where it starts an entity.
    QStringList ampersand;
    for (const QString &key : lf.keys)
        if (lf.byLower.value(key.toLower()).contains(u'&'))
            ampersand << key;
    QVERIFY2(ampersand.isEmpty(), qPrintable(QStringLiteral("texts with '&': ") + ampersand.join(QStringLiteral(" | "))));
}

void TestLanguageFiles::keysAskedByTheProgramExist_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("fromSources");
    for (const char *f : kFiles) {
        QTest::newRow(QByteArray(f) + " table keys") << QString::fromLatin1(f) << false;
        QTest::newRow(QByteArray(f) + " source lookups") << QString::fromLatin1(f) << true;
    }
}

void TestLanguageFiles::keysAskedByTheProgramExist()
{
    QFETCH(QString, file);
    QFETCH(bool, fromSources);
    const LangFile lf = readLangFile(file);
    QVERIFY(!lf.keys.isEmpty());
    QStringList missing;
    if (fromSources) {
        const QMap<QString, AskedKey> asked = keysAskedBySources();
        for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
            const QString lower = it.key().toLower();
            if (lf.byLower.contains(lower))
                continue;
            if (it->loose && lf.byLower.contains(lower + QStringLiteral("*1")))
                continue;
            missing << it.key() + QStringLiteral(" (") + it->file + QLatin1Char(')');
        }
    } else {
        for (const QString &key : tableKeys())
            if (!lf.byLower.contains(key.toLower()))
                missing << key;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing keys: ") + missing.join(QStringLiteral(" | "))));
}

void TestLanguageFiles::itemListsHaveTheirCounts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("count");
    // Entry counts follow the code tables the lists index into: the birth selector shows
    // table positions 1-41 (the Sabian entry is appended when its texts exist), the midpoint
    // selector 1-22, the transit selector 1-52; the phase list has an unused item 0, then the
    // 24 phase classes and the 6 eclipse codes; the map's axis list has 16 axes.
    const QList<QPair<const char *, int>> lists = {
        {"combo_BirthPlanet.Items", 41}, {"combo_midpoint.Items", 22},
        {"combo_Transits.Items", 52},    {"PlanetPhaseShort", 31},
        {"lb_kind.Items", 5},            {"list_search_planets.Items", 21},
        {"list_search_signs.Items", 24}, {"list_analyze_planets.Items", 21},
        {"list_analyze.Items", 5},       {"list_analyze_weighed.Items", 2},
        {"RulerSwitch.Items", 2},        {"rgRulership.Items", 2},
        {"def_combo_hsys.Items", 6},     {"rgZodiacMode.Items", 2},
        {"rgColor.Items", 2},            {"rgLilith.Items", 2},
        {"cgShowMinors.Items", 6},       {"LookForUpdates.Items", 1},
        {"combo_geoPlanet.Items", 19},   {"combo_GeoMidpoint.Items", 20},
        {"combo_GeoAxis.Items", 16},
    };
    for (const char *f : kFiles)
        for (const auto &l : lists)
            QTest::newRow(qPrintable(QString::fromLatin1(f) + u' ' + QLatin1String(l.first)))
                << QString::fromLatin1(f) << QString::fromLatin1(l.first) << l.second;
}

void TestLanguageFiles::itemListsHaveTheirCounts()
{
    QFETCH(QString, file);
    QFETCH(QString, key);
    QFETCH(int, count);
    const LangFile lf = readLangFile(file);
    QVERIFY2(lf.byLower.contains(key.toLower()), qPrintable(key + QStringLiteral(" is missing")));
    // Split as the translation splits: at commas and at unquoted blanks, so an entry
    // with a blank that lacks its quotes shows up as a wrong count.
    const QStringList items = CommaTextSplit(lf.byLower.value(key.toLower()));
    QCOMPARE(items.size(), count);
    for (const QString &it : items)
        QVERIFY2(!it.trimmed().isEmpty(), qPrintable(key + QStringLiteral(" has an empty entry")));
}

void TestLanguageFiles::textsThatOtherCodeParses_data() { filesAreWellFormed_data(); }

void TestLanguageFiles::textsThatOtherCodeParses()
{
    QFETCH(QString, file);
    const LangFile lf = readLangFile(file);
    auto text = [&](const char *key) { return lf.byLower.value(QString::fromLatin1(key).toLower()); };

    // Coordinate parsing compares one character with the whole East/West text.
    const QString east = text("East"), west = text("West");
    QCOMPARE(east.size(), 1);
    QCOMPARE(west.size(), 1);
    QVERIFY(east != west);
    for (const QString &letter : {east, west})
        QVERIFY2(letter != QLatin1String("N") && letter != QLatin1String("S") && letter.at(0).isUpper(),
                 qPrintable(QStringLiteral("direction letter clashes: ") + letter));

    // The era marker is cut out of date texts before the calendar letters g/j are read,
    // and it must survive trimming of the field.
    const QString bc = text("BCStr");
    QVERIFY(bc.size() > 1 && bc.startsWith(u' ') && !bc.trimmed().isEmpty());
    QVERIFY2(!bc.contains(QRegularExpression(QStringLiteral("[0-9gGjJ]"))),
             "the era marker must hold no digit and no calendar letter");

    // The short rating texts are written into chart files and read back by their codes,
    // whatever the language; the long ones follow them in the same record.
    const char *codes[] = {"1*", "1F", "1", "2M", "2F", "2P", "2B", "2R", "3", "4"};
    for (int r = 1; r <= 10; ++r) {
        const QString num = r < 10 ? QStringLiteral("0%1").arg(r) : QStringLiteral("10");
        QCOMPARE(lf.byLower.value(QStringLiteral("ssrc") + num), QString::fromLatin1(codes[r - 1]));
        const QString longText = lf.byLower.value(QStringLiteral("lsrc") + num);
        QVERIFY2(!longText.contains(u'#') && !longText.contains(u',') && !longText.contains(u'{'),
                 qPrintable(QStringLiteral("rating text breaks the chart-file record: ") + longText));
    }
    // Texts that go into chart-file comment lines.
    for (const char *key : {"Source", "Category"})
        QVERIFY2(!text(key).contains(u'#'), key);

    // A search root counts as a group when it starts like the text of "Group".
    const QString group = text("Group");
    QVERIFY(group.size() >= 2);
    QVERIFY(!group.startsWith(u'/'));

    // File-dialog filter names are joined with "|" and patterns.
    for (const char *key : {"fAAF", "fKQG"})
        QVERIFY2(!text(key).contains(u'|') && !text(key).contains(u'('), key);
}

void TestLanguageFiles::realTableAnswersEveryKey_data() { filesAreWellFormed_data(); }

void TestLanguageFiles::realTableAnswersEveryKey()
{
    // Load through the program's own table and look every key up as the program does.
    QFETCH(QString, file);
    const LangFile lf = readLangFile(file);
    QVERIFY(!lf.keys.isEmpty());
    tLangData lang;
    QString error;
    QVERIFY2(lang.LoadLangFile(lf.path, &error), qPrintable(error));
    SetAppLanguage(&lang);
    QStringList wrong;
    for (const QString &key : lf.keys) {
        if (GetTrans(key) != lf.byLower.value(key.toLower()))
            wrong << key;
        if (GetTrans(key.toUpper()) != GetTrans(key))
            wrong << key.toUpper();
    }
    SetAppLanguage(nullptr);
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("answered wrongly: ") + wrong.join(QStringLiteral(" | "))));
}

void TestLanguageFiles::coordinateLettersAndExamplesParse_data() { filesAreWellFormed_data(); }

void TestLanguageFiles::coordinateLettersAndExamplesParse()
{
    // The language change hands "East" and "West" to the coordinate texts; what they
    // write must read back, and the examples the texts give the user must be valid input.
    QFETCH(QString, file);
    const LangFile lf = readLangFile(file);
    QVERIFY(!lf.keys.isEmpty());
    const QString east = lf.byLower.value(QStringLiteral("east"));
    const QString west = lf.byLower.value(QStringLiteral("west"));
    const bool taken = SetDirLetters(east, west);
    auto restore = qScopeGuard([] { SetDirLetters(QStringLiteral("E"), QStringLiteral("W")); });
    QVERIFY2(taken, "the coordinate texts refuse the East/West letters");

    int d = 0, m = 0, sec = 0;
    const QString e = StringFromLatLon(true, DegSign, false, 13.4);
    QVERIFY(e.endsWith(east));
    QCOMPARE(DegFromString(e, d, m, sec, true), DirEast);
    QCOMPARE(DegFromString(StringFromLatLon(true, DegSign, false, -122.1), d, m, sec, true), DirWest);

    static const QRegularExpression example(QString::fromUtf8("\\d{1,3}°\\d{2}(?:'\\d{2})? [A-Z](?!\\p{L})"));
    int examples = 0;
    QStringList bad;
    for (const QString &key : lf.keys) {
        const QString text = lf.byLower.value(key.toLower());
        for (auto it = example.globalMatch(text); it.hasNext();) {
            const QString coord = it.next().captured(0);
            const QChar letter = coord.back();
            const bool isLon = letter != u'N' && letter != u'S';
            ++examples;
            if (DegFromString(coord, d, m, sec, isLon) == DirInvalid)
                bad << key + QStringLiteral(": ") + coord;
        }
    }
    QVERIFY(examples > 0);
    QVERIFY2(bad.isEmpty(), qPrintable(QStringLiteral("examples that do not parse: ") + bad.join(QStringLiteral(" | "))));
}

void TestLanguageFiles::bodyNamesAndSelectorListsAgree_data() { filesAreWellFormed_data(); }

void TestLanguageFiles::bodyNamesAndSelectorListsAgree()
{
    // Every code a selector offers has a name, and the selector's entry i names the body
    // of table position i + 1, so that choosing an entry computes what it says.
    QFETCH(QString, file);
    const LangFile lf = readLangFile(file);
    QVERIFY(!lf.keys.isEmpty());
    tLangData lang;
    QVERIFY(lang.LoadLangFile(lf.path));
    SetAppLanguage(&lang);
    SetAxisNames(GetTrans(QStringLiteral("ICString")), GetTrans(QStringLiteral("MCString")));
    auto restore = qScopeGuard([] {
        SetAppLanguage(nullptr);
        SetAxisNames(QString(), QString());
        SetPlanetPhaseShort({});
    });

    auto items = [&](const char *key) {
        return CommaTextSplit(lf.byLower.value(QString::fromLatin1(key).toLower()));
    };
    QStringList bad;
    auto check = [&](const char *key, const auto &codes, int first, int skipAtEnd) {
        const QStringList list = items(key);
        const int expected = int(codes.size()) - first - skipAtEnd;
        if (list.size() != expected) {
            bad << QStringLiteral("%1: %2 entries for %3 codes").arg(QLatin1String(key)).arg(list.size()).arg(expected);
            return;
        }
        for (int i = 0; i < expected; ++i) {
            const int code = codes[i + first];
            if (code == -1 || code == 104 || code == 110) // none; axes renamed by the house system
                continue;
            if (list.at(i) != GetPlanetName(code))
                bad << QStringLiteral("%1 entry %2: \"%3\" is code %4, named \"%5\"")
                           .arg(QLatin1String(key)).arg(i).arg(list.at(i)).arg(code).arg(GetPlanetName(code));
        }
    };
    // The birth selector's Sabian entry (its last position) is appended only when the
    // Sabian texts of the language exist.
    check("combo_BirthPlanet.Items", BirthPlanetCodes, 1, 1);
    check("combo_midpoint.Items", MidpointPlanetCodes, 1, 0);
    check("combo_Transits.Items", TransitPlanetCodes, 1, 0);
    check("list_search_planets.Items", SearchBodies, 0, 0);
    check("list_analyze_planets.Items", SearchBodies, 0, 0);
    // The map's body list follows the chart's body list: the 19 computed bodies.
    check("combo_geoPlanet.Items", BirthPlanetCodes, 1, 43 - 20);
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QStringLiteral("\n"))));

    QStringList unnamed;
    std::set<int> codes(BirthPlanetCodes.begin(), BirthPlanetCodes.end());
    codes.insert(TransitPlanetCodes.begin(), TransitPlanetCodes.end());
    codes.insert({10, 11, 12, 21, 160, 161, 181});
    for (int code = 101; code <= 112; ++code)
        codes.insert(code);
    codes.erase(-1);
    for (int code : codes)
        for (bool over : {false, true}) {
            const QString name = GetPlanetName(code, over);
            if (name.trimmed().isEmpty() || name == QLatin1String("N/A"))
                unnamed << QString::number(code) + (over ? QStringLiteral(" over") : QString());
        }
    QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("codes without a name: ") + unnamed.join(u' ')));

    // Phase classes 0..23 and eclipse codes 24..29 all have a short text.
    SetPlanetPhaseShort(items("PlanetPhaseShort"));
    for (int phase = 0; phase <= 29; ++phase)
        QVERIFY2(!StringPlanetPhase(phase).trimmed().isEmpty(), qPrintable(QString::number(phase)));
}

void TestLanguageFiles::eraMarkerReadsBack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    for (const char *f : kFiles)
        for (const char *fmt : {"dd.MM.yyyy", "M/d/yyyy", "yyyy-MM-dd", "d. M. yyyy"})
            QTest::newRow(qPrintable(QString::fromLatin1(f) + u' ' + QLatin1String(fmt)))
                << QString::fromLatin1(f) << QString::fromLatin1(fmt);
}

void TestLanguageFiles::eraMarkerReadsBack()
{
    // A date before the common era is written with the language's era marker and must
    // read back as the same astronomical year, with and without weekday and calendar
    // marks; the date message shows such a date as the example to follow.
    QFETCH(QString, file);
    QFETCH(QString, format);
    const LangFile lf = readLangFile(file);
    QVERIFY(!lf.keys.isEmpty());
    tDateTextEnv env;
    env.FS.ShortDateFormat = format;
    env.EraMarker = lf.byLower.value(QStringLiteral("bcstr"));
    struct Case { int year, month, day; bool g, j, weekday, padded; };
    const Case cases[] = {{-43, 3, 15, false, true, false, false}, {-39, 4, 5, false, false, false, false},
                          {0, 12, 31, true, false, false, true}, {-43, 3, 15, true, true, true, true},
                          {-4712, 1, 1, false, true, false, false}};
    for (const Case &c : cases) {
        const QString text = StringFromDate(c.year, c.month, c.day, {.Gregorian = c.g, .Julian = c.j, .Weekday = c.weekday, .Padded = c.padded}, env);
        QVERIFY2(!text.isEmpty(), qPrintable(QStringLiteral("year %1 not written").arg(c.year)));
        QVERIFY2(text.contains(env.EraMarker), qPrintable(text));
        if (c.weekday)
            continue; // weekday names are not read back; the date part is covered above
        int y = 0, m = 0, d = 0;
        bool g = false, j = false;
        QVERIFY2(DateFromString(text, y, m, d, g, j, env), qPrintable(text));
        QCOMPARE(y, c.year);
        QCOMPARE(m, c.month);
        QCOMPARE(d, c.day);
        QCOMPARE(g, c.g);
        QCOMPARE(j, c.j);
        QVERIFY2(IsJulian(text.left(text.indexOf(env.EraMarker) + env.EraMarker.size()), env), qPrintable(text));
    }
}

// The tutorial tells where the PDF file is made by the name the print dialog shows in
// that language: Qt's own text, translated by the catalogue the program installs.
void TestLanguageFiles::tutorialNamesThePrintDialogsPdfEntry_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::newRow("English") << "tutorial.html" << "" << "\"" << "\"";
    QTest::newRow("German") << "tutorial_de.html" << "de" << QString::fromUtf8("„") << QString::fromUtf8("“");
}

void TestLanguageFiles::tutorialNamesThePrintDialogsPdfEntry()
{
    QFETCH(QString, page);
    QFETCH(QString, code);
    QFETCH(QString, open);
    QFETCH(QString, close);
    QString entry = QStringLiteral("Print to File (PDF)");
    if (!code.isEmpty()) {
        QTranslator qt;
        const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qt_") + code
                             + QStringLiteral(".qm");
        if (!qt.load(file))
            QSKIP("Qt's translations are not installed");
        entry = qt.translate("QPrintDialog", "Print to File (PDF)");
        QVERIFY(!entry.isEmpty());
    }
    QFile f(QStringLiteral(KESTROM_SOURCE_DIR "/data/help/") + page);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    QVERIFY2(html.contains(open + entry + close), qPrintable(entry));
}

QTEST_GUILESS_MAIN(TestLanguageFiles)
#include "tst_language_files.moc"
