// Chart files: the record operations, the text operations and the file access.
// Reader and writer live in AAFReader.cpp and AAFWriter.cpp.

#include "AAF.h"
#include "LangData.h"
#include "Log.h"
#include "SafeWrite.h"
#include "TextDecode.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------- record operations

void ClearReloc(tAAFChart &chart)
{
    chart.RelocLon.clear();
    chart.RelocLat.clear();
    chart.RelocPlace.clear();
    chart.RelocCountry.clear();
    chart.Relocations.clear();
    chart.RelocIndex = -1;
    chart.RelocOn = false;
}

void ClearEvent(tAAFChart &chart)
{
    chart.Events.clear();
    chart.EventIndex = -1;
}

int AAFCompareNames(const QString &a, const QString &b)
{
    return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
}

qsizetype AAFSortedIndex(const QStringList &names, const QString &name)
{
    // Upper bound: a name equal to existing ones goes after them, so a list built
    // by repeated insertion keeps the file order among equal names.
    qsizetype lo = 0, hi = names.size();
    const QString key = name.toCaseFolded();
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (QString::localeAwareCompare(names.at(mid).toCaseFolded(), key) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

QString AAFRecordName(tAAFRecord record)
{
    switch (record) {
    case tAAFRecord::None: return QStringLiteral("none");
    case tAAFRecord::Chart: return QStringLiteral("A93");
    case tAAFRecord::Place: return QStringLiteral("B93");
    case tAAFRecord::ZoneName: return QStringLiteral("ZNAM");
    case tAAFRecord::Comment: return QStringLiteral("COM");
    case tAAFRecord::Source: return QStringLiteral("SRC");
    case tAAFRecord::Via: return QStringLiteral("VIA");
    case tAAFRecord::Positions: return QStringLiteral("LPOS");
    case tAAFRecord::Relocation: return QStringLiteral("SUB1_OH");
    case tAAFRecord::Event: return QStringLiteral("SUB1_EV");
    case tAAFRecord::File: return QStringLiteral("file");
    }
    return QString();
}

QString AAFFieldName(tAAFField field)
{
    switch (field) {
    case tAAFField::None: return QStringLiteral("none");
    case tAAFField::Tag: return QStringLiteral("tag");
    case tAAFField::Person: return QStringLiteral("person");
    case tAAFField::Kind: return QStringLiteral("kind");
    case tAAFField::Day: return QStringLiteral("day");
    case tAAFField::Month: return QStringLiteral("month");
    case tAAFField::Year: return QStringLiteral("year");
    case tAAFField::Hour: return QStringLiteral("hour");
    case tAAFField::Minute: return QStringLiteral("minute");
    case tAAFField::Second: return QStringLiteral("second");
    case tAAFField::Place: return QStringLiteral("place");
    case tAAFField::Country: return QStringLiteral("country");
    case tAAFField::Latitude: return QStringLiteral("latitude");
    case tAAFField::Longitude: return QStringLiteral("longitude");
    case tAAFField::Zone: return QStringLiteral("zone");
    case tAAFField::DST: return QStringLiteral("daylight saving");
    case tAAFField::ZoneName: return QStringLiteral("zone name");
    case tAAFField::Via: return QStringLiteral("via");
    case tAAFField::Comment: return QStringLiteral("comment");
    case tAAFField::Source: return QStringLiteral("source");
    case tAAFField::Date: return QStringLiteral("date");
    case tAAFField::Time: return QStringLiteral("time");
    }
    return QString();
}

QString AAFFieldLabel(tAAFField field)
{
    const char *key = nullptr;
    switch (field) {
    case tAAFField::Person: key = "LabelPerson"; break;
    case tAAFField::Day:
    case tAAFField::Month:
    case tAAFField::Year:
    case tAAFField::Date: key = "LabelDate"; break;
    case tAAFField::Hour:
    case tAAFField::Minute:
    case tAAFField::Second:
    case tAAFField::Time: key = "LabelTime"; break;
    case tAAFField::Place: key = "LabelPlace"; break;
    case tAAFField::Country: key = "LabelCountry"; break;
    case tAAFField::Latitude: key = "LabelLat"; break;
    case tAAFField::Longitude: key = "LabelLon"; break;
    case tAAFField::Zone: key = "LabelTZ"; break;
    case tAAFField::DST: key = "LabelDST"; break;
    case tAAFField::ZoneName: key = "LabelTZName"; break;
    case tAAFField::Via: key = "LabelVia"; break;
    case tAAFField::Comment: key = "LabelComment"; break;
    case tAAFField::Source: key = "LabelSource"; break;
    default: break;
    }
    return key ? GetTrans(QLatin1String(key)) : AAFFieldName(field);
}

// ---------------------------------------------------------------- text operations

QString UTF8extract(const QString &text)
{
    bool high = false;
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return text; // not a byte string read as Latin-1
        if (c.unicode() >= 0x80)
            high = true;
    }
    if (!high)
        return text; // plain ASCII: nothing to repair
    const QByteArray bytes = text.toLatin1();
    // Stateless: a sequence cut off at the end is an error, not a pending state.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        return text;
    return decoded;
}

QString ClearForSave(const QString &name)
{
    QString s;
    s.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'*' || c == u'/')
            continue;
        if (c.category() == QChar::Other_Control)
            continue;
        s += c;
    }
    // A leading dot would hide the file; blanks before it count as leading too.
    for (;;) {
        s = s.trimmed();
        if (!s.startsWith(u'.'))
            break;
        qsizetype i = 0;
        while (i < s.size() && s.at(i) == u'.')
            ++i;
        s.remove(0, i);
    }
    return s;
}

// ---------------------------------------------------------------- files

namespace {

QString DecodeBytes(const QByteArray &bytes)
{
    if (const auto enc = QStringConverter::encodingForData(bytes)) {
        if (*enc == QStringConverter::Utf8 && bytes.startsWith("\xEF\xBB\xBF"))
            return DecodeTextBytes(QByteArrayView(bytes).sliced(3));
        QStringDecoder decoder(*enc); // skips the byte-order mark
        return decoder.decode(bytes);
    }
    // UTF-8, or line by line: an 8-bit line of another program as Latin-1 (which keeps
    // every byte), a broken sequence in a UTF-8 line on its own.
    return DecodeTextBytes(bytes);
}

} // namespace

QString AAFTextFromBytes(const QByteArray &bytes) { return DecodeBytes(bytes); }

namespace {

// The text of an opened chart file, never more than maxSize bytes of it.
tAAFFileResult ReadOpenedAAF(QFile &file, QString &text, qint64 maxSize)
{
    tAAFFileResult r;
    // The size of the opened file; it may still grow while it is read, so never
    // take more than the cap.
    if (file.size() > maxSize) {
        r.Status = tAAFFileStatus::TooLarge;
        r.MessageKey = QStringLiteral("ErrFileTooLarge");
        return r;
    }
    const QByteArray bytes = file.read(maxSize + 1);
    if (bytes.size() > maxSize) {
        r.Status = tAAFFileStatus::TooLarge;
        r.MessageKey = QStringLiteral("ErrFileTooLarge");
        return r;
    }
    if (file.error() != QFileDevice::NoError) {
        r.Status = tAAFFileStatus::ReadFailed;
        r.MessageKey = QStringLiteral("Err05");
        r.ErrorText = file.errorString();
        return r;
    }
    text = DecodeBytes(bytes);
    return r;
}

// A chart file that cannot be read or written leaves its reason in the log; its name
// (often the person's) and its folder stay out.
tAAFFileResult Logged(const char *what, tAAFFileResult r, const QString &fileName)
{
    if (!r.ok()) {
        QString why = r.ErrorText;
        why.replace(fileName, QStringLiteral("<file>"));
        why.replace(QFileInfo(fileName).fileName(), QStringLiteral("<file>"));
        qCWarning(lcCore).noquote() << what << "failed:" << r.MessageKey << int(r.Status) << why;
    }
    return r;
}

tAAFFileResult NotFound()
{
    tAAFFileResult r;
    r.Status = tAAFFileStatus::NotFound;
    r.MessageKey = QStringLiteral("File not found");
    return r;
}

} // namespace

tAAFFileResult LoadAAFText(const QString &fileName, QString &text, qint64 maxSize)
{
    text.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        const QFileInfo info(fileName);
        if (!info.exists() || !info.isFile())
            return NotFound();
        tAAFFileResult r;
        r.Status = tAAFFileStatus::ReadFailed;
        r.MessageKey = QStringLiteral("Err05");
        r.ErrorText = file.errorString();
        return Logged("chart file read", r, fileName);
    }
    return Logged("chart file read", ReadOpenedAAF(file, text, maxSize), fileName);
}

tAAFFileResult LoadAAFTextAt(const QByteArray &nativePath, QString &text, qint64 maxSize)
{
    text.clear();
    // Non-blocking, so that a pipe in a chart file's place cannot hang the reader.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return NotFound();
        tAAFFileResult r;
        r.Status = tAAFFileStatus::ReadFailed;
        r.MessageKey = QStringLiteral("Err05");
        r.ErrorText = QString::fromLocal8Bit(std::strerror(errno));
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return NotFound();
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        tAAFFileResult r;
        r.Status = tAAFFileStatus::ReadFailed;
        r.MessageKey = QStringLiteral("Err05");
        r.ErrorText = file.errorString();
        return r;
    }
    return ReadOpenedAAF(file, text, maxSize);
}

QString AAFMessageText(const QString &key, qint64 sizeLimit)
{
    const QString text = GetTrans(key);
    const bool sized = key == QStringLiteral("ErrFileTooLarge") || key == QStringLiteral("ErrChartTooLarge");
    return sized ? text.arg(sizeLimit / (1024 * 1024)) : text;
}

tAAFFileResult SaveAAFLines(const QString &fileName, const QStringList &lines, bool syncNow, qint64 maxSize)
{
    tAAFFileResult r;
    QByteArray data("\xEF\xBB\xBF");
    for (const QString &line : lines) {
        data += line.toUtf8();
        data += '\n';
    }
    if (maxSize >= 0 && data.size() > maxSize) {
        r.Status = tAAFFileStatus::TooLarge;
        r.MessageKey = QStringLiteral("ErrChartTooLarge");
        return Logged("chart file write", r, fileName);
    }
    const bool written = syncNow ? SafeWriteFile(fileName, data, &r.ErrorText)
                                 : SafeWriteFileUnsynced(fileName, data, &r.ErrorText);
    if (!written)
        r.Status = tAAFFileStatus::WriteFailed;
    return Logged("chart file write", r, fileName);
}

tAAFWriteResult SaveAAF(const QString &fileName, const tAAFChart &chart, const tPlanetList *bodies,
                        int houseSystem)
{
    QStringList lines{AAFCreatedLine};
    tAAFWriteResult r = WriteAAF(lines, chart, false, bodies, houseSystem);
    if (!r.Ok)
        return r;
    // A chart file beyond the cap of reading could not be opened again: it is not written.
    const tAAFFileResult f = SaveAAFLines(fileName, lines, true, AAFMaxFileSize);
    if (f.Status == tAAFFileStatus::TooLarge) {
        r.Ok = false;
        r.Record = tAAFRecord::File;
        r.MessageKey = f.MessageKey;
    } else if (!f.ok()) {
        r.Ok = false;
        r.Record = tAAFRecord::File;
        r.FileError = f.ErrorText.isEmpty() ? QStringLiteral("write failed") : f.ErrorText;
    }
    return r;
}

bool AAFIsMultiple(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(AAFMaxFileSize);
    // UTF-8 and Latin-1 keep ASCII as it is: their bytes are searched without decoding.
    const auto enc = QStringConverter::encodingForData(bytes);
    if (!enc || *enc == QStringConverter::Utf8) {
        const qsizetype first = bytes.indexOf("#A93");
        return first >= 0 && bytes.indexOf("#A93", first + 4) >= 0;
    }
    const QString text = DecodeBytes(bytes);
    const qsizetype first = text.indexOf(QLatin1String("#A93"));
    return first >= 0 && text.indexOf(QLatin1String("#A93"), first + 4) >= 0;
}
