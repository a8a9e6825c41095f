// The input checks as the user meets them: leaving a field runs its check, even when the
// text was not changed, shows the message and writes the repair.

#include "Frames.h"
#include "helpers_window.h"

#include "DateTexts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

// Drives the real main window through its input fields and checks three things after each step:
// how many messages the fixture has recorded, what text the field now holds, and whether it
// carries the unreadable mark. Most tests type with setText, clear the recorded messages and then
// move the focus through LeaveField, since the focus leaving is what sets off a check. Others send
// the focus event by hand, press the chart button without leaving the field, or call the window
// directly. Each test builds its own fixture and window, so no message, text or mark passes from
// one to the next.
class tst_window_checks : public QObject
{
    Q_OBJECT

private:
    // Puts the text into the field, enters it and leaves it for the person field.
    static void LeaveField(QWidget *window, QWidget *field, QWidget *next)
    {
        // A widget has the focus only while its window is the active one, so without this wait the
        // hasFocus checks below would time out.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The tab reason matters: the check tells a move to another field from a switch of windows
        // by the reason in the focus event, as windowSwitchIsNotLeaving shows.
        field->setFocus(Qt::TabFocusReason);
        // The field must really hold the focus before it moves on, otherwise it would get no
        // focus-out event and no check would run.
        QTRY_VERIFY(field->hasFocus());
        next->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(next->hasFocus());
    }

private slots:
    // Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
    // first to get its rows.
    void leavingRunsCheck_data();
    void leavingRunsCheck();
    void unchangedFieldIsCheckedAgain();
    void windowSwitchIsNotLeaving();
    void unreadableCoordinateIsKeptAndMarked_data();
    void unreadableCoordinateIsKeptAndMarked();
    void typedCoordinateIsCalculatedWithoutLeavingTheField();
    void unreadableMomentIsKeptAndMarked_data();
    void unreadableMomentIsKeptAndMarked();
    void markMovedOnce();
};

// Each row names a frame and a field in it, the text typed, the number of messages expected and
// the text left afterwards. Two outcomes differ on bad input: coordinates, dates and times stay as
// typed, while a bad time zone is replaced by "0".
void tst_window_checks::leavingRunsCheck_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("messages");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty longitude passes") << "IFOne" << "lon" << "" << 0 << "";
    // An unreadable coordinate keeps what was typed.
    QTest::newRow("bad latitude") << "IFOne" << "lat" << "abc" << 1 << "abc";
    QTest::newRow("bad relocation latitude") << "SFTwo" << "lat_reloc" << "x" << 1 << "x";
    QTest::newRow("good longitude") << "IFTwo" << "lon" << QStringLiteral("13°24 E") << 0 << QStringLiteral("13°24 E");
    // A readable coordinate is rewritten in the display form without a message, so the repair is
    // silent.
    QTest::newRow("typed longitude") << "IFOne" << "lon" << "13 24 E" << 0 << QStringLiteral("13°24 E");
    QTest::newRow("chart-file latitude") << "IFTwo" << "lat" << "52n31" << 0 << QStringLiteral("52°31 N");
    // The minus sign means west and half a degree is 30 minutes. With 0 whole degrees the
    // direction can only survive in the letter, hence 0°30 W.
    QTest::newRow("decimal relocation longitude") << "SFOne" << "lon_reloc" << "-0.5" << 0 << QStringLiteral("0°30 W");
    // The blanks around the letter are accepted and also left in place, so this check does not
    // trim the field.
    QTest::newRow("zone L with blanks") << "IFOne" << "tz" << " L " << 0 << " L ";
    QTest::newRow("zone 1:30:00") << "IFOne" << "tz" << "1:30:00" << 1 << "0";
    QTest::newRow("zone 130 hours") << "IFTwo" << "tz" << "130" << 1 << "0";
    QTest::newRow("person with two commas") << "IFOne" << "person" << "a, b, c" << 1 << "a, b, c";
    QTest::newRow("place with a hash") << "IFOne" << "place" << "Bern#2" << 1 << "Bern#2";
    // Date and time: an unreadable text is kept as typed; "<julian>" stands for 5 March
    // 1500 in the date format.
    QTest::newRow("date xyz") << "IFOne" << "date" << "xyz" << 1 << "xyz";
    // 5 March 1500 lies before the Gregorian calendar, so the check appends "j" to the date
    // without a message.
    QTest::newRow("julian date gets its mark") << "IFTwo" << "date" << "<julian>" << 0 << "<julian>j";
    // A date that already ends in the mark must not get a second one.
    QTest::newRow("julian date with mark") << "IFOne" << "date" << "<julian>j" << 0 << "<julian>j";
    QTest::newRow("time 25:99") << "IFOne" << "time" << "25:99" << 1 << "25:99";
    // Empty is valid here and stays empty: no default time is written into the field.
    QTest::newRow("empty time is noon") << "IFOne" << "time" << "" << 0 << "";
}

void tst_window_checks::leavingRunsCheck()
{
    QFETCH(QString, panel);
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(int, messages);
    QFETCH(QString, after);
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    QWidget *frame = w->findChild<QWidget *>(panel);
    QVERIFY(frame);
    // A relocation field lives on the second bar, which starts closed.
    if (panel.startsWith(u'S')) {
        frame->parentWidget()->show();
        // The bool serves as the tab index: SFOne gives 0 and SFTwo gives 1. The field's tab must
        // be in front, as a hidden widget cannot take the focus.
        w->findChild<QTabWidget *>(QStringLiteral("MainPanel"))->setCurrentIndex(panel.endsWith(QStringLiteral("Two")));
    } else if (panel.endsWith(QStringLiteral("Two"))) {
        w->findChild<QTabWidget *>(QStringLiteral("MainPanel"))->setCurrentIndex(1);
    }
    auto *edit = frame->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    // The written form of a date depends on the date format in use, so the rows hold a placeholder
    // and the real text is built here, once the window exists.
    const auto expand = [](QString text) {
        text.replace(QStringLiteral("<julian>"), StringFromDate(1500, 3, 5));
        return text;
    };
    input = expand(input);
    after = expand(after);
    edit->setText(input);
    // The focus needs somewhere else to go, so the person field itself is left for the date.
    auto *next = frame->parentWidget()->findChild<QLineEdit *>(field == QStringLiteral("person") ? "date" : "person");
    // A target that is missing or hidden could not take the focus. Another field of the same frame
    // then stands in, again chosen so that it is not the field under test.
    if (!next || !next->isVisible())
        next = frame->findChild<QLineEdit *>(field == QStringLiteral("place_reloc") ? "country_reloc" : "place_reloc");
    QVERIFY(next);
    // Messages from building the window and filling the field do not count, only those from
    // leaving it.
    fx.Messages.Shown.clear();
    LeaveField(w, edit, next);
    QCOMPARE(fx.Messages.Shown.size(), messages);
    if (messages && (field == QStringLiteral("date") || field == QStringLiteral("time")))
        QCOMPARE(fx.Messages.Shown.first().first, tMsgKind::Error);
    QCOMPARE(edit->text(), after);
}

void tst_window_checks::unchangedFieldIsCheckedAgain()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    auto *comment = w->IFOne->findChild<QPlainTextEdit *>(QStringLiteral("Comment"));
    auto *person = w->IFOne->findChild<QLineEdit *>(QStringLiteral("person"));
    // The hash stands in the second line, so the check has to look beyond the first.
    comment->setPlainText(QStringLiteral("line one\nsee #2"));
    fx.Messages.Shown.clear();
    LeaveField(w, comment, person);
    QCOMPARE(fx.Messages.Shown.size(), 1);
    QCOMPARE(fx.Messages.Shown.first().first, tMsgKind::Warning);
    // The comment keeps its text, and leaving it again without a change warns again.
    QCOMPARE(comment->toPlainText(), QStringLiteral("line one\nsee #2"));
    // Returning to the comment also takes the focus from the person field, which must stay silent
    // for the count to go from 1 to exactly 2.
    LeaveField(w, comment, person);
    QCOMPARE(fx.Messages.Shown.size(), 2);
}

void tst_window_checks::windowSwitchIsNotLeaving()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *tz = w->IFOne->findChild<QLineEdit *>(QStringLiteral("tz"));
    tz->setText(QStringLiteral("nonsense"));
    tz->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(tz->hasFocus());
    fx.Messages.Shown.clear();
    // The event is delivered directly and the focus itself does not move, so both events reach the
    // same field with the same text and differ only in their reason.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(tz, &out);
    QCOMPARE(fx.Messages.Shown.size(), 0);
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(tz, &tab);
    QCOMPARE(fx.Messages.Shown.size(), 1);
    // The bad zone was left alone by the first event and is replaced only now.
    QCOMPARE(tz->text(), QStringLiteral("0"));
}

void tst_window_checks::unreadableCoordinateIsKeptAndMarked_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("heading");
    QTest::newRow("English") << "_en" << "Input: Latitude";
    QTest::newRow("German") << "_de" << "Eingabe: Breite";
}

void tst_window_checks::unreadableCoordinateIsKeptAndMarked()
{
    QFETCH(QString, language);
    QFETCH(QString, heading);
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    auto *cb = w->findChild<QComboBox *>(QStringLiteral("cbLanguages"));
    // The position in LanList is used as the combo box index, so both must keep the same order.
    cb->setCurrentIndex(w->Languages.LanList.indexOf(language));
    auto *lat = w->IFOne->findChild<QLineEdit *>(QStringLiteral("lat"));
    auto *person = w->IFOne->findChild<QLineEdit *>(QStringLiteral("person"));
    // Taken before the bad text is checked, so that the colour can be compared both when the mark
    // is set and when it is gone.
    const QColor normal = lat->palette().color(QPalette::Base);
    lat->setText(QStringLiteral("52 31 X"));
    fx.Messages.Shown.clear();
    LeaveField(w, lat, person);
    // Kept, marked, and a message that names the field and tells the forms it reads.
    QCOMPARE(lat->text(), QStringLiteral("52 31 X"));
    QVERIFY(lat->property("unreadable").toBool());
    QVERIFY(lat->palette().color(QPalette::Base) != normal);
    QCOMPARE(fx.Messages.Shown.size(), 1);
    const QString message = fx.Messages.Shown.first().second;
    QVERIFY2(message.startsWith(heading + QStringLiteral("\n\n")), qPrintable(message));
    QVERIFY(!message.contains(QStringLiteral(" 0\n")));
    QVERIFY(message.contains(QStringLiteral("52 31 N")));
    QVERIFY(message.contains(QStringLiteral("52n31")));
    // Read once mended: the mark goes.
    lat->setText(QStringLiteral("52 31 N"));
    LeaveField(w, lat, person);
    QCOMPARE(lat->text(), QStringLiteral("52°31 N"));
    QVERIFY(!lat->property("unreadable").toBool());
    QCOMPARE(lat->palette().color(QPalette::Base), normal);
    // Still the one message from the first leaving: the mended text was accepted silently.
    QCOMPARE(fx.Messages.Shown.size(), 1);
}

void tst_window_checks::typedCoordinateIsCalculatedWithoutLeavingTheField()
{
    // The chart button takes no focus: the field is never left, yet the typed place is the
    // place calculated, and the panel shows it in the display form.
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    w->show();
    auto *lon = w->IFOne->findChild<QLineEdit *>(QStringLiteral("lon"));
    auto *lat = w->IFOne->findChild<QLineEdit *>(QStringLiteral("lat"));
    // The minus gives west. 0.9857 degrees are 59.142 minutes, and 0.142 minutes are 8.52 seconds,
    // rounded to 09: 73°59'09 W.
    lon->setText(QStringLiteral("-73.9857"));
    lat->setText(QStringLiteral("40 44 54 n"));
    fx.Messages.Shown.clear();
    w->BFOne->findChild<QAbstractButton *>(QStringLiteral("ButtonRadix"))->click();
    QCOMPARE(fx.Messages.Shown.size(), 0);
    QCOMPARE(lon->text(), QStringLiteral("73°59'09 W"));
    QCOMPARE(lat->text(), QStringLiteral("40°44'54 N"));
    // An unreadable one refuses the calculation with the message and keeps the text.
    lon->setText(QStringLiteral("73 59 Q"));
    w->BFOne->findChild<QAbstractButton *>(QStringLiteral("ButtonRadix"))->click();
    // The list was not cleared after the first click, which added nothing, so this one message
    // belongs to the second click.
    QCOMPARE(fx.Messages.Shown.size(), 1);
    QCOMPARE(lon->text(), QStringLiteral("73 59 Q"));
    QVERIFY(lon->property("unreadable").toBool());
}

void tst_window_checks::unreadableMomentIsKeptAndMarked_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("example"); // the form the message shows
    // The mended text must already be in the form the window writes, because the test expects it
    // unchanged after the calculation.
    QTest::addColumn<QString>("mended");
    // A date in the day-first order is no date where the month comes first.
    QTest::newRow("German date, US locale") << "en_US" << "_en" << "date" << "31.03.2024" << "Input: Date"
                                            << "3/14/2024" << "3/31/2024";
    QTest::newRow("words for a time") << "de_DE" << "_de" << "time" << "halb drei" << "Eingabe: Zeit"
                                      << "15:09:26" << "14:30";
    // Locale and language are set apart from each other: the heading follows the German window,
    // while the example keeps the US clock with PM.
    QTest::newRow("US time, German window") << "en_US" << "_de" << "time" << "25:10" << "Eingabe: Zeit"
                                            << "3:09:26 PM" << "2:30 PM";
}

void tst_window_checks::unreadableMomentIsKeptAndMarked()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, heading);
    QFETCH(QString, example);
    QFETCH(QString, mended);
    tWindowFixture fx;
    // The locale has to be set before Create, while the language is switched later through the
    // combo box.
    fx.LocaleName = locale;
    TMainWindow *w = fx.Create();
    w->show();
    auto *cb = w->findChild<QComboBox *>(QStringLiteral("cbLanguages"));
    cb->setCurrentIndex(w->Languages.LanList.indexOf(language));
    auto *edit = w->IFOne->findChild<QLineEdit *>(field);
    auto *person = w->IFOne->findChild<QLineEdit *>(QStringLiteral("person"));
    auto *radix = w->BFOne->findChild<QAbstractButton *>(QStringLiteral("ButtonRadix"));
    const QColor normal = edit->palette().color(QPalette::Base);
    edit->setText(typed);
    fx.Messages.Shown.clear();
    LeaveField(w, edit, person);
    // Kept as typed, marked, and a message that names the field and shows the form.
    QCOMPARE(edit->text(), typed);
    QVERIFY(edit->property("unreadable").toBool());
    QVERIFY(edit->palette().color(QPalette::Base) != normal);
    QCOMPARE(fx.Messages.Shown.size(), 1);
    QCOMPARE(fx.Messages.Shown.first().first, tMsgKind::Error);
    const QString message = fx.Messages.Shown.first().second;
    QVERIFY2(message.startsWith(heading + QStringLiteral("\n\n")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("\n\n") + example), qPrintable(message));
    // The chart is not calculated from it: the button says so again and keeps the text.
    const double shown = w->One.ChartData.cdJD;
    radix->click();
    // One message came from leaving the field and the second from the button, which checks the
    // text again for itself.
    QCOMPARE(fx.Messages.Shown.size(), 2);
    QCOMPARE(edit->text(), typed);
    QVERIFY(edit->property("unreadable").toBool());
    // An exact comparison of doubles is right here, since the value must not have been written at
    // all.
    QCOMPARE(w->One.ChartData.cdJD, shown);
    // Mended, it reads: the mark goes and the chart is calculated at that moment.
    edit->setText(mended);
    LeaveField(w, edit, person);
    QCOMPARE(fx.Messages.Shown.size(), 2);
    QVERIFY(!edit->property("unreadable").toBool());
    QCOMPARE(edit->palette().color(QPalette::Base), normal);
    radix->click();
    // Neither leaving the mended field nor calculating from it may add a message.
    QCOMPARE(fx.Messages.Shown.size(), 2);
    QCOMPARE(edit->text(), mended);
    QVERIFY(w->One.ChartData.cdJD != shown);
}

void tst_window_checks::markMovedOnce()
{
    tWindowFixture fx;
    TMainWindow *w = fx.Create();
    auto *person = w->IFTwo->findChild<QLineEdit *>(QStringLiteral("person"));
    person->setText(QStringLiteral("Ada"));
    // The first call turns "Ada" into "Ada *" and the second must find the mark there and add
    // nothing. The window is never shown, as no focus is involved.
    w->MarkMovedTwo();
    w->MarkMovedTwo();
    QCOMPARE(person->text(), QStringLiteral("Ada *"));
}

QTEST_MAIN(tst_window_checks)
#include "tst_window_checks.moc"
