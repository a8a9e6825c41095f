// The four log categories pass warnings by default, and a failure leaves a line that says
// what failed, never whose chart it was, which file, which place was typed or the server's
// password: a user attaches the log to a report.

#include "AAF.h"
#include "AtlasLog.h"
#include "DrawLog.h"
#include "Log.h"
#include "LogFile.h"
#include "UiLog.h"
#include "download/ServerAddress.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestLogPrivacy : public QObject
{
    Q_OBJECT
private slots:
    void fourCategoriesWarnByDefault();
    void chartFailuresNameNoPerson();
    void serverPasswordNeverShown_data();
    void serverPasswordNeverShown();
};

void TestLogPrivacy::fourCategoriesWarnByDefault()
{
    for (const QLoggingCategory *c : {&lcCore(), &lcAtlas(), &lcUi(), &lcDraw()}) {
        QVERIFY2(c->isWarningEnabled(), c->categoryName());
        QVERIFY2(!c->isDebugEnabled(), c->categoryName());
    }
}

void TestLogPrivacy::chartFailuresNameNoPerson()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/Settings/");
    InstallLogFile([folder] { return folder; });

    // A chart record that cannot be read: the day 99 does not exist.
    tAAFChart chart;
    const QStringList lines{QStringLiteral("#A93:Maria Muster,f,99.3.1956,9:05:07,Oberammergau,Germany"),
                            QStringLiteral("#B93:*,47n35,11e04,1e00,1")};
    QVERIFY(!ReadAAF(lines, chart).ok());
    // A chart file that cannot be written (its folder is missing) or read (too large).
    const QString file = dir.path() + QStringLiteral("/Maria Muster.aaf");
    QVERIFY(!SaveAAFLines(dir.path() + QStringLiteral("/missing/Maria Muster.aaf"), lines).ok());
    QVERIFY(SaveAAFLines(file, lines).ok());
    QString text;
    QVERIFY(!LoadAAFText(file, text, 10).ok());
    InstallLogFile([] { return QString(); });

    QFile log(folder + QLatin1String(LogFileName));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(log.readAll());
    QVERIFY2(written.contains(QLatin1String("chart refused")), qPrintable(written));
    QVERIFY2(written.contains(QLatin1String("chart file write failed")), qPrintable(written));
    QVERIFY2(written.contains(QLatin1String("chart file read failed")), qPrintable(written));
    for (const char *personal : {"Maria", "Muster", "Oberammergau", "47n35"})
        QVERIFY2(!written.contains(QLatin1String(personal)), qPrintable(written));
}

// The text that names a refused server address (shown and logged) never holds the password.
void TestLogPrivacy::serverPasswordNeverShown_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("http with user") << QStringLiteral("http://bob:s3cr3t@example.org/kestrom");
    QTest::newRow("other scheme") << QStringLiteral("ftp://bob:s3cr3t@example.org/");
    QTest::newRow("no scheme") << QStringLiteral("bob:s3cr3t@example.org");
    QTest::newRow("slash in the password") << QStringLiteral("sftp://bob:s3/cr3t@example.org");
    QTest::newRow("not an address") << QStringLiteral("http://bob:s3cr3t@exa mple.org");
}

void TestLogPrivacy::serverPasswordNeverShown()
{
    QFETCH(QString, address);
    const QString problem = ServerAddressProblem(address);
    QVERIFY(!problem.isEmpty());
    QVERIFY2(!problem.contains(QLatin1String("s3cr3t")) && !problem.contains(QLatin1String("cr3t")), qPrintable(problem));
    QVERIFY2(problem.contains(QLatin1String("example.org")) || problem.contains(QLatin1String("exa mple")),
             qPrintable(problem));
}

QTEST_GUILESS_MAIN(TestLogPrivacy)
#include "tst_log_privacy.moc"
