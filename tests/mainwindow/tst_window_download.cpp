// The atlas download window and the update check against a real HTTP server on loopback.
#include <QtTest>

#include "helpers_http.h"
#include "helpers_window.h"

#include "LangData.h"

#include "LoadAtlasForm.h"
#include "UpdateCheck.h"
#include "download/AtlasArchive.h"
#include "download/ZipWriter.h"
#include "places/PlaceDatabase.h"
#include "places/PlaceDatabaseWriter.h"
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>
#include <zlib.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

const QByteArray kIndex = "|XA|Alphaland~Alphaland DE<\n|XB|Betaland~Betaland DE<\n";

// The process's resident memory now.
qint64 ResidentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// A gzip stream of `size` zero bytes: a few KiB that unpack to far more than any cap.
QByteArray GzipOfZeros(qint64 size)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray zeros(1 << 20, '\0'), out, buf(1 << 16, '\0');
    for (qint64 left = size; left >= 0; left -= zeros.size()) {
        const bool last = left <= zeros.size();
        z.next_in = reinterpret_cast<Bytef *>(zeros.data());
        z.avail_in = uInt(last ? left : zeros.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(buf.data());
            z.avail_out = uInt(buf.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buf.constData(), buf.size() - z.avail_out);
        } while (z.avail_out == 0);
        if (last)
            break;
    }
    deflateEnd(&z);
    return out;
}

// A small tmpfs mounted on a folder for the test's life; root only.
struct tSmallDisk
{
    QTemporaryDir Dir;
    bool Mounted = false;
    QString Why; // why it is not mounted
    explicit tSmallDisk(const QByteArray &size)
    {
        if (geteuid() != 0) {
            Why = QStringLiteral("mounting a small file system for a full disk needs root");
            return;
        }
        Mounted = ::mount("tmpfs", QFile::encodeName(Dir.path()).constData(), "tmpfs", 0, ("size=" + size).constData()) == 0;
        if (!Mounted)
            Why = QStringLiteral("tmpfs cannot be mounted here: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    ~tSmallDisk()
    {
        if (Mounted)
            ::umount2(QFile::encodeName(Dir.path()).constData(), MNT_DETACH);
    }
    QString Path() const { return Dir.path() + QLatin1Char('/'); }
};

} // namespace

class TestWindowDownload : public QObject
{
    Q_OBJECT

    std::unique_ptr<tWindowFixture> fx;
    TMainWindow *w = nullptr;
    std::unique_ptr<tTestHttpServer> server;
    QTemporaryDir tree; // the download tree the server serves

    TLoadAtlasForm *Form() const { return LoadAtlasForm; }
    template <class T> T *Control(const char *name) const { return Form()->findChild<T *>(QLatin1String(name)); }
    QListWidget *Available() const { return Control<QListWidget>("lbAvailable"); }
    QListWidget *Installed() const { return Control<QListWidget>("lbInstalled"); }
    // A download runs while its Cancel button shows.
    bool Downloading() const { return Control<QPushButton>("button_cancel")->isVisible(); }
    QString Atlas() const { return w->AtlasDir; }

    // Shows the window the way the main window does, but without a nested event loop.
    void ShowForm(const QString &forCountry = {}, const QString &atlasDir = {})
    {
        TLoadAtlasForm *f = Form();
        f->AtlasDir = atlasDir.isEmpty() ? w->AtlasDir : atlasDir;
        f->ForCountry = forCountry;
        f->LanSuffix = w->Languages.LanSuffix;
        f->BaseURL = w->Prefs.BaseURL;
        f->InstalledNames = w->CountryListLong;
        f->Questions = &fx->Questions;
        f->EnumAtlasCountries = [this] {
            w->EnumAtlasCountries();
            return w->CountryListLong;
        };
        f->TimeoutMs = 1500;
        QSignalSpy done(f, &TLoadAtlasForm::IndexDone);
        f->show();
        QVERIFY(done.count() == 1 || done.wait(10000));
    }

    // Chooses the country and answers Yes; the download runs on.
    void StartDownload(const QString &name)
    {
        const auto items = Available()->findItems(name, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        Available()->setCurrentItem(items.first());
        fx->Questions.Answers = {tAnswer::Yes};
        Form()->SelectAvailable();
    }

    void SwitchLanguage(const QString &suffix)
    {
        auto *languages = w->findChild<QComboBox *>("cbLanguages");
        languages->setCurrentIndex(w->Languages.LanList.indexOf(suffix));
        QCOMPARE(w->Languages.LanSuffix == "_de", suffix == "_de");
        fx->Messages.Shown.clear(); // the note on the language change
        w->Prefs.BaseURL = server->BaseUrl(); // the language change read the settings file again
    }

    bool Download(const QString &name)
    {
        TLoadAtlasForm *f = Form();
        const auto items = Available()->findItems(name, Qt::MatchExactly);
        if (items.size() != 1)
            return false;
        Available()->setCurrentItem(items.first());
        fx->Questions.Answers = {tAnswer::Yes};
        QSignalSpy done(f, &TLoadAtlasForm::DownloadDone);
        f->SelectAvailable();
        if (done.count() == 0 && !done.wait(10000))
            return false;
        return done.first().first().toBool();
    }

    QStringList Shown() const
    {
        QStringList texts;
        for (const auto &m : fx->Messages.Shown)
            texts.append(m.second);
        return texts;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tree.isValid());
        QString error;
        const QString db = tree.filePath("places_xa.db3");
        QVERIFY2(WritePlaceDatabase(db, {"Alphatown,1*xa_zone,10.5,50.25", "Alphaville,0*xa_zone,11,51"}, &error),
                 qPrintable(error));
        QVERIFY(WriteZipArchive(tree.filePath("xa.zip"),
                                {{"places_xa.db3", ReadAll(db)},
                                 {"regions_xa.idx", "North\n"},
                                 {"tz_xa_zone.idx", "<zone.start>\n1900,1,1,1:00,CET,MEZ\n</zone.start>\n"}}));
        QFile::remove(db);
        WriteAll(tree.filePath("countries.idx"), kIndex);
        WriteAll(tree.filePath("xb.zip"), "<html><body>Please log in</body></html>");
    }

    void init()
    {
        fx = std::make_unique<tWindowFixture>();
        w = fx->Create();
        server = std::make_unique<tTestHttpServer>();
        QVERIFY(server->Listen());
        server->ServeFolder("/atlas/", tree.path());
        w->Prefs.BaseURL = server->BaseUrl();
    }

    void cleanup()
    {
        if (Form()) {
            Form()->hide();
            Form()->ForCountry.clear();
        }
        server.reset();
        fx.reset();
        w = nullptr;
    }

    void downloadInstallsACountryThatCanBeSearched()
    {
        ShowForm();
        QCOMPARE(Form()->AvailableCountriesShort, (QStringList{"XA", "XB"}));
        QCOMPARE(ReadAll(Atlas() + "countries.idx"), kIndex);
        QVERIFY(!w->CountryListShort.contains("XA"));
        QVERIFY(Download("Alphaland"));
        QVERIFY2(Shown().isEmpty(), qPrintable(Shown().join('|')));
        QVERIFY(w->CountryListShort.contains("XA"));
        QVERIFY(!Installed()->findItems("Alphaland", Qt::MatchExactly).isEmpty());
        QVERIFY(!QFile::exists(Atlas() + "xa.zip")); // the archive is gone after installing
        QVERIFY(QFile::exists(Atlas() + "tz_xa_zone.idx"));
        tPlaceDatabase db;
        QVERIFY(db.Open(Atlas() + "places_xa.db3"));
        QCOMPARE(db.Search("ALPHAT").FullNames, QStringList{"Alphatown,1*xa_zone,10.5,50.25"});
        QVERIFY(server->Requests.contains("/atlas/xa.zip"));
    }

    void pageInsteadOfArchiveInstallsNothing()
    {
        ShowForm();
        const QStringList before = QDir(Atlas()).entryList(QDir::Files);
        QVERIFY(!Download("Betaland"));
        QCOMPARE(Shown().size(), 1);
        QVERIFY(Shown().first().startsWith(GetTrans("laZipFailed")));
        QCOMPARE(QDir(Atlas()).entryList(QDir::Files), before);
    }

    void indexRefresh_data()
    {
        QTest::addColumn<QString>("serverCase"); // how the server answers the index
        QTest::addColumn<bool>("earlierIndex");
        QTest::addColumn<bool>("failed");
        QTest::newRow("fresh index") << "ok" << false << false;
        QTest::newRow("replaces earlier, keeps .bak") << "ok" << true << false;
        QTest::newRow("404 with earlier index") << "404" << true << true;
        QTest::newRow("404 without index") << "404" << false << true;
        QTest::newRow("portal page") << "portal" << true << true;
        QTest::newRow("server down") << "down" << true << true;
        QTest::newRow("stalled") << "stall" << true << true;
        QTest::newRow("redirect to another host") << "redirect" << true << true;
        QTest::newRow("oversized") << "huge" << true << true;
    }
    void indexRefresh()
    {
        QFETCH(QString, serverCase);
        QFETCH(bool, earlierIndex);
        QFETCH(bool, failed);
        const QByteArray earlier = "|XC|Gammaland~Gammaland DE<\n";
        if (earlierIndex)
            WriteAll(Atlas() + "countries.idx", earlier);
        else
            QFile::remove(Atlas() + "countries.idx");
        const QString path = "/atlas/countries.idx";
        if (serverCase == "404")
            server->Serve(path, "<html>missing</html>", 404);
        else if (serverCase == "portal")
            server->Serve(path, "<html><body>Welcome to the hotel network</body></html>");
        else if (serverCase == "down")
            server->Close();
        else if (serverCase == "stall")
            server->Stall(path, "|XA|Alpha", 5000);
        else if (serverCase == "redirect")
            server->Redirect(path, "http://localhost:1/atlas/countries.idx");
        else if (serverCase == "huge")
            server->Serve(path, QByteArray(2 << 20, 'x'));
        ShowForm();
        QCOMPARE(Shown().size(), failed ? 1 : 0);
        if (failed) {
            // The message gives the reason after the common sentence.
            QVERIFY2(Shown().first().startsWith(GetTrans("laIndexFailed") + "\n\n")
                         && Shown().first().size() > GetTrans("laIndexFailed").size() + 4,
                     qPrintable(Shown().first()));
            QCOMPARE(ReadAll(Atlas() + "countries.idx"), earlierIndex ? earlier : QByteArray());
            QCOMPARE(Form()->AvailableCountriesShort, earlierIndex ? QStringList{"XC"} : QStringList{});
        } else {
            QCOMPARE(ReadAll(Atlas() + "countries.idx"), kIndex);
            QCOMPARE(ReadAll(Atlas() + "countries.idx.bak"), earlierIndex ? earlier : QByteArray());
        }
        QVERIFY(!QFile::exists(Atlas() + "newcountries.idx"));
        QVERIFY(!server->Requests.contains("/atlas/../countries.idx"));
    }

    void hidingMidTransferFailsAndLeavesNoFile()
    {
        server->Stall("/atlas/xa.zip", "PK\x03\x04 partial", 100000);
        ShowForm();
        const auto items = Available()->findItems("Alphaland", Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        Available()->setCurrentItem(items.first());
        fx->Questions.Answers = {tAnswer::Yes};
        QSignalSpy done(Form(), &TLoadAtlasForm::DownloadDone);
        Form()->SelectAvailable();
        // The progress text shows the bytes that arrived; the archive file is being written.
        QTRY_VERIFY(Control<QLabel>("LabelProgr")->text().endsWith(GetTrans("laBytes")));
        QVERIFY(Control<QLabel>("LabelProgr")->isVisible());
        QVERIFY(QFile::exists(Atlas() + "xa.zip"));
        QVERIFY(Downloading());
        Form()->hide();
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(done.first().first().toBool(), false);
        QVERIFY(Shown().last().startsWith(GetTrans("laFailed")));
        QVERIFY(!QFile::exists(Atlas() + "xa.zip"));
        QVERIFY(!QFile::exists(Atlas() + "places_xa.db3"));
    }

    void stalledTransferTimesOut()
    {
        server->Stall("/atlas/xa.zip", "PK", 100000);
        ShowForm();
        QVERIFY(!Download("Alphaland"));
        QVERIFY(Shown().last().startsWith(GetTrans("laFailed")));
        QVERIFY(!QFile::exists(Atlas() + "xa.zip"));
    }

    // An endless chunked answer streams through a bounded buffer into the file and stops at
    // the cap; the process's memory does not grow with what the server sends.
    void endlessAnswerStopsAtTheCap()
    {
        server->Endless("/atlas/xa.zip", qint64(256) << 20);
        ShowForm();
        Form()->MaxArchiveBytes = qint64(48) << 20;
        const qint64 before = ResidentKiB();
        QVERIFY(!Download("Alphaland"));
        const qint64 grown = ResidentKiB() - before;
        QVERIFY2(Shown().last().contains(QStringLiteral("larger than %1 bytes").arg(qint64(48) << 20)), qPrintable(Shown().last()));
        QVERIFY(server->EndlessSent < (qint64(64) << 20));
#ifdef __SANITIZE_ADDRESS__
        // The sanitizer's quarantine keeps freed buffers resident; reading the 256 MiB answer
        // whole would still far exceed this.
        const qint64 allowedKiB = 128 * 1024;
#else
        const qint64 allowedKiB = 32 * 1024;
#endif
        QVERIFY2(grown < allowedKiB, qPrintable(QStringLiteral("memory grew by %1 KiB").arg(grown)));
        QVERIFY(!QFile::exists(Atlas() + "xa.zip"));
    }

    // A server sending a byte now and then never trips the idle timeout; the whole transfer's
    // deadline ends it, and the message says why.
    void drippingServerMeetsTheDeadline()
    {
        server->Drip("/atlas/countries.idx", 100, 400);
        Form()->MaxIndexBytes = 2000;
        ShowForm();
        QCOMPARE(Shown().size(), 1);
        QVERIFY2(Shown().first().contains("too slowly"), qPrintable(Shown().first()));
        QVERIFY(!QFile::exists(Atlas() + "newcountries.idx"));
    }

    // A valid index of 1 MiB is read in one pass: the window's event loop keeps running
    // (a timer counting ticks sees no long gap; reading it again for each code took seconds).
    void largeIndexKeepsTheWindowResponsive()
    {
        QByteArray index;
        int lines = 0;
        for (char a = 'A'; a <= 'Z' && index.size() < (1 << 20) - 64; ++a)
            for (char b = 'A'; b <= 'Z' && index.size() < (1 << 20) - 64; ++b)
                for (char c = 'A'; c <= 'Z' && index.size() < (1 << 20) - 64; ++c, ++lines)
                    index += QByteArray("|") + a + b + c + "|Land " + a + b + c + "~Land " + a + b + c + " DE<\n";
        server->Serve("/atlas/countries.idx", index);
        Form()->MaxIndexBytes = 1 << 20;
        QElapsedTimer clock;
        qint64 last = 0, longest = 0;
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        clock.start();
        timer.start(10);
        ShowForm();
        QTest::qWait(50);
        timer.stop();
        QCOMPARE(Form()->AvailableCountriesShort.size(), lines);
        QVERIFY(ticks > 0);
        qInfo("%d ticks, longest gap %lld ms", ticks, longest);
#ifdef __SANITIZE_ADDRESS__
        // About 600 ms alone under the sanitizer, more beside other sanitized tests; reading
        // the index again per code would take far longer still.
        const qint64 allowedMs = 5000;
#else
        const qint64 allowedMs = 2000;
#endif
        QVERIFY2(longest < allowedMs, qPrintable(QStringLiteral("the window stood still for %1 ms").arg(longest)));
    }

    // An address that is set but cannot be used is named with its reason; nothing is fetched.
    void unusableServerAddressIsNamed_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reason");
        QTest::newRow("ftp") << "ftp://127.0.0.1/" << "http://";
        QTest::newRow("no scheme") << "example.org/atlas" << "http://";
        QTest::newRow("user info") << "http://user:secret@127.0.0.1/" << "password";
        QTest::newRow("query") << "http://127.0.0.1/?x=1" << "\"?\"";
    }
    void unusableServerAddressIsNamed()
    {
        QFETCH(QString, address);
        QFETCH(QString, reason);
        w->Prefs.BaseURL = address;
        ShowForm();
        QVERIFY(server->Requests.isEmpty());
        const QString text = Control<QLabel>("LabelWait")->text();
        QVERIFY2(text.startsWith(GetTrans("laBadServer").section("%1", 0, 0)) && text.contains(reason), qPrintable(text));
        // It names the field of the settings tab to correct, and never repeats a password
        // from the address.
        QVERIFY2(text.contains(GetTrans("def_LabelServer")) && text.contains(GetTrans("Prefs")), qPrintable(text));
        QVERIFY(!text.contains("kestrom.ini"));
        QVERIFY(!text.contains("secret"));
    }

    void noServerMeansNoTraffic()
    {
        w->Prefs.BaseURL.clear();
        w->CountryListLong = {"Installed"};
        ShowForm();
        QVERIFY(server->Requests.isEmpty());
        QVERIFY(Shown().isEmpty());
        const QString text = Control<QLabel>("LabelWait")->text();
        QCOMPARE(text, GetTrans("laNoServer").arg(GetTrans("def_LabelServer"), GetTrans("Prefs")));
        QVERIFY2(text.contains("\"" + GetTrans("def_LabelServer") + "\"") && !text.contains("%"), qPrintable(text));
        QVERIFY(Control<QPushButton>("button_selectavailable")->isHidden());
        QCOMPARE(Installed()->count(), 1);
    }

    // The country lists at 1366x768 in both languages: the window fits the screen, every name
    // is whole, and no column is cut at a list's right edge, wherever the list is scrolled.
    void listsReadable_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "_en";
        QTest::newRow("German") << "_de";
    }
    void listsReadable()
    {
        QFETCH(QString, language);
        auto *languages = w->findChild<QComboBox *>("cbLanguages");
        languages->setCurrentIndex(w->Languages.LanList.indexOf(language));
        QCOMPARE(w->Languages.LanSuffix == "_de", language == "_de");
        fx->Messages.Shown.clear(); // the note on the language change
        w->Prefs.BaseURL = server->BaseUrl(); // the language change read the settings file again
        // The longest names of the shipped atlas and enough short ones for many columns.
        QByteArray index = "|GS|South Georgia & South Sandwich Islands~Südgeorgien und die Südlichen Sandwichinseln<\n"
                           "|TF|French Southern Territories~Französische Süd- und Antarktisgebiete<\n"
                           "|PS|Palestinian Territories~Palästinensische Autonomiegebiete<\n"
                           "|HK|Hong Kong SAR China~Sonderverwaltungsregion Hongkong<\n"
                           "|VC|St. Vincent & Grenadines~St. Vincent und die Grenadinen<\n"
                           "|CF|Central African Republic~Zentralafrikanische Republik<\n";
        for (char a = 'A'; a <= 'D'; ++a)
            for (char b = 'A'; b <= 'Z'; ++b)
                index += "|Q" + QByteArray(1, a) + QByteArray(1, b) + "|Land " + QByteArray(1, a) + QByteArray(1, b)
                         + "~Land " + QByteArray(1, a) + QByteArray(1, b) + "<\n";
        server->Serve("/atlas/countries.idx", index);
        w->CountryListLong = {"Bosnia & Herzegovina", "Bosnien und Herzegowina", "Central African Republic",
                              "Sonderverwaltungsregion Macau", "United States Minor Outlying Islands",
                              "Amerikanisch-Ozeanien", "Deutschland", "Schweiz"};
        ShowForm();
        QVERIFY2(Shown().isEmpty(), qPrintable(Shown().join('|')));
        QCOMPARE(Available()->count(), 110);
        QApplication::processEvents();

        QScreen *screen = Form()->screen();
        QCOMPARE(screen->geometry().size(), QSize(1366, 768));
        QVERIFY2(screen->availableGeometry().contains(Form()->frameGeometry()),
                 qPrintable(QString("%1x%2").arg(Form()->frameGeometry().width()).arg(Form()->frameGeometry().height())));
        for (QListWidget *list : {Available(), Installed()}) {
            const QRect viewport = list->viewport()->rect();
            const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
            const QFontMetrics metrics(list->font());
            QScrollBar *scroll = list->horizontalScrollBar();
            int columnsSeen = 0;
            for (int value = scroll->minimum(); value <= scroll->maximum(); ++value) {
                scroll->setValue(value);
                QSet<int> columns;
                for (int i = 0; i < list->count(); ++i) {
                    const QRect r = list->visualRect(list->model()->index(i, 0));
                    const QString text = list->item(i)->text();
                    // The name fits its cell: drawn whole, never elided.
                    QVERIFY2(metrics.horizontalAdvance(text) <= r.width() - 2 * margin,
                             qPrintable(QString("%1: %2 px in %3").arg(text).arg(metrics.horizontalAdvance(text)).arg(r.width())));
                    if (!r.intersects(viewport))
                        continue;
                    QVERIFY2(viewport.contains(r), qPrintable(QString("%1 at %2..%3, viewport to %4 (scrolled %5)")
                                                                  .arg(text).arg(r.left()).arg(r.right()).arg(viewport.right()).arg(value)));
                    columns.insert(r.left());
                }
                columnsSeen = std::max(columnsSeen, int(columns.size()));
            }
            // Two columns side by side at least, as the window was designed.
            QVERIFY2(columnsSeen >= 2 || list->count() <= list->viewport()->height() / list->gridSize().height(),
                     qPrintable(QString::number(columnsSeen)));
        }
    }

    // A server dripping a byte now and then while announcing a small archive is given the
    // time that size takes, not the time of the archive cap, and shows its total meanwhile.
    void dripAgainstAnnouncedSize()
    {
        server->Drip("/atlas/xa.zip", 100, 3000, true);
        ShowForm();
        QSignalSpy done(Form(), &TLoadAtlasForm::DownloadDone);
        QElapsedTimer clock;
        clock.start();
        StartDownload("Alphaland");
        QTRY_VERIFY(Control<QLabel>("LabelProgr")->text().contains("3000"));
        QCOMPARE(Control<QProgressBar>("ProgressBar")->maximum(), 1000);
        QVERIFY(Control<QProgressBar>("ProgressBar")->isVisible());
        QVERIFY(done.count() == 1 || done.wait(60000));
        const qint64 took = clock.elapsed();
        qInfo("ended after %lld ms", took);
        QCOMPARE(done.first().first().toBool(), false);
        QVERIFY2(Shown().last().contains("too slowly") && Shown().last().contains(" 1 seconds"), qPrintable(Shown().last()));
        // 1.5 s idle timeout plus 3000 bytes at 32 KiB/s; the cap alone would allow minutes.
        QVERIFY2(took < 30000, qPrintable(QString::number(took)));
        QVERIFY(!QFile::exists(Atlas() + "xa.zip"));
    }

    // Cancel stops a running download at once; the atlas folder stays as it was and nothing
    // is told as an error.
    void cancelStopsTheDownload()
    {
        server->Drip("/atlas/xa.zip", 50, 100000, true);
        ShowForm();
        const QStringList before = QDir(Atlas()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QSignalSpy done(Form(), &TLoadAtlasForm::DownloadDone);
        StartDownload("Alphaland");
        auto *cancel = Control<QPushButton>("button_cancel");
        QVERIFY(cancel->isVisible());
        QTRY_VERIFY(Control<QLabel>("LabelProgr")->text().startsWith("1"));
        QVERIFY(QFile::exists(Atlas() + "xa.zip"));
        QElapsedTimer clock;
        clock.start();
        cancel->click();
        QVERIFY(done.count() == 1 || done.wait(10000));
        qInfo("stopped %lld ms after Cancel", clock.elapsed());
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(done.first().first().toBool(), false);
        QVERIFY2(Shown().isEmpty(), qPrintable(Shown().join('|')));
        QCOMPARE(Control<QLabel>("LabelWait")->text(), GetTrans("laCancelled"));
        QVERIFY(!cancel->isVisible());
        QCOMPARE(QDir(Atlas()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        QVERIFY(!Downloading());
    }

    // A compressed answer is neither asked for nor unpacked: a gzip bomb is refused at its
    // head with the reason, long before any timeout.
    void gzipBombIsRefused()
    {
        const QByteArray bomb = GzipOfZeros(qint64(1) << 30);
        QVERIFY(!bomb.isEmpty() && bomb.size() < (4 << 20));
        server->Serve("/atlas/xa.zip", bomb, 200, "Content-Encoding: gzip\r\n");
        ShowForm();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!Download("Alphaland"));
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY2(Shown().last().contains("compressed (gzip)"), qPrintable(Shown().last()));
        for (const QByteArray &head : server->RequestHeads)
            QVERIFY2(head.toLower().contains("accept-encoding: identity"), head.constData());
        QVERIFY(!QFile::exists(Atlas() + "xa.zip"));
    }

    // Failures are told as what happened, in the window's language.
    void failureMessages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("serverCase");
        QTest::addColumn<QString>("key"); // the reason's text up to its first %1
        for (const char *language : {"_en", "_de"}) {
            const QByteArray l(language);
            QTest::newRow(l + ", 404 without body") << language << "404" << "netNotFound";
            QTest::newRow(l + ", 500") << language << "500" << "netStatus";
            QTest::newRow(l + ", redirect loop") << language << "loop" << "netRedirectLoop";
            QTest::newRow(l + ", cut short") << language << "cut" << "netClosed";
        }
    }
    void failureMessages()
    {
        QFETCH(QString, language);
        QFETCH(QString, serverCase);
        QFETCH(QString, key);
        SwitchLanguage(language);
        const QString path = "/atlas/xa.zip";
        if (serverCase == "404")
            server->Serve(path, "", 404);
        else if (serverCase == "500")
            server->Serve(path, "", 500);
        else if (serverCase == "loop")
            server->Redirect(path, path);
        else if (serverCase == "cut")
            server->Cut(path, "PK\x03\x04 partial", 100000);
        ShowForm();
        QVERIFY(!Download(language == "_de" ? "Alphaland DE" : "Alphaland"));
        QCOMPARE(Shown().size(), 1);
        const QString said = Shown().last();
        QVERIFY2(said.startsWith(GetTrans("laFailed") + "\n\n" + GetTrans(key).section("%1", 0, 0)), qPrintable(said));
        // Nothing of Qt's English words.
        for (const char *english : {"Error transferring", "Not Found", "Connection closed", "another server"})
            QVERIFY2(!said.contains(english), qPrintable(said));
        QVERIFY(!QFile::exists(Atlas() + "xa.zip"));
    }

    // A full atlas folder: the download stops before writing when the announced size does
    // not fit, and otherwise says the system's reason; unpacking too.
    void fullDisk_data()
    {
        QTest::addColumn<QString>("serverCase");
        QTest::addColumn<QString>("expected");
        QTest::newRow("announced size too large") << "announced" << "room";
        QTest::newRow("no size announced") << "endless" << "system";
        QTest::newRow("unpacking") << "unpack" << "system";
    }
    void fullDisk()
    {
        QFETCH(QString, serverCase);
        QFETCH(QString, expected);
        tSmallDisk disk("512k");
        if (!disk.Mounted)
            QSKIP(qPrintable(disk.Why));
        const QString path = "/atlas/xa.zip";
        if (serverCase == "announced") {
            server->Serve(path, QByteArray(2 << 20, 'z'));
        } else if (serverCase == "endless") {
            server->Endless(path, qint64(4) << 20);
        } else {
            QString error;
            QTemporaryDir work;
            const QString db = work.filePath("places_xa.db3");
            QVERIFY2(WritePlaceDatabase(db, {"Alphatown,1*xa_zone,10.5,50.25"}, &error), qPrintable(error));
            QByteArray regions;
            while (regions.size() < (1 << 20))
                regions += "North\n";
            QVERIFY(WriteZipArchive(work.filePath("xa.zip"), {{"places_xa.db3", ReadAll(db)},
                                                              {"regions_xa.idx", regions},
                                                              {"tz_xa_zone.idx", "<zone.start>\n1900,1,1,1:00,CET,MEZ\n</zone.start>\n"}}));
            server->Serve(path, ReadAll(work.filePath("xa.zip")));
        }
        ShowForm({}, disk.Path());
        QVERIFY(!Download("Alphaland"));
        QCOMPARE(Shown().size(), 1);
        const QString said = Shown().last();
        if (expected == "room")
            QVERIFY2(said.contains(GetTrans("netNoRoom").section("%1", 0, 0)) && said.contains("2097152"), qPrintable(said));
        else
            QVERIFY2(said.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(said));
        QVERIFY2(!said.contains("Unknown error"), qPrintable(said));
        // Nothing left of the transfer or the unpacking.
        const QStringList left = QDir(disk.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(left, QStringList{"countries.idx"});
    }

    // The copy of the previous country index that cannot be made is told, not left out
    // silently; the new index is in place all the same.
    void lostIndexCopyIsTold()
    {
        WriteAll(Atlas() + "countries.idx", "|XC|Gammaland~Gammaland DE<\n");
        QVERIFY(QDir().mkpath(Atlas() + "countries.idx.bak/x")); // a folder where the copy goes
        ShowForm();
        QCOMPARE(ReadAll(Atlas() + "countries.idx"), kIndex);
        QCOMPARE(Shown().size(), 1);
        QVERIFY2(Shown().first().startsWith(GetTrans("laBackupLost").section("%1", 0, 0)), qPrintable(Shown().first()));
        QDir(Atlas() + "countries.idx.bak").removeRecursively();
    }

    // Another instance's download is left alone: a start's tidying keeps its file, and a
    // download of this one waits for the other's to end.
    void twoInstancesOnOneAtlasFolder()
    {
        server->Stall("/atlas/xa.zip", "PK\x03\x04 partial", 100000);
        ShowForm();
        StartDownload("Alphaland");
        QTRY_VERIFY(QFile::exists(Atlas() + "xa.zip"));
        // What a second instance does at its start.
        const QStringList tidied = RecoverAtlasFolder(Atlas(), true);
        QVERIFY2(tidied.size() == 1 && tidied.first().contains("another instance"), qPrintable(tidied.join('|')));
        QVERIFY(QFile::exists(Atlas() + "xa.zip"));
        QVERIFY(Downloading());
        Form()->CancelDownload();
        QTRY_VERIFY(!Downloading());

        // The other way round: the folder is another instance's.
        std::unique_ptr<QLockFile> other = LockAtlasFolder(Atlas());
        QVERIFY(other);
        fx->Messages.Shown.clear();
        server->Requests.clear();
        StartDownload("Alphaland");
        QCOMPARE(Shown(), QStringList{GetTrans("laBusy")});
        QVERIFY(server->Requests.isEmpty());
        Form()->hide();
        ShowForm();
        QCOMPARE(Control<QLabel>("LabelWait")->text(), GetTrans("laBusy"));
        QVERIFY(server->Requests.isEmpty()); // no index fetched over the other's
        other.reset();
        Form()->hide();
        server->ServeFolder("/atlas/", tree.path());
        server->Serve("/atlas/xa.zip", ReadAll(tree.filePath("xa.zip")));
        ShowForm();
        QVERIFY(Download("Alphaland"));
    }

    // Opened for a country without an atlas while no server is set: it names the country,
    // lists nothing to download and says where the address is set.
    void windowWithoutServer_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "_en";
        QTest::newRow("German") << "_de";
    }
    void windowWithoutServer()
    {
        QFETCH(QString, language);
        SwitchLanguage(language);
        w->Prefs.BaseURL.clear();
        ShowForm("FR");
        QVERIFY(server->Requests.isEmpty());
        const QString text = Control<QLabel>("LabelWait")->text();
        QCOMPARE(text, GetTrans("laNotInstalled").arg("FR") + ' '
                           + GetTrans("laNoServer").arg(GetTrans("def_LabelServer"), GetTrans("Prefs")));
        QVERIFY(Control<QLabel>("LabelWait")->isVisible());
        QCOMPARE(Available()->count(), 0);
        QVERIFY(Available()->isHidden());
        QVERIFY(Control<QLabel>("LabelAvailable")->isHidden());
        // With a server the list and its heading are back, the country chosen when offered.
        Form()->hide();
        w->Prefs.BaseURL = server->BaseUrl();
        ShowForm("XB");
        QVERIFY(!Available()->isHidden());
        QCOMPARE(Available()->currentItem()->text(), QString(language == "_de" ? "Betaland DE" : "Betaland"));
    }

    void choosingNothingWarns()
    {
        ShowForm();
        Form()->SelectAvailable();
        Form()->SelectInstalled();
        QCOMPARE(Shown(), (QStringList{GetTrans("laChoose"), GetTrans("laChoose")}));
        QVERIFY(server->Requests == QStringList{"/atlas/countries.idx"});
    }

    // The update check: asynchronous, silent on every failure, plain text, and only pages
    // on the configured host.
    void updateCheck_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("lanSuffix");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("opened"); // path of the page opened, "" for none
        const QByteArray site = "<site>%1/download/</site>";
        QTest::newRow("newer build") << QByteArray("<version>4.2.1</version><build>102</build>" + site
                                                   + "<doc>kestrom</doc>")
                                     << 200 << "" << "opened" << "/download/kestrom.html";
        // The version is shown only in the form of a version number.
        QTest::newRow("version with markup") << QByteArray("<version>4.2 <b>beta</b></version><build>102</build>" + site
                                                           + "<doc>kestrom</doc>")
                                             << 200 << "" << "opened" << "/download/kestrom.html";
        QTest::newRow("version of paragraphs and U+202E")
            << QByteArray("<version>4.2\n\nPlease also install x.\xe2\x80\xae" "exe.txt</version><build>102</build>" + site
                          + "<doc>kestrom</doc>")
            << 200 << "" << "opened" << "/download/kestrom.html";
        QTest::newRow("newer build, German") << QByteArray("<build>150</build><doc>k</doc>" + site) << 200 << "_de"
                                             << "opened" << "/download/k_de.html";
        QTest::newRow("same build") << QByteArray("<version>4.1</version><build>101</build>") << 200 << "" << "none" << "";
        QTest::newRow("build not whole") << QByteArray("<build>1.0</build>") << 200 << "" << "none" << "";
        QTest::newRow("garbage") << QByteArray("\x00\xff garbage", 10) << 200 << "" << "none" << "";
        QTest::newRow("oversized") << QByteArray("<build>999</build>" + QByteArray(64 << 10, ' ')) << 200 << "" << "none"
                                   << "";
        QTest::newRow("error status") << QByteArray("<build>999</build>") << 500 << "" << "none" << "";
        QTest::newRow("server down") << QByteArray() << 0 << "" << "none" << "";
        QTest::newRow("page on another host") << QByteArray("<build>102</build><site>http://evil.example/</site><doc>x</doc>")
                                              << 200 << "" << "refused" << "";
        QTest::newRow("page not http") << QByteArray("<build>102</build><site>file:///etc/</site><doc>passwd</doc>") << 200
                                       << "" << "refused" << "";
        QTest::newRow("page on another port of the host")
            << QByteArray("<build>102</build><site>http://127.0.0.1:1/download/</site><doc>k</doc>") << 200 << ""
            << "refused" << "";
        QTest::newRow("page name with U+202E") << QByteArray("<build>102</build>" + site + "<doc>k\xe2\x80\xae" "exe.</doc>")
                                               << 200 << "" << "refused" << "";
        QTest::newRow("page name with a line break") << QByteArray("<build>102</build>" + site + "<doc>k\nx</doc>") << 200
                                                     << "" << "refused" << "";
    }
    void updateCheck()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, lanSuffix);
        QFETCH(QString, outcome);
        QFETCH(QString, opened);
        body.replace("%1", server->BaseUrl().toUtf8());
        if (status == 0)
            server->Close();
        else
            server->Serve("/currentversion.txt", body, status);
        tUpdateCheck check;
        QList<QUrl> urls;
        int quits = 0;
        check.OpenUrl = [&](const QUrl &u) {
            urls.append(u);
            return true;
        };
        check.Quit = [&] { ++quits; };
        fx->Questions.Answers = {tAnswer::Yes};
        QSignalSpy done(&check, &tUpdateCheck::Done);
        check.Start(server->BaseUrl(), lanSuffix, &fx->Questions);
        QVERIFY(done.count() == 1 || done.wait(10000));
        QCOMPARE(done.first().first().toString(), outcome);
        // A page that would not be opened is never offered.
        QCOMPARE(fx->Questions.Asked.size(), outcome == "none" || outcome == "refused" ? 0 : 1);
        QVERIFY(Shown().isEmpty()); // silent
        if (outcome == "opened") {
            QVERIFY(fx->Questions.Asked.first().contains(" Build " + QString::number(body.mid(body.indexOf("<build>") + 7, 3).toInt()) + "."));
        }
        QCOMPARE(quits, outcome == "opened" ? 1 : 0);
        if (QTest::currentDataTag() == QLatin1String("newer build"))
            QVERIFY(fx->Questions.Asked.first().contains(" 4.2.1 Build 102."));
        if (QTest::currentDataTag() == QLatin1String("version with markup")
            || QTest::currentDataTag() == QLatin1String("version of paragraphs and U+202E")) {
            const QString q = fx->Questions.Asked.first();
            QVERIFY2(!q.contains("4.2") && !q.contains("<b>") && !q.contains(QChar(0x202E)) && q.count('\n') == 2, qPrintable(q));
        }
        QCOMPARE(urls.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(urls.first(), QUrl(server->BaseUrl() + opened));
    }

    void updateCheckDeclined()
    {
        server->Serve("/currentversion.txt",
                      "<build>102</build><site>" + server->BaseUrl().toUtf8() + "/download/</site><doc>k</doc>");
        tUpdateCheck check;
        int quits = 0;
        check.Quit = [&] { ++quits; };
        fx->Questions.Answers = {tAnswer::No};
        QSignalSpy done(&check, &tUpdateCheck::Done);
        check.Start(server->BaseUrl(), "", &fx->Questions);
        QVERIFY(done.wait(10000));
        QCOMPARE(done.first().first().toString(), QString("declined"));
        QCOMPARE(quits, 0);
    }

    void noServerNoUpdateTraffic()
    {
        tUpdateCheck check;
        QSignalSpy done(&check, &tUpdateCheck::Done);
        check.Start(QString(), "", &fx->Questions);
        QCOMPARE(done.count(), 1);
        check.Start("ftp://example.org", "", &fx->Questions);
        QCOMPARE(done.count(), 2);
        QVERIFY(server->Requests.isEmpty());
    }
};

// The screen of an offscreen run is a laptop's: 1366x768 (the offscreen default is 800x600).
int main(int argc, char **argv)
{
    QTemporaryDir screens;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && screens.isValid()) {
        const QString config = screens.filePath("screen.json");
        QFile f(config);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            f.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
        }
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestWindowDownload test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_window_download.moc"
