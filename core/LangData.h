#pragma once
// The language table: every user-visible text is looked up by key.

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
    struct Entry { QString key; QString text; bool hasText; };
    mutable QReadWriteLock FLock; // a reload must not overlap a lookup from a worker thread
    QStringList FResStrs;         // the file's lines, in order
};

// The process's language table (owned by the main window, set at start).
// GetTrans is safe to call from worker threads.
void SetAppLanguage(tLangData *lang);
tLangData *AppLanguage();

// The text of a key in the current language, "N/A" when missing.
QString GetTrans(const QString &key);
