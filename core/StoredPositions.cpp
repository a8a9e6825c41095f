#include "StoredPositions.h"

#include "AAF.h"

#include <QFile>
#include <QStringConverter>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Position records are ASCII; a buffer larger than this after a file that was not is given back.
constexpr qsizetype KeptBufferBytes = 1 << 20;

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

QByteArrayView Trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && IsAsciiSpace(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && IsAsciiSpace(v.back()))
        v.chop(1);
    return v;
}

bool HasHighByte(QByteArrayView v)
{
    for (const char c : v)
        if (uchar(c) >= 0x80)
            return true;
    return false;
}

// Calls f(line) with each line of UTF-8 bytes (CR, LF and CR LF end a line) until f
// returns false.
template <typename F>
void ForEachByteLine(QByteArrayView text, F &&f)
{
    const char *const data = text.data();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            if (!f(QByteArrayView(data + start, i - start)))
                return;
            if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        f(QByteArrayView(data + start, n - start));
}

// The entries of one record of the chart, collected line by line.
class tRecordCollector
{
public:
    tRecordCollector(const char *head, QStringList &entries, bool dropStars)
        : Head(head), Entries(entries), DropStars(dropStars)
    {
        Entries.clear();
    }

    // A record line: the first record of the tag begins, a record of the same tag right
    // after it continues it, any other record ends it.
    void RecordLine(QByteArrayView line)
    {
        if (State == tState::Done)
            return;
        if (line.startsWith(Head)) {
            State = tState::Inside;
            Add(line.sliced(Head.size()));
        } else if (State == tState::Inside) {
            State = tState::Done;
        }
    }
    // A line without "#": a continuation line of the record it follows.
    void BareLine(QByteArrayView line)
    {
        if (State == tState::Inside)
            Add(line);
    }
    // An entry held bytes beyond ASCII in text whose lines were not decoded yet.
    bool HighBytes = false;
    bool Decoded = false;

private:
    void Add(QByteArrayView part)
    {
        while (true) {
            const qsizetype comma = part.indexOf(',');
            Entry(comma < 0 ? part : part.first(comma));
            if (comma < 0)
                return;
            part = part.sliced(comma + 1);
        }
    }
    void Entry(QByteArrayView piece)
    {
        QString entry;
        if (HasHighByte(piece)) {
            if (!Decoded) {
                HighBytes = true;
                return;
            }
            entry = QString::fromUtf8(piece);
            entry.remove(u'"');
            entry = entry.trimmed();
        } else if (piece.contains('"')) {
            QByteArray kept = piece.toByteArray();
            kept.replace("\"", "");
            entry = QString::fromLatin1(Trimmed(kept));
        } else {
            entry = QString::fromLatin1(Trimmed(piece));
        }
        if (!entry.isEmpty() && !(DropStars && entry == u"*"))
            Entries.append(entry);
    }

    enum class tState { Before, Inside, Done };
    QByteArrayView Head;
    QStringList &Entries;
    bool DropStars;
    tState State = tState::Before;
};

// Walks the chart's own lines: from the start up to the second chart record, which is the
// first event's "#SUB1_EV:" or the next chart's "#A93:".
template <typename F>
void ForEachChartLine(QByteArrayView text, F &&f)
{
    bool inChart = false;
    ForEachByteLine(text, [&](QByteArrayView line) {
        if (line.startsWith('#')) {
            const bool chartTag = line.startsWith("#A93:") || line.startsWith("#SUB1_EV:");
            if (chartTag && inChart)
                return false;
            inChart = inChart || chartTag;
        }
        f(line);
        return true;
    });
}

enum class tParse { Done, NeedsDecoding };

// The stored positions of UTF-8 text. `decoded` says the bytes are the text's own UTF-8;
// raw file bytes may hold lines of another encoding, and an entry beyond ASCII then asks for
// the text to be decoded first.
tParse PositionsFromUtf8(QByteArrayView text, bool decoded, tStoredPositions &out, tStoredStatus &status)
{
    const qsizetype first = text.indexOf("#A93");
    if (first < 0 || text.indexOf("#A93", first + 4) >= 0) {
        status = tStoredStatus::NotSingleChart;
        return tParse::Done;
    }
    tRecordCollector positions("#LPOS:", out.Positions, true);
    tRecordCollector houses("#HPOS:", out.Houses, false);
    positions.Decoded = houses.Decoded = decoded;
    ForEachChartLine(text, [&](QByteArrayView line) {
        if (line.startsWith('#')) {
            positions.RecordLine(line);
            houses.RecordLine(line);
        } else {
            positions.BareLine(line);
            houses.BareLine(line);
        }
    });
    if (positions.HighBytes || houses.HighBytes)
        return tParse::NeedsDecoding;
    status = out.Positions.isEmpty() ? tStoredStatus::NoPositions : tStoredStatus::Ok;
    return tParse::Done;
}

// The stored positions of a file's bytes: UTF-8 (most files) is read as it is, any other
// encoding, or an entry beyond ASCII, through the chart files' decoding.
tStoredStatus PositionsFromFileBytes(const QByteArray &bytes, tStoredPositions &out)
{
    const auto encoding = QStringConverter::encodingForData(bytes);
    if (!encoding || *encoding == QStringConverter::Utf8) {
        QByteArrayView text(bytes);
        if (text.startsWith("\xEF\xBB\xBF"))
            text = text.sliced(3);
        tStoredStatus status = tStoredStatus::NoPositions;
        if (PositionsFromUtf8(text, false, out, status) == tParse::Done)
            return status;
    }
    return StoredPositionsFromText(AAFTextFromBytes(bytes), out);
}

} // namespace

tStoredStatus StoredPositionsFromText(QStringView text, tStoredPositions &out)
{
    tStoredStatus status = tStoredStatus::NoPositions;
    PositionsFromUtf8(text.toUtf8(), true, out, status);
    return status;
}

tStoredStatus ReadStoredPositions(const QString &fileName, tStoredPositions &out, QString *why)
{
    return ReadStoredPositionsAt(QFile::encodeName(fileName), out, why);
}

tStoredStatus ReadStoredPositionsAt(const QByteArray &nativePath, tStoredPositions &out, QString *why)
{
    tStoredPositionsReader reader;
    return reader.Read(nativePath, out, why);
}

tStoredStatus tStoredPositionsReader::Read(const QByteArray &nativePath, tStoredPositions &out, QString *why)
{
    const auto failed = [why](tStoredStatus status, int error) {
        if (why)
            *why = error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
        return status;
    };
    // Non-blocking, so that a pipe put in a file's place cannot hang the walk.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failed(errno == ENOENT || errno == ENOTDIR ? tStoredStatus::Missing : tStoredStatus::Unreadable, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(tStoredStatus::Unreadable, error);
    }
    if (!S_ISREG(st.st_mode) || st.st_size > AAFMaxFileSize) {
        ::close(fd);
        return S_ISREG(st.st_mode) ? tStoredStatus::TooLarge : failed(tStoredStatus::Unreadable, 0);
    }
    // One read of the size the file has, and one byte more: a regular file gives fewer bytes
    // than asked only at its end. A file that grew meanwhile is read on, never beyond the cap.
    qsizetype want = qsizetype(st.st_size) + 1;
    qsizetype got = 0;
    int error = 0;
    while (got <= AAFMaxFileSize) {
        if (FBuffer.size() < want)
            FBuffer.resize(want);
        const ssize_t n = ::read(fd, FBuffer.data() + got, size_t(want - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            break;
        }
        got += n;
        if (n == 0 || got < want)
            break;
        want = AAFMaxFileSize + 1;
    }
    ::close(fd);
    if (error)
        return failed(tStoredStatus::Unreadable, error);
    if (got > AAFMaxFileSize)
        return tStoredStatus::TooLarge;
    const tStoredStatus status = PositionsFromFileBytes(QByteArray::fromRawData(FBuffer.constData(), got), out);
    if (FBuffer.capacity() > KeptBufferBytes)
        FBuffer = QByteArray();
    return status;
}
