// Screens a user can read, on the real window in English and German: every entry of the
// body selectors whole in its own cell, one font for the rows of a list, dates with
// separators in every locale, and no text of the other language (the window's own, the
// About window's title, Qt's dialog buttons), and the symbols of the symbol captions drawn
// from the installed symbol fonts.

#include "Frames.h"
#include "helpers_window.h"

#include "AboutForm.h"
#include "AtlasDialog.h"
#include "GroupDialog.h"
#include "Glyphs.h"
#include "SabiansForm.h"
#include "DateTexts.h"
#include "DrawContext.h"
#include "DrawLayers.h"
#include "LangData.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QXmlStreamReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QtTest>

#include <cmath>

namespace {

template <class T = QWidget>
T *F(QObject *root, const QString &name)
{
    T *c = root->findChild<T *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

void SelectLanguage(TMainWindow *w, const QString &suffix)
{
    auto *cb = F<QComboBox>(w, QStringLiteral("cbLanguages"));
    const int index = w->Languages.LanList.indexOf(suffix);
    QVERIFY(index >= 0);
    if (cb->currentIndex() != index)
        cb->setCurrentIndex(index);
    QCOMPARE(w->Languages.LanIndex, index);
}

bool NearColour(QRgb p, QRgb c)
{
    return qAbs(qRed(p) - qRed(c)) <= 8 && qAbs(qGreen(p) - qGreen(c)) <= 8 && qAbs(qBlue(p) - qBlue(c)) <= 8;
}

} // namespace

class tst_window_readable : public QObject
{
    Q_OBJECT
private slots:
    void selectorEntriesReadable_data();
    void selectorEntriesReadable();
    void listRowsShareOneFont();
    void datesHaveSeparators_data();
    void datesHaveSeparators();
    void oneLanguageOnScreen_data();
    void oneLanguageOnScreen();
    void noDesignCaptionLeft_data();
    void noDesignCaptionLeft();
    void ratingTextsFitWithoutMovingAnything_data();
    void ratingTextsFitWithoutMovingAnything();
    void atlasTimeShownWhole_data();
    void atlasTimeShownWhole();
    void longChartNameStaysOffTheWheel_data();
    void longChartNameStaysOffTheWheel();
    void symbolCaptionsDrawnFromSymbolFonts_data();
    void symbolCaptionsDrawnFromSymbolFonts();
    void glyphRowsDrawnFromInstalledFonts();
};

// ---------------------------------------------------------------------------------------------
// Body selectors

void tst_window_readable::selectorEntriesReadable_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expander");
    QTest::addColumn<QString>("list");
    for (const char *language : {"_en", "_de"}) {
        QTest::addRow("birth %s", language) << language << "eBirthplanet" << "cBirthplanet";
        QTest::addRow("transit %s", language) << language << "eTransitPlanet" << "cTransitPlanet";
        QTest::addRow("midpoint %s", language) << language << "eMidpointPlanet" << "cMidpointPlanet";
    }
}

void tst_window_readable::selectorEntriesReadable()
{
    QFETCH(QString, language);
    QFETCH(QString, expander);
    QFETCH(QString, list);
    tPanelsWindow t;
    TMainWindow *w = t.w;
    SelectLanguage(w, language);
    auto *l = F<QListWidget>(w, list);
    // The longest entry is the selected one, so its highlight is on screen.
    int longest = 0;
    for (int i = 1; i < l->count(); ++i)
        if (l->item(i)->text().size() > l->item(longest)->text().size())
            longest = i;
    {
        const QSignalBlocker block(l);
        l->setCurrentRow(longest);
    }
    F<QToolButton>(w, expander)->click();
    QVERIFY(l->isVisible());
    QApplication::processEvents();

    const QRect area = l->viewport()->rect();
    const QFontMetrics fm(l->font());
    QVERIFY2(l->font().pointSizeF() >= 6, "no smaller than 6 points");
    QStringList shown;
    for (int i = 0; i < l->count(); ++i) {
        const QString text = l->item(i)->text();
        const QRect r = l->visualItemRect(l->item(i));
        QVERIFY2(area.contains(r), qPrintable(text + QStringLiteral(" %1,%2 %3x%4 in %5x%6").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(area.width()).arg(area.height())));
        for (int j = 0; j < i; ++j)
            QVERIFY2(!r.intersects(l->visualItemRect(l->item(j))), qPrintable(text + u'/' + l->item(j)->text()));
        // Every word whole, the entry on at most two lines within its cell.
        const QRect inner = r.adjusted(3, 0, -3, 0);
        for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
            QVERIFY2(fm.horizontalAdvance(word) <= inner.width(), qPrintable(word));
        const QRect needed = fm.boundingRect(inner, Qt::TextWordWrap | Qt::AlignCenter, text);
        QVERIFY2(needed.height() <= r.height(), qPrintable(text));
        shown << text;
    }
    // No two entries read the same.
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), shown.size());

    // The highlight of the selected entry stays in its cell.
    const QImage image = l->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb highlight = l->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    const QRect cell = l->visualItemRect(l->item(longest));
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (NearColour(image.pixel(x, y), highlight))
                (cell.contains(x, y) ? inside : outside)++;
    QVERIFY2(inside > cell.width() * cell.height() / 4, qPrintable(QString::number(inside)));
    QCOMPARE(outside, 0);
}

// ---------------------------------------------------------------------------------------------
// Lists

void tst_window_readable::listRowsShareOneFont()
{
    tPanelsWindow t;
    TMainWindow *w = t.w;
    // A marker row, event rows and a "B" row of a list as the search writes them.
    w->One.Text = QStringList{QStringLiteral("AB"), QStringLiteral("CAq Sa 12 sc 30  Thu 14.03.2024 15:09"),
                              QStringLiteral("CAw Ju  3 ta 01  Fri 15.03.2024 01:10"),
                              QStringLiteral("CB10.03.2016  all planets"), QStringLiteral("CAe Ma 28 cp 59  Sun 17.03.2024 23:59")};
    w->RenderTransitLists(one);
    QTableWidget *grid = w->One.gText;
    QCOMPARE(grid->rowCount(), 5);
    const QFont first = grid->item(1, 1)->font();
    QVERIFY2(QFontInfo(first).fixedPitch(), qPrintable(QFontInfo(first).family()));
    for (int row = 0; row < grid->rowCount(); ++row)
        QCOMPARE(QFontInfo(grid->item(row, 1)->font()).family(), QFontInfo(first).family());
}

void tst_window_readable::datesHaveSeparators_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("listDate");
    QTest::newRow("C") << "C" << "14.03.2024" << "Tue 19.11.2024";
    QTest::newRow("en_GB") << "en_GB" << "14/03/2024" << "Tue 19/11/2024";
    QTest::newRow("de_DE") << "de_DE" << "14.03.2024" << "Di. 19.11.2024";
}

void tst_window_readable::datesHaveSeparators()
{
    QFETCH(QString, locale);
    QFETCH(QString, date);
    QFETCH(QString, listDate);
    tWindowFixture fx;
    fx.LocaleName = locale;
    TMainWindow *w = fx.Create();
    w->show();
    // The "now" chart of the first display, and a date of a list row.
    QCOMPARE(F<QLineEdit>(w->IFOne, QStringLiteral("date"))->text(), date);
    QCOMPARE(StringFromDate(2024, 11, 19, {.Weekday = true}), listDate);
}

// ---------------------------------------------------------------------------------------------
// One language

void tst_window_readable::oneLanguageOnScreen_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("open");
    QTest::newRow("English") << "_en" << "Cancel" << "&Open";
    QTest::newRow("German") << "_de" << "Abbrechen" << QString::fromUtf8("&Öffnen");
}

void tst_window_readable::oneLanguageOnScreen()
{
    QFETCH(QString, language);
    QFETCH(QString, cancel);
    QFETCH(QString, open);
    tPanelsWindow t;
    TMainWindow *w = t.w;
    // Both ways: the language left behind must leave nothing on screen.
    SelectLanguage(w, language == u"_en" ? QStringLiteral("_de") : QStringLiteral("_en"));
    SelectLanguage(w, language);

    // The buttons of the list details panels.
    for (TListDetailPanelFrame *lf : {w->LFOne, w->LFTwo, w->LFComp}) {
        QCOMPARE(F<QPushButton>(lf, QStringLiteral("ButtonLoadInto"))->text(), GetTrans(QStringLiteral("ButtonLoadInto")));
        QCOMPARE(F<QPushButton>(lf, QStringLiteral("ButtonHide"))->text(), GetTrans(QStringLiteral("ButtonHide")));
    }
    QCOMPARE(F<QPushButton>(w->LFOne, QStringLiteral("ButtonHide"))->text(),
             language == u"_en" ? QStringLiteral("Close") : QString::fromUtf8("Schließen"));
    // The hints of the load and save buttons.
    for (TButtonsFrame *bf : {w->BFOne, w->BFTwo}) {
        QCOMPARE(F<QAbstractButton>(bf, QStringLiteral("ButtonLoad"))->toolTip(), GetTrans(QStringLiteral("LabelLoad")));
        QCOMPARE(F<QAbstractButton>(bf, QStringLiteral("ButtonSave"))->toolTip(), GetTrans(QStringLiteral("LabelSave")));
    }

    // The About window's title.
    QVERIFY(AboutForm);
    AboutForm->show();
    QCOMPARE(AboutForm->windowTitle(), GetTrans(QStringLiteral("About")));
    QCOMPARE(AboutForm->windowTitle(),
             language == u"_en" ? QStringLiteral("About Kestrom") : QString::fromUtf8("Über Kestrom"));
    AboutForm->hide();

    // Qt's own message boxes and file dialogs.
    QMessageBox box(w);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), cancel);
    QFileDialog dialog(w);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), cancel);
    QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), open);
}

namespace {

// The captions the layouts carry until a language replaces them (German by design): texts,
// hints, titles.
QSet<QString> DesignCaptions(const QStringList &forms)
{
    QSet<QString> captions;
    for (const QString &form : forms) {
        QFile file(QStringLiteral(KESTROM_SOURCE_DIR "/forms/") + form);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(form));
        QXmlStreamReader xml(&file);
        QString property;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"property" || xml.name() == u"attribute")
                property = xml.attributes().value(QStringLiteral("name")).toString();
            else if (xml.name() == u"string"
                     && QStringList{"text", "toolTip", "windowTitle", "title"}.contains(property))
                captions.insert(xml.readElementText().trimmed());
        }
    }
    return captions;
}

// Every text of a language file: values, and the entries of comma lists.
QSet<QString> LanguageTexts(const QString &file)
{
    QFile f(QStringLiteral(KESTROM_SOURCE_DIR "/data/") + file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file));
    QSet<QString> texts;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString value = line.mid(eq + 1).trimmed();
        texts.insert(value);
        for (QString item : value.split(u','))
            texts.insert(item.remove(u'"').trimmed());
    }
    return texts;
}

// The texts a person can read off a control: its caption and its hint.
QStringList ShownTexts(QWidget *w)
{
    QStringList texts{w->toolTip()};
    if (w->isWindow())
        texts << w->windowTitle();
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        auto *tool = qobject_cast<QToolButton *>(b);
        if (!tool || tool->icon().isNull() || tool->toolButtonStyle() != Qt::ToolButtonIconOnly)
            texts << b->text();
    }
    if (auto *l = qobject_cast<QLabel *>(w))
        texts << l->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        texts << g->title();
    if (auto *t = qobject_cast<QTabWidget *>(w))
        for (int i = 0; i < t->count(); ++i)
            texts << t->tabText(i);
    return texts;
}

} // namespace

void tst_window_readable::noDesignCaptionLeft_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "_en";
    QTest::newRow("German") << "_de";
}

void tst_window_readable::noDesignCaptionLeft()
{
    // No caption of the layouts survives the language: what the window and the group
    // dialog show is a text of the chosen language file (words both languages share are
    // fine). The window's title is the program's name.
    QFETCH(QString, language);
    const QSet<QString> design = DesignCaptions(
        {"MainWindow.ui", "GroupDialog.ui", "ButtonsFrame.ui", "InputPanelFrame.ui", "SecondPanelFrame.ui",
         "ExtdPanelFrame.ui", "CompPanelFrame.ui", "ListDetailPanelFrame.ui", "MoveFrame.ui", "DirGroupFrame.ui"});
    const QSet<QString> chosen = LanguageTexts(language == u"_en" ? QStringLiteral("res.lng") : QStringLiteral("res_de.lng"));
    tPanelsWindow t;
    TMainWindow *w = t.w;
    SelectLanguage(w, language == u"_en" ? QStringLiteral("_de") : QStringLiteral("_en"));
    SelectLanguage(w, language);
    QCOMPARE(w->windowTitle(), QStringLiteral("Kestrom"));

    QVERIFY(GroupDialog);
    w->TranslateGroupbox();
    QCOMPARE(GroupDialog->windowTitle(), GetTrans(QStringLiteral("gSelect")));
    // The list of the group's charts has a heading, the arrows say what they do.
    auto *heading = F<QLabel>(GroupDialog, QStringLiteral("LabelGroup"));
    QCOMPARE(heading->text(), GetTrans(QStringLiteral("gGroup")));
    QCOMPARE(F<QAbstractButton>(GroupDialog, QStringLiteral("button_select"))->toolTip(), GetTrans(QStringLiteral("gAdd")));
    QCOMPARE(F<QAbstractButton>(GroupDialog, QStringLiteral("button_deselect"))->toolTip(), GetTrans(QStringLiteral("gRemove")));

    QStringList left;
    for (QWidget *root : {static_cast<QWidget *>(w), static_cast<QWidget *>(GroupDialog)}) {
        QList<QWidget *> widgets = root->findChildren<QWidget *>();
        widgets.prepend(root);
        for (QWidget *c : std::as_const(widgets)) {
            if (c->window() != root)
                continue; // the windows of their own are translated when they open
            for (const QString &text : ShownTexts(c)) {
                // Words only: symbols, numbers, glyph letters and the program's name read
                // the same in every language; a count after a caption is not part of it.
                static const QRegularExpression word(QStringLiteral("\\p{L}{3,}"));
                static const QRegularExpression count(QStringLiteral(" \\(\\d+\\)$"));
                QString shown = text.trimmed();
                shown.remove(count);
                if (!shown.contains(word) || shown.contains(QLatin1String("Kestrom")))
                    continue;
                if (design.contains(shown) && !chosen.contains(shown))
                    left << c->objectName() + QStringLiteral(": ") + shown;
            }
        }
    }
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(" | "))));
}

void tst_window_readable::ratingTextsFitWithoutMovingAnything_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "_en";
    QTest::newRow("German") << "_de";
}

// The rating button steps through its eleven texts: each is shown whole on the button, and
// no other control of the input panel moves or is cut by it.
void tst_window_readable::ratingTextsFitWithoutMovingAnything()
{
    QFETCH(QString, language);
    tPanelsWindow t;
    TMainWindow *w = t.w;
    SelectLanguage(w, language);
    w->resize(1366, 768);
    t.showTab("WheelOne");
    QWidget *panel = w->IFOne;
    QVERIFY(panel->isVisible());
    auto *rating = F<QPushButton>(panel, QStringLiteral("button_source"));
    const auto layout = [panel] {
        QMap<QString, QRect> places;
        for (QWidget *c : panel->findChildren<QWidget *>())
            if (c->isVisible() && !c->objectName().isEmpty() && c->objectName() != u"button_source")
                places.insert(c->objectName(), c->geometry());
        return places;
    };
    // Each text inside its control, with the frame and margins the style draws.
    const auto cut = [panel] {
        QStringList problems;
        for (QWidget *c : panel->findChildren<QWidget *>()) {
            if (!c->isVisible())
                continue;
            const QFontMetrics fm(c->font());
            int need = 0, room = 0;
            QString text;
            if (auto *l = qobject_cast<QLabel *>(c)) {
                text = l->text();
                need = fm.horizontalAdvance(text);
                room = l->contentsRect().width();
            } else if (auto *b = qobject_cast<QPushButton *>(c)) {
                text = b->text();
                need = fm.horizontalAdvance(text) + 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
                room = b->width() - 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            } else if (auto *e = qobject_cast<QLineEdit *>(c)) {
                text = e->text();
                need = fm.horizontalAdvance(text) + 2 * 2 + 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
                room = e->width();
            }
            if (need > room)
                problems << QStringLiteral("%1 \"%2\" needs %3 px in %4").arg(c->objectName(), text).arg(need).arg(room);
        }
        return problems;
    };
    QCoreApplication::processEvents(); // the layout takes the language's captions
    const QStringList atFirst = cut();
    QVERIFY2(atFirst.isEmpty(), qPrintable(atFirst.join(u'\n')));
    const QMap<QString, QRect> before = layout();
    const QRect ratingPlace = rating->geometry();
    for (int state = 1; state <= 11; ++state) {
        rating->click();
        QCoreApplication::processEvents();
        QCOMPARE(w->IFOne->SourceState, state % 11);
        QCOMPARE(rating->text(), w->Languages.captions_Source.value(state % 11));
        QCOMPARE(rating->geometry(), ratingPlace);
        QCOMPARE(layout(), before);
        const QStringList problems = cut();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
}

void tst_window_readable::atlasTimeShownWhole_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("English (US)") << "en_US" << "_en";
    QTest::newRow("German window, US locale") << "en_US" << "_de";
    QTest::newRow("German") << "de_DE" << "_de";
}

// The atlas window's date and time fields show the panel's texts whole, also with the
// twelve-hour clock of an English (US) locale.
void tst_window_readable::atlasTimeShownWhole()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    tWindowFixture fx;
    fx.LocaleName = locale;
    TMainWindow *w = fx.Create();
    w->show();
    SelectLanguage(w, language);
    QWidget *atlas = AtlasDialog;
    QVERIFY(atlas);
    for (const auto &[name, text] : {std::pair{"atlas_time", StringFromTime(10, 6, 10)},
                                     std::pair{"atlas_time", StringFromTime(23, 59, 59)},
                                     std::pair{"atlas_date", StringFromDate(2026, 12, 28)}}) {
        auto *edit = F<QLineEdit>(atlas, QLatin1String(name));
        edit->setText(text);
        const int need = edit->fontMetrics().horizontalAdvance(text) + 2 * 2
                         + 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        QVERIFY2(need <= edit->width(), qPrintable(QStringLiteral("%1 needs %2 px in %3").arg(text).arg(need).arg(edit->width())));
    }
}

void tst_window_readable::longChartNameStaysOffTheWheel_data()
{
    QTest::addColumn<QString>("person");
    QTest::addColumn<bool>("whole"); // shown whole (perhaps smaller), or shortened
    QTest::newRow("short") << "Ada Lovelace" << true;
    QTest::newRow("set smaller") << "Augusta Ada King, Countess of Lovelace" << true;
    QTest::newRow("long") << "Augusta Ada King-Noel, Countess of Lovelace, born Byron" << false;
    QTest::newRow("one long word") << QString(60, u'W') << false;
}

// The chart's name at the wheel's top-left corner ends before the wheel's outer circle at
// the foot of its line.
void tst_window_readable::longChartNameStaysOffTheWheel()
{
    QFETCH(QString, person);
    QFETCH(bool, whole);
    tPanelsWindow t;
    TMainWindow *w = t.w;
    t.in(one, "person")->setText(person);
    t.showTab("WheelOne");
    t.bf(one, "ButtonRadix")->click();
    const tTextLayoutList &texts = w->One.Layers.Texts(lyWheel);
    const tTextLayout *title = nullptr;
    for (const tTextLayout &l : texts)
        if (l.TopLeft == QPointF(6, 6))
            title = &l;
    QVERIFY(title);
    if (whole)
        QCOMPARE(title->Text, person);
    else
        QVERIFY2(title->Text.endsWith(QChar(0x2026)) && person.startsWith(title->Text.chopped(1).trimmed()),
                 qPrintable(title->Text));
    const tMeasures m = ScreenMeasures();
    const double r = m.RadiusOuter, cx = MarginX + r, cy = MarginY + r;
    const double foot = title->TopLeft.y() + title->Height;
    const double circleX = cx - std::sqrt(r * r - (cy - foot) * (cy - foot));
    QVERIFY2(title->TopLeft.x() + title->Width < circleX,
             qPrintable(QStringLiteral("ends at %1, the circle at %2").arg(title->TopLeft.x() + title->Width).arg(circleX)));
    // The wheel image shows it there: dark pixels of the name left of the circle's edge.
    const QImage shown = w->One.WheelSpace->grab().toImage();
    int ink = 0;
    for (int y = 8; y < int(foot); ++y)
        for (int x = 6; x < int(circleX) - 4; ++x)
            ink += qGray(shown.pixel(x, y)) < 100;
    QVERIFY(ink > 20);
}

// ---------------------------------------------------------------------------------------------
// Symbol captions

namespace {

// The families the glyphs of a one-line text come from; the glyph 0 (the empty box) as "".
QStringList GlyphSources(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun &run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            families << (glyph == 0 ? QString() : run.rawFont().familyName());
    return families;
}

} // namespace

void tst_window_readable::symbolCaptionsDrawnFromSymbolFonts_data()
{
    QTest::addColumn<QString>("window"); // "main", "sabians", or a frame of the main window
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("family"); // the only installed family with the symbol
    QTest::newRow("copy chart One") << "main" << "CopyWheelOne" << GlyphFamilySymbols;
    QTest::newRow("copy chart Two") << "main" << "CopyWheelTwo" << GlyphFamilySymbols;
    QTest::newRow("copy composite") << "main" << "CopyWheelComp" << GlyphFamilySymbols;
    QTest::newRow("composite lock") << "main" << "LockComp" << GlyphFamilySymbols2;
    QTest::newRow("Pholus weight") << "main" << "lwPholus" << GlyphFamilySymbols2;
    QTest::newRow("save chart One") << "BFOne" << "ButtonSave" << GlyphFamilySymbols;
    QTest::newRow("save chart Two") << "BFTwo" << "ButtonSave" << GlyphFamilySymbols;
    QTest::newRow("copy Sabian degrees") << "sabians" << "CopyWheelOne" << GlyphFamilySymbols;
}

void tst_window_readable::symbolCaptionsDrawnFromSymbolFonts()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, family);
    tPanelsWindow t;
    QWidget *root = window == u"main" ? t.w : window == u"sabians" ? SabiansForm : F(t.w, window);
    QWidget *c = F(root, control);
    const QString caption = c->property("text").toString();
    QVERIFY(!caption.isEmpty());

    // A real glyph of the symbol font, never the empty box.
    const QStringList sources = GlyphSources(caption, c->font());
    QCOMPARE(sources, QStringList(family));

    // The caption's font is otherwise the window's: the same family for letters, the same
    // size, and the symbol from where fontconfig's own fallback finds it for the plain font.
    QFont plain = QApplication::font();
    plain.setPointSizeF(c->font().pointSizeF());
    QCOMPARE(QFontInfo(c->font()).family(), QFontInfo(plain).family());
    QCOMPARE(QFontInfo(c->font()).pointSizeF(), QFontInfo(plain).pointSizeF());
    QCOMPARE(GlyphSources(caption, plain), sources);

    // And the control looks as it does with the plain font.
    const QImage shown = c->grab().toImage();
    const QFont kept = c->font();
    c->setFont(plain);
    const QImage withPlainFont = c->grab().toImage();
    c->setFont(kept);
    QCOMPARE(shown, withPlainFont);
}

// The extended panels' glyph rows: every body's symbol a real glyph of the glyph fonts.
void tst_window_readable::glyphRowsDrawnFromInstalledFonts()
{
    tPanelsWindow t;
    QLabel *l1 = F<QLabel>(t.w->CFOne, QStringLiteral("l1MultPlanets"));
    QLabel *l2 = F<QLabel>(t.w->CFOne, QStringLiteral("l2MultPlanets"));
    tPlanetSet set;
    for (int code = 1; code <= 22; ++code)
        t.w->SelectPlanets(code, set, l1, false, l2);
    QCOMPARE(int(set.count()), 22);
    const QStringList sources = GlyphSources(l1->text(), l1->font());
    QVERIFY(sources.size() >= 22);
    const QStringList glyphFonts{GlyphFamilyMain, GlyphFamilySymbols, GlyphFamilySymbols2};
    for (qsizetype i = 0; i < sources.size(); ++i)
        QVERIFY2(glyphFonts.contains(sources.at(i)), qPrintable(QStringLiteral("glyph %1 of %2 from \"%3\"").arg(i).arg(l1->text(), sources.at(i))));
}

QTEST_MAIN(tst_window_readable)
#include "tst_window_readable.moc"
