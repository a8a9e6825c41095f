// Every key the window translation asks for (its table and the captions, lists and
// messages of the language change) is defined, with a real text, in both shipped
// language files.

#include "LangData.h"
#include "Translation.h"

#include <QFile>
#include <QtTest>

class TestLanguageKeys : public QObject
{
    Q_OBJECT
private slots:
    void translationKeysAreDefined_data();
    void translationKeysAreDefined();
};

void TestLanguageKeys::translationKeysAreDefined_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("English") << QStringLiteral("res.lng");
    QTest::newRow("German") << QStringLiteral("res_de.lng");
}

void TestLanguageKeys::translationKeysAreDefined()
{
    QFETCH(QString, file);
    QString path = QStringLiteral(KESTROM_SHARE_DIR "/") + file;
    if (!QFile::exists(path))
        path = QStringLiteral(KESTROM_SOURCE_DIR "/data/") + file;
    tLangData lang;
    QString error;
    QVERIFY2(lang.LoadLangFile(path, &error), qPrintable(path + QStringLiteral(": ") + error));

    const QStringList keys = TranslationKeys();
    QVERIFY(keys.size() > 100);
    QStringList missing, empty;
    for (const QString &key : keys) {
        const QString text = lang.GetResStr(key);
        if (text == QStringLiteral("§§"))
            missing << key;
        else if (text.trimmed().isEmpty())
            empty << key;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(QStringLiteral(" | "))));
    QVERIFY2(empty.isEmpty(), qPrintable(QStringLiteral("empty: ") + empty.join(QStringLiteral(" | "))));
}

QTEST_GUILESS_MAIN(TestLanguageKeys)
#include "tst_language_keys.moc"
