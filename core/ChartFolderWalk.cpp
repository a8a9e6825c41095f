#include "ChartFolderWalk.h"

#include "ChartGroups.h"
#include "Log.h"
#include "StoredPositions.h"
#include "TextDecode.h"

#include <QFile>
#include <QFileInfo>
#include <QUtf8StringView>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

QString ChartNameOfFile(const QString &fileName) { return fileName.chopped(qMin<qsizetype>(4, fileName.size())); }

void tScanReport::addProblem(tWalkProblemKind kind, const QString &path, const QString &detail)
{
    ++ProblemCounts[size_t(kind)];
    if (Problems.size() < MaxListedProblems) {
        Problems.append({kind, path, detail});
        qCWarning(lcCore) << "chart folder scan skipped an entry: kind" << int(kind); // no chart's name
    }
}

int tScanReport::problems() const
{
    int n = 0;
    for (const int c : ProblemCounts)
        n += c;
    return n;
}

QString ShownPath(const QByteArray &native)
{
    if (QUtf8StringView(native).isValidUtf8())
        return QString::fromUtf8(native);
    // Decode piece by piece: every byte that does not start a valid sequence is escaped.
    QString out;
    const auto *b = reinterpret_cast<const unsigned char *>(native.constData());
    const qsizetype n = native.size();
    qsizetype i = 0;
    while (i < n) {
        int len = b[i] < 0x80 ? 1 : (b[i] >> 5) == 0x6 ? 2 : (b[i] >> 4) == 0xE ? 3 : (b[i] >> 3) == 0x1E ? 4 : 0;
        if (len > 0 && i + len <= n) {
            const QByteArrayView piece(native.constData() + i, len);
            if (QUtf8StringView(piece).isValidUtf8()) {
                out += QString::fromUtf8(piece);
                i += len;
                continue;
            }
        }
        out += QStringLiteral("\\x") + QString::number(b[i], 16).toUpper().rightJustified(2, u'0');
        ++i;
    }
    return out;
}

namespace {

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool IsChartFileName(std::string_view name)
{
    if (name.size() < 4)
        return false;
    const std::string_view ext = name.substr(name.size() - 4);
    // Like the platform's name filters, the extension is matched without regard to case.
    return ext[0] == '.' && (ext[1] | 0x20) == 'a' && (ext[2] | 0x20) == 'a' && (ext[3] | 0x20) == 'f';
}

// The names of one folder, held in one buffer: a folder of a million files costs its
// names' bytes and an offset each, not a string object each.
class tNameList
{
public:
    void add(std::string_view name)
    {
        FStarts.push_back(FBytes.size());
        FBytes.append(name);
    }
    size_t size() const { return FStarts.size(); }
    std::string_view at(size_t i) const
    {
        const size_t end = i + 1 < FStarts.size() ? FStarts[i + 1] : FBytes.size();
        return std::string_view(FBytes).substr(FStarts[i], end - FStarts[i]);
    }
    // Sorted by bytes, which for UTF-8 is the order of the characters.
    std::vector<size_t> sortedOrder() const
    {
        std::vector<size_t> order(size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return at(a) < at(b); });
        return order;
    }

private:
    std::string FBytes;
    std::vector<size_t> FStarts;
};

// What a walk hands each chart file to: the file, and the descriptor of its folder while
// a tree walk holds it open (-1 for a group entry), which opens the file by its name alone.
using tFileVisit = std::function<void(const tChartFileRef &, int folderFd)>;

struct tFolderToWalk
{
    QByteArray Native; // ending in "/"
    QString Column;    // the folder column of its files
};

class tTreeWalk
{
public:
    tTreeWalk(const tFileVisit &visit, tScanReport &report, const std::atomic<bool> *cancel)
        : FVisit(visit), FReport(report), FCancel(cancel)
    {
    }

    void run(const QByteArray &root)
    {
        FRootSize = root.size();
        std::vector<tFolderToWalk> pending{{root, QString()}};
        while (!pending.empty()) {
            tFolderToWalk folder = std::move(pending.back());
            pending.pop_back();
            if (cancelled(folder.Column))
                return;
            if (!walkFolder(folder, pending, folder.Native.size() == FRootSize))
                return;
        }
    }

private:
    bool cancelled(const QString &where)
    {
        if (!FCancel || !FCancel->load())
            return false;
        FReport.Cancelled = true;
        FReport.StoppedIn = where;
        return true;
    }

    using tFolderHandle = std::unique_ptr<DIR, int (*)(DIR *)>;

    // Reads one folder, hands over its chart files and queues its subfolders; false when
    // the walk was cancelled.
    bool walkFolder(const tFolderToWalk &folder, std::vector<tFolderToWalk> &pending, bool isRoot)
    {
        const tFolderHandle dir = openFolder(folder, isRoot);
        if (!dir)
            return true;
        tNameList files, folders;
        readNames(dir.get(), folder.Native, files, folders);
        if (!handOverFiles(folder, ::dirfd(dir.get()), files))
            return false;
        queueSubfolders(folder, folders, pending);
        return true;
    }

    // The folder opened for reading; none when it cannot be opened (reported) or was walked
    // already.
    tFolderHandle openFolder(const tFolderToWalk &folder, bool isRoot)
    {
        tFolderHandle none(nullptr, ::closedir);
        const int fd = ::open(folder.Native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            // A root that does not exist is an empty search, not a fault.
            if (!(isRoot && errno == ENOENT))
                FReport.addProblem(errno == ENAMETOOLONG ? tWalkProblemKind::PathTooLong
                                                         : tWalkProblemKind::FolderUnreadable,
                                   ShownPath(folder.Native), SystemReason(errno));
            return none;
        }
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            FReport.addProblem(tWalkProblemKind::FolderUnreadable, ShownPath(folder.Native), SystemReason(errno));
            ::close(fd);
            return none;
        }
        tFolderHandle handle(dir, ::closedir);
        struct stat self {};
        if (::fstat(fd, &self) != 0 || !FVisited.insert({self.st_dev, self.st_ino}).second)
            return none; // walked already: a link back to a folder above or beside
        return handle;
    }

    // The names of the folder's chart files and subfolders; links are followed to what
    // they name.
    void readNames(DIR *dir, const QByteArray &native, tNameList &files, tNameList &folders)
    {
        const int fd = ::dirfd(dir);
        errno = 0;
        while (const dirent *e = ::readdir(dir)) {
            const std::string_view name(e->d_name);
            if (name == "." || name == "..")
                continue;
            unsigned char type = e->d_type;
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(fd, e->d_name, &st, 0) != 0) {
                    // A dangling link named like a chart file is a chart file gone.
                    if (IsChartFileName(name))
                        FReport.addProblem(tWalkProblemKind::FileMissing,
                                           ShownPath(native + QByteArray(name.data(), qsizetype(name.size()))),
                                           SystemReason(errno));
                    continue;
                }
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_DIR)
                folders.add(name);
            else if (type == DT_REG && IsChartFileName(name))
                files.add(name);
            errno = 0;
        }
        if (errno != 0)
            FReport.addProblem(tWalkProblemKind::FolderUnreadable, ShownPath(native), SystemReason(errno));
    }

    // Hands the folder's chart files to the visitor by name; false when the walk was
    // cancelled.
    bool handOverFiles(const tFolderToWalk &folder, int folderFd, const tNameList &files)
    {
        const bool folderNamed = QUtf8StringView(folder.Native).isValidUtf8();
        const bool folderAscii = IsAscii(folder.Native);
        tChartFileRef &ref = FRef;
        ref.Folder = folder.Column;
        for (const size_t i : files.sortedOrder()) {
            if (cancelled(folder.Column))
                return false;
            const std::string_view name = files.at(i);
            const QByteArrayView nameBytes(name.data(), qsizetype(name.size()));
            if (folder.Native.size() + nameBytes.size() >= PATH_MAX) {
                FReport.addProblem(tWalkProblemKind::PathTooLong, ShownPath(folder.Native + nameBytes.toByteArray()));
                continue;
            }
            // The texts of the file before are written over: the visitor copies what it keeps.
            ref.Native.truncate(0);
            ref.Native.append(QByteArrayView(folder.Native)).append(nameBytes);
            const bool ascii = IsAscii(nameBytes);
            const bool named = ascii || QUtf8StringView(nameBytes.data(), nameBytes.size()).isValidUtf8();
            if (!named) {
                FReport.addProblem(tWalkProblemKind::NameNotUtf8, ShownPath(ref.Native));
                ref.Name = ChartNameOfFile(ShownPath(nameBytes.toByteArray()));
            } else if (ascii) {
                AssignAscii(ref.Name, nameBytes.chopped(4)); // a chart file's name ends in ".aaf"
            } else {
                ref.Name = ChartNameOfFile(QString::fromUtf8(nameBytes));
            }
            if (!named || !folderNamed)
                ref.Path.clear();
            else if (ascii && folderAscii)
                AssignAscii(ref.Path, ref.Native);
            else
                ref.Path = QString::fromUtf8(ref.Native);
            ++FReport.Files;
            FVisit(ref, folderFd);
        }
        return true;
    }

    // Queues the subfolders so that they are walked by name.
    void queueSubfolders(const tFolderToWalk &folder, const tNameList &folders, std::vector<tFolderToWalk> &pending)
    {
        const std::vector<size_t> order = folders.sortedOrder();
        // Pushed last to first, so that the first subfolder is walked next.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const std::string_view name = folders.at(*it);
            const QByteArray path = folder.Native + QByteArray(name.data(), qsizetype(name.size())) + '/';
            if (path.size() >= PATH_MAX) {
                FReport.addProblem(tWalkProblemKind::PathTooLong, ShownPath(path.chopped(1)));
                continue;
            }
            if (!QUtf8StringView(name).isValidUtf8())
                FReport.addProblem(tWalkProblemKind::NameNotUtf8, ShownPath(path.chopped(1)));
            pending.push_back({path, ShownPath(path.mid(FRootSize).chopped(1))});
        }
    }

    const tFileVisit &FVisit;
    tScanReport &FReport;
    const std::atomic<bool> *FCancel;
    qsizetype FRootSize = 0;
    std::set<std::pair<dev_t, ino_t>> FVisited;
    tChartFileRef FRef; // the file handed over, its texts used again for the next
};

void WalkGroup(const tWalkSource &source, const tFileVisit &visit, tScanReport &report,
               const std::atomic<bool> *cancel)
{
    report.Total = int(source.Entries.size());
    for (const QString &entry : source.Entries) {
        if (cancel && cancel->load()) {
            report.Cancelled = true;
            return;
        }
        const tGroupEntry e = ResolveGroupEntry(entry, source.DataDir);
        if (!e.ok()) {
            report.addProblem(e.Status == tGroupEntryStatus::Missing ? tWalkProblemKind::FileMissing
                                                                     : tWalkProblemKind::NotChartFile,
                              entry);
            continue;
        }
        const QByteArray native = QFile::encodeName(e.Path);
        // Opened once here, so that every tool passes over an entry it cannot read with the
        // same report, the name search (which reads no file) too.
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            report.addProblem(errno == ENOENT ? tWalkProblemKind::FileMissing : tWalkProblemKind::FileUnreadable,
                              entry, SystemReason(errno));
            continue;
        }
        ::close(fd);
        ++report.Files;
        visit({e.Path, e.Folder.chopped(1), ChartNameOfFile(QFileInfo(e.Path).fileName()), native}, -1);
    }
}

void Walk(const tWalkSource &source, const tFileVisit &visit, tScanReport &report, const std::atomic<bool> *cancel,
          const tWalkProgress &progress, int progressEvery)
{
    const tFileVisit counted = [&](const tChartFileRef &file, int folderFd) {
        visit(file, folderFd);
        if (progress && progressEvery > 0 && report.Files % progressEvery == 0)
            progress(report.Files, report.Total);
    };
    if (source.Group) {
        WalkGroup(source, counted, report, cancel);
    } else if (!source.Root.isEmpty()) {
        QByteArray root = QFile::encodeName(source.Root);
        if (!root.endsWith('/'))
            root += '/';
        tTreeWalk(counted, report, cancel).run(root);
    }
    if (progress)
        progress(report.Files, report.Total);
}

} // namespace

tScanReport WalkChartFiles(const tWalkSource &source, const std::function<void(const tChartFileRef &)> &visit,
                           const std::atomic<bool> *cancel, const tWalkProgress &progress, int progressEvery)
{
    tScanReport report;
    Walk(source, [&visit](const tChartFileRef &file, int) { visit(file); }, report, cancel, progress, progressEvery);
    return report;
}

tScanReport ScanStoredPositions(const tWalkSource &source,
                                const std::function<void(const tChartFileRef &, const tStoredPositions &)> &visit,
                                const std::atomic<bool> *cancel, const tWalkProgress &progress, int progressEvery)
{
    tScanReport report;
    tStoredPositionsReader reader;
    tStoredPositions chart;
    QString why;
    const auto read = [&](const tChartFileRef &file, int folderFd) {
        // A file of a tree opens by its name in the folder the walk holds open.
        const tStoredStatus status =
            folderFd >= 0 ? reader.ReadListed(folderFd, file.Native.constData() + file.Native.lastIndexOf('/') + 1,
                                              chart, &why)
                          : reader.Read(file.Native, chart, &why);
        switch (status) {
        case tStoredStatus::Ok:
            ++report.Counted;
            visit(file, chart);
            break;
        case tStoredStatus::NoPositions:
            ++report.NoPositions;
            break;
        case tStoredStatus::NotSingleChart:
            break;
        case tStoredStatus::Missing:
            report.addProblem(tWalkProblemKind::FileMissing, ShownPath(file.Native), why);
            break;
        case tStoredStatus::TooLarge:
            report.addProblem(tWalkProblemKind::FileTooLarge, ShownPath(file.Native));
            break;
        case tStoredStatus::Unreadable:
            report.addProblem(tWalkProblemKind::FileUnreadable, ShownPath(file.Native), why);
            break;
        }
    };
    Walk(source, read, report, cancel, progress, progressEvery);
    return report;
}
