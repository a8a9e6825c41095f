// Changing the language of the running window.

#include "Frames.h"
#include "helpers_window.h"
#include "LangData.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QtTest>

namespace {

// Every text a person can see or hover over, with the control it belongs to.
QStringList VisibleTexts(QWidget *root)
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
    }
    return texts;
}

QStringList WithNA(QWidget *root)
{
    QStringList bad;
    for (const QString &t : VisibleTexts(root))
        if (t.endsWith(QStringLiteral(": N/A")) || t.contains(QStringLiteral("N/A,")))
            bad << t;
    return bad;
}

} // namespace

class tst_window_language : public QObject
{
    Q_OBJECT

private slots:
    void switchBothWays();
    void firstLanguageWithoutMessage();
};

void tst_window_language::switchBothWays()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    auto *cb = w->findChild<QComboBox *>(QStringLiteral("cbLanguages"));
    auto *tabs = w->findChild<QTabWidget *>(QStringLiteral("MainPanel"));
    auto *save = w->findChild<QAbstractButton *>(QStringLiteral("SavePreferences"));
    auto *zodiac = w->findChild<QGroupBox *>(QStringLiteral("rgZodiacMode"));
    auto *kind = w->IFOne->findChild<QListWidget *>(QStringLiteral("lb_kind"));
    const int en = w->Languages.LanList.indexOf(QStringLiteral("_en"));
    const int de = w->Languages.LanList.indexOf(QStringLiteral("_de"));
    QVERIFY(en >= 0 && de >= 0);
    QCOMPARE(cb->currentIndex(), en);
    QCOMPARE(cb->itemText(de), QStringLiteral("Deutsch"));

    const QString englishTab = tabs->tabText(0), englishSave = save->text(), englishZodiac = zodiac->title();
    QCOMPARE(englishSave, GetTrans(QStringLiteral("SavePreferences")));
    QCOMPARE(WithNA(w), QStringList());
    kind->setCurrentRow(1);

    fx.Messages.Shown.clear();
    cb->setCurrentIndex(de);
    QCOMPARE(fx.Messages.Shown.size(), 1); // the later change tells about the glyphs
    QCOMPARE(fx.Messages.Shown.first().second, GetTrans(QStringLiteral("LowGlyphsMsg")));
    QVERIFY(tabs->tabText(0) != englishTab);
    QVERIFY(save->text() != englishSave);
    QVERIFY(zodiac->title() != englishZodiac);
    QCOMPARE(WithNA(w), QStringList());
    QCOMPARE(kind->currentRow(), 1);
    QCOMPARE(cb->currentIndex(), de);
    QCOMPARE(w->Languages.LanSuffix, QStringLiteral("_de"));

    cb->setCurrentIndex(en);
    QCOMPARE(tabs->tabText(0), englishTab);
    QCOMPARE(save->text(), englishSave);
    QCOMPARE(zodiac->title(), englishZodiac);
    QCOMPARE(WithNA(w), QStringList());
    QCOMPARE(kind->currentRow(), 1);
    QCOMPARE(cb->currentIndex(), en);
}

void tst_window_language::firstLanguageWithoutMessage()
{
    tWindowFixture fx;
    fx.LocaleName = QStringLiteral("de_AT");
    TMainWindow *w = fx.Create();
    QVERIFY(fx.Messages.Shown.isEmpty());
    QVERIFY(!w->Languages.InitLanguage);
    QCOMPARE(w->Languages.LanSuffix, QStringLiteral("_de"));
    // The state buttons of the input panels show their captions in the language.
    auto *dst = w->IFOne->findChild<QAbstractButton *>(QStringLiteral("button_dst"));
    QCOMPARE(dst->text(), w->Languages.captions_DST.value(0));
    QVERIFY(!dst->text().isEmpty());
}

QTEST_MAIN(tst_window_language)
#include "tst_window_language.moc"
