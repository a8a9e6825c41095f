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

// Every text of the widgets under root a person can see or hover over, with its control.
QStringList Texts(QWidget *root)
{
    QStringList texts;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const QString name = w->objectName() + QStringLiteral(": ");
        texts << name + w->toolTip();
        if (auto *l = qobject_cast<QLabel *>(w))
            texts << name + l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            texts << name + b->text();
        if (auto *g = qobject_cast<QGroupBox *>(w))
            texts << name + g->title();
        if (auto *t = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < t->count(); ++i)
                texts << name + t->tabText(i);
        if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                texts << name + c->itemText(i);
        if (auto *lw = qobject_cast<QListWidget *>(w))
            for (int i = 0; i < lw->count(); ++i)
                texts << name + lw->item(i)->text();
        if (auto *tv = qobject_cast<QTableView *>(w); tv && tv->model())
            for (int i = 0; i < tv->model()->columnCount(); ++i)
                texts << name + tv->model()->headerData(i, Qt::Horizontal).toString();
    }
    return texts;
}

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

    QStringList texts = Texts(w) + Texts(GroupDialog);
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
