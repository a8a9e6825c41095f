#pragma once
// The installed languages: the language files "res.lng" / "res_xx.lng" in the
// program folder and their entries in "languages.idx".
//
// The index is read as lines joined into one comma text; each language has an
// entry  |suffix|display name~tutorial suffix@Sabian suffix<  found by its
// position in that text, so line breaks carry no meaning. English uses the
// suffix "_en" in the index and in the settings but its files carry none
// ("res.lng", "sabians.lng", "tutorial.html").
//
// Suffixes become parts of file names, so only "" and "_" + two ASCII letters
// are ever accepted (IsSafeLanguageSuffix); entries with any other suffix are
// not offered.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct tLanguageEntry
{
    QString Suffix;      // "_en", "_de": names the language file and the settings value
    QString DisplayName; // shown in the language selector
    QString TutSuffix;   // tutorial page suffix ("" or "_xx")
    QString SabSuffix;   // Sabian text file suffix ("" or "_xx")

    bool operator==(const tLanguageEntry &) const = default;
};

// "" or "_" followed by two ASCII letters.
bool IsSafeLanguageSuffix(QStringView suffix);

// The suffix that goes into a file name: "" for "_en", the suffix itself otherwise.
QString FileSuffixOf(const QString &suffix);

// Reads the index file (encoding by byte-order mark, UTF-8 otherwise) and joins
// its lines into one comma text. Returns false (and errorText) when the file
// cannot be read; text is then empty.
bool ReadLanguageIndex(const QString &fileName, QString *text, QString *errorText = nullptr);
QString JoinLanguageIndexLines(const QStringList &lines);

// The entry of `suffix` in the joined index text, or nothing when it has none,
// when the entry is cut short, or when one of its suffixes is unsafe.
std::optional<tLanguageEntry> FindLanguageEntry(QStringView indexText, const QString &suffix);

// The language suffix a language file name stands for: "res.lng" -> "_en",
// "res_de.lng" -> "_de". Any other name (including "res_en.lng", which would
// shadow English, and names with longer or unsafe suffixes) gives "".
QString LanguageSuffixOfFile(const QString &fileName);

// The installed languages of `currDir`: every language file with an entry in
// currDir/languages.idx, in file-name order (English first). Files without an
// index entry are not offered.
QList<tLanguageEntry> EnumLanguageEntries(const QString &currDir);

// currDir + "res" + file suffix + ".lng"; empty when the suffix is unsafe.
QString LanguageFilePath(const QString &currDir, const QString &suffix);
// helpDir + "sabians" + suffix + ".lng" and helpDir + "tutorial" + suffix + ".html"
// ("_en" counts as ""); empty when the suffix is unsafe.
QString SabianFilePath(const QString &helpDir, const QString &sabSuffix);
QString TutorialFilePath(const QString &helpDir, const QString &tutSuffix);
