#include "EphemerisData.h"

#include <QFile>

#include <sys/stat.h>

namespace {

int IndexOf(int code)
{
    for (size_t i = 0; i < BodyDataFiles.size(); ++i)
        if (BodyDataFiles[i].Code == code)
            return int(i);
    return -1;
}

// The modification time of a folder in nanoseconds; 0 when it does not exist.
std::int64_t FolderTime(const QByteArray &path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return 0;
    return std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

tBodyDataIndex::tBodyDataIndex(tProbe probe, std::chrono::milliseconds recheckAfter)
    : FProbe(std::move(probe)), FRecheckAfter(recheckAfter)
{
}

std::vector<std::int64_t> tBodyDataIndex::Stamp(const QByteArray &pathList) const
{
    std::vector<std::int64_t> stamp;
    for (const QByteArray &folder : pathList.split(':')) {
        if (folder.isEmpty())
            continue;
        QByteArray base = folder;
        while (base.size() > 1 && base.endsWith('/'))
            base.chop(1);
        stamp.push_back(FolderTime(base));
        for (const tBodyDataFile &f : BodyDataFiles)
            if (f.SubFolder)
                stamp.push_back(FolderTime(base + '/' + f.SubFolder));
    }
    return stamp;
}

bool tBodyDataIndex::HasData(int code, const QByteArray &pathList)
{
    const int index = IndexOf(code);
    if (index < 0)
        return true;
    std::lock_guard<std::mutex> guard(FMutex);
    const auto now = std::chrono::steady_clock::now();
    const bool samePath = FKnown && pathList == FPath;
    if (!samePath || FForce || now - FLookedAt >= FRecheckAfter) {
        std::vector<std::int64_t> stamp = Stamp(pathList);
        if (!samePath || stamp != FStamp) {
            for (size_t i = 0; i < BodyDataFiles.size(); ++i)
                FHas[i] = FProbe(BodyDataFiles[i].Code);
            ++FProbes;
            FPath = pathList;
            FStamp = std::move(stamp);
            FKnown = true;
        }
        FLookedAt = now;
        FForce = false;
    }
    return FHas[size_t(index)];
}

void tBodyDataIndex::Recheck()
{
    std::lock_guard<std::mutex> guard(FMutex);
    FForce = true;
    // A file replaced in place leaves the folder's time alone: probe again anyway.
    FStamp.clear();
}

QString MissingDataFile(int code)
{
    const int index = IndexOf(code);
    if (index < 0 || BodyHasData(code))
        return QString();
    return QString::fromLatin1(BodyDataFiles[size_t(index)].File);
}
