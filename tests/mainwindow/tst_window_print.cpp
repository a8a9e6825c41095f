// Printing and copying the chart page from the real window: a PDF printer and a QImage
// page, the header of a chart with a Julian BC date, the footer's date, the clipboard
// image, the refusal of a second run, and the Sabian, tutorial and about windows.

#include "Frames.h"
#include "helpers_window.h"

#include "AboutForm.h"
#include "DateTexts.h"
#include "Glyphs.h"
#include "LangData.h"
#include "PrintPage.h"
#include "SabiansForm.h"
#include "TutorialForm.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

const tTextLayout *Find(const tTextLayoutList &list, const QString &text)
{
    for (const tTextLayout &t : list)
        if (t.Text == text)
            return &t;
    return nullptr;
}

int DarkPixels(const QImage &image, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++n;
    return n;
}

// Pixels of about this colour.
int ColouredPixels(const QImage &image, const QRect &area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - qRed(colour)) < 8 && qAbs(qGreen(p) - qGreen(colour)) < 8 &&
                qAbs(qBlue(p) - qBlue(colour)) < 8)
                ++n;
        }
    return n;
}

QByteArray Utf16Be(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xFF));
    }
    return out;
}

} // namespace

class tst_window_print : public QObject
{
    Q_OBJECT
    std::unique_ptr<tPanelsWindow> P;
    TMainWindow *w = nullptr;
    QTemporaryDir FOut;

    // Chart One: Ada, 10 December 1815 13:00 UT in London, calculated.
    void CalculateAda()
    {
        P->in(one, "person")->setText(QStringLiteral("Ada"));
        P->in(one, "date")->setText(StringFromDate(1815, 12, 10, {.Padded = true}));
        P->in(one, "time")->setText(QStringLiteral("13:00"));
        P->in(one, "tz")->setText(QStringLiteral("0"));
        P->in(one, "tzname")->clear();
        P->in(one, "place")->setText(QStringLiteral("London"));
        P->in(one, "country")->setText(QStringLiteral("United Kingdom"));
        P->in(one, "lon")->setText(QStringLiteral("0°07 W"));
        P->in(one, "lat")->setText(QStringLiteral("51°30 N"));
        P->showTab("WheelOne");
        P->bf(one, "ButtonRadix")->click();
        QVERIFY(w->One.PlanetList);
    }
    QString PdfName(const char *name) const { return FOut.filePath(QLatin1String(name)); }
    // The print dialog answers with a PDF file.
    void PrintTo(const QString &file)
    {
        w->RunPrintDialog = [file](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setPageSize(QPageSize(QPageSize::A4));
            return true;
        };
    }

private slots:
    void init();
    void cleanup();
    void printsToPdf();
    void pageOnAnImage();
    void julianBcDate();
    void ascendantOfThePrintedChart();
    void copyPutsImageOnClipboard();
    void secondRunRefused();
    void cancelledDialogPrintsNothing();
    void dialogProposesTheChartsName_data();
    void dialogProposesTheChartsName();
    void sabiansCopied_data();
    void sabiansCopied();
    void tutorialPerLanguage();
    void tutorialLinks();
    void tutorialComesToTheFront();
    void tutorialTellsWhereThingsAre_data();
    void tutorialTellsWhereThingsAre();
    void aboutWindow();
};

void tst_window_print::init()
{
    P = std::make_unique<tPanelsWindow>();
    w = P->w;
}

void tst_window_print::cleanup()
{
    P.reset();
    w = nullptr;
}

void tst_window_print::printsToPdf()
{
    CalculateAda();
    const QString file = PdfName("ada.pdf");
    PrintTo(file);
    // A4 at 600 dpi as the printer grants it (inside its margins) gives scale 2.
    QSizeF device;
    int resolution = 0;
    const auto dialog = w->RunPrintDialog;
    w->RunPrintDialog = [dialog, &device, &resolution](QPrinter &printer) {
        const bool ok = dialog(printer);
        device = QSizeF(printer.width(), printer.height());
        resolution = printer.resolution();
        return ok;
    };
    P->fx.Messages.Shown.clear();
    ControlOf<QAbstractButton>(w->CFOne, "PrintButton")->click();
    QCOMPARE(P->fx.Messages.Shown.size(), 0);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);
    // The five pieces are on the page (each bitmap part once), the aspect layer without
    // its margin.
    for (const char *piece : {"/Width 2245", "/Width 1766", "/Width 380", "/Width 2190"})
        QVERIFY2(pdf.contains(piece), piece);
    QVERIFY(pdf.contains("/Height 1757"));
    QVERIFY(pdf.contains(Utf16Be(QStringLiteral("Kestrom - Ada"))));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(resolution, 600);
    QCOMPARE(FitChartPage(device).Scale, 2.0);
}

void tst_window_print::pageOnAnImage()
{
    CalculateAda();
    ControlOf<QAbstractButton>(w->CFOne, "cgAspects_2")->click(); // trines
    tChartPage page;
    tPageHeader header;
    w->ComposeChartPage(one, page, header, true);

    // Header: the name, the data block at the right.
    QCOMPARE(Find(page.rHeader, QStringLiteral("Ada"))->TopLeft, QPointF(50, 10));
    const QString date = StringFromDate(1815, 12, 10, {.Padded = true});
    QCOMPARE(Find(page.rHeader, date)->TopLeft, QPointF(1845, 10));
    const tTextLayout *place = Find(page.rHeader, QStringLiteral("London, United Kingdom"));
    QVERIFY(place);
    QCOMPARE(place->TopLeft.x() + place->Width, 1825.0);
    QVERIFY(Find(page.rHeader, QStringLiteral("13:00 UT")));
    // Footer: the date of the day in dd.MM.yyyy.
    const QString printed =
        GetTrans(QStringLiteral("Printed on")) + u' ' + FixedNow().date().toString(QStringLiteral("dd.MM.yyyy"));
    QCOMPARE(Find(page.rFooter, printed)->TopLeft, QPointF(50, 0));
    // The legend of the ticked trines.
    QVERIFY(Find(page.Layers.rWheel, GetTrans(QStringLiteral("Aspects drawn"))));
    // The position text at print size: the Sun's row.
    QVERIFY(Find(page.Layers.rText, GetTrans(QStringLiteral("Sun"))));

    // Painted on a page of the frame's size: wheel, texts and footer at their places.
    QImage image(ChartPageSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    PaintChartPage(p, page, FitChartPage(QSizeF(image.size())));
    p.end();
    // The wheel: its coloured sign band, its ticks and glyphs, a white centre.
    const QRect wheel(30, 130, 1766, 1760);
    if (qEnvironmentVariableIsSet("KESTROM_DUMP"))
        image.save(QStringLiteral("/tmp/kestrom-page.png"));
    QVERIFY(DarkPixels(image, wheel) > 5000);
    QCOMPARE(DarkPixels(image, QRect(wheel.topLeft() + QPoint(10 + 875 - 50, 3 + 875 - 50), QSize(100, 100))), 0);
    QVERIFY(DarkPixels(image, QRect(50, 10, 200, 60)) > 50);      // the name
    QVERIFY(DarkPixels(image, QRect(1845, 10, 300, 40)) > 50);    // the date
    QVERIFY(DarkPixels(image, QRect(1835, 130, 380, 600)) > 500); // the position text
    QVERIFY(DarkPixels(image, QRect(0, 1886, 2190, 1757)) > 500); // the rulers
    QVERIFY(DarkPixels(image, QRect(50, 3080, 400, 40)) > 50);    // the footer
    // Between the pieces the page stays white.
    QCOMPARE(DarkPixels(image, QRect(0, 105, 2200, 20)), 0);
}

void tst_window_print::julianBcDate()
{
    CalculateAda();
    // 15 March 44 BC, Julian calendar, with a known time and a zone name with DST.
    const QString date = StringFromDate(-43, 3, 15, {.Julian = true, .Padded = true});
    QVERIFY(date.endsWith(u'j'));
    QVERIFY(date.contains(GetTrans(QStringLiteral("BCStr")).trimmed()));
    P->in(one, "date")->setText(date);
    P->in(one, "tzname")->setText(QStringLiteral("LMT Rome"));
    P->bf(one, "ButtonRadix")->click();
    tChartPage page;
    tPageHeader header;
    w->ComposeChartPage(one, page, header, true);
    const QString plain = StringFromDate(44, 3, 15, {.Padded = true});
    const QString expected = plain + u' ' + GetTrans(QStringLiteral("BCLong")) + QStringLiteral(" (J)");
    QVERIFY2(Find(page.rHeader, expected), qPrintable(expected));
    QVERIFY(Find(page.rHeader, QStringLiteral("13:00 LMT Rome")));
}

// The bodies of a printed chart sit relative to its own ascendant, whichever space was
// calculated last.
void tst_window_print::ascendantOfThePrintedChart()
{
    CalculateAda();
    // The glyphs written on the wheel piece of a composed page, with their places.
    const auto glyphs = [this](tOneTwoCo space) {
        tChartPage page;
        tPageHeader header;
        w->ComposeChartPage(space, page, header, false);
        QList<QPair<QString, QRectF>> placed;
        for (const tTextLayout &t : page.Layers.rWheel)
            if (t.Family == SymbolFontFamily)
                placed.append({t.Text, QRectF(t.TopLeft, QSizeF(t.Width, t.Height))});
        return placed;
    };
    const auto pageOne = glyphs(one);
    QVERIFY(pageOne.size() >= 20);
    // The Sun's glyph stands at the Sun's distance from chart One's ascendant (screen angle
    // 0 at the left of the centre (885, 878), growing counter-clockwise).
    double sun = -1, asc = -1;
    for (const auto &p : *w->One.PlanetList)
        if (p && p->PlanetNo == 0)
            sun = p->PlanetPos;
        else if (p && p->PlanetNo == 101)
            asc = p->PlanetPos;
    QVERIFY(sun >= 0 && asc >= 0);
    const auto q = std::find_if(pageOne.begin(), pageOne.end(),
                                [](const auto &g) { return g.first == QStringLiteral("Q"); });
    QVERIFY(q != pageOne.end());
    const QPointF c = q->second.center() - QPointF(10 + 875, 3 + 875);
    const double drawn = std::fmod(std::atan2(c.y(), -c.x()) * 180 / M_PI + 360, 360);
    const double expected = std::fmod(sun - asc + 360, 360);
    QVERIFY2(qAbs(std::remainder(drawn - expected, 360.0)) < 2,
             qPrintable(QStringLiteral("%1 / %2").arg(drawn).arg(expected)));

    P->showTab("WheelComp");
    ControlOf<QAbstractButton>(w, "BFComp_ButtonRadix")->click();
    QVERIFY(w->Comp.PlanetList);
    QCOMPARE(glyphs(one), pageOne);
    QVERIFY(glyphs(co) != pageOne);
}

void tst_window_print::copyPutsImageOnClipboard()
{
    CalculateAda();
    bool dialogRun = false;
    w->RunPrintDialog = [&dialogRun](QPrinter &) { return dialogRun = true; };
    QApplication::clipboard()->clear();
    P->fx.Messages.Shown.clear();
    ControlOf<QAbstractButton>(w, "CopyWheelOne")->click();
    QVERIFY(!dialogRun);
    const QImage image = QApplication::clipboard()->image();
    QCOMPARE(image.size(), QSize(2245, 1916));
    QVERIFY(DarkPixels(image, QRect(50, 10, 200, 60)) > 50);
    QVERIFY(ColouredPixels(image, QRect(30, 130, 1766, 1760), clRed) > 20000);
    QVERIFY(DarkPixels(image, QRect(1835, 130, 380, 600)) > 500);
    QCOMPARE(P->fx.Messages.Shown.size(), 1);
    QCOMPARE(P->fx.Messages.Shown.first().second,
             GetTrans(QStringLiteral("TheChart")) + u' ' + GetTrans(QStringLiteral("copied")));
}

void tst_window_print::secondRunRefused()
{
    CalculateAda();
    const QString file = PdfName("first.pdf");
    bool inner = false;
    w->RunPrintDialog = [this, file, &inner](QPrinter &printer) {
        // A click on the copy button while the print dialog is open.
        inner = true;
        ControlOf<QAbstractButton>(w, "CopyWheelOne")->click();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    };
    QApplication::clipboard()->clear();
    P->fx.Messages.Shown.clear();
    ControlOf<QAbstractButton>(w->CFOne, "PrintButton")->click();
    QVERIFY(inner);
    QCOMPARE(P->fx.Messages.Shown.size(), 1);
    QCOMPARE(P->fx.Messages.Shown.first().second, GetTrans(QStringLiteral("Already printing")));
    QVERIFY(QApplication::clipboard()->image().isNull());
    QVERIFY(QFile::exists(file)); // the first run goes on
    // Once done, the next run is accepted.
    P->fx.Messages.Shown.clear();
    ControlOf<QAbstractButton>(w, "CopyWheelOne")->click();
    QCOMPARE(QApplication::clipboard()->image().size(), QSize(2245, 1916));
}

void tst_window_print::cancelledDialogPrintsNothing()
{
    CalculateAda();
    w->RunPrintDialog = [](QPrinter &) { return false; };
    P->fx.Messages.Shown.clear();
    ControlOf<QAbstractButton>(w->CFOne, "PrintButton")->click();
    QCOMPARE(P->fx.Messages.Shown.size(), 0);
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// The print dialog of the platform proposes the document's name as the PDF file's name
// (with ".pdf" in place of a last extension): the chart's name, filtered as a proposed
// chart file name is, never "print.pdf".
void tst_window_print::dialogProposesTheChartsName_data()
{
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("plain") << "Ada" << "Ada.pdf";
    QTest::newRow("moved chart") << "Ada Lovelace *" << "Ada Lovelace.pdf";
    QTest::newRow("slash and leading dots") << "..Ada/Byron" << "AdaByron.pdf";
    QTest::newRow("nothing left") << "*" << "Kestrom.pdf";
}

void tst_window_print::dialogProposesTheChartsName()
{
    QFETCH(QString, person);
    CalculateAda();
    P->in(one, "person")->setText(person);
    QString docName;
    w->RunPrintDialog = [&docName](QPrinter &printer) {
        docName = printer.docName();
        return false;
    };
    ControlOf<QAbstractButton>(w->CFOne, "PrintButton")->click();
    QTEST(docName, "proposed");
}

void tst_window_print::sabiansCopied_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("two symbols") << QStringList{QStringLiteral("Sun 1 Aries: a test line"),
                                                QStringLiteral("Moon 2 Taurus: another")};
    QTest::newRow("empty memo") << QStringList();
}

void tst_window_print::sabiansCopied()
{
    QFETCH(QStringList, lines);
    QVERIFY(SabiansForm);
    SabiansForm->SetLines(lines);
    QApplication::clipboard()->setText(QStringLiteral("something else"));
    P->fx.Messages.Shown.clear();
    ControlOf<QAbstractButton>(SabiansForm, "CopyWheelOne")->click();
    QCOMPARE(QApplication::clipboard()->text(), lines.join(u'\n'));
    QCOMPARE(P->fx.Messages.Shown.size(), 1);
    QCOMPARE(P->fx.Messages.Shown.first().second, GetTrans(QStringLiteral("SabiansCopied")));
    // Shown modally by the calculation's hook; OK ends it.
    QTimer::singleShot(0, SabiansForm, [] { ControlOf<QAbstractButton>(SabiansForm, "button_close")->click(); });
    w->RenderSabians(lines);
    QCOMPARE(SabiansForm->windowTitle(), GetTrans(QStringLiteral("Sabian Symbols")));
    QCOMPARE(ControlOf<QPlainTextEdit>(SabiansForm, "tfSabians")->toPlainText(), lines.join(u'\n'));
}

void tst_window_print::tutorialPerLanguage()
{
    QVERIFY(TutorialForm);
    ControlOf<QAbstractButton>(w, "Tutorial")->click();
    QVERIFY(TutorialForm->isVisible());
    QTextBrowser *browser = TutorialForm->Browser;
    QVERIFY(browser);
    QCOMPARE(browser->source().fileName(), QStringLiteral("tutorial.html"));
    QCOMPARE(TutorialForm->windowTitle(), GetTrans(QStringLiteral("Tutorial")));
    const QString english = browser->toPlainText();
    QVERIFY(english.contains(QStringLiteral("chart")));
    QVERIFY(english.size() > 3000);
    TutorialForm->hide();
    QVERIFY(!TutorialForm->Browser);

    auto *cb = ControlOf<QComboBox>(w, "cbLanguages");
    cb->setCurrentIndex(w->Languages.LanList.indexOf(QStringLiteral("_de")));
    ControlOf<QAbstractButton>(w, "Tutorial")->click();
    QCOMPARE(TutorialForm->Browser->source().fileName(), QStringLiteral("tutorial_de.html"));
    const QString german = TutorialForm->Browser->toPlainText();
    QVERIFY(german.contains(QStringLiteral("Horoskop")));
    QVERIFY(german.contains(QStringLiteral("Würdentabelle"))); // read as UTF-8
    QVERIFY(german.size() > 3000);
    TutorialForm->hide();
}

void tst_window_print::tutorialComesToTheFront()
{
    // The tutorial is open but the main window was clicked since: "?" brings it back.
    auto *help = ControlOf<QAbstractButton>(w, "Tutorial");
    help->click();
    QVERIFY(QTest::qWaitForWindowActive(TutorialForm));
    QTextBrowser *browser = TutorialForm->Browser;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    help->click();
    QVERIFY(QTest::qWaitForWindowActive(TutorialForm));
    QCOMPARE(QApplication::activeWindow(), TutorialForm);
    QCOMPARE(TutorialForm->Browser, browser); // the page the reader was at stays
    // Minimised, it comes back as it was.
    TutorialForm->showMinimized();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    help->click();
    QVERIFY(!TutorialForm->isMinimized());
    QVERIFY(QTest::qWaitForWindowActive(TutorialForm));
    TutorialForm->hide();
}

void tst_window_print::tutorialTellsWhereThingsAre_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("inputBar");
    QTest::addColumn<QString>("nameSearch");
    QTest::newRow("English") << "_en" << "input bar at the right of the wheel" << "whose file name contains";
    QTest::newRow("German") << "_de" << "Eingabeleiste rechts neben dem Horoskoprad" << "deren Dateiname";
}

void tst_window_print::tutorialTellsWhereThingsAre()
{
    // The input bar opens at the wheel's right; the name search matches file names.
    QFETCH(QString, language);
    QFETCH(QString, inputBar);
    QFETCH(QString, nameSearch);
    ControlOf<QComboBox>(w, "cbLanguages")->setCurrentIndex(w->Languages.LanList.indexOf(language));
    ControlOf<QAbstractButton>(w, "Tutorial")->click();
    const QString text = TutorialForm->Browser->toPlainText().simplified();
    QVERIFY2(text.contains(inputBar), qPrintable(inputBar));
    QVERIFY2(text.contains(nameSearch), qPrintable(nameSearch));
    QVERIFY(!text.contains(QStringLiteral("name of the person")));
    QVERIFY(!text.contains(QStringLiteral("Namen der Person")));
    QVERIFY(!text.contains(QStringLiteral("top of the wheel")));
    TutorialForm->hide();
    // The input bar is indeed at the right of the wheel.
    const QWidget *wheel = ControlOf<QWidget>(w, "WheelSpaceOne");
    const QWidget *bar = ControlOf<QWidget>(w, "InputBarOne");
    QVERIFY(bar->mapTo(w, QPoint(0, 0)).x() >= wheel->mapTo(w, QPoint(wheel->width(), 0)).x() - 1);
}

void tst_window_print::tutorialLinks()
{
    QList<QUrl> opened;
    TutorialForm->OpenExternal = [&opened](const QUrl &url) { opened.append(url); };
    TutorialForm->show();
    QTextBrowser *browser = TutorialForm->Browser;
    const QUrl start = browser->source();

    // A web link goes to the desktop, the page stays.
    TutorialForm->LinkClicked(QUrl(QStringLiteral("https://www.astro.com/swisseph/")));
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://www.astro.com/swisseph/"))});
    QCOMPARE(browser->source(), start);
    // A file outside the help folder is neither followed nor opened.
    TutorialForm->LinkClicked(QUrl(QStringLiteral("../res.lng")));
    TutorialForm->LinkClicked(QUrl::fromLocalFile(QStringLiteral("/etc/hostname")));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(browser->source(), start);
    // A place in the page itself is followed inside.
    TutorialForm->LinkClicked(QUrl(QStringLiteral("#views")));
    QCOMPARE(browser->source().fileName(), start.fileName());
    QCOMPARE(browser->source().fragment(), QStringLiteral("views"));
    // A script-free page: the links of the shipped page are all local anchors or web links.
    TutorialForm->hide();
}

void tst_window_print::aboutWindow()
{
    QVERIFY(AboutForm);
    AboutForm->show();
    QCOMPARE(ControlOf<QLabel>(AboutForm, "tBuild")->text(), QStringLiteral("<b>Kestrom 4.1</b> | Build 101 [1]"));
    const QString notes = ControlOf<QLabel>(AboutForm, "tNotes")->text();
    for (const char *key : {"Copy1", "Copy2", "SrcPlaces", "SrcZoneBounds", "SrcZoneHistory", "SrcMap"})
        QVERIFY2(notes.contains(GetTrans(QLatin1String(key)).toHtmlEscaped()), key);
    QVERIFY(notes.contains(QStringLiteral("GeoNames")));
    QVERIFY(notes.contains(QStringLiteral("CC BY 4.0")));
    QCOMPARE(AboutForm->windowTitle(), GetTrans(QStringLiteral("About")));
    AboutForm->hide();
}

QTEST_MAIN(tst_window_print)
#include "tst_window_print.moc"
