/*
 * Supplies the core tests with reference values, fixed settings and small file tools. RunSwetest
 * hands a moment to the external program found by SwetestPath, and its output comes back as rows
 * of fields to compare, with AngleDiff for longitudes. IniSections and IniKeys share one line
 * walker and differ in which of its calls they keep. ImportQCKLine chains the two conversion steps
 * and stops at the first one that fails.
 */
#include "helpers_core.h"

#include "Clock.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <memory>

namespace CoreTest {

double AngleDiff(double a, double b)
{
    // fmod keeps the sign of a - b, so d lies between -360 and 360 and one correction is enough:
    // 350 and 10 give 340, then -20, and the result is 20.
    double d = std::fmod(a - b, 360.0);
    if (d > 180)
        d -= 360;
    if (d < -180)
        d += 360;
    return std::fabs(d);
}

QString SwetestPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("swetest"));
}

QList<QStringList> RunSwetest(double jd, const QStringList &extra)
{
    const QString exe = SwetestPath();
    if (exe.isEmpty())
        return {};
    QProcess p;
    // The same data as the program: only the system folder, whatever the caller's setting.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("SE_EPHE_PATH"));
    p.setProcessEnvironment(env);
    QStringList args{QStringLiteral("-bj%1").arg(jd, 0, 'f', 9), QStringLiteral("-ut"),
                     QStringLiteral("-eswe"), QStringLiteral("-edir") + QStringLiteral(KESTROM_SWE_EPHEDIR),
                     QStringLiteral("-g,")};
    args += extra;
    p.start(exe, args);
    // A program that can't start or runs past 30 seconds gives no rows, and so does a crash. The
    // exit code isn't looked at, so an error text without a comma also ends up as no rows.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    QList<QStringList> rows;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    for (const QString &line : lines) {
        if (!line.contains(u','))
            continue;
        QStringList fields = line.split(u',');
        for (QString &f : fields)
            f = f.trimmed();
        rows.append(fields);
    }
    return rows;
}

bool WriteFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

tDateTextEnv AAFTestEnv()
{
    tDateTextEnv env;
    env.FS.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    env.FS.LongTimeFormat = QStringLiteral("HH:mm:ss");
    env.EraMarker = QStringLiteral(" BC");
    env.Clock = std::make_shared<tFixedClock>(QDateTime(QDate(2024, 6, 15), QTime(10, 20, 30)));
    return env;
}

tQCKResult ImportQCKLine(const QString &line, QStringList &chartLines, QString &name)
{
    tAAFChart chart;
    const tQCKResult read = ChartFromQCK(line, chart, name);
    if (!read.ok())
        return read;
    const tQCKResult written = ConvertFromQCK(chart, nullptr, 0, chartLines);
    return written.ok() ? read : written;
}

namespace {
// Calls f(section, key) for every key line, f(section, {}) for every section line.
template <typename F>
void ForEachIniLine(const QByteArray &bytes, F &&f)
{
    QString section;
    for (QString line : QString::fromUtf8(bytes).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2);
            f(section, QString());
        } else if (!line.isEmpty() && !line.startsWith(u';') && line.contains(u'=')) {
            f(section, line.left(line.indexOf(u'=')).trimmed());
        }
    }
}

void AddOnce(QStringList &list, const QString &name)
{
    if (!list.contains(name, Qt::CaseInsensitive))
        list.append(name);
}
} // namespace

QStringList IniSections(const QByteArray &bytes)
{
    QStringList out;
    ForEachIniLine(bytes, [&](const QString &section, const QString &key) {
        // The walker passes a null key for a section line, which is how the two callers tell it
        // from a key line. Names that differ only in case count as one, and the first spelling
        // stays.
        if (key.isNull())
            AddOnce(out, section);
    });
    return out;
}

QStringList IniKeys(const QByteArray &bytes, const QString &section)
{
    QStringList out;
    ForEachIniLine(bytes, [&](const QString &s, const QString &key) {
        if (!key.isNull() && s.compare(section, Qt::CaseInsensitive) == 0)
            AddOnce(out, key);
    });
    return out;
}

} // namespace CoreTest
