// Every key the window translation asks for (its table and the captions, lists and
// messages of the language change) is defined, with a real text, in both shipped
// language files: the real window translated into each shows no missing text ("N/A")
// in a control, a grid header, the group dialog or a caption list of the language state.

#include "helpers_window.h"

#include "GroupDialog.h"
#include "LangData.h"
#include "Translation.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

QStringList Missing(const QStringList &texts)
{
    QStringList bad;
    for (const QString &t : texts)
        if (t.endsWith(QStringLiteral(": N/A")) || t.contains(QStringLiteral("N/A,")))
            bad << t;
    return bad;
}

} // namespace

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
    const QString data = QStringLiteral(KESTROM_SOURCE_DIR "/data/");
    tLangData lang; // outlives the window
    QString error;
    QVERIFY2(lang.LoadLangFile(data + file, &error), qPrintable(file + QStringLiteral(": ") + error));
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    SetAppLanguage(&lang);
    tLanguageState state;
    TranslateWithCare(w, state, data, {});
    QVERIFY(GroupDialog);
    TranslateGroupbox(GroupDialog);

    QStringList texts = VisibleTexts(w) + VisibleTexts(GroupDialog);
    texts << QStringLiteral("group dialog: ") + GroupDialog->windowTitle();
    for (const QString &t : state.captions_DST + state.captions_Source + state.PlanetPhaseShort)
        texts << QStringLiteral("caption list: ") + t;
    for (const QString &t : {state.MCString, state.ICString, state.MCStringH, state.ICStringH, state.OpenTitle,
                             state.SaveTitle})
        texts << QStringLiteral("language state: ") + t;
    QCOMPARE(state.captions_DST.size(), 4);
    QCOMPARE(state.captions_Source.size(), 11);
    QVERIFY(state.PlanetPhaseShort.size() > 24);
    const QStringList missing = Missing(texts);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(QStringLiteral(" | "))));
    SetAppLanguage(nullptr);
}

QTEST_MAIN(TestLanguageKeys)
#include "tst_language_keys.moc"
