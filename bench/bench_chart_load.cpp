// Loading one chart file, from the largest the reader accepts to an ordinary one: the reader
// alone (file to chart record) and the whole load command of the window (the file dialog
// answered at once, the several-charts test, reading, the panels, the recalculation).
// Aim: every accepted file loads in well under a second (under 0.3 s for the worst).
//   cmake -S . -B build-bench -G Ninja -DKESTROM_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
//   cmake --build build-bench -j4 && QT_QPA_PLATFORM=offscreen build-bench/bin/bench_chart_load

#include "bench_window.h"

#include "AAF.h"
#include "AppSeams.h"
#include "CommentBounds.h"
#include "LangData.h"
#include "Messages.h"

#include <QFile>

namespace {

// The chart records in front of every comment below.
const QByteArray kChartHead = "#: Created by Kestrom 4.1\n"
                              "#A93:Long,*,m,1.1.2000,12:00:00,Berlin,DE\n"
                              "#B93:*,52n31,13e24,1e00,0\n"
                              "#ZNAM:CET\n"
                              "#COM:";

// The comment line repeated up to the reader's cap.
QByteArray CommentFile(const QByteArray &line)
{
    QByteArray bytes = kChartHead;
    bytes.reserve(AAFMaxFileSize);
    if (line.isEmpty()) {
        // One line as long as the cap allows.
        bytes += QByteArray(AAFMaxFileSize - bytes.size(), 'c');
        return bytes;
    }
    while (bytes.size() + line.size() <= AAFMaxFileSize)
        bytes += line;
    return bytes;
}

// Fifty saved charts one after another, as the group export writes them.
QByteArray FiftyCharts()
{
    QByteArray bytes = "#: Exported from Kestrom 4.1\n";
    for (int n = 0; n < 50; ++n) {
        bytes += QStringLiteral("#A93:Person %1,Anna,f,%2.%3.19%4,%5:%6:00,Place %1,Country\n")
                     .arg(n)
                     .arg(1 + n % 28)
                     .arg(1 + n % 12)
                     .arg(10 + n)
                     .arg(n % 24)
                     .arg(n % 60)
                     .toUtf8();
        bytes += "#B93:*,48n52,2e20,1e00,0\n#ZNAM:CET\n#SRC:AA,From birth certificate\n#VIA:Register\n";
        bytes += "#COM:First line of a comment\n\nthird line\n";
        bytes += "#LPOS:So12ar34,Mo05ta12,Me28pi01,Ve14aq55\nMa01ge00,Ju22cn13,Sa07le45,Ur19vi30\n";
        bytes += "#LPOS:As10li20,MC03cp05\n#HPOS:PL,\n*,11sc00,12sg00\n*,04aq00,05pi00\n";
        bytes += "#SUB1_OH:^,^,^,^,^,Paris,France\n#B93:^,48n52,2e20,^,^\n";
    }
    return bytes;
}

enum tFileKind { kEmptyLines, kOneCharLines, kShortLines, kOneLine, kCommentRecords, kFiftyCharts };

const char *const kFileNames[] = {"4 MB of empty comment lines",
                                  "4 MB of one-character comment lines",
                                  "a million short comment lines",
                                  "one comment line of 4 MB",
                                  "4 MB of one-line comment records",
                                  "50 charts"};

QString FilePath(int kind)
{
    static QTemporaryDir dir;
    static QStringList paths;
    if (paths.isEmpty()) {
        const QByteArray contents[] = {CommentFile("\n"),
                                       CommentFile("c\n"),
                                       CommentFile("cc\n").left(kChartHead.size() + 3000000),
                                       CommentFile(QByteArray()),
                                       CommentFile("c\n#COM:"),
                                       FiftyCharts()};
        for (int i = 0; i <= kFiftyCharts; ++i) {
            const QString path = dir.filePath(QStringLiteral("chart%1.aaf").arg(i));
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(contents[i]) != contents[i].size())
                qFatal("cannot write %s", qPrintable(path));
            paths << path;
        }
    }
    return paths.at(kind);
}

class tSilentMessages : public tMessageService
{
public:
    void Show(tMsgKind, const QString &) override {}
};

class tNoQuestions : public tQuestionService
{
public:
    tAnswer Ask(const QString &) override { return tAnswer::No; }
};

// The open dialog answers with the bench's file.
class tFileAnswer : public tFileDialogService
{
public:
    QString File;
    QString OpenFileName(const QString &, const QString &, const QString &) override { return File; }
    QString SaveFileName(const QString &, const QString &, const QString &, const QString &,
                         const QString &) override
    {
        return QString();
    }
};

void BM_ReadChartFile(benchmark::State &state)
{
    const QString path = FilePath(int(state.range(0)));
    state.SetLabel(kFileNames[state.range(0)]);
    for (auto _ : state) {
        QString text;
        if (!LoadAAFText(path, text).ok())
            state.SkipWithError("the file was refused");
        tAAFChart chart;
        if (!ReadAAFText(text, chart, CommentBoxMaxLines).ok())
            state.SkipWithError("the chart did not read");
        benchmark::DoNotOptimize(chart);
    }
}
BENCHMARK(BM_ReadChartFile)->DenseRange(kEmptyLines, kFiftyCharts)->Unit(benchmark::kMillisecond);

void BM_LoadCommand(benchmark::State &state)
{
    tSilentMessages messages;
    SetMessageService(&messages);
    tNoQuestions questions;
    tFileAnswer dialogs;
    QTemporaryDir home;
    tAppSeams seams = BenchSeams(home.path());
    seams.Questions = &questions;
    seams.FileDialogs = &dialogs;
    TMainWindow *w = CreateAppWindows(seams);
    w->show();
    QApplication::processEvents();
    SetMessageService(&messages);

    // The fifty-chart file goes to the group dialog: its first chart is loaded instead.
    QString path = FilePath(int(state.range(0)));
    if (state.range(0) == kFiftyCharts) {
        QString text;
        LoadAAFText(path, text);
        QStringList lines = tLangData::SplitLines(text);
        qsizetype second = 1;
        while (second < lines.size() && !lines.at(second).startsWith(QLatin1String("#A93:Person 1,")))
            ++second;
        lines = lines.mid(0, second);
        path = home.filePath(QStringLiteral("first.aaf"));
        SaveAAFLines(path, lines);
    }
    dialogs.File = path;
    state.SetLabel(kFileNames[state.range(0)]);
    for (auto _ : state) {
        w->One.Unsaved = false;
        w->button_loadClick();
        QApplication::processEvents();
    }
    DestroyAppWindows();
    SetMessageService(nullptr);
}
BENCHMARK(BM_LoadCommand)->DenseRange(kEmptyLines, kFiftyCharts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv);
}
