/*
 * Finds the installed languages by matching language files in a folder against the entries of an
 * index text, and builds the paths of the files that belong to a language. EnumLanguageEntries
 * drives the search: it reads the index once, turns each file name into a suffix and looks that
 * suffix up with FindLanguageEntry. The path functions take the suffixes found there and check
 * them again, so a suffix from another source, such as a stored setting, passes the same test
 * before it becomes part of a file name.
 */
#include "LanguageIndex.h"

#include "CommaText.h"
#include "LangData.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringConverter>
#include <QStringDecoder>

static bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsSafeLanguageSuffix(QStringView suffix)
{
    if (suffix.isEmpty())
        return true;
    return suffix.size() == 3 && suffix[0] == u'_' && isAsciiLetter(suffix[1])
        && isAsciiLetter(suffix[2]);
}

QString FileSuffixOf(const QString &suffix)
{
    return suffix == QLatin1String("_en") ? QString() : suffix;
}

QString JoinLanguageIndexLines(const QStringList &lines)
{
    return CommaTextJoin(lines);
}

bool ReadLanguageIndex(const QString &fileName, QString *text, QString *errorText)
{
    // Cleared before anything can fail, so callers may test the text alone instead of the return
    // value.
    text->clear();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = f.errorString();
        return false;
    }
    // The index is a few lines; anything far bigger is not an index.
    constexpr qint64 kMaxIndexSize = 1 << 20;
    // Asking for one byte more than the limit shows that a file is too large without reading all
    // of it.
    const QByteArray data = f.read(kMaxIndexSize + 1);
    if (f.error() != QFileDevice::NoError || data.size() > kMaxIndexSize) {
        if (errorText)
            *errorText = data.size() > kMaxIndexSize ? QStringLiteral("File too large") : f.errorString();
        return false;
    }
    const auto enc = QStringConverter::encodingForData(data);
    QStringDecoder decoder(enc.value_or(QStringConverter::Utf8), QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(data);
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    *text = JoinLanguageIndexLines(tLangData::SplitLines(decoded));
    return true;
}

std::optional<tLanguageEntry> FindLanguageEntry(QStringView indexText, const QString &suffix)
{
    // The empty suffix counts as safe but names no entry; its marker would be "||".
    if (suffix.isEmpty() || !IsSafeLanguageSuffix(suffix))
        return std::nullopt;
    // The bars on both sides keep the suffix from matching inside a display name or another field.
    const QString marker = u'|' + suffix + u'|';
    const qsizetype at = indexText.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    // Each delimiter is searched for behind the previous one. In "|_de|Deutsch~_de@_en<" the
    // marker is 5 long at 0, so bar is 4, tilde 12, atSign 16 and lt 20; the name is the 7
    // characters from 5, and the two suffixes are "_de" and "_en".
    const qsizetype bar = at + marker.size() - 1; // the "|" that ends the suffix
    const qsizetype tilde = indexText.indexOf(u'~', bar + 1);
    if (tilde < 0)
        return std::nullopt;
    const qsizetype atSign = indexText.indexOf(u'@', tilde + 1);
    if (atSign < 0)
        return std::nullopt;
    const qsizetype lt = indexText.indexOf(u'<', atSign + 1);
    if (lt < 0)
        return std::nullopt;

    tLanguageEntry e;
    e.Suffix = suffix;
    e.DisplayName = indexText.mid(bar + 1, tilde - bar - 1).toString();
    e.TutSuffix = indexText.mid(tilde + 1, atSign - tilde - 1).toString();
    e.SabSuffix = indexText.mid(atSign + 1, lt - atSign - 1).toString();
    // A field that runs into the next entry means this entry is cut short.
    if (e.DisplayName.isEmpty() || e.DisplayName.contains(u'|') || e.DisplayName.contains(u'<')
        || e.DisplayName.contains(u'@'))
        return std::nullopt;
    // This also catches a suffix field that swallowed part of the next entry, since it is then
    // longer than three characters. An empty field passes.
    if (!IsSafeLanguageSuffix(e.TutSuffix) || !IsSafeLanguageSuffix(e.SabSuffix))
        return std::nullopt;
    return e;
}

QString LanguageSuffixOfFile(const QString &fileName)
{
    static const QRegularExpression re(QStringLiteral("^res(_[A-Za-z]{2})?\\.lng$"));
    const QRegularExpressionMatch m = re.match(fileName);
    if (!m.hasMatch())
        return QString();
    const QString suffix = m.captured(1);
    if (suffix.isEmpty())
        return QStringLiteral("_en");
    if (suffix == QLatin1String("_en"))
        return QString(); // English lives in res.lng; res_en.lng would be a second, unused English
    return suffix;
}

QList<tLanguageEntry> EnumLanguageEntries(const QString &currDir)
{
    QList<tLanguageEntry> result;
    QString index;
    // The result is not needed: a failed read leaves the index empty, and the next test ends the
    // search with no languages.
    ReadLanguageIndex(QDir(currDir).filePath(QStringLiteral("languages.idx")), &index);
    if (index.isEmpty())
        return result;
    // The pattern is wider than the rule, so names like "result.lng" arrive here too;
    // LanguageSuffixOfFile gives "" for them and they are skipped.
    const QStringList files = QDir(currDir).entryList({QStringLiteral("res*.lng")},
                                                      QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &name : files) {
        const QString suffix = LanguageSuffixOfFile(name);
        if (suffix.isEmpty())
            continue;
        if (auto entry = FindLanguageEntry(index, suffix))
            result.append(*entry);
    }
    return result;
}

static QString joinPath(const QString &dir, const QString &name)
{
    // An empty folder must give the bare name; adding a slash would point to the file system root.
    if (dir.isEmpty() || dir.endsWith(u'/'))
        return dir + name;
    return dir + u'/' + name;
}

QString LanguageFilePath(const QString &currDir, const QString &suffix)
{
    // Both "" and "_en" lead to "res.lng", while "_de" leads to "res_de.lng".
    if (!IsSafeLanguageSuffix(suffix))
        return QString();
    return joinPath(currDir, QStringLiteral("res") + FileSuffixOf(suffix) + QStringLiteral(".lng"));
}

QString SabianFilePath(const QString &helpDir, const QString &sabSuffix)
{
    if (!IsSafeLanguageSuffix(sabSuffix))
        return QString();
    return joinPath(helpDir, QStringLiteral("sabians") + FileSuffixOf(sabSuffix) + QStringLiteral(".lng"));
}

QString TutorialFilePath(const QString &helpDir, const QString &tutSuffix)
{
    if (!IsSafeLanguageSuffix(tutSuffix))
        return QString();
    return joinPath(helpDir, QStringLiteral("tutorial") + FileSuffixOf(tutSuffix) + QStringLiteral(".html"));
}
