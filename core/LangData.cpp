/*
 * Parses language files of "key=text" lines into a hash and answers text lookups from it.
 * LoadLangFile vets the bytes first and hands them to LoadLangBytes, which builds a new table and
 * swaps it in under the write lock; GetResStr reads under the read lock. GetTrans reaches the
 * table through one process-wide pointer and answers "N/A" while SetAppLanguage has set none.
 */
#include "LangData.h"
#include "Log.h"

#include "TextLines.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QStringDecoder>

#include <atomic>

// Sentinel for an absent key. GetTrans compares against it, so a key whose text is empty still
// yields the empty text, not "N/A".
static const QString kMissing = QStringLiteral("§§");

tLangData::tLangData(QObject *owner) : QObject(owner) {}

QStringList tLangData::SplitLines(const QString &text)
{
    QStringList lines;
    ForEachLine(text, [&lines](QStringView line) {
        lines.append(line.toString());
        return true;
    });
    return lines;
}

static QString decodeByBom(const QByteArray &data)
{
    auto enc = QStringConverter::encodingForData(data);
    QStringDecoder decoder(enc.value_or(QStringConverter::Utf8), QStringDecoder::Flag::Stateless);
    // The decoder skips a leading byte-order mark itself.
    return decoder.decode(data);
}

void tLangData::LoadLangBytes(const QByteArray &data)
{
    QStringList lines = SplitLines(decodeByBom(data));
    // A mark left on the first line would become part of its key, and lookups of that key would
    // miss.
    if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF)))
        lines.first().remove(0, 1);
    QHash<QString, QString> texts;
    texts.reserve(lines.size());
    for (const QString &line : std::as_const(lines)) {
        // Only the first "=" splits: "a=b=c" gives key "a" and text "b=c".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).toCaseFolded();
        if (!texts.contains(key))
            texts.insert(key, line.mid(eq + 1));
    }
    // The new table is complete by now, so the lock covers just the move and a reader sees either
    // the old table or the new one.
    QWriteLocker locker(&FLock);
    FTexts = std::move(texts);
}

bool tLangData::LoadLangFile(const QString &fileName, QString *errorText)
{
    auto refuse = [&](const QString &why) {
        qCWarning(lcCore).noquote() << "language file" << QFileInfo(fileName).fileName() << "refused:" << why;
        if (errorText)
            *errorText = why;
        return false;
    };
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return refuse(f.errorString());
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return refuse(f.errorString());
    // A damaged file (binary, cut inside a character, empty) would give a window of "N/A":
    // it is refused and the table stays as it was.
    auto enc = QStringConverter::encodingForData(data);
    QStringDecoder decoder(enc.value_or(QStringConverter::Utf8), QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(data);
    bool anyKey = false;
    // Greater than 0 asks for a non-empty key: a file with nothing but "=text" lines is refused.
    for (const QString &line : SplitLines(text))
        if (line.indexOf(u'=') > 0) {
            anyKey = true;
            break;
        }
    if (decoder.hasError() || text.contains(QChar(0)) || !anyKey)
        return refuse(QStringLiteral("The file is not a language file (no readable key=text lines)."));
    LoadLangBytes(data);
    return true;
}

QString tLangData::GetResStr(const QString &key) const
{
    // Must fold the same way as LoadLangBytes, or stored keys are not found.
    const QString folded = key.toCaseFolded();
    QReadLocker locker(&FLock);
    return FTexts.value(folded, kMissing);
}

static std::atomic<tLangData *> gAppLanguage{nullptr};

void SetAppLanguage(tLangData *lang) { gAppLanguage.store(lang); }
tLangData *AppLanguage() { return gAppLanguage.load(); }

QString GetTrans(const QString &key)
{
    tLangData *lang = gAppLanguage.load();
    if (!lang)
        return QStringLiteral("N/A");
    QString s = lang->GetResStr(key);
    if (s == kMissing)
        return QStringLiteral("N/A");
    return s;
}
