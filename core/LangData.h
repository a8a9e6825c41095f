#pragma once
// The language table: every user-visible text is looked up by key.

#include <QHash>
#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

class tLangData : public QObject
{
public:
    explicit tLangData(QObject *owner = nullptr);

    // Replaces the whole table by the lines of the file. On a read failure, and for a
    // file that is no language file (not valid text, or without a single "key=text"
    // line), the previous lines stay and false is returned (errorText says why).
    bool LoadLangFile(const QString &fileName, QString *errorText = nullptr);
    // Same as LoadLangFile, from bytes already in memory (encoding by byte-order mark).
    void LoadLangBytes(const QByteArray &data);

    // Text of the first line whose key equals `key` (case-insensitive), or "§§".
    QString GetResStr(const QString &key) const;

    // The lines of a text, split as ForEachLine (TextLines.h) splits them.
    static QStringList SplitLines(const QString &text);

private:
    mutable QReadWriteLock FLock; // a reload must not overlap a lookup from a worker thread
    // The text of each key, by its case-folded key; the first line of a key wins. The window
    // looks up a thousand keys at start, so a lookup must not read the file's lines.
    QHash<QString, QString> FTexts;
};

// The process's language table (owned by the main window, set at start).
// GetTrans is safe to call from worker threads.
void SetAppLanguage(tLangData *lang);
tLangData *AppLanguage();

// The text of a key in the current language, "N/A" when missing.
QString GetTrans(const QString &key);
