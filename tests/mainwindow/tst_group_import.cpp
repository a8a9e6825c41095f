// Importing large Quick*Chart files into a group in the real window: the import runs off
// the window's thread (its event loop keeps running, measured by a timer counting ticks),
// shows progress, and its Cancel keeps the charts saved until then, each one whole.

#include "GroupDialog.h"
#include "helpers_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

QString U(const char *s) { return QString::fromUtf8(s); }

// A Quick*Chart file of n charts of different names, as another program writes it.
bool WriteQCK(const QString &path, int n)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray all;
    all.reserve(qsizetype(n) * 103);
    for (int i = 0; i < n; ++i) {
        QByteArray name = "Person " + QByteArray::number(i);
        name += QByteArray(23 - name.size(), ' ');
        all += name + "JUL 04, 1976" + QByteArray::number(10 + i % 2) + ":15:00 PM EDT+04:00074W00:23\"40N42:51\""
               + "New York,USA              \r\n";
    }
    return f.write(all) == all.size();
}

// Counts the ticks of a 10 ms timer of the window's event loop and the longest gap.
struct tTicks
{
    QTimer timer;
    QElapsedTimer clock;
    int count = 0;
    qint64 longest = 0, last = 0;
    tTicks()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++count;
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        timer.start();
    }
};

} // namespace

class TestGroupImport : public QObject
{
    Q_OBJECT
private slots:
    void largeImportKeepsWindowRunning_data();
    void largeImportKeepsWindowRunning();
    void cancelKeepsWholeCharts();
};

void TestGroupImport::largeImportKeepsWindowRunning_data()
{
    QTest::addColumn<int>("charts");
    QTest::newRow("10k") << 10000;
    QTest::newRow("40k") << 40000;
}

void TestGroupImport::largeImportKeepsWindowRunning()
{
    QFETCH(int, charts);
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    QVERIFY(WriteQCK(root + U("many.qck"), charts));
    tPanelsWindow s;
    TGroupDialog *d = GroupDialog;
    d->RootDir = root;
    d->FileDialogs = &s.files;
    d->Questions = &s.fx.Questions;
    d->SetGroupEntries({U("earlier.aaf")});
    s.files.Opens = {root + U("many.qck")};

    bool progressShown = false;
    tTicks ticks;
    QTimer watch;
    watch.setInterval(50);
    connect(&watch, &QTimer::timeout, [&] { progressShown = progressShown || (d->ImportProgress != nullptr); });
    watch.start();
    QElapsedTimer took;
    took.start();
    d->button_importClick();
    const qint64 ms = took.elapsed();
    qInfo("%d charts imported in %lld ms; the window's loop ticked %d times, longest gap %lld ms", charts, ms,
          ticks.count, ticks.longest);

    // The window's event loop ran all through the import.
    QVERIFY(progressShown);
    QVERIFY(ticks.count >= 3);
    const QStringList entries = d->GroupEntries();
    QCOMPARE(entries.size(), charts + 1);
    QCOMPARE(entries.at(1), U("many/Person 0.aaf"));
    QCOMPARE(entries.last(), U("many/Person %1.aaf").arg(charts - 1));
    QVERIFY(s.fx.Messages.Of(tMsgKind::Information).last().startsWith(U("%1 charts were saved").arg(charts)));
    QCOMPARE(QDir(root + U("many")).entryList(QDir::Files).size(), charts);
}

void TestGroupImport::cancelKeepsWholeCharts()
{
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    const int charts = 40000;
    QVERIFY(WriteQCK(root + U("many.qck"), charts));
    tPanelsWindow s;
    TGroupDialog *d = GroupDialog;
    d->RootDir = root;
    d->FileDialogs = &s.files;
    d->Questions = &s.fx.Questions;
    d->SetGroupEntries({});
    s.files.Opens = {root + U("many.qck")};

    // Cancel once a few charts are there.
    QTimer press;
    press.setInterval(20);
    connect(&press, &QTimer::timeout, [&] {
        if (d->ImportProgress && QFile::exists(root + U("many/Person 60.aaf"))) {
            // As the progress window's Cancel button does.
            emit d->ImportProgress->canceled();
            press.stop();
        }
    });
    press.start();
    d->button_importClick();

    const QString message = s.fx.Messages.Of(tMsgKind::Information).last();
    QVERIFY2(message.startsWith(U("The import was cancelled.")), qPrintable(message));
    const QStringList files = QDir(root + U("many")).entryList(QDir::Files);
    QVERIFY(files.size() > 50);
    QVERIFY(files.size() < charts);
    // The group holds every chart saved, and each is whole; no temporary file stays.
    QCOMPARE(d->GroupEntries().size(), files.size());
    QVERIFY(message.contains(U("%1 charts were saved").arg(files.size())));
    for (const QString &f : files) {
        QVERIFY2(f.endsWith(U(".aaf")), qPrintable(f));
        QFile chart(root + U("many/") + f);
        QVERIFY(chart.open(QIODevice::ReadOnly));
        QVERIFY(chart.readAll().contains("#LPOS:"));
    }
}

QTEST_MAIN(TestGroupImport)
#include "tst_group_import.moc"
