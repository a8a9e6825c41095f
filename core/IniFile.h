#pragma once
// A small INI file class that keeps the file as the user (or another part of the
// program) wrote it. QSettings cannot be used for kestrom.ini: it escapes blanks in
// section and key names and turns comma values into lists.
//
// Rules:
// - Section and key names are compared case-insensitively; blanks inside names are
//   part of the name, blanks around them are ignored. No escaping of any kind.
// - A value is the text after the first "=" of its line, verbatim.
// - The first occurrence of a key wins (also across repeated sections).
// - Lines that are not touched are written back byte for byte, in their order,
//   with their own line ends; so are unknown sections and keys, comments (";")
//   and stray lines. A UTF-8 byte-order mark is kept.
// - Reading accepts CR, LF and CR LF line ends and a UTF-8 byte-order mark. A line
//   that is not valid UTF-8 is taken as Latin-1 so that no character is lost.
// - Saving goes through QSaveFile: a failed save leaves the old file as it was.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What reading a file found.
enum class tIniStatus {
    Ok,         // read; holds at least one section
    Missing,    // no such file
    Empty,      // the file holds nothing but blanks and line ends
    Garbled,    // the file has content but not a single "[section]" line
    Unreadable, // the file exists but could not be read (permissions, a folder, ...)
    TooLarge    // larger than tIniFile::MaxFileSize; not read
};

class tIniFile
{
public:
    // Settings files are a few KiB; a bigger one is not a settings file.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    tIniFile() = default;
    explicit tIniFile(const QString &fileName) : FFileName(fileName) {}

    QString FileName() const { return FFileName; }

    // Reads FileName(), replacing the content. Never throws. On every status but Ok
    // and Garbled the content is empty afterwards; errorText gets a short English
    // reason for every status but Ok.
    tIniStatus Load(QString *errorText = nullptr);
    // The same from bytes in memory (Ok, Empty or Garbled).
    tIniStatus LoadBytes(const QByteArray &data);
    void Clear();

    // Writes the content to FileName() through QSaveFile. On failure the old file
    // is untouched, false is returned and errorText says why.
    bool Save(QString *errorText = nullptr) const;
    // The bytes Save() would write.
    QByteArray ToBytes() const;

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    QString ReadString(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const;
    // A whole number (blanks around it allowed); nullopt when missing or not a
    // number in the range of int.
    std::optional<int> ReadNumber(const QString &section, const QString &key) const;

    // Sets the value of the first occurrence of the key, or adds the key at the end
    // of the section's first occurrence, or adds the section at the end of the file.
    // Line breaks in the value are turned into blanks (a value is one line). Returns
    // false, changing nothing, for a name that cannot be written: empty, holding a
    // line break, a key holding "=", a section holding "]" or starting with ";".
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);

private:
    enum class tLineKind { Other, Section, Key };
    struct tLine
    {
        QByteArray raw;  // the line's bytes without its line end
        QByteArray eol;  // "\n", "\r\n", "\r" or "" (last line without a line end)
        tLineKind kind = tLineKind::Other;
        QString name;    // section or key name, trimmed
        QString value;   // key lines: the text after the first "="
    };

    static tLine ParseLine(const QByteArray &raw, const QByteArray &eol);
    qsizetype FindKey(const QString &section, const QString &key) const;
    QByteArray NewLineEnd() const;

    QString FFileName;
    QList<tLine> FLines;
    bool FBom = false;
};
