// Start-up with the user's folders and settings file, and the two preference commands.

#include "Frames.h"
#include "helpers_window.h"
#include "LangData.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every file under the folder with its size, modification time and content hash.
QStringList Snapshot(const QString &folder)
{
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        QString line = fi.filePath() + u' ' + fi.lastModified().toString(Qt::ISODateWithMs);
        if (fi.isFile()) {
            QFile f(fi.filePath());
            if (f.open(QIODevice::ReadOnly))
                line += u' ' + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
        }
        lines << line;
    }
    lines.sort();
    return lines;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

template<class T>
T *Child(QObject *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qWarning("no control %s", name);
    return c;
}

} // namespace

class tst_window_settings : public QObject
{
    Q_OBJECT

private slots:
    void firstStartPreparesFoldersOnce();
    void garbledSettingsGiveWorkingWindow_data();
    void garbledSettingsGiveWorkingWindow();
    void badFolderSettings_data();
    void badFolderSettings();
    void firstRunTakesSystemLanguage_data();
    void firstRunTakesSystemLanguage();
    void unknownLanguageFallsBackToEnglish();
    void saveKeepsAnUnreadableSettingsFile();
    void saveWritesControlsAndKeepsActions();
    void restoreReadsSavedValues();
    void weightSum();
    void serverAddressField_data();
    void serverAddressField();
    void serverAddressReadFromSettingsFile();
};

void tst_window_settings::firstStartPreparesFoldersOnce()
{
    tWindowFixture fx;
    QVERIFY(!QFileInfo::exists(fx.UserBase()));
    TMainWindow *w = fx.Create();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY2(fx.Messages.Shown.isEmpty(), qPrintable(fx.Messages.Shown.value(0).second));
    for (const char *folder : {"Settings", "Charts", "Ephemeris", "Atlas"})
        QVERIFY2(QFileInfo(fx.UserBase() + QLatin1String(folder)).isDir(), folder);
    QVERIFY(QFileInfo::exists(fx.UserBase() + QStringLiteral("Settings/kestrom.ini")));
    QCOMPARE(w->SettingsDir, fx.UserBase() + QStringLiteral("Settings/"));
    QCOMPARE(w->DataDir, fx.UserBase() + QStringLiteral("Charts/"));
    QCOMPARE(Child<TDirGroupFrame>(w, "DFSearchFor")->findChild<QLineEdit *>(QStringLiteral("SearchDir"))->text(),
             w->DataDir);
    // The shipped default place.
    QCOMPARE(Child<QLineEdit>(w, "def_place")->text(), QStringLiteral("Berlin"));
    QCOMPARE(Child<QLineEdit>(w, "def_lon")->text(), QStringLiteral("13°24 E"));
    QCOMPARE(w->IFOne->findChild<QLineEdit *>(QStringLiteral("place"))->text(), QStringLiteral("Berlin"));
    fx.Destroy();

    const QStringList before = Snapshot(fx.Home());
    QTest::qWait(20); // a rewrite would show in the modification times
    w = fx.Create();
    w->show();
    QVERIFY(fx.Messages.Shown.isEmpty());
    fx.Destroy();
    QCOMPARE(Snapshot(fx.Home()), before);
}

void tst_window_settings::garbledSettingsGiveWorkingWindow_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("expectMessage");
    QTest::newRow("binary") << QByteArray("\x00\x01\x02 garbage \xff\xfe", 15) << true;
    QTest::newRow("no sections") << QByteArray("Lon Deg=abc\nthis is not a settings file\n") << true;
    QTest::newRow("bad numbers") << QByteArray("[Default Location]\nLon Deg=abc\nLat Min=99\n[House Settings]\n"
                                               "House System=17\n[Zodiac]\nMode=x\n")
                                 << true;
    QTest::newRow("empty") << QByteArray() << true;
}

void tst_window_settings::garbledSettingsGiveWorkingWindow()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, expectMessage);
    tWindowFixture fx;
    const QString ini = fx.UserBase() + QStringLiteral("Settings/kestrom.ini");
    WriteAll(ini, content);
    TMainWindow *w = fx.Create();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(!fx.Messages.Shown.isEmpty(), expectMessage);
    for (const auto &m : fx.Messages.Shown)
        QVERIFY(m.first == tMsgKind::Warning);
    // Usable values everywhere.
    QCOMPARE(Child<QLineEdit>(w, "def_lon")->text(), QStringLiteral("0°00 E"));
    QCOMPARE(Child<QComboBox>(w, "def_combo_hsys")->currentIndex(), 0);
    QCOMPARE(Child<QLineEdit>(w, "se4")->text(), QStringLiteral("10"));
    QCOMPARE(Child<QLineEdit>(w, "seH")->text(), QStringLiteral("2"));
    QVERIFY(Child<QRadioButton>(w, "rgZodiacMode_0")->isChecked());
    QVERIFY(Child<QCheckBox>(w, "cgShowMinors_2")->isChecked());
    QVERIFY(!Child<QCheckBox>(w, "cgShowMinors_0")->isChecked());
    // English is the language when the file names none.
    QCOMPARE(w->Languages.LanList.value(Child<QComboBox>(w, "cbLanguages")->currentIndex()), QStringLiteral("_en"));
    QVERIFY(w->IFOne->findChild<QLineEdit *>(QStringLiteral("date"))->text().contains(QStringLiteral("2024")));
    // The unreadable file is left for the user to look at.
    QCOMPARE(ReadAll(ini), content);
}

void tst_window_settings::badFolderSettings_data()
{
    QTest::addColumn<QByteArray>("dirsIni");
    QTest::addColumn<QString>("dataDir");
    QTest::newRow("garbled") << QByteArray("\x01\x02 no section here\n") << "Charts/";
    // Reported once, although both the folder preparation and the library refuse it.
    QTest::newRow("ephemeris path too long")
        << QByteArray("[Directories]\nSettingsDir=Settings\nDataDir=Daten\nEpheDir=/") + QByteArray(260, 'e')
               + "/\nAtlasDir=Atlas\n"
        << "Daten/";
    QTest::newRow("ephemeris folder that cannot be created")
        << QByteArray("[Directories]\nEpheDir=/proc/no/such/place/\n") << "";
}

void tst_window_settings::badFolderSettings()
{
    QFETCH(QByteArray, dirsIni);
    QFETCH(QString, dataDir);
    // A program folder of its own, with a bad dirs.ini.
    QTemporaryDir share;
    const QString shipped = QStringLiteral(KESTROM_TEST_SHARE_DIR);
    QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = share.path() + from.mid(shipped.size());
        QDir().mkpath(QFileInfo(to).path());
        QVERIFY(QFile::copy(from, to));
    }
    WriteAll(share.path() + QStringLiteral("/settings/dirs.ini"), dirsIni);

    tWindowFixture fx;
    tAppSeams seams = fx.Seams();
    seams.ShareDir = share.path();
    TMainWindow *w = CreateAppWindows(seams);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(fx.Messages.Shown.size(), 1);
    QCOMPARE(fx.Messages.Shown.first().first, tMsgKind::Warning);
    QCOMPARE(w->DataDir, fx.UserBase() + dataDir);
    QVERIFY(QFileInfo(w->DataDir).isDir());
    QVERIFY(w->Languages.LanList.contains(QStringLiteral("_de")));
    QVERIFY(!w->Languages.InitLanguage);
    DestroyAppWindows();
}

void tst_window_settings::firstRunTakesSystemLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("German") << "de_CH" << "_de";
    QTest::newRow("English") << "en_US" << "_en";
    QTest::newRow("not installed") << "fr_FR" << "_en";
    QTest::newRow("C locale") << "C" << "_en";
}

void tst_window_settings::firstRunTakesSystemLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, suffix);
    tWindowFixture fx;
    fx.LocaleName = locale;
    TMainWindow *w = fx.Create();
    auto *cb = Child<QComboBox>(w, "cbLanguages");
    QCOMPARE(w->Languages.LanList.value(cb->currentIndex()), suffix);
    QVERIFY(fx.Messages.Shown.isEmpty()); // the first language is applied without a message
    if (suffix == QStringLiteral("_de")) {
        QVERIFY(ReadAll(fx.UserBase() + QStringLiteral("Settings/kestrom.ini")).contains("LanguageCode=_de"));
    }
    fx.Destroy();
    // A second start keeps the stored language and asks the locale no more.
    fx.LocaleName = QStringLiteral("en_GB");
    w = fx.Create();
    QCOMPARE(w->Languages.LanList.value(Child<QComboBox>(w, "cbLanguages")->currentIndex()), suffix);
}

void tst_window_settings::unknownLanguageFallsBackToEnglish()
{
    // A language code without a language file: English is chosen, and the user is told once.
    tWindowFixture fx;
    QByteArray ini = ReadAll(QStringLiteral(KESTROM_SHARE_DIR "/settings/kestrom.ini"));
    QVERIFY(ini.contains("LanguageCode=_en"));
    ini.replace("LanguageCode=_en", "LanguageCode=_xx");
    WriteAll(fx.UserBase() + QStringLiteral("Settings/kestrom.ini"), ini);
    TMainWindow *w = fx.Create();
    w->show();
    QCOMPARE(Child<QComboBox>(w, "cbLanguages")->currentIndex(), w->Languages.LanList.indexOf(QStringLiteral("_en")));
    QVERIFY(!w->Languages.InitLanguage);
    QCOMPARE(Child<QAbstractButton>(w, "SavePreferences")->text(), QStringLiteral("Save"));
    QCOMPARE(fx.Messages.Shown.size(), 1);
    QVERIFY(fx.Messages.Shown.first().second.contains(QStringLiteral("_xx")));
}

void tst_window_settings::saveWritesControlsAndKeepsActions()
{
    tWindowFixture fx;
    const QString iniPath = fx.UserBase() + QStringLiteral("Settings/kestrom.ini");
    QByteArray ini = ReadAll(QStringLiteral(KESTROM_SHARE_DIR "/settings/kestrom.ini"));
    ini += "Action3=)]1, -, 0, 1, 0, 2, 0\r\n";
    WriteAll(iniPath, ini);
    TMainWindow *w = fx.Create();
    w->show();
    Child<QLineEdit>(w, "def_lon")->setText(QStringLiteral("8°05'03 W"));
    Child<QLineEdit>(w, "def_lat")->setText(QStringLiteral("33°51 S"));
    Child<QComboBox>(w, "def_combo_hsys")->setCurrentIndex(5);
    Child<QLineEdit>(w, "se8")->setText(QStringLiteral("6"));
    Child<QRadioButton>(w, "rgColor_1")->setChecked(true);
    Child<QCheckBox>(w, "cgShowMinors_5")->setChecked(true);
    fx.Messages.Shown.clear();
    Child<QAbstractButton>(w, "SavePreferences")->click();
    QCOMPARE(fx.Messages.Shown.size(), 1);
    QCOMPARE(fx.Messages.Shown.first().second, GetTrans(QStringLiteral("PrefsSaved")));
    const QByteArray saved = ReadAll(iniPath);
    for (const char *line : {"Lon Deg=8", "Lon Min=05", "Lon Sec=03", "Lon EW=1", "Lat Deg=33", "Lat Min=51",
                             "Lat NS=1", "House System=5", "8=6", "BlackAndWhite=1", "Sedna=1",
                             "Action3=)]1, -, 0, 1, 0, 2, 0\r\n"})
        QVERIFY2(saved.contains(line), line);
}

// A settings file in UTF-16: reported at start; "Save preferences" keeps it beside the new
// file and says where.
void tst_window_settings::saveKeepsAnUnreadableSettingsFile()
{
    tWindowFixture fx;
    const QString iniPath = fx.UserBase() + QStringLiteral("Settings/kestrom.ini");
    const QString text = QString::fromUtf8(ReadAll(QStringLiteral(KESTROM_SHARE_DIR "/settings/kestrom.ini")))
                         + QStringLiteral("[Actions]\r\nAction0=)]1, -, 0, 1, 0, 2, 0\r\n");
    const QByteArray utf16 = QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QVERIFY(QDir().mkpath(fx.UserBase() + QStringLiteral("Settings")));
    WriteAll(iniPath, utf16);
    TMainWindow *w = fx.Create();
    w->show();
    fx.Messages.Shown.clear();
    Child<QAbstractButton>(w, "SavePreferences")->click();
    QCOMPARE(fx.Messages.Shown.size(), 1);
    const QString said = fx.Messages.Shown.first().second;
    QVERIFY2(said.startsWith(GetTrans(QStringLiteral("PrefsSaved"))), qPrintable(said));
    QVERIFY2(said.contains(GetTrans(QStringLiteral("PrefsBackup"))), qPrintable(said));
    QVERIFY(said.endsWith(iniPath + QStringLiteral(".unreadable")));
    QCOMPARE(ReadAll(iniPath + QStringLiteral(".unreadable")), utf16);
    QVERIFY(ReadAll(iniPath).startsWith("[Default Location]"));
}

void tst_window_settings::restoreReadsSavedValues()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    auto *se4 = Child<QLineEdit>(w, "se4");
    auto *zodiac = Child<QRadioButton>(w, "rgZodiacMode_1");
    se4->setText(QStringLiteral("7"));
    zodiac->setChecked(true);
    // A folder removed meanwhile comes back from the bundle.
    QVERIFY(QDir(fx.UserBase() + QStringLiteral("Atlas")).removeRecursively());
    Child<QAbstractButton>(w, "RestorePreferences")->click();
    QCOMPARE(se4->text(), QStringLiteral("10"));
    QVERIFY(!zodiac->isChecked());
    QVERIFY(QFileInfo(fx.UserBase() + QStringLiteral("Atlas")).isDir());
}

void tst_window_settings::weightSum()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    auto *sum = Child<QLineEdit>(w, "wSum");
    QCOMPARE(sum->text(), QStringLiteral("24")); // the shipped weights
    QCOMPARE(w->PlanetWeights[19], 3);           // AC
    QCOMPARE(w->PlanetWeights[12], 0);           // Sedna has no weight
    Child<QLineEdit>(w, "wMoon")->setText(QStringLiteral("x"));
    w->updateweightsum();
    QCOMPARE(sum->text(), QStringLiteral("0"));
    QCOMPARE(w->PlanetWeights[0], 0);
}

// The server address on the settings tab: what the download can use is saved to
// [Server] BaseURL; anything else is refused with the field and the reason, nothing is saved,
// and the typed text stays.
void tst_window_settings::serverAddressField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("savedLine"); // empty: refused
    QTest::addColumn<QString>("reason");
    QTest::newRow("loopback") << "http://127.0.0.1:8000" << QByteArray("BaseURL=http://127.0.0.1:8000") << "";
    QTest::newRow("https with a path, blanks around")
        << "  https://atlas.example.org/kestrom/ " << QByteArray("BaseURL=https://atlas.example.org/kestrom/") << "";
    QTest::newRow("emptied") << "" << QByteArray("BaseURL=") << "";
    QTest::newRow("no scheme") << "atlas.example.org" << QByteArray() << "http://";
    QTest::newRow("ftp") << "ftp://127.0.0.1/" << QByteArray() << "ftp://127.0.0.1/";
    QTest::newRow("no host") << "http://" << QByteArray() << "http://";
    QTest::newRow("password") << "https://anna:secret@atlas.example.org/" << QByteArray() << "atlas.example.org";
    QTest::newRow("query") << "http://127.0.0.1/?x=1" << QByteArray() << "?";
    QTest::newRow("port out of range") << "http://127.0.0.1:99999/" << QByteArray() << "port";
    // A password in every form of address: never shown, whatever else is wrong.
    QTest::newRow("password, ftp") << "ftp://user:secret@127.0.0.1/" << QByteArray() << "\"ftp://127.0.0.1/\"";
    QTest::newRow("password, no host") << "http://user:secret@/" << QByteArray() << "\"http:///\"";
    QTest::newRow("password with a blank") << "http://user:se cret@127.0.0.1/" << QByteArray() << "\"http://127.0.0.1/\"";
    QTest::newRow("password with / and #") << "http://user:se/cr#et@127.0.0.1/" << QByteArray() << "\"http://127.0.0.1/\"";
    QTest::newRow("password, no scheme") << "user:secret@127.0.0.1" << QByteArray() << "\"127.0.0.1\"";
    QTest::newRow("password, port out of range") << "http://user:secret@127.0.0.1:99999/" << QByteArray()
                                                 << "\"http://127.0.0.1:99999/\"";
    QTest::newRow("password on loopback") << "http://anna:geheim123@127.0.0.1:8000" << QByteArray()
                                          << "\"http://127.0.0.1:8000\"";
    QTest::newRow("password and query") << "http://user:secret@127.0.0.1/?q" << QByteArray() << "\"http://127.0.0.1/?q\"";
}

// Every line the program logs while the test runs.
static QStringList LoggedLines;
static void KeepLogLine(QtMsgType, const QMessageLogContext &, const QString &text) { LoggedLines.append(text); }

void tst_window_settings::serverAddressField()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, savedLine);
    QFETCH(QString, reason);
    LoggedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepLogLine);
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    tWindowFixture fx;
    const QString iniPath = fx.UserBase() + QStringLiteral("Settings/kestrom.ini");
    QByteArray ini = ReadAll(QStringLiteral(KESTROM_SHARE_DIR "/settings/kestrom.ini"));
    ini.replace("BaseURL=", "BaseURL=http://old.example.org");
    WriteAll(iniPath, ini);
    TMainWindow *w = fx.Create();
    w->show();
    auto *field = Child<QLineEdit>(w, "def_server");
    QCOMPARE(field->text(), QStringLiteral("http://old.example.org"));
    field->setText(typed);
    Child<QLineEdit>(w, "se8")->setText(QStringLiteral("6"));
    fx.Messages.Shown.clear();
    Child<QAbstractButton>(w, "SavePreferences")->click();
    QCOMPARE(fx.Messages.Shown.size(), 1);
    const QString said = fx.Messages.Shown.first().second;
    QByteArray saved = ReadAll(iniPath);
    if (!savedLine.isEmpty()) {
        QCOMPARE(said, GetTrans(QStringLiteral("PrefsSaved")));
        QVERIFY2(saved.replace('\r', "").split('\n').contains(savedLine), saved.constData());
        QCOMPARE(w->Prefs.BaseURL, typed.trimmed()); // the download and the update check use it
        return;
    }
    QCOMPARE(fx.Messages.Shown.first().first, tMsgKind::Warning);
    QVERIFY2(said.contains(GetTrans(QStringLiteral("def_LabelServer")) + QStringLiteral(": ")), qPrintable(said));
    QVERIFY2(said.contains(reason), qPrintable(said));
    const QStringList passwords{QStringLiteral("secret"), QStringLiteral("se cret"), QStringLiteral("cr#et"),
                                QStringLiteral("geheim123"), QStringLiteral("user:"), QStringLiteral("anna")};
    for (const QString &password : passwords) {
        QVERIFY2(!said.contains(password), qPrintable(said));
        for (const QString &line : std::as_const(LoggedLines))
            QVERIFY2(!line.contains(password), qPrintable(line));
    }
    QCOMPARE(field->text(), typed);
    QCOMPARE(saved, ini); // nothing saved, not even the orb
    QCOMPARE(w->Prefs.BaseURL, QStringLiteral("http://old.example.org"));
}

// A settings file written by hand, as before the field existed, is shown in the field, and
// "Restore" brings the saved address back after an edit.
void tst_window_settings::serverAddressReadFromSettingsFile()
{
    tWindowFixture fx;
    const QString iniPath = fx.UserBase() + QStringLiteral("Settings/kestrom.ini");
    WriteAll(iniPath, "[Server]\nBaseURL= http://127.0.0.1:8000 \n");
    TMainWindow *w = fx.Create();
    auto *field = Child<QLineEdit>(w, "def_server");
    QCOMPARE(field->text(), QStringLiteral("http://127.0.0.1:8000"));
    QCOMPARE(w->Prefs.BaseURL, QStringLiteral("http://127.0.0.1:8000"));
    field->setText(QStringLiteral("typed but not saved"));
    Child<QAbstractButton>(w, "RestorePreferences")->click();
    QCOMPARE(field->text(), QStringLiteral("http://127.0.0.1:8000"));
}

QTEST_MAIN(tst_window_settings)
#include "tst_window_settings.moc"
