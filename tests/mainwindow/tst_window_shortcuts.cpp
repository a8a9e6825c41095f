// The eight shortcut buttons in the real window: their captions in the chosen language,
// editing and keeping them across a restart, and stored records the selectors cannot take.

#include "Frames.h"
#include "helpers_window.h"

#include "IniFile.h"
#include "LangData.h"
#include "ShortcutsForm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>

namespace {

QPushButton *Btn(TMainWindow *w, int n)
{
    return w->findChild<QPushButton *>(QStringLiteral("btn%1").arg(n));
}

// The caption a shortcut button stands for (its text may be broken into two lines).
QString Caption(QPushButton *b)
{
    return b->property("caption").toString();
}

QStringList Captions(TMainWindow *w)
{
    QStringList c;
    for (int n = 0; n < 8; ++n)
        c << Caption(Btn(w, n));
    return c;
}

// The room the style gives a push button's text.
QRect ContentsOf(QPushButton *b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.rect = b->rect();
    opt.text = b->text();
    return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
}

// Whether the button shows its whole caption inside its frame, clear of it.
QString CaptionProblem(QPushButton *b)
{
    const QString caption = Caption(b);
    QString shown = b->text();
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    QString whole = shown;
    whole.remove(u'\n');
    whole.remove(u' ');
    if (whole != QString(caption).remove(u' '))
        return QStringLiteral("shows \"%1\" for \"%2\"").arg(shown, caption);
    const QFontMetrics fm(b->font());
    const QStringList lines = shown.split(u'\n');
    const QRect room = ContentsOf(b).adjusted(2, 0, -2, 0);
    for (const QString &line : lines)
        if (fm.horizontalAdvance(line) > room.width())
            return QStringLiteral("\"%1\" is %2 px wide in %3 px").arg(line).arg(fm.horizontalAdvance(line)).arg(room.width());
    const int height = lines.size() * fm.lineSpacing() - fm.leading();
    if (height > b->height() - 2)
        return QStringLiteral("\"%1\" is %2 px high in %3 px").arg(caption).arg(height).arg(b->height());
    return QString();
}

void SelectLanguage(TMainWindow *w, const QString &suffix)
{
    auto *cb = w->findChild<QComboBox *>(QStringLiteral("cbLanguages"));
    cb->setCurrentIndex(w->Languages.LanList.indexOf(suffix));
}

} // namespace

class tst_window_shortcuts : public QObject
{
    Q_OBJECT

private slots:
    void defaultsFollowTheLanguage();
    void editedShortcutSurvivesRestart();
    void recordBeyondTheSelectorsDoesNothing();
    void chartShortcutSetsSelectorsAndMode();
    void emptyNameBecomesNumberAndNoAnswerKeepsRecord();
    void unreadableSettingsKeptBesideTheShortcuts();
    void captionsShowWholeOnTheirButtons_data();
    void captionsShowWholeOnTheirButtons();
    void editorTakesOnlyCaptionsTheButtonsShow();
    void editorSaysWhyItTakesNoMore_data();
    void editorSaysWhyItTakesNoMore();
    void sabianShortcutOnlyWithTheSabianEntry();
    void editorControlsShowTheirTexts_data();
    void editorControlsShowTheirTexts();
};

void tst_window_shortcuts::defaultsFollowTheLanguage()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    QStringList english;
    for (int n = 1; n <= 8; ++n)
        english << GetTrans(QStringLiteral(")]%1").arg(n));
    QCOMPARE(english.first(), QStringLiteral("Lunations"));
    QCOMPARE(Captions(w), english);

    SelectLanguage(w, QStringLiteral("_de"));
    const QStringList german = Captions(w);
    QCOMPARE(german.first(), QStringLiteral("Lunationen"));
    for (int n = 0; n < 8; ++n) {
        QCOMPARE(german[n], GetTrans(QStringLiteral(")]%1").arg(n + 1)));
        // Never the form's design caption.
        QVERIFY(!german[n].startsWith(QStringLiteral("Kurzbefehl")));
    }
}

void tst_window_shortcuts::editedShortcutSurvivesRestart()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    fx.Questions.Answers = {tAnswer::Yes};

    // Shortcut 2 gets a caption of its own and becomes a chart shortcut with Mars and
    // Jupiter; OK asks whether to save it, and Yes does.
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TShortcutsForm *f = ShortcutsForm;
        QVERIFY(f->isVisible());
        auto *name = f->findChild<QLineEdit *>(QStringLiteral("sd_name"));
        auto button = [f](const char *n) { return f->findChild<QAbstractButton *>(QLatin1String(n)); };
        auto combo = [f](const char *n) { return f->findChild<QComboBox *>(QLatin1String(n)); };
        QCOMPARE(name->text(), QStringLiteral("Lunations"));
        button("sd_choosebutton_1")->click();
        QCOMPARE(name->text(), GetTrans(QStringLiteral(")]2")));
        button("sd_natal")->click();
        combo("sd_birthplanet")->setCurrentIndex(4);
        combo("sd_transits")->setCurrentIndex(6);
        QTest::keyClicks(name, QStringLiteral(", Mars"));
        // Shortcut 7 is marked free.
        button("sd_choosebutton_6")->click();
        button("sd_free")->click();
        button("button_ok")->click();
        ran = true;
    });
    fx.Questions.Answers = {tAnswer::Yes, tAnswer::Yes};
    w->button_editshortcutsClick();
    QVERIFY(ran);
    QCOMPARE(fx.Questions.Asked.size(), 2);
    QVERIFY(fx.Questions.Asked.first().contains(QStringLiteral("#2")));

    // The comma, which the settings file cannot keep in a caption, was left out as typed.
    const QString own = GetTrans(QStringLiteral(")]2")) + QStringLiteral(" Mars");
    QCOMPARE(Caption(Btn(w, 1)), own);
    QCOMPARE(Caption(Btn(w, 6)), QString());
    const tActionList saved = w->ActionList;
    QCOMPARE(saved[1].b, 4);
    QCOMPARE(saved[1].t, 6);
    QCOMPARE(saved[1].a, 0);

    tIniFile ini(w->Folders.SettingsFile());
    QCOMPARE(ini.Load(), tIniStatus::Ok);
    QCOMPARE(ini.ReadString(QStringLiteral("Actions"), QStringLiteral("Action1")), own + QStringLiteral(",-,4,6,0,0,0"));
    QCOMPARE(ini.ReadString(QStringLiteral("Actions"), QStringLiteral("Action6")), QString());
    // The built-in caption is written back as its key.
    QCOMPARE(ini.ReadString(QStringLiteral("Actions"), QStringLiteral("Action0")), QStringLiteral(")]1,-,0,1,0,2,0"));

    // A restart finds the same records; in German the edited caption stays, the others
    // follow the language.
    w = fx.Create();
    w->show();
    QCOMPARE(w->ActionList, saved);
    SelectLanguage(w, QStringLiteral("_de"));
    QCOMPARE(Caption(Btn(w, 1)), own);
    QCOMPARE(Caption(Btn(w, 0)), QStringLiteral("Lunationen"));
    QCOMPARE(Caption(Btn(w, 6)), QString());
}

void tst_window_shortcuts::recordBeyondTheSelectorsDoesNothing()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    // Midpoint number 30 maps to item 31 of a list of 22 items.
    tActionRecord r;
    r.text = QStringLiteral("far");
    r.b = 0;
    r.t = 1;
    r.m = 31;
    r.a = 0;
    w->ActionList[3] = r;
    const int calcs = w->CalcCount;
    auto *mid = w->findChild<QListWidget *>(QStringLiteral("cMidpointPlanet"));
    const int midRow = mid->currentRow();
    const int mundane = w->MundaneTag;
    Btn(w, 3)->click();
    QCOMPARE(w->CalcCount, calcs);
    QCOMPARE(mid->currentRow(), midRow);
    QCOMPARE(w->MundaneTag, mundane);
    QVERIFY(fx.Messages.Shown.isEmpty());
}

void tst_window_shortcuts::chartShortcutSetsSelectorsAndMode()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    w->button_mundaneClick();
    QCOMPARE(w->MundaneTag, 1);
    tActionRecord r;
    r.text = QStringLiteral("Mars");
    r.b = 4;
    r.t = 6;
    r.m = 2;
    r.a = 0;
    r.sb = true;
    w->ActionList[2] = r;
    const int calcs = w->CalcCount;
    Btn(w, 2)->click();
    QCOMPARE(w->MundaneTag, 0); // a chart shortcut runs in birth-chart mode
    QCOMPARE(w->findChild<QListWidget *>(QStringLiteral("cBirthplanet"))->currentRow(), 4);
    QCOMPARE(w->findChild<QListWidget *>(QStringLiteral("cTransitPlanet"))->currentRow(), 6);
    QCOMPARE(w->findChild<QListWidget *>(QStringLiteral("cMidpointPlanet"))->currentRow(), 2);
    QVERIFY(w->CalcCount > calcs);
    QVERIFY(!w->ShortOutput);

    // The same while a search runs: nothing.
    w->CalcBusy = true;
    const int busyCalcs = w->CalcCount;
    w->ActionList[2].b = 5;
    Btn(w, 2)->click();
    QCOMPARE(w->CalcCount, busyCalcs);
    QCOMPARE(w->findChild<QListWidget *>(QStringLiteral("cBirthplanet"))->currentRow(), 4);
    w->CalcBusy = false;
}

void tst_window_shortcuts::emptyNameBecomesNumberAndNoAnswerKeepsRecord()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    const tActionList before = w->ActionList;
    // Shortcut 3 with its caption cleared: saved as "#3". Shortcut 4 edited, then "No".
    fx.Questions.Answers = {tAnswer::Yes, tAnswer::No};
    QTimer::singleShot(0, [&] {
        TShortcutsForm *f = ShortcutsForm;
        auto *name = f->findChild<QLineEdit *>(QStringLiteral("sd_name"));
        f->findChild<QAbstractButton *>(QStringLiteral("sd_choosebutton_2"))->click();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        f->findChild<QAbstractButton *>(QStringLiteral("sd_choosebutton_3"))->click();
        f->findChild<QAbstractButton *>(QStringLiteral("sd_shortbox"))->click();
        f->reject(); // closing the window asks as OK does
    });
    w->button_editshortcutsClick();
    QCOMPARE(fx.Questions.Asked.size(), 2);
    QCOMPARE(Caption(Btn(w, 2)), QStringLiteral("#3"));
    QCOMPARE(w->ActionList[3], before[3]);
    tIniFile ini(w->Folders.SettingsFile());
    QCOMPARE(ini.Load(), tIniStatus::Ok);
    QCOMPARE(ini.ReadString(QStringLiteral("Actions"), QStringLiteral("Action2")), QStringLiteral("#3,-,0,2,0,2,0"));
}

void tst_window_shortcuts::unreadableSettingsKeptBesideTheShortcuts()
{
    // The settings file turned into UTF-16 while the program ran (another editor saved
    // it): saving a shortcut writes a new file, and the user's file is kept beside it.
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    const QString file = w->Folders.SettingsFile();
    const QString text = QStringLiteral("[Location]\nPlace=Hamburg\n[Mine]\nOwn=1\n");
    QByteArray utf16("\xff\xfe");
    for (const QChar c : text)
        utf16 += char(c.unicode() & 0xff), utf16 += char(c.unicode() >> 8);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(utf16);
    }
    QTimer::singleShot(0, [&] {
        TShortcutsForm *f = ShortcutsForm;
        f->findChild<QAbstractButton *>(QStringLiteral("sd_free"))->click();
        f->findChild<QAbstractButton *>(QStringLiteral("button_ok"))->click();
    });
    fx.Questions.Answers = {tAnswer::Yes};
    fx.Messages.Shown.clear();
    w->button_editshortcutsClick();

    QFile kept(file + QStringLiteral(".unreadable"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), utf16);
    QCOMPARE(fx.Messages.Shown.size(), 1);
    QVERIFY2(fx.Messages.Shown.first().second.contains(kept.fileName()), qPrintable(fx.Messages.Shown.first().second));
    tIniFile ini(file);
    QCOMPARE(ini.Load(), tIniStatus::Ok);
    QCOMPARE(ini.ReadString(QStringLiteral("Actions"), QStringLiteral("Action0")), QString());
}

// Every shortcut button shows its whole caption inside its frame, clear of it, in both
// languages: the built-in ones and captions of the kind people give (two bodies and a
// slash, an ampersand, a long name).
void tst_window_shortcuts::captionsShowWholeOnTheirButtons_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("own");
    const QStringList own = {QStringLiteral("Sedna/prUranus"), QStringLiteral("Pr. Sonne/Mond"),
                             QStringLiteral("Sun & Moon"), QStringLiteral("Solar arc Mars/Saturn"),
                             QStringLiteral("Jupiter returns")};
    for (const char *language : {"_en", "_de"}) {
        QTest::addRow("%s built-in", language) << QString::fromLatin1(language) << QStringList();
        QTest::addRow("%s own", language) << QString::fromLatin1(language) << own;
    }
}

void tst_window_shortcuts::captionsShowWholeOnTheirButtons()
{
    QFETCH(QString, language);
    QFETCH(QStringList, own);
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    SelectLanguage(w, language);
    for (int n = 0; n < own.size(); ++n) {
        QVERIFY2(w->ShortcutCaptionFits(own[n]), qPrintable(own[n]));
        w->ActionList[size_t(n)].text = own[n];
        w->ActionList[size_t(n)].key.clear();
    }
    w->TranslateShortcuts();
    for (int n = 0; n < 8; ++n) {
        QPushButton *b = Btn(w, n);
        QVERIFY(!Caption(b).isEmpty());
        const QString problem = CaptionProblem(b);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(b->toolTip().isEmpty());
    }
    // A caption from an older file that no button can show whole is there in full as a hint.
    const QString tooLong = QStringLiteral("Progressed Midheaven to natal Neptune x");
    QVERIFY(!w->ShortcutCaptionFits(tooLong));
    w->ActionList[7].text = tooLong;
    w->TranslateShortcuts();
    QCOMPARE(Btn(w, 7)->toolTip(), tooLong);
    QVERIFY(QFontMetrics(Btn(w, 7)->font()).horizontalAdvance(Btn(w, 7)->text()) <= ContentsOf(Btn(w, 7)).width());
}

// The name field of the editor takes no caption its button could not show whole: typing
// on past that point adds nothing; what it holds is shown whole on the button.
void tst_window_shortcuts::editorTakesOnlyCaptionsTheButtonsShow()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    QString typed;
    QTimer::singleShot(0, [&] {
        TShortcutsForm *f = ShortcutsForm;
        auto *name = f->findChild<QLineEdit *>(QStringLiteral("sd_name"));
        f->findChild<QAbstractButton *>(QStringLiteral("sd_choosebutton_1"))->click();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, QStringLiteral("Sedna/prUranus"));
        QCOMPARE(name->text(), QStringLiteral("Sedna/prUranus"));
        QTest::keyClicks(name, QStringLiteral(" and then the rest of a very long caption"));
        typed = name->text();
        f->findChild<QAbstractButton *>(QStringLiteral("button_ok"))->click();
    });
    fx.Questions.Answers = {tAnswer::Yes};
    w->button_editshortcutsClick();
    QVERIFY(typed.startsWith(QStringLiteral("Sedna/prUranus")));
    QVERIFY2(typed.size() < 40, qPrintable(typed));
    QVERIFY(w->ShortcutCaptionFits(typed));
    QCOMPARE(Caption(Btn(w, 1)), typed.trimmed());
    const QString problem = CaptionProblem(Btn(w, 1));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Typing a caption with a comma and longer than the button: the comma is left out and the
// typing stops, and the editor says why each time, in a note that shows whole.
void tst_window_shortcuts::editorSaysWhyItTakesNoMore_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("caption");
    QTest::newRow("English") << "_en" << "Sun, Venus and Mars square the Moon in the tenth house";
    QTest::newRow("German") << "_de" << "Sonne, Venus und Mars im Quadrat zum Mond";
}

void tst_window_shortcuts::editorSaysWhyItTakesNoMore()
{
    QFETCH(QString, language);
    QFETCH(QString, caption);
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    SelectLanguage(w, language);
    QString typed, noComma, tooLong, afterSwitch;
    QStringList unfit;
    QTimer::singleShot(0, [&] {
        TShortcutsForm *f = ShortcutsForm;
        auto *name = f->findChild<QLineEdit *>(QStringLiteral("sd_name"));
        auto *note = f->findChild<QLabel *>(QStringLiteral("sd_note"));
        // The note shows its whole text inside the window, beside the OK button.
        const auto checkFits = [&] {
            const QRect room = note->contentsRect();
            const QRect needed = note->fontMetrics().boundingRect(room, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                                                   note->text());
            if (needed.height() > room.height() || needed.width() > room.width())
                unfit << QStringLiteral("%1 needs %2x%3 in %4x%5")
                             .arg(note->text())
                             .arg(needed.width())
                             .arg(needed.height())
                             .arg(room.width())
                             .arg(room.height());
            const QRect okButton(f->findChild<QWidget *>(QStringLiteral("button_ok"))->geometry());
            if (note->geometry().intersects(okButton) || !f->rect().contains(note->geometry()))
                unfit << QStringLiteral("the note overlaps");
        };
        QVERIFY(note->text().isEmpty());
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        const qsizetype comma = caption.indexOf(u',');
        QTest::keyClicks(name, caption.left(comma + 1));
        noComma = note->text();
        checkFits();
        QTest::keyClicks(name, caption.mid(comma + 1));
        typed = name->text();
        tooLong = note->text();
        checkFits();
        // Another shortcut: the note is about the one before and goes.
        f->findChild<QAbstractButton *>(QStringLiteral("sd_choosebutton_2"))->click();
        afterSwitch = note->text();
        f->findChild<QAbstractButton *>(QStringLiteral("sd_choosebutton_0"))->click();
        f->findChild<QAbstractButton *>(QStringLiteral("button_ok"))->click();
    });
    fx.Questions.Default = tAnswer::Yes;
    w->button_editshortcutsClick();
    QCOMPARE(noComma, GetTrans(QStringLiteral("ShortNoComma")));
    QCOMPARE(tooLong, GetTrans(QStringLiteral("ShortTooLong")));
    QVERIFY(afterSwitch.isEmpty());
    QVERIFY2(unfit.isEmpty(), qPrintable(unfit.join(u'\n')));
    // What was taken is the caption as typed without its comma, cut where the button is full,
    // and the button shows it whole.
    QString withoutComma = caption;
    withoutComma.remove(u',');
    // (Blanks typed after the cut take no room and are dropped when the caption is stored.)
    typed = typed.trimmed();
    QVERIFY2(withoutComma.startsWith(typed) && typed.size() < withoutComma.size(), qPrintable(typed));
    QVERIFY(w->ShortcutCaptionFits(typed));
    QVERIFY(!w->ShortcutCaptionFits(withoutComma));
    QCOMPARE(Caption(Btn(w, 0)), typed);
    const QString problem = CaptionProblem(Btn(w, 0));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// The built-in "Sabians" shortcut works on the Sabian entry of the birth selector, which
// exists only with a Sabian file: without it the button is not offered.
void tst_window_shortcuts::sabianShortcutOnlyWithTheSabianEntry()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    QVERIFY(!w->Languages.SabiansEnabled); // the shipped data has no Sabian file
    QPushButton *sabians = Btn(w, 5);
    QCOMPARE(Caption(sabians), GetTrans(QStringLiteral(")]6")));
    QVERIFY(!sabians->isEnabled());
    for (int n : {0, 1, 2, 3, 4, 6, 7})
        QVERIFY(Btn(w, n)->isEnabled());
    // With the entry (as a Sabian file brings it), the button is offered.
    auto *birth = w->findChild<QListWidget *>(QStringLiteral("cBirthplanet"));
    birth->addItem(GetTrans(QStringLiteral("Sabian Symbols")));
    w->TranslateShortcuts();
    QVERIFY(sabians->isEnabled());
}

// Every label, radio button, button and check box of the editor shows its text inside its
// widget, in English and in German; the eight radio buttons are shown whole.
void tst_window_shortcuts::editorControlsShowTheirTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "_en";
    QTest::newRow("German") << "_de";
}

void tst_window_shortcuts::editorControlsShowTheirTexts()
{
    QFETCH(QString, language);
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    SelectLanguage(w, language);
    QStringList problems;
    QTimer::singleShot(0, [&] {
        TShortcutsForm *f = ShortcutsForm;
        for (QWidget *c : f->findChildren<QWidget *>()) {
            if (!c->isVisible())
                continue;
            const QString name = c->objectName();
            // Within the window.
            const QRect inWindow(c->mapTo(f, QPoint(0, 0)), c->size());
            if (!f->rect().contains(inWindow))
                problems << name + QStringLiteral(" leaves the window");
            if (auto *radio = qobject_cast<QRadioButton *>(c)) {
                if (radio->width() < radio->sizeHint().width() || radio->height() < radio->sizeHint().height())
                    problems << QStringLiteral("%1 is %2x%3, needs %4x%5")
                                    .arg(name)
                                    .arg(radio->width())
                                    .arg(radio->height())
                                    .arg(radio->sizeHint().width())
                                    .arg(radio->sizeHint().height());
            } else if (auto *label = qobject_cast<QLabel *>(c)) {
                if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
                    problems << name + QStringLiteral(": ") + label->text();
            } else if (auto *box = qobject_cast<QCheckBox *>(c)) {
                if (box->width() < box->sizeHint().width())
                    problems << name + QStringLiteral(": ") + box->text();
            } else if (auto *button = qobject_cast<QPushButton *>(c)) {
                const int room = ContentsOf(button).adjusted(2, 0, -2, 0).width();
                if (button->fontMetrics().horizontalAdvance(button->text()) > room)
                    problems << name + QStringLiteral(": ") + button->text();
            } else if (auto *group = qobject_cast<QGroupBox *>(c)) {
                if (group->fontMetrics().horizontalAdvance(group->title()) > group->width() - 20)
                    problems << name + QStringLiteral(": ") + group->title();
            }
        }
        f->reject();
    });
    w->button_editshortcutsClick();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

QTEST_MAIN(tst_window_shortcuts)
#include "tst_window_shortcuts.moc"
