/*
 * Holds a settings file as a list of lines, each with its raw bytes and line end beside the
 * decoded name and value. Load reads the bytes and hands them to LoadBytes, which cuts them into
 * lines that ParseLine classifies. Lookups and WriteString share FindKey, so both work on the same
 * first occurrence of a key. WriteString changes or inserts lines in memory only; ToBytes joins
 * raw bytes and line ends again, and Save puts them on disk.
 */
#include "IniFile.h"
#include "Log.h"
#include "SafeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// UTF-8 when the bytes are valid UTF-8, otherwise Latin-1, which maps every byte to
// a character, so that an old 8-bit file shows its umlauts instead of U+FFFD. A U+FEFF
// at the start of a name or value is a character of it (the file's own byte-order mark
// is taken off before): dropped, the name would never be found again.
QString decodeBytes(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call. ConvertInitialBom keeps a leading U+FEFF as a character.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // The conversion runs when the result is assigned to the QString, so hasError() has to be
    // asked after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

bool isBlank(const QByteArray &raw)
{
    return raw.trimmed().isEmpty();
}

QString oneLine(QString value)
{
    // The pair goes first, so that CR LF becomes one blank and not two.
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

bool hasLineBreak(const QString &s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Raw bytes and line end are stored before anything is classified, so a line that fits no form is
// still written back as it was. The order of the tests decides: "[a=b]" is a section, ";a=b" a
// comment.
tIniFile::tLine tIniFile::ParseLine(const QByteArray &raw, const QByteArray &eol)
{
    tLine line;
    line.raw = raw;
    line.eol = eol;
    const QByteArray trimmed = raw.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';'))
        return line;
    if (trimmed.startsWith('[') && trimmed.endsWith(']') && trimmed.size() >= 2) {
        line.kind = tLineKind::Section;
        line.name = decodeBytes(trimmed.mid(1, trimmed.size() - 2)).trimmed();
        return line;
    }
    // "=" is one byte in UTF-8 and Latin-1 and never part of a multi-byte
    // sequence, so the split can be made on the bytes.
    const qsizetype eq = raw.indexOf('=');
    if (eq < 0)
        return line;
    // Only the name is trimmed: " Key = 5" gives the name "Key" and the value " 5". Name and value
    // are decoded separately, so a Latin-1 name can stand beside a UTF-8 value.
    const QString name = decodeBytes(raw.left(eq)).trimmed();
    if (name.isEmpty())
        return line;
    line.kind = tLineKind::Key;
    line.name = name;
    line.value = decodeBytes(raw.mid(eq + 1));
    return line;
}

void tIniFile::Clear()
{
    FLines.clear();
    FBom = false;
}

tIniStatus tIniFile::LoadBytes(const QByteArray &input)
{
    Clear();
    QByteArray data = input;
    // The mark has to go before the lines are cut, otherwise a first line "[x]" would not begin
    // with "[" and would be no section. FBom lets ToBytes put it back.
    if (data.startsWith(kBom)) {
        FBom = true;
        data.remove(0, kBom.size());
    }

    bool inSection = false;
    bool anyContent = false;
    qsizetype start = 0;
    const qsizetype n = data.size();
    // Takes the bytes from start up to end as one line; start is captured by reference, so the
    // loop must move it on after each call.
    auto addLine = [&](qsizetype end, qsizetype eolLength) {
        tLine line = ParseLine(data.mid(start, end - start), data.mid(end, eolLength));
        if (line.kind == tLineKind::Section)
            inSection = true;
        else if (line.kind == tLineKind::Key && !inSection)
            line.kind = tLineKind::Other; // a key before any section cannot be reached
        anyContent = anyContent || !isBlank(line.raw);
        FLines.append(std::move(line));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data.at(i);
        if (c != '\r' && c != '\n')
            continue;
        // CR LF counts as one line end, a lone CR or LF as well. For "a\r\nb" the CR at 1 gives
        // length 2, i is moved to 2 and the next line starts at 3.
        const qsizetype eolLength = (c == '\r' && i + 1 < n && data.at(i + 1) == '\n') ? 2 : 1;
        addLine(i, eolLength);
        i += eolLength - 1;
        start = i + 1;
    }
    // A last line without a line end is added here; a file ending in a line end gets no extra
    // empty line.
    if (start < n)
        addLine(n, 0);

    if (!anyContent)
        return tIniStatus::Empty;
    // The lines stay in the list when no section was found, so garbled content can still be
    // written back.
    return inSection ? tIniStatus::Ok : tIniStatus::Garbled;
}

tIniStatus tIniFile::Load(QString *errorText)
{
    Clear();
    auto fail = [&](tIniStatus status, const QString &why) {
        if (status != tIniStatus::Missing)
            qCWarning(lcCore).noquote() << "settings file" << QFileInfo(FFileName).fileName() << "refused:" << why;
        if (errorText)
            *errorText = why;
        return status;
    };

    const QFileInfo info(FFileName);
    if (!info.exists())
        return fail(tIniStatus::Missing, QStringLiteral("The file does not exist."));
    if (info.isDir())
        return fail(tIniStatus::Unreadable, QStringLiteral("The name belongs to a folder."));
    if (!info.isFile()) // a device or pipe would block or never end
        return fail(tIniStatus::Unreadable, QStringLiteral("The file is not a regular file."));
    if (info.size() > MaxFileSize)
        return fail(tIniStatus::TooLarge, QStringLiteral("The file is too large for a settings file."));

    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(tIniStatus::Unreadable, file.errorString());
    // One byte more than allowed is asked for, so a file that grew after the size check above is
    // still noticed.
    const QByteArray data = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(tIniStatus::Unreadable, file.errorString());
    if (data.size() > MaxFileSize)
        return fail(tIniStatus::TooLarge, QStringLiteral("The file is too large for a settings file."));

    const tIniStatus status = LoadBytes(data);
    switch (status) {
    case tIniStatus::Empty:
        return fail(status, QStringLiteral("The file is empty."));
    case tIniStatus::Garbled:
        return fail(status, QStringLiteral("The file holds no [section] line."));
    default:
        if (errorText)
            errorText->clear();
        return status;
    }
}

// Only raw and eol count here; a change made to name or value alone would never reach the file.
QByteArray tIniFile::ToBytes() const
{
    QByteArray out;
    if (FBom)
        out += kBom;
    for (const tLine &line : FLines) {
        out += line.raw;
        out += line.eol;
    }
    return out;
}

// Writes whatever is held. After a Load that ended in Unreadable or TooLarge the list is empty, so
// saving then would leave only what was written since; look at the status first.
bool tIniFile::Save(QString *errorText) const
{
    QString why;
    const bool ok = SafeWriteFile(FFileName, ToBytes(), &why);
    if (!ok)
        qCWarning(lcCore).noquote() << "settings file" << QFileInfo(FFileName).fileName() << "not written:" << why;
    if (errorText)
        *errorText = why;
    return ok;
}

// Returns an index into FLines, or -1; inserting lines makes it stale. Each section line sets
// inSection anew, so a key is also found in a later section of the same name.
qsizetype tIniFile::FindKey(const QString &section, const QString &key) const
{
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    bool inSection = false;
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        const tLine &line = FLines.at(i);
        if (line.kind == tLineKind::Section)
            inSection = sameName(line.name, s);
        else if (inSection && line.kind == tLineKind::Key && sameName(line.name, k))
            return i;
    }
    return -1;
}

bool tIniFile::SectionExists(const QString &section) const
{
    const QString s = section.trimmed();
    for (const tLine &line : FLines)
        if (line.kind == tLineKind::Section && sameName(line.name, s))
            return true;
    return false;
}

bool tIniFile::ValueExists(const QString &section, const QString &key) const
{
    return FindKey(section, key) >= 0;
}

// The default stands in for a missing key only: "Key=" gives an empty string. Blanks around the
// value are kept.
QString tIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const qsizetype i = FindKey(section, key);
    return i < 0 ? defaultValue : FLines.at(i).value;
}

// " 42 " gives 42; "4.5", an empty value and "3000000000", which is beyond int, give nullopt.
std::optional<int> tIniFile::ReadNumber(const QString &section, const QString &key) const
{
    const qsizetype i = FindKey(section, key);
    if (i < 0)
        return std::nullopt;
    // The conversion would stop at a NUL ("1<NUL>3" read as 1): control characters make
    // a value no number.
    const QString text = FLines.at(i).value.trimmed();
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// New lines take the first line end found in the list, so a CR LF file stays one; without one it
// is LF.
QByteArray tIniFile::NewLineEnd() const
{
    for (const tLine &line : FLines)
        if (!line.eol.isEmpty())
            return line.eol;
    return QByteArrayLiteral("\n");
}

bool tIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    // Refuses names that would be read back as something else: the key "[a" with the value "b]"
    // would turn into a section line.
    if (s.isEmpty() || k.isEmpty() || hasLineBreak(s) || hasLineBreak(k) || s.contains(u']')
        || k.contains(u'=') || k.startsWith(u';') || k.startsWith(u'['))
        return false;
    const QByteArray valueBytes = oneLine(value).toUtf8();

    const qsizetype existing = FindKey(s, k);
    if (existing >= 0) {
        tLine &line = FLines[existing];
        // Keep the key as it is spelt in the file; replace only what follows "=".
        line.raw = line.raw.left(line.raw.indexOf('=') + 1) + valueBytes;
        // Decoded from the bytes just stored, so that ReadString gives the same as after saving
        // and loading.
        line.value = decodeBytes(valueBytes);
        return true;
    }

    const QByteArray eol = NewLineEnd();
    // Built by ParseLine, so its fields match what a reload would find.
    tLine keyLine = ParseLine(k.toUtf8() + '=' + valueBytes, eol);

    qsizetype header = -1;
    for (qsizetype i = 0; i < FLines.size(); ++i)
        if (FLines.at(i).kind == tLineKind::Section && sameName(FLines.at(i).name, s)) {
            header = i;
            break;
        }

    if (header >= 0) {
        // After the section's last non-blank line, so that blank lines between
        // sections stay where they are.
        qsizetype pos = header + 1;
        // With "[A]", "x=1", a blank line and "[B]", pos becomes 2 and the key goes in before the
        // blank line. Comments count as content, so the key follows them.
        for (qsizetype i = header + 1; i < FLines.size() && FLines.at(i).kind != tLineKind::Section; ++i)
            if (!isBlank(FLines.at(i).raw))
                pos = i + 1;
        // Without a line end here, the new key would run on in the same line as the old last one.
        if (FLines[pos - 1].eol.isEmpty())
            FLines[pos - 1].eol = eol;
        FLines.insert(pos, std::move(keyLine));
        return true;
    }

    if (!FLines.isEmpty()) {
        if (FLines.last().eol.isEmpty())
            FLines.last().eol = eol;
        // One blank line sets the new section apart, unless the file already ends in one; an empty
        // list gets none.
        if (!isBlank(FLines.last().raw))
            FLines.append(ParseLine(QByteArray(), eol));
    }
    FLines.append(ParseLine('[' + s.toUtf8() + ']', eol));
    FLines.append(std::move(keyLine));
    return true;
}

bool tIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}
