#include "StoredPositions.h"

#include "AAF.h"
#include "AAFLineOwner.h"
#include "TextDecode.h"

#include <QStringConverter>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Position records are ASCII; a buffer larger than this after a file that was not is given back.
constexpr qsizetype KeptBufferBytes = 1 << 20;
// The first read of a listed file asks for this much at least: a chart file is smaller.
constexpr qsizetype FirstReadBytes = 1 << 16;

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

// The entries of one record of the chart, collected line by line into the list given,
// over the entries it holds.
class tRecordCollector
{
public:
    tRecordCollector(const char *head, QStringList &entries, bool dropStars)
        : Head(head), Entries(entries), DropStars(dropStars)
    {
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
    // The list holds this chart's entries only.
    void Finish() { Entries.resize(Used); }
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
        if (HasHighByte(piece)) {
            if (!Decoded) {
                HighBytes = true;
                return;
            }
            QString entry = QString::fromUtf8(piece);
            entry.remove(u'"');
            entry = entry.trimmed();
            if (Kept(entry))
                Slot() = entry;
        } else if (piece.contains('"')) {
            QByteArray kept = piece.toByteArray();
            kept.replace("\"", "");
            KeepAscii(Trimmed(kept));
        } else {
            KeepAscii(Trimmed(piece));
        }
    }
    template <typename Text>
    bool Kept(const Text &entry) const
    {
        return !entry.isEmpty() && !(DropStars && entry.size() == 1 && entry.front() == u'*');
    }
    void KeepAscii(QByteArrayView entry)
    {
        if (Kept(entry))
            AssignAscii(Slot(), entry);
    }
    // The text of the next entry: one the list holds, or a new one.
    QString &Slot()
    {
        if (Used == Entries.size())
            Entries.emplace_back();
        return Entries[Used++];
    }

    enum class tState { Before, Inside, Done };
    QByteArrayView Head;
    QStringList &Entries;
    bool DropStars;
    tState State = tState::Before;
    qsizetype Used = 0;
};

// Walks the chart's own lines, passing over those of its events, up to the next chart of
// the file.
template <typename F>
void ForEachChartLine(QByteArrayView text, F &&f)
{
    tAAFLineOwnerScan owner;
    ForEachByteLine(text, [&](QByteArrayView line) {
        const tAAFLineOwner o = owner.Next(line);
        if (o == tAAFLineOwner::Chart)
            f(line);
        return o != tAAFLineOwner::NextChart;
    });
}

tStoredStatus Failed(QString *why, tStoredStatus status, int error)
{
    if (why)
        *why = error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
    return status;
}

// Ok when an open file is a regular file a chart file can be, size then its size;
// otherwise why it is not read.
tStoredStatus RegularFile(int fd, qsizetype &size, QString *why)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Failed(why, tStoredStatus::Unreadable, errno);
    if (!S_ISREG(st.st_mode))
        return Failed(why, tStoredStatus::Unreadable, 0);
    if (st.st_size > AAFMaxFileSize)
        return tStoredStatus::TooLarge;
    size = qsizetype(st.st_size);
    return tStoredStatus::Ok;
}

// One read that brings the bytes in the buffer up to want at most (a regular file gives
// fewer bytes than asked only at its end). The error of a failed read, else 0.
int ReadUpTo(int fd, QByteArray &buffer, qsizetype want, qsizetype &got)
{
    if (buffer.size() < want)
        buffer.resize(want);
    while (true) {
        const ssize_t n = ::read(fd, buffer.data() + got, size_t(want - got));
        if (n >= 0) {
            got += n;
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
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
    positions.Finish();
    houses.Finish();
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

tStoredStatus tStoredPositionsReader::Read(const QByteArray &nativePath, tStoredPositions &out, QString *why)
{
    // Non-blocking, so that a pipe put in a file's place cannot hang the walk.
    return ReadOpened(::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK), false, out, why);
}

tStoredStatus tStoredPositionsReader::ReadListed(int folderFd, const char *name, tStoredPositions &out, QString *why)
{
    return ReadOpened(::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK), true, out, why);
}

tStoredStatus tStoredPositionsReader::ReadOpened(int fd, bool listed, tStoredPositions &out, QString *why)
{
    if (fd < 0)
        return Failed(why, errno == ENOENT || errno == ENOTDIR ? tStoredStatus::Missing : tStoredStatus::Unreadable,
                      errno);
    // A file is read with one read: a listed one into the room the buffer has, any other
    // after asking its size, with one byte more.
    qsizetype size = 0;
    tStoredStatus kind = listed ? tStoredStatus::Ok : RegularFile(fd, size, why);
    const qsizetype want = listed ? std::max(FBuffer.size(), FirstReadBytes) : size + 1;
    qsizetype got = 0;
    int error = kind == tStoredStatus::Ok ? ReadUpTo(fd, FBuffer, want, got) : 0;
    // A read that filled all it asked for reads on to the cap; a listed file is asked its
    // size first, so that one too large for a chart file is not read.
    if (kind == tStoredStatus::Ok && !error && got == want) {
        if (listed)
            kind = RegularFile(fd, size, why);
        if (kind == tStoredStatus::Ok)
            error = ReadUpTo(fd, FBuffer, AAFMaxFileSize + 1, got);
    }
    // A listed file that reads empty may since have been put in place of something else.
    if (kind == tStoredStatus::Ok && listed && got == 0 && !error)
        kind = RegularFile(fd, size, why);
    ::close(fd);
    if (kind != tStoredStatus::Ok)
        return kind;
    if (error)
        return Failed(why, tStoredStatus::Unreadable, error);
    if (got > AAFMaxFileSize)
        return tStoredStatus::TooLarge;
    const tStoredStatus status = PositionsFromFileBytes(QByteArray::fromRawData(FBuffer.constData(), got), out);
    if (FBuffer.capacity() > KeptBufferBytes)
        FBuffer = QByteArray();
    return status;
}
