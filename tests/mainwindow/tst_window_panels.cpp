// The bars of the chart tabs, the move bars, the planet call-out, the state buttons of the
// input panels, the body selectors, the links of the extended panels, the glyph rows of
// the multiple selection, the weights and the aspect-line test, on the real window.

#include "Frames.h"
#include "helpers_window.h"
#include "AboutForm.h"
#include "BodyCodes.h"
#include "DrawContext.h"
#include "DrawLayers.h"
#include "GlyphImages.h"
#include "LangData.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <QtTest>

namespace {

// Looks up a descendant of root by object name and by type T. A missing name, or a control of
// another type, ends the whole run through qFatal, so callers use the result without a null check.
// Frames that exist once per chart repeat their inner names (button_dst is in IFOne and in IFTwo),
// so for those root must be the frame and not the window.
template <class T = QWidget>
T *Find(QWidget *root, const QString &name)
{
    T *w = root->findChild<T *>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

// The glyph row of a label as data (symbol-font characters).
QString Glyphs(const QLabel *label)
{
    // A label that was never given the property yields an empty string, the same as a row with no
    // glyphs.
    return label->property("glyphs").toString();
}

// Sends the event straight to the widget without moving the real pointer, so a test does not
// depend on where the mouse is. sendEvent returns after the handlers have run, and the effect can
// be checked on the next line. Nothing sends the matching leave event by itself: the test has to
// call Leave.
void Enter(QWidget *w)
{
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(w, &e);
}

void Leave(QWidget *w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the list
// itself. The row must exist, and the list must be open for the click to land on it.
void ClickItem(QListWidget *list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// Each data row is a run of its own: QtTest calls init before it and cleanup after it, so every
// row starts on a new window and may rely on the start state (input bars open, selectors closed).
// A slot with the suffix _data fills the table that the slot of the same name reads with QFETCH.
class tst_window_panels : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void inputAndSecondBars_data();
    void inputAndSecondBars();
    void compInputBar();
    void compPanelBelowOpenBar_data();
    void compPanelBelowOpenBar();
    void chartPanelTextsBelowOpenBar_data();
    void chartPanelTextsBelowOpenBar();
    void listBars_data();
    void listBars();
    void onlyInputBar();
    void moveBars_data();
    void moveBars();
    void planetCallout();
    void stateButtonsCycle_data();
    void stateButtonsCycle();
    void stateButtonsFromOutside();
    void weights_data();
    void weights();
    void selectorExpanders();
    void selectorChange();
    void treeClick_data();
    void treeClick();
    void treeClickSwitchesMundaneOff();
    void glyphRows();
    void singleCharGlyph();
    void checkDrawAspects_data();
    void checkDrawAspects();
    void checkDrawAspectsReadsOwnPanel();
    void compositeLockAndHover();
    void glyphButtonsLightUp_data();
    void glyphButtonsLightUp();
    void buttonBarShowsItsModes_data();
    void buttonBarShowsItsModes();
    void buttonBarButtonsOfOneSize();
    void selectorRowToggleShowsItsState();
    void logoShowsAbout();

private:
    // The window is created and destroyed through the fixture. w below is a plain pointer to it,
    // valid until the fixture destroys the window, and must be set again when a test asks for
    // another one.
    std::unique_ptr<tWindowFixture> fx;
    TMainWindow *w = nullptr;
    // The window's calculation counter as it stood once the window was on the screen. It belongs
    // to the window made in init; a test that creates its own window has to read it again before
    // it uses Calcs().
    int calcsAtStart = 0;
    // Calculations since the start of the test. With a counter of 3 after start and 4 now it gives
    // 1, so whatever the window calculates while it is being built does not matter to the tests.
    int Calcs() const { return w->CalcCount - calcsAtStart; }
};

// Waits until the window is exposed, because isVisible, grabbed images and mouse clicks mean
// little before that. The calculation counter is read last, so that calculations caused by
// creating or showing the window are left out.
void tst_window_panels::init()
{
    fx = std::make_unique<tWindowFixture>();
    w = fx->Create();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    calcsAtStart = w->CalcCount;
}

// Also runs after a failed test. The pointer is cleared together with the fixture so that nothing
// keeps the address of a destroyed window.
void tst_window_panels::cleanup()
{
    fx.reset();
    w = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Bars

void tst_window_panels::inputAndSecondBars_data()
{
    // The value is the suffix of the object names: "InputBar" + "One" is the control InputBarOne.
    // The same test body thus serves both charts.
    QTest::addColumn<QString>("chart");
    QTest::newRow("One") << QStringLiteral("One");
    QTest::newRow("Two") << QStringLiteral("Two");
}

// Walks the two buttons of a chart through their combinations. The order matters, as each block
// starts from the state the previous one left. The heights carry the meaning: 428 is the open bar,
// 40 the closed one, where just the strip with the buttons is left.
void tst_window_panels::inputAndSecondBars()
{
    QFETCH(QString, chart);
    auto *tabs = Find<QTabWidget>(w, QStringLiteral("MainPanel"));
    // The chart's page has to be the current one. On any other page isVisible is false for every
    // control, whatever the bars do, and the clicks would not reach the buttons.
    tabs->setCurrentWidget(Find(w, QStringLiteral("Wheel") + chart));
    QWidget *bar = Find(w, QStringLiteral("InputBar") + chart);
    QWidget *panel = Find(w, QStringLiteral("IF") + chart);
    QWidget *second = Find(w, QStringLiteral("SecondBar") + chart);
    auto *inputButton = Find<QAbstractButton>(w, QStringLiteral("ShowInputBar") + chart);
    auto *secondButton = Find<QAbstractButton>(w, QStringLiteral("ShowSecondBar") + chart);

    // At start the input bar is open, the second bar closed.
    QCOMPARE(bar->height(), 428);
    QVERIFY(panel->isVisible());
    QVERIFY(second->isHidden());
    QVERIFY(inputButton->isChecked());
    QVERIFY(!secondButton->isChecked());

    QTest::mouseClick(inputButton, Qt::LeftButton);
    // Closing shrinks the bar and hides the panel inside it; the button's checked state has to
    // follow both. The three are checked together because each could go wrong alone.
    QCOMPARE(bar->height(), 40);
    QVERIFY(panel->isHidden());
    QVERIFY(!inputButton->isChecked());

    // The second bar opens the closed input bar too.
    QTest::mouseClick(secondButton, Qt::LeftButton);
    QVERIFY(second->isVisible());
    QCOMPARE(bar->height(), 428);
    QVERIFY(panel->isVisible());
    QVERIFY(inputButton->isChecked());
    QVERIFY(secondButton->isChecked());

    // Closing the input bar hides the second bar and releases its button.
    QTest::mouseClick(inputButton, Qt::LeftButton);
    QCOMPARE(bar->height(), 40);
    QVERIFY(second->isHidden());
    // A button left checked here would need two clicks to open the second bar again, so the
    // release is part of closing.
    QVERIFY(!secondButton->isChecked());

    // Reopened, the second bar stays closed; its own button toggles it.
    QTest::mouseClick(inputButton, Qt::LeftButton);
    QCOMPARE(bar->height(), 428);
    QVERIFY(second->isHidden());
    QTest::mouseClick(secondButton, Qt::LeftButton);
    QVERIFY(second->isVisible());
    QTest::mouseClick(secondButton, Qt::LeftButton);
    QVERIFY(second->isHidden());
    QVERIFY(!secondButton->isChecked());
    // Hiding the second bar by its own button leaves the input bar open at its full height: the
    // dependence runs one way, from the input bar to the second bar.
    QCOMPARE(bar->height(), 428);

    // A bar of another height (never set by the program) closes on the next click.
    bar->resize(bar->width(), 200);
    // 200 is neither 40 nor 428. A toggle that closed just from 428 would open the bar here and
    // end at 428; the expected 40 says that whatever is not closed counts as open.
    QTest::mouseClick(inputButton, Qt::LeftButton);
    QCOMPARE(bar->height(), 40);
    QVERIFY(panel->isHidden());
}

// The composite has its own test because its bar opens to 314 and not to 428, and it is tested
// without a second bar. The list bar takes the part of the neighbour that must give way.
void tst_window_panels::compInputBar()
{
    auto *tabs = Find<QTabWidget>(w, QStringLiteral("MainPanel"));
    tabs->setCurrentWidget(Find<QWidget>(w, "WheelComp"));
    QWidget *bar = Find<QWidget>(w, "InputBarComp");
    QCOMPARE(bar->height(), 314);
    QTest::mouseClick(Find<QAbstractButton>(w, "ShowInputBarComp"), Qt::LeftButton);
    QCOMPARE(bar->height(), 40);
    QVERIFY(w->IFComp->isHidden());
    QVERIFY(!Find<QAbstractButton>(w, "ShowInputBarComp")->isChecked());
    QTest::mouseClick(Find<QAbstractButton>(w, "ShowListBarComp"), Qt::LeftButton);
    QVERIFY(Find<QWidget>(w, "ListBarComp")->isVisible());
    // Opening the input bar closes the list bar.
    QTest::mouseClick(Find<QAbstractButton>(w, "ShowInputBarComp"), Qt::LeftButton);
    QCOMPARE(bar->height(), 314);
    QVERIFY(w->IFComp->isVisible());
    QVERIFY(Find<QAbstractButton>(w, "ShowInputBarComp")->isChecked());
    QVERIFY(Find<QWidget>(w, "ListBarComp")->isHidden());
    QVERIFY(!Find<QAbstractButton>(w, "ShowListBarComp")->isChecked());
}

// No text or control of an extended panel reaches past the foot of its page, and the last line of the
// midpoint tree and the print button can each be scrolled into view there, whole and not
// covered. Returns 1 when the texts had to scroll, 0 when they did not, -1 when something
// cannot be reached.
static int PanelTextsReachable(QWidget *page, TExtdPanelFrame *panel)
{
    // The rectangle of a control in the page's coordinates. Controls of the panel, of the scroll
    // area and of the bar have different parents, so their own positions cannot be compared
    // directly.
    const auto onPage = [page](QWidget *c) { return QRect(c->mapTo(page, QPoint(0, 0)), c->size()); };
    auto *scroll = panel->findChild<QScrollArea *>();
    // Direct children alone are held to the foot of the page. What lies deeper, inside the scroll
    // area, may reach further down, since it can be scrolled into view; that is tested below.
    for (QWidget *c : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // QRect::bottom() is top + height - 1, the last row still covered. On a page 600 high a
        // control at 580 with height 20 ends at 599 and passes; with height 21 it ends at 600 and
        // is reported.
        const QRect r = onPage(c);
        if (c->isVisibleTo(page) && r.bottom() >= page->height()) {
            qWarning("%s %d..%d past the page's foot %d", qPrintable(c->objectName()), r.top(), r.bottom(), page->height());
            return -1;
        }
    }
    auto *tree = Find<QLabel>(panel, "CurrMidpointTree");
    auto *print = Find<QWidget>(panel, "PrintButton");
    // Both the tree and the print button must be inside the scroll area: the mapTo calls below map
    // to the scrolled widget and need it as an ancestor.
    if (!scroll || !scroll->isAncestorOf(tree) || !scroll->isAncestorOf(print)) {
        qWarning("the texts are not in a scroll area");
        return -1;
    }
    // The part of the viewport that lies on the page. Cutting it with the page's rectangle keeps a
    // viewport that sticks out below the foot from counting as room where text is seen.
    const QRect view = onPage(scroll->viewport()) & page->rect();
    const int line = tree->fontMetrics().height();
    // The tree's last line, then the print button.
    scroll->ensureWidgetVisible(tree, 0, 0);
    // ensureWidgetVisible alone is not enough for a tree taller than the viewport, so the middle
    // of the last line is asked for, with half a line and one pixel around it. For a tree 200 high
    // at the top of the texts and a line of 16, that is y = 184 + 8 = 192 with a margin of 9, so
    // 183 to 201 comes into view.
    scroll->ensureVisible(0, tree->mapTo(scroll->widget(), QPoint(0, tree->height() - line)).y() + line / 2, 0, line / 2 + 1);
    // Lets pending layout and scroll events finish, as the positions read next would otherwise be
    // the old ones.
    QApplication::processEvents();
    const QPoint lastLine = onPage(tree).bottomLeft() + QPoint(8, -line / 2);
    // Two separate conditions: the point lies in the visible part, and childAt finds the tree
    // there. childAt returns the topmost child at a point, so a bar lying over the text would be
    // found in place of the tree.
    if (!view.contains(lastLine) || page->childAt(lastLine) != tree) {
        qWarning("the tree's last line at %d is not seen (view %d..%d)", lastLine.y(), view.top(), view.bottom());
        return -1;
    }
    const QRect printInTexts(print->mapTo(scroll->widget(), QPoint(0, 0)), print->size());
    // The margin of half the button's height plus one pixel brings in the whole button around its
    // centre. The test after it asks for the complete rectangle in the view, not just for the
    // centre.
    scroll->ensureVisible(printInTexts.center().x(), printInTexts.center().y(), 0, print->height() / 2 + 1);
    QApplication::processEvents();
    const QRect button = onPage(print);
    if (!view.contains(button) || page->childAt(button.center()) != print) {
        qWarning("print button %d..%d is not seen (view %d..%d)", button.top(), button.bottom(), view.top(), view.bottom());
        return -1;
    }
    // The scroll bar tells whether the texts were too long for their area. The callers compare
    // this with what they expect for short and long trees, or accept both with >= 0.
    return scroll->verticalScrollBar()->isVisible() ? 1 : 0;
}

void tst_window_panels::compPanelBelowOpenBar_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "_en";
    QTest::newRow("German") << "_de";
}

void tst_window_panels::compPanelBelowOpenBar()
{
    // With the composite's data bar open, no control or text of the panel underneath is cut
    // by the bar's edge: each lies wholly under the bar or wholly below it, and the links of
    // a clicked body ("Sun as birth planet" first) are below it, whole, on the page.
    QFETCH(QString, language);
    auto *cb = Find<QComboBox>(w, "cbLanguages");
    // The combo box is set by the position of the suffix in LanList, which relies on both having
    // the same order. It is done before the texts are built, since GetTrans and GetPlanetName are
    // to answer in the new language.
    cb->setCurrentIndex(w->Languages.LanList.indexOf(language));
    auto *tabs = Find<QTabWidget>(w, QStringLiteral("MainPanel"));
    QWidget *page = Find<QWidget>(w, "WheelComp");
    tabs->setCurrentWidget(page);
    QWidget *bar = Find<QWidget>(w, "InputBarComp");
    // The button toggles, so it is clicked only if the bar is not open yet; a click on an open bar
    // would close it.
    if (bar->height() != 314)
        QTest::mouseClick(Find<QAbstractButton>(w, "ShowInputBarComp"), Qt::LeftButton);
    QCOMPARE(bar->height(), 314);
    tHintLabelRecord label;
    label.FLinkText = QStringLiteral("<a href=\"-1\">") + GetPlanetName(0) + u' ' + GetTrans(QStringLiteral("wl0")) + QStringLiteral("</a>");
    // The anchors follow the number scheme that treeClick tests: 102 is midpoint entry 1 and birth
    // entry 2, matching the two names shown in the link, and 0 is the reset. Here nobody clicks
    // them; they make the text as long as a real one.
    label.FTree = GetPlanetName(0) + u' ' + GetTrans(QStringLiteral("onmidpoint")) + QStringLiteral("<br><a href=\"102\">")
                  + GetPlanetName(2) + QStringLiteral(" / ") + GetPlanetName(1) + QStringLiteral("</a><br><a href=\"0\">")
                  + GetTrans(QStringLiteral("Reset")) + QStringLiteral("</a>");
    label.FInfoText = QStringLiteral("25 sa 48' 12\" / 23°20 S");
    w->ShowContext(w->CFComp, label);
    QApplication::processEvents();

    // geometry() is in the coordinates of the bar's parent. Comparing it with the page rectangles
    // below holds as long as the bar lies directly on the page.
    const QRect barRect = bar->geometry();
    const auto onPage = [page](QWidget *c) { return QRect(c->mapTo(page, QPoint(0, 0)), c->size()); };
    for (QWidget *c : w->CFComp->findChildren<QWidget *>()) {
        // findChildren goes through all levels, so the parent is compared to keep the panel's
        // direct children. Hidden and empty controls are left out, as the edge of the bar cannot
        // cut them.
        if (!c->isVisibleTo(page) || c->size().isEmpty() || c->parentWidget() != w->CFComp)
            continue;
        const QRect r = onPage(c);
        QVERIFY2(r.bottom() <= barRect.bottom() || r.top() > barRect.bottom(),
                 qPrintable(QStringLiteral("%1 %2..%3 across the bar's edge at %4").arg(c->objectName()).arg(r.top()).arg(r.bottom()).arg(barRect.bottom())));
    }
    for (const char *name : {"CurrMidpointTree", "CurrLink", "CurrInfo", "PrintButton"}) {
        QWidget *c = Find(w->CFComp, name);
        const QRect r = onPage(c);
        // Stricter than the loop above: being hidden wholly under the bar would pass there, but
        // these four must be below the bar and entirely on the page.
        QVERIFY2(r.top() > barRect.bottom() && page->rect().contains(r),
                 qPrintable(QStringLiteral("%1 %2,%3 %4x%5 bar bottom %6 page %7").arg(QString::fromLatin1(name)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(barRect.bottom()).arg(page->height())));
    }
    auto *link = Find<QLabel>(w->CFComp, "CurrLink");
    QVERIFY(link->text().contains(GetTrans(QStringLiteral("wl0"))));
    // heightForWidth is the height the wrapped text needs at the label's present width. A label
    // lower than that would lose its last line, which can happen when a longer translation wraps.
    QVERIFY(link->height() >= link->heightForWidth(link->width()));
    // The short texts fit: they do not scroll.
    QCOMPARE(PanelTextsReachable(page, w->CFComp), 0);
    QVERIFY(!w->CFComp->findChild<QScrollArea *>()->verticalScrollBar()->isVisible());
    // Closed, the panel has its place again under the closed bar.
    QTest::mouseClick(Find<QAbstractButton>(w, "ShowInputBarComp"), Qt::LeftButton);
    // The exact place under the closed bar. It shows that moving the panel for the open bar leaves
    // no trace; chartPanelTextsBelowOpenBar expects the same rectangle for charts One and Two.
    QCOMPARE(w->CFComp->geometry(), QRect(688, 106, 324, 420));
}

void tst_window_panels::chartPanelTextsBelowOpenBar_data()
{
    QTest::addColumn<QString>("chart");
    QTest::addColumn<bool>("second");
    // The number of lines in the midpoint tree, which decides whether the texts must scroll. The
    // rows with 3 pairs must fit without scrolling, and 12 pairs with the places open must scroll.
    // For the two rows between, either result is accepted, as long as everything can be reached.
    QTest::addColumn<int>("pairs");
    QTest::newRow("One, input panel, 3 pairs") << "One" << false << 3;
    QTest::newRow("Two, input panel, 3 pairs") << "Two" << false << 3;
    QTest::newRow("One, input panel, 12 pairs") << "One" << false << 12;
    QTest::newRow("One, with places, 12 pairs") << "One" << true << 12;
    QTest::newRow("Two, with places, 4 pairs") << "Two" << true << 4;
}

void tst_window_panels::chartPanelTextsBelowOpenBar()
{
    // Charts One and Two: with the input bar open, the midpoint tree of a clicked body starts
    // below what the bar shows (the input panel, and the places when they are open); it is
    // seen there, not covered, and no control of the panel is cut by the bar's edge.
    QFETCH(QString, chart);
    QFETCH(bool, second);
    QFETCH(int, pairs);
    auto *tabs = Find<QTabWidget>(w, QStringLiteral("MainPanel"));
    QWidget *page = Find<QWidget>(w, QStringLiteral("Wheel") + chart);
    tabs->setCurrentWidget(page);
    QWidget *bar = Find<QWidget>(w, QStringLiteral("InputBar") + chart);
    QWidget *places = Find<QWidget>(w, QStringLiteral("SecondBar") + chart);
    QCOMPARE(bar->height(), 428);
    if (second)
        QTest::mouseClick(Find<QAbstractButton>(w, QStringLiteral("ShowSecondBar") + chart), Qt::LeftButton);
    // Holds for both kinds of row: the places are open after the click, and closed when there was
    // none.
    QCOMPARE(places->isVisible(), second);
    TExtdPanelFrame *panel = chart == QStringLiteral("One") ? w->CFOne : w->CFTwo;
    tHintLabelRecord label;
    label.FTree = GetPlanetName(0) + u' ' + GetTrans(QStringLiteral("onmidpoint"));
    // The modulo keeps the names within a small range however many pairs are asked for: the first
    // runs from 1 to 9, the second from 2 to 9. For i = 11 the line has anchor 112 and the names 1
    // + 2 = 3 and 2 + 3 = 5.
    for (int i = 0; i < pairs; ++i)
        label.FTree += QStringLiteral("<br><a href=\"%1\">").arg(101 + i) + GetPlanetName(1 + i % 9) + QStringLiteral(" / ")
                       + GetPlanetName(2 + i % 8) + QStringLiteral("</a>");
    label.FLinkText = QStringLiteral("<a href=\"-1\">") + GetPlanetName(0) + u' ' + GetTrans(QStringLiteral("wl0")) + QStringLiteral("</a>");
    label.FInfoText = QStringLiteral("25 sa 48' 12\" / 23°20 S");
    w->ShowContext(panel, label);
    QApplication::processEvents();

    // Where the open bar ends on the page: below the lowest part it shows.
    QWidget *lowest = second ? places : static_cast<QWidget *>(chart == QStringLiteral("One") ? w->IFOne : w->IFTwo);
    // The edge is taken from the lowest part shown and not from the bar, whose height is 428 with
    // and without the places. The last row of that part is 365 for the input panel and 491 for the
    // places.
    const int edge = lowest->mapTo(page, QPoint(0, lowest->height() - 1)).y();
    QCOMPARE(edge, second ? 491 : 365);
    const auto onPage = [page](QWidget *c) { return QRect(c->mapTo(page, QPoint(0, 0)), c->size()); };
    for (QWidget *c : panel->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(page) || c->size().isEmpty() || c->parentWidget() != panel)
            continue;
        const QRect r = onPage(c);
        // With the edge at 365 a control covering 340 to 365 is wholly under the bar and one
        // starting at 366 wholly below it; both pass. One from 360 to 370 would be cut and fails.
        QVERIFY2(r.bottom() <= edge || r.top() > edge,
                 qPrintable(QStringLiteral("%1 %2..%3 across the bar's edge at %4").arg(c->objectName()).arg(r.top()).arg(r.bottom()).arg(edge)));
    }
    auto *tree = Find<QLabel>(panel, "CurrMidpointTree");
    const QRect r = onPage(tree);
    // Leaves the tree the nine rows after the edge to begin in: 366 to 374 under the input panel,
    // 492 to 500 under the places. A tree further down would waste room that long trees need.
    QVERIFY2(r.top() > edge && r.top() < edge + 10, qPrintable(QStringLiteral("tree at %1, edge %2").arg(r.top()).arg(edge)));
    QVERIFY(tree->height() >= tree->heightForWidth(tree->width())); // laid out whole, never squeezed
    // The tree's head line is seen: the bar does not cover it.
    const QPoint head = r.topLeft() + QPoint(8, tree->fontMetrics().height() / 2);
    // A position below the edge does not prove that the text is seen, so the topmost widget at the
    // middle of the first line is asked for as well.
    QCOMPARE(page->childAt(head), static_cast<QWidget *>(tree));
    // A short tree and the link below it fit on the page under the input panel alone.
    if (!second && pairs <= 3)
        for (const char *name : {"CurrMidpointTree", "CurrLink", "CurrInfo", "PrintButton"})
            QVERIFY2(page->rect().contains(onPage(Find(panel, name))), name);

    // Whatever room is left, the tree's tail and the print button can be reached on the page;
    // the texts scroll only when the places leave too little room for a long tree.
    const int scrolls = PanelTextsReachable(page, panel);
    // Comes before the two exact comparisons, so that a text out of reach (-1) fails in the rows
    // that accept both 0 and 1 too.
    QVERIFY(scrolls >= 0);
    if (!second && pairs <= 3)
        QCOMPARE(scrolls, 0);
    if (second && pairs >= 12)
        QCOMPARE(scrolls, 1);
    // Closed, the bar gives the panel its place again, whole.
    QTest::mouseClick(Find<QAbstractButton>(w, QStringLiteral("ShowInputBar") + chart), Qt::LeftButton);
    QApplication::processEvents();
    QCOMPARE(bar->height(), 40);
    // An empty mask means the closed bar is not clipped to a shape. A mask kept from the open
    // state would still decide which parts of the bar are drawn and take clicks.
    QVERIFY(bar->mask().isEmpty());
    QCOMPARE(panel->geometry(), QRect(688, 106, 324, 420));
    // The same tree label must be on top again at its new place, which shows that the closed bar
    // no longer covers it.
    QCOMPARE(page->childAt(onPage(tree).topLeft() + QPoint(8, 4)), static_cast<QWidget *>(tree));
}

void tst_window_panels::listBars_data()
{
    QTest::addColumn<QString>("chart");
    QTest::newRow("One") << QStringLiteral("One");
    QTest::newRow("Two") << QStringLiteral("Two");
    QTest::newRow("Comp") << QStringLiteral("Comp");
}

// Checks that the list bar and the input bars of a chart shut each other out, in both directions,
// and that the hide button closes them all. The composite runs through the same steps with its own
// open height and without a second bar.
void tst_window_panels::listBars()
{
    QFETCH(QString, chart);
    auto *tabs = Find<QTabWidget>(w, QStringLiteral("MainPanel"));
    tabs->setCurrentWidget(Find(w, QStringLiteral("Wheel") + chart));
    QWidget *bar = Find(w, QStringLiteral("InputBar") + chart);
    QWidget *list = Find(w, QStringLiteral("ListBar") + chart);
    QWidget *details = Find(w, QStringLiteral("ListDetails") + chart);
    auto *inputButton = Find<QAbstractButton>(w, QStringLiteral("ShowInputBar") + chart);
    auto *listButton = Find<QAbstractButton>(w, QStringLiteral("ShowListBar") + chart);
    auto *hideAll = Find<QAbstractButton>(w, QStringLiteral("HideAllBars") + chart);
    const int open = chart == QStringLiteral("Comp") ? 314 : 428;
    // Null for the composite, which has no such bar in this test; the uses below are guarded for
    // that.
    QWidget *second = chart == QStringLiteral("Comp") ? nullptr : Find(w, QStringLiteral("SecondBar") + chart);
    if (second)
        Find<QAbstractButton>(w, QStringLiteral("ShowSecondBar") + chart)->click();

    QVERIFY(list->isHidden());
    QVERIFY(!listButton->isChecked());
    // The details are shown by hand so that hiding them is a real change; a control that was
    // hidden from the start would pass the check below without any work done.
    details->show(); // shown by a list command

    // The list bar closes the input bars of its chart and hides the details.
    QTest::mouseClick(listButton, Qt::LeftButton);
    QVERIFY(list->isVisible());
    QVERIFY(listButton->isChecked());
    QVERIFY(details->isHidden());
    QCOMPARE(bar->height(), 40);
    QVERIFY(!inputButton->isChecked());
    if (second)
        QVERIFY(second->isHidden());

    // Pressed again it closes.
    QTest::mouseClick(listButton, Qt::LeftButton);
    QVERIFY(list->isHidden());
    QVERIFY(!listButton->isChecked());
    // Closing the list bar does not bring the input bar back: it stays at 40 until its own button
    // is pressed.
    QCOMPARE(bar->height(), 40);

    // The input bar closes the list bar.
    QTest::mouseClick(listButton, Qt::LeftButton);
    QTest::mouseClick(inputButton, Qt::LeftButton);
    // The list bar had closed the input bar, so this click opens it, and it has to reach the full
    // height of its chart.
    QCOMPARE(bar->height(), open);
    QVERIFY(list->isHidden());
    QVERIFY(!listButton->isChecked());

    // Hide all: input bars and list bar closed.
    QTest::mouseClick(hideAll, Qt::LeftButton);
    QCOMPARE(bar->height(), 40);
    QVERIFY(list->isHidden());
    QVERIFY(!inputButton->isChecked());
    QTest::mouseClick(listButton, Qt::LeftButton);
    // Second round for the hide button, now with the list bar and its details open. In the first
    // round it was the input bar that was open, so each kind is closed once from the open state.
    details->show();
    QTest::mouseClick(hideAll, Qt::LeftButton);
    QVERIFY(list->isHidden());
    QVERIFY(details->isHidden());
    QVERIFY(!listButton->isChecked());

    // Nothing of the other charts moved.
    for (const QString &other : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Comp")})
        if (other != chart)
            QVERIFY(Find(w, QStringLiteral("InputBar") + other)->height() > 40);
}

// The argument says whether the second bar is to be open beside the input bar: true opens it,
// false closes it, and the input bar is open in both cases. The checks use isHidden, a control's
// own state, so that they do not depend on which page is current.
void tst_window_panels::onlyInputBar()
{
    Find<QAbstractButton>(w, "ShowListBarOne")->click();
    QVERIFY(!Find<QWidget>(w, "ListBarOne")->isHidden());
    w->OnlyInputBarOne(true);
    QVERIFY(Find<QWidget>(w, "ListBarOne")->isHidden());
    QVERIFY(!Find<QAbstractButton>(w, "ShowListBarOne")->isChecked());
    QCOMPARE(Find<QWidget>(w, "InputBarOne")->height(), 428);
    QVERIFY(!w->IFOne->isHidden());
    QVERIFY(!Find<QWidget>(w, "SecondBarOne")->isHidden());
    QVERIFY(Find<QAbstractButton>(w, "ShowSecondBarOne")->isChecked());
    QVERIFY(Find<QAbstractButton>(w, "ShowInputBarOne")->isChecked());
    w->OnlyInputBarOne(false);
    QVERIFY(Find<QWidget>(w, "SecondBarOne")->isHidden());
    QVERIFY(!Find<QAbstractButton>(w, "ShowSecondBarOne")->isChecked());
    QCOMPARE(Find<QWidget>(w, "InputBarOne")->height(), 428);

    // On a hidden tab too.
    w->HideInputBarsTwo();
    // Closes the input bars of chart Two first, so that the call after it has something to open.
    // The window's pages are not switched, so the bars must take their state without being seen.
    QVERIFY(w->IFTwo->isHidden());
    w->OnlyInputBarTwo(true);
    QCOMPARE(Find<QWidget>(w, "InputBarTwo")->height(), 428);
    QVERIFY(!w->IFTwo->isHidden());
    QVERIFY(!Find<QWidget>(w, "SecondBarTwo")->isHidden());
    QVERIFY(Find<QAbstractButton>(w, "ShowSecondBarTwo")->isChecked());
}

void tst_window_panels::moveBars_data()
{
    QTest::addColumn<QString>("chart");
    QTest::newRow("One") << QStringLiteral("One");
    QTest::newRow("Two") << QStringLiteral("Two");
}

// Move mode has two faces that must stay in step: the bar with its button, and the MoveMode flag
// of the planet labels. The test follows both through the toolbar button and through the button on
// the frame itself.
void tst_window_panels::moveBars()
{
    QFETCH(QString, chart);
    const bool isOne = chart == QStringLiteral("One");
    auto *tabs = Find<QTabWidget>(w, QStringLiteral("MainPanel"));
    tabs->setCurrentWidget(Find(w, QStringLiteral("Wheel") + chart));
    ChartSpace &space = isOne ? w->One : w->Two;
    QWidget *bar = Find(w, QStringLiteral("MoveButtons") + chart);
    auto *button = Find<QAbstractButton>(w, QStringLiteral("ShowMoveButtons") + chart);
    // Searched inside the chart's own frame, because MFOne and MFTwo both hold a button of this
    // name.
    auto *hide = Find<QToolButton>((isOne ? w->MFOne : w->MFTwo), "HideMoveButtons");
    // True when all 44 labels (two rings, positions 1 to 22) have the wanted state.
    // allMoveMode(false) therefore means that no label is in move mode, which is more than the
    // opposite of allMoveMode(true): with a single label left over, both calls give false.
    auto allMoveMode = [&](bool on) {
        for (int a = 0; a <= 1; ++a)
            for (int b = 1; b <= 22; ++b)
                if (space.lPlanets[a][b]->MoveMode != on)
                    return false;
        return true;
    };
    QVERIFY(bar->isHidden());
    QVERIFY(allMoveMode(false));
    // These three clicks set up the opposite of what opening the move bar must produce. The second
    // bar's button opens the input bar as well, and the input button then closes both, so the bar
    // has to grow from 40 to 428 afterwards.
    Find<QAbstractButton>(w, QStringLiteral("ShowListBar") + chart)->click();
    Find<QAbstractButton>(w, QStringLiteral("ShowSecondBar") + chart)->click();
    Find<QAbstractButton>(w, QStringLiteral("ShowInputBar") + chart)->click();

    // Opening shows the bar, drags the labels and opens the input bar alone.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(bar->isVisible());
    QVERIFY(button->isChecked());
    QVERIFY(allMoveMode(true));
    QCOMPARE(Find(w, QStringLiteral("InputBar") + chart)->height(), 428);
    QVERIFY(Find(w, QStringLiteral("SecondBar") + chart)->isHidden());
    QVERIFY(Find(w, QStringLiteral("ListBar") + chart)->isHidden());

    // Pressed twice it closes and the labels are clickable again.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(bar->isHidden());
    QVERIFY(!button->isChecked());
    QVERIFY(allMoveMode(false));

    // The frame's own button closes it as well.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(bar->isVisible());
    QTest::mouseClick(hide, Qt::LeftButton);
    QVERIFY(bar->isHidden());
    QVERIFY(!button->isChecked());
    QVERIFY(allMoveMode(false));
}

// ---------------------------------------------------------------------------------------------
// Planet call-out

void tst_window_panels::planetCallout()
{
    // The label gets a place, a size and a text of its own, so the expected position of the
    // call-out can be calculated without a real chart.
    tHintLabel *label = w->One.lPlanets[0][3];
    label->move(200, 150);
    label->resize(18, 18);
    label->show();
    label->FHintText = QStringLiteral("<b>Mercury</b> 12°30 Gemini");
    QWidget *panel = Find<QWidget>(w, "PlanetHintPanel");
    QVERIFY(panel->isHidden());

    Enter(label);
    QVERIFY(panel->isVisible());
    QCOMPARE(Find<QLabel>(w, "TextTop")->text(), label->FHintText);
    // Centred over the label, the bottom edge on its top.
    const QPoint labelAt = label->mapTo(panel->parentWidget(), QPoint(0, 0));
    QCOMPARE(panel->x() + panel->width() / 2, labelAt.x() + label->width() / 2 - (label->width() % 2 ? 0 : 0));
    QCOMPARE(panel->y() + panel->height(), labelAt.y());
    const QPoint tabAt = Find<QWidget>(w, "WheelOne")->mapTo(panel->parentWidget(), QPoint(0, 0));
    // The same height worked out from the label's y of 150 on its page. With a call-out 60 high
    // and the page 30 below the top of the parent, it stands at 150 - 60 + 30 = 120.
    QCOMPARE(panel->y(), 150 - panel->height() + tabAt.y());

    Leave(label);
    QVERIFY(panel->isHidden());

    // A label at the window's left edge keeps its call-out inside the window.
    tHintLabel *edge = w->One.lPlanets[1][1];
    // Centring over a label at x = 0 would put a wide call-out partly left of the window, at a
    // negative x. The expected 0 is the limit it is held at.
    edge->move(0, 200);
    edge->show();
    Enter(edge);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->x(), 0);
    Leave(edge);

    // In move mode the labels show no call-out.
    Find<QToolButton>(w, "ShowMoveButtonsOne")->click();
    // The label still has its text, so it is the move mode alone that keeps the call-out away.
    // After the second click on the button the same event must show it again.
    Enter(label);
    QVERIFY(panel->isHidden());
    Find<QToolButton>(w, "ShowMoveButtonsOne")->click();
    Enter(label);
    QVERIFY(panel->isVisible());
    Leave(label);
}

// ---------------------------------------------------------------------------------------------
// Daylight-saving and source buttons

void tst_window_panels::stateButtonsCycle_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("chart");
    QTest::newRow("English, One") << QStringLiteral("_en") << QStringLiteral("One");
    QTest::newRow("English, Two") << QStringLiteral("_en") << QStringLiteral("Two");
    QTest::newRow("German, One") << QStringLiteral("_de") << QStringLiteral("One");
    QTest::newRow("German, Two") << QStringLiteral("_de") << QStringLiteral("Two");
}

// Clicks both buttons through a full round and one step more, checking state, caption and the
// changed mark each time. It then switches the language to see that the captions are made from the
// state and not kept as text.
void tst_window_panels::stateButtonsCycle()
{
    QFETCH(QString, language);
    QFETCH(QString, chart);
    const bool isOne = chart == QStringLiteral("One");
    auto *cb = Find<QComboBox>(w, QStringLiteral("cbLanguages"));
    cb->setCurrentIndex(int(w->Languages.LanList.indexOf(language)));
    // An empty suffix stands for English, so it is read as "_en" before the comparison.
    QCOMPARE(w->Languages.LanSuffix.isEmpty() ? QStringLiteral("_en") : w->Languages.LanSuffix, language);
    TInputPanelFrame *panel = isOne ? w->IFOne : w->IFTwo;
    TInputPanelFrame *other = isOne ? w->IFTwo : w->IFOne;
    ChartSpace &space = isOne ? w->One : w->Two;
    // Called before each click. Without it the mark set by the first click would still be there,
    // and the later checks of Unsaved would prove nothing.
    auto setSaved = [&] {
        if (isOne)
            w->SetSaveOne(false, 0);
        else
            w->SetSaveTwo(false, 0);
    };
    QCOMPARE(GetTrans(QStringLiteral("cDST01")),
             language == QStringLiteral("_de") ? QStringLiteral("+1 Std.") : QStringLiteral("DST +1"));

    auto *dst = Find<QAbstractButton>(panel, "button_dst");
    w->SetDST(0, dst);
    // State and caption of the other chart's button are kept to show that a click on one panel
    // does not reach the other.
    const int otherDst = other->DSTState;
    const QString otherCaption = Find<QAbstractButton>(other, "button_dst")->text();
    // Four states that wrap from 3 to 0. The extra step ends on state 1, which the language check
    // at the end expects.
    for (int expected : {1, 2, 3, 0, 1}) {
        setSaved();
        QTest::mouseClick(dst, Qt::LeftButton);
        QCOMPARE(panel->DSTState, expected);
        QCOMPARE(dst->text(), GetTrans(QStringLiteral("cDST0%1").arg(expected)));
        QVERIFY2(space.Unsaved, "each click is a change of the chart");
    }
    QCOMPARE(other->DSTState, otherDst);
    QCOMPARE(Find<QAbstractButton>(other, "button_dst")->text(), otherCaption);

    auto *source = Find<QAbstractButton>(panel, "button_source");
    // SetSource takes no number: it reads SourceState from the panel that holds the button. The
    // field therefore has to be set before the call.
    panel->SourceState = 0;
    w->SetSource(source);
    QStringList seen;
    for (int i = 1; i <= 12; ++i) {
        setSaved();
        QTest::mouseClick(source, Qt::LeftButton);
        // Eleven states, 0 to 10. Click 10 gives 10, click 11 wraps to 0 and click 12 gives 1, the
        // state the last check of this test expects.
        const int expected = i % 11;
        QCOMPARE(panel->SourceState, expected);
        // The number is padded to two digits: state 7 asks for BSrc07, state 10 for BSrc10.
        QCOMPARE(source->text(), GetTrans(QStringLiteral("BSrc%1").arg(expected, 2, 10, QChar(u'0'))));
        QVERIFY(space.Unsaved);
        seen << source->text();
    }
    seen.removeDuplicates();
    // Twelve captions were collected and state 1 came twice. Eleven different ones remain only if
    // no two states share a caption, as two keys with the same text would.
    QCOMPARE(seen.size(), 11);

    // The other language: the states stay, the captions follow.
    const QString otherLanguage = language == QStringLiteral("_de") ? QStringLiteral("_en") : QStringLiteral("_de");
    const QString before = dst->text();
    cb->setCurrentIndex(int(w->Languages.LanList.indexOf(otherLanguage)));
    QCOMPARE(panel->DSTState, 1);
    QCOMPARE(dst->text(), GetTrans(QStringLiteral("cDST01")));
    // Guards the comparison above: if both languages had the same caption, a button that was never
    // rewritten would pass as well.
    QVERIFY(dst->text() != before);
    QCOMPARE(source->text(), GetTrans(QStringLiteral("BSrc01")));
}

// Checks that the state itself is corrected and not just the caption, since the state is what
// other code reads. The limits are 0 and 3 for the first button; 3 is tested too, so that the
// highest valid value is not cut off.
void tst_window_panels::stateButtonsFromOutside()
{
    // A chart file or an old setting may hand any number: out of range is "none".
    auto *dst = Find<QAbstractButton>(w->IFOne, "button_dst");
    w->SetDST(7, dst);
    QCOMPARE(w->IFOne->DSTState, 0);
    QCOMPARE(dst->text(), GetTrans(QStringLiteral("cDST00")));
    w->SetDST(-1, dst);
    QCOMPARE(w->IFOne->DSTState, 0);
    w->SetDST(3, dst);
    QCOMPARE(w->IFOne->DSTState, 3);
    QCOMPARE(dst->text(), GetTrans(QStringLiteral("cDST03")));
    // Written straight into the field, because SetSource takes the number from there. The call
    // must put the corrected 0 back into the field.
    w->IFTwo->SourceState = 42;
    w->SetSource(Find<QAbstractButton>(w->IFTwo, "button_source"));
    QCOMPARE(w->IFTwo->SourceState, 0);
    QCOMPARE(Find<QAbstractButton>(w->IFTwo, "button_source")->text(), GetTrans(QStringLiteral("BSrc00")));
    w->SetDST(1, nullptr); // no button: nothing happens
    w->SetSource(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Weights

void tst_window_panels::weights_data()
{
    QTest::addColumn<QString>("sun");
    QTest::addColumn<QString>("moon");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<int>("sum");
    // There are 18 edits: Sun, Moon and 16 others that all get the third value. The sum is 3 + 2 +
    // 16 * 1 = 21, and in the next row -4 + 2 + 16 * 0 = -2.
    QTest::newRow("all valid") << QStringLiteral("3") << QStringLiteral("2") << QStringLiteral("1") << 3 + 2 + 16;
    QTest::newRow("negative") << QStringLiteral("-4") << QStringLiteral("2") << QStringLiteral("0") << -2;
    // One unreadable edit sets all the weights to 0, not just its own, so the expected sum is 0
    // although 17 edits hold numbers. An empty edit and a decimal such as 1.5 count as unreadable
    // too.
    QTest::newRow("one not a number") << QStringLiteral("2") << QStringLiteral("x") << QStringLiteral("1") << 0;
    QTest::newRow("one empty") << QStringLiteral("2") << QString() << QStringLiteral("1") << 0;
    QTest::newRow("decimal") << QStringLiteral("1.5") << QStringLiteral("1") << QStringLiteral("1") << 0;
}

void tst_window_panels::weights()
{
    QFETCH(QString, sun);
    QFETCH(QString, moon);
    QFETCH(QString, rest);
    QFETCH(int, sum);
    const QList<QLineEdit *> edits = w->WeightEdits();
    QCOMPARE(edits.size(), 18);
    // The edits can take the focus only when their page is the current one.
    Find<QTabWidget>(w, "MainPanel")->setCurrentWidget(Find<QWidget>(w, "Prefs"));
    // Enters the text as a user does, key by key, so the window reacts to every stage in between,
    // such as the emptied edit or a lone minus sign. With an empty text the edit stays empty after
    // the Delete key.
    auto type = [](QLineEdit *e, const QString &text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    };
    // All 18 edits get the common value first; Sun and Moon are overwritten after that, which
    // leaves 16 with it.
    for (QLineEdit *e : edits)
        type(e, rest);
    type(Find<QLineEdit>(w, "wSun"), sun);
    type(Find<QLineEdit>(w, "wMoon"), moon);
    QCOMPARE(Find<QLineEdit>(w, "wSum")->text(), QString::number(sum));
    int total = 0;
    for (int v : w->PlanetWeights)
        total += v;
    // The sum shown and the weights used must agree. As the whole array is added up, a weight at a
    // position that has no edit would show here too.
    QCOMPARE(total, sum);
    // A total of 0 could also come from weights that cancel each other, such as 2 and -2. In the
    // rows with an unreadable edit every single weight is therefore compared with 0.
    if (sum == 0 && (moon != QStringLiteral("0"))) {
        for (int v : w->PlanetWeights)
            QCOMPARE(v, 0);
    }
    // The positions without an edit weigh nothing; the axes are at 19 and 20.
    QCOMPARE(w->PlanetWeights[12], 0);
    QCOMPARE(w->PlanetWeights[17], 0);
    QCOMPARE(w->PlanetWeights[18], 0);
    if (sum != 0) {
        // Ties the edits to their positions. Positions 0 to 20 without 12, 17 and 18 are 18
        // places, as many as there are edits.
        QCOMPARE(w->PlanetWeights[0], sun.toInt());
        QCOMPARE(w->PlanetWeights[1], moon.toInt());
        QCOMPARE(w->PlanetWeights[19], rest.toInt());
        QCOMPARE(w->PlanetWeights[20], rest.toInt());
    }
}

// ---------------------------------------------------------------------------------------------
// Body selectors

void tst_window_panels::selectorExpanders()
{
    int hintsHidden = 0;
    // Counts how often the expanders ask for the hint to be hidden: once per click, on opening and
    // on closing. The function refers to the local counter, so it is taken away again at the end
    // of the test.
    w->HideHint = [&] { ++hintsHidden; };
    QToolButton *e[3] = {Find<QToolButton>(w, "eBirthplanet"), Find<QToolButton>(w, "eTransitPlanet"), Find<QToolButton>(w, "eMidpointPlanet")};
    QListWidget *l[3] = {Find<QListWidget>(w, "cBirthplanet"), Find<QListWidget>(w, "cTransitPlanet"), Find<QListWidget>(w, "cMidpointPlanet")};
    for (QListWidget *list : l)
        QVERIFY(list->isHidden());

    // Opens the three in turn without closing any by hand. In each round exactly the list just
    // clicked may be open, so opening one has to close the one before.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(e[i], Qt::LeftButton);
        for (int j = 0; j < 3; ++j) {
            QCOMPARE(l[j]->isVisible(), i == j);
            QCOMPARE(e[j]->isChecked(), i == j);
        }
    }
    QCOMPARE(hintsHidden, 3);
    // The open one closes again.
    QTest::mouseClick(e[2], Qt::LeftButton);
    for (int j = 0; j < 3; ++j) {
        QVERIFY(l[j]->isHidden());
        QVERIFY(!e[j]->isChecked());
    }
    QCOMPARE(hintsHidden, 4);
    w->HideHint = nullptr;
}

void tst_window_panels::selectorChange()
{
    QListWidget *list = Find<QListWidget>(w, "cBirthplanet");
    QToolButton *e = Find<QToolButton>(w, "eBirthplanet");
    // The test clicks row 4, so that row must exist.
    QVERIFY(list->count() > 5);
    QCOMPARE(e->text(), list->currentItem()->text());

    QTest::mouseClick(e, Qt::LeftButton);
    QVERIFY(list->isVisible());
    ClickItem(list, 4);
    QCOMPARE(list->currentRow(), 4);
    QCOMPARE(e->text(), list->item(4)->text());
    QVERIFY(list->isHidden());
    QVERIFY(!e->isChecked());

    // Clicking the selected entry closes the list too.
    QTest::mouseClick(e, Qt::LeftButton);
    // The current row does not change here, so no change signal is sent. Closing the list must
    // therefore follow from the click itself.
    ClickItem(list, 4);
    QVERIFY(list->isHidden());

    // With no entry selected (the entries are being replaced) the caption stays.
    const QString caption = e->text();
    // Row -1 means no current item, so a handler that took the caption from the current item
    // without asking would work on a null pointer.
    list->setCurrentRow(-1);
    QCOMPARE(e->text(), caption);

    // The transit selector likewise.
    QListWidget *transit = Find<QListWidget>(w, "cTransitPlanet");
    QTest::mouseClick(Find<QToolButton>(w, "eTransitPlanet"), Qt::LeftButton);
    ClickItem(transit, 2);
    QCOMPARE(Find<QToolButton>(w, "eTransitPlanet")->text(), transit->item(2)->text());
    QVERIFY(transit->isHidden());
    // Choosing a birth or transit body changes the selection and the caption but starts no
    // calculation.
    QCOMPARE(Calcs(), 0);
}

// The anchors hold numbers. From -1 down they name a birth entry, -1 - n: -8 is entry 7. From -100
// down they name a transit entry, -100 - n: -105 is entry 5. From 0 up they hold a pair, midpoint
// * 100 + birth: 1203 is midpoint 12 with birth 3, and 0 resets both to 0. Pairs and the reset
// calculate once, the other links not at all.
void tst_window_panels::treeClick_data()
{
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<int>("birth");
    QTest::addColumn<int>("transit");
    QTest::addColumn<int>("midpoint");
    QTest::addColumn<int>("refreshes");
    // -1 in the table: the selector keeps its entry.
    QTest::newRow("transit entry") << QStringLiteral("-105") << -1 << 5 << -1 << 0;
    QTest::newRow("transit entry 0") << QStringLiteral("-100") << -1 << 0 << -1 << 0;
    QTest::newRow("birth entry") << QStringLiteral("-1") << 0 << -1 << -1 << 0;
    QTest::newRow("birth entry 7") << QStringLiteral("-8") << 7 << -1 << -1 << 0;
    QTest::newRow("midpoint pair") << QStringLiteral("1203") << 3 << -1 << 12 << 1;
    QTest::newRow("reset") << QStringLiteral("0") << 0 << -1 << 0 << 1;
    QTest::newRow("nothing") << QStringLiteral("-1000") << -1 << -1 << -1 << 0;
    QTest::newRow("not a number") << QStringLiteral("12x") << -1 << -1 << -1 << 0;
    QTest::newRow("empty") << QString() << -1 << -1 << -1 << 0;
    // Birth entry 3 would be valid, but midpoint 99 is not. The whole link is dropped then, and
    // the birth selector keeps its entry too.
    QTest::newRow("midpoint outside") << QStringLiteral("9903") << -1 << -1 << -1 << 0;
    QTest::newRow("transit outside") << QStringLiteral("-100000") << -1 << -1 << -1 << 0;
    // More than a 32-bit integer holds, so the conversion to a number fails instead of giving a
    // wrong entry.
    QTest::newRow("too large") << QStringLiteral("99999999999") << -1 << -1 << -1 << 0;
}

void tst_window_panels::treeClick()
{
    QFETCH(QString, anchor);
    QFETCH(int, birth);
    QFETCH(int, transit);
    QFETCH(int, midpoint);
    QFETCH(int, refreshes);
    QListWidget *lists[3] = {Find<QListWidget>(w, "cBirthplanet"), Find<QListWidget>(w, "cTransitPlanet"), Find<QListWidget>(w, "cMidpointPlanet")};
    QToolButton *expanders[3] = {Find<QToolButton>(w, "eBirthplanet"), Find<QToolButton>(w, "eTransitPlanet"), Find<QToolButton>(w, "eMidpointPlanet")};
    // Start from entries that none of the rows selects.
    {
        // Row 1 appears nowhere among the expected entries, so each expected entry is a visible
        // change and an untouched selector is recognised by its 1. The signals are blocked so that
        // this preparation starts nothing in the window.
        for (QListWidget *l : lists) {
            const QSignalBlocker block(l);
            l->setCurrentRow(1);
        }
    }
    int changes = 0;
    // Connected after the start rows are set, so it counts just what the link causes.
    for (QListWidget *l : lists)
        connect(l, &QListWidget::currentRowChanged, this, [&] { ++changes; });

    // Through the link of the extended panel, as a click on it delivers it.
    QLabel *link = Find<QLabel>(w->CFOne, "CurrLink");
    link->setText(QStringLiteral("<a href=\"%1\">x</a>").arg(anchor));
    // Emits the label's own signal with the anchor, which runs the same connection as a real click
    // without having to find the link's place in the text.
    QMetaObject::invokeMethod(link, "linkActivated", Q_ARG(QString, anchor));

    const int expected[3] = {birth, transit, midpoint};
    for (int i = 0; i < 3; ++i) {
        const int row = expected[i] < 0 ? 1 : expected[i];
        QCOMPARE(lists[i]->currentRow(), row);
        // As the rows are set without change signals, the captions do not follow by themselves;
        // the handler has to write them, and this checks it.
        if (expected[i] >= 0)
            QCOMPARE(expanders[i]->text(), lists[i]->item(row)->text());
    }
    QCOMPARE(Calcs(), refreshes);
    QCOMPARE(changes, 0); // selected quietly: no second calculation through the change events
    // Removes just the connections made by this test, leaving the window's own in place. The
    // function refers to the local counter and must not outlive it.
    for (QListWidget *l : lists)
        disconnect(l, nullptr, this, nullptr);

    // While a search runs the links do nothing.
    w->CalcBusy = true;
    QMetaObject::invokeMethod(Find<QLabel>(w->CFTwo, "CurrMidpointTree"), "linkActivated", Q_ARG(QString, QStringLiteral("305")));
    QCOMPARE(Calcs(), refreshes);
    if (birth < 0)
        QCOMPARE(lists[0]->currentRow(), 1);
    w->CalcBusy = false;
}

// A link that selects an entry leaves the mundane mode, which hides the midpoint selector. It does
// so for a transit link, without a calculation, and for a pair, with one; a link that selects
// nothing must not touch the mode.
void tst_window_panels::treeClickSwitchesMundaneOff()
{
    w->button_mundaneClick();
    QCOMPARE(w->MundaneTag, 1);
    QVERIFY(Find<QToolButton>(w, "eMidpointPlanet")->isHidden());
    QMetaObject::invokeMethod(Find<QLabel>(w->CFComp, "CurrMidpointTree"), "linkActivated", Q_ARG(QString, QStringLiteral("-103")));
    QCOMPARE(w->MundaneTag, 0);
    QVERIFY(!Find<QToolButton>(w, "eMidpointPlanet")->isHidden());
    QCOMPARE(Find<QListWidget>(w, "cTransitPlanet")->currentRow(), 3);
    QCOMPARE(Calcs(), 0);

    // "-1000" leaves the mode alone.
    w->button_mundaneClick();
    QMetaObject::invokeMethod(Find<QLabel>(w->CFOne, "CurrLink"), "linkActivated", Q_ARG(QString, QStringLiteral("-1000")));
    QCOMPARE(w->MundaneTag, 1);
    QMetaObject::invokeMethod(Find<QLabel>(w->CFOne, "CurrLink"), "linkActivated", Q_ARG(QString, QStringLiteral("205")));
    QCOMPARE(w->MundaneTag, 0);
    // The count covers the whole test: the two switches to the mundane mode and the transit link
    // added nothing, and the pair 205 added one.
    QCOMPARE(Calcs(), 1);
}

// ---------------------------------------------------------------------------------------------
// Multiple selection

void tst_window_panels::glyphRows()
{
    QLabel *l1 = Find<QLabel>(w->CFOne, "l1MultPlanets"), *l2 = Find<QLabel>(w->CFOne, "l2MultPlanets");
    tPlanetSet set;
    const QString sun = TMainWindow::GetSingleCharGlyph(1), mercury = TMainWindow::GetSingleCharGlyph(3);
    QCOMPARE(sun, GetPlanetGlyph(0));
    QCOMPARE(mercury, GetPlanetGlyph(2));

    // Codes toggle.
    for (int code : {3, 101, 1})
        w->SelectPlanets(code, set, l1, false, l2);
    QVERIFY(set.test(1) && set.test(3) && set.test(101));
    QCOMPARE(int(set.count()), 3);
    // With one row each glyph is followed by a blank. Code 101 is in the set but appears in
    // neither label, as the other ring is shown only with two rows.
    QCOMPARE(Glyphs(l1), sun + u' ' + mercury + u' ');
    QCOMPARE(Glyphs(l2), QString());
    QVERIFY(!l1->text().isEmpty());

    // Two rows: own ring without blanks, the other ring below.
    w->SelectPlanets(-1, set, l1, true, l2);
    // -1 is no member, so the set keeps its three codes and the call just rewrites the rows, here
    // in the form with two of them.
    QCOMPARE(int(set.count()), 3);
    QCOMPARE(Glyphs(l1), sun + mercury);
    QCOMPARE(Glyphs(l2), sun);

    // Code 3 is already in the set, so the same call that adds a body takes it out.
    w->SelectPlanets(3, set, l1, true, l2);
    QVERIFY(!set.test(3));
    QCOMPARE(Glyphs(l1), sun);
    w->SelectPlanets(122, set, l1, true, l2);
    QCOMPARE(Glyphs(l2), sun + TMainWindow::GetSingleCharGlyph(22));

    // Codes outside the set are ignored, members outside the rows are not shown.
    w->SelectPlanets(256, set, l1, true, l2);
    w->SelectPlanets(-5, set, l1, true, l2);
    // 50 can be a member but belongs to neither ring, so it is kept in the set without changing
    // the rows.
    w->SelectPlanets(50, set, l1, true, l2);
    QVERIFY(set.test(50));
    QCOMPARE(Glyphs(l1), sun);
    QCOMPARE(Glyphs(l2), sun + TMainWindow::GetSingleCharGlyph(22));
    w->SelectPlanets(-1, set, nullptr, false, nullptr); // no labels: nothing to write
}

void tst_window_panels::singleCharGlyph()
{
    for (int p = 1; p <= 22; ++p) {
        const QString g = TMainWindow::GetSingleCharGlyph(p);
        // Positions count from 1, the table from 0, hence p - 1: position 16 is ChartBodies[15].
        const QString full = GetPlanetGlyph(ChartBodies[size_t(p - 1)]);
        // A glyph of more than one character does not fit a row of single glyphs and is replaced
        // by a fixed mark of three characters.
        QCOMPARE(g, full.size() > 1 ? QStringLiteral("!! ") : full);
    }
    // Nessus has a two-letter glyph.
    QCOMPARE(ChartBodies[15], 17066);
    QCOMPARE(TMainWindow::GetSingleCharGlyph(16), QStringLiteral("!! "));
    QCOMPARE(TMainWindow::GetSingleCharGlyph(0), QString());
    QCOMPARE(TMainWindow::GetSingleCharGlyph(23), QString());
    QCOMPARE(TMainWindow::GetSingleCharGlyph(-7), QString());
}

// ---------------------------------------------------------------------------------------------
// Aspect lines

// Whether the window draws a space's aspect lines, decided on what its drawing read: the
// space is drawn again off screen as a language change draws it (a composite first
// computed when it has no chart yet).
bool DrawsAspects(TMainWindow *w, tOneTwoCo space)
{
    // The composite may not have been computed yet. Its radix button does that; for charts One and
    // Two the click is no help, and the second check ends the run if there is still nothing to
    // draw.
    if (!w->Space(space).PlanetList)
        Find<QAbstractButton>(w, QStringLiteral("BFComp_ButtonRadix"))->click();
    if (!w->Space(space).PlanetList)
        qFatal("no chart to draw");
    tDrawContext dc;
    tLayerSet layers;
    layers.CreateScreen();
    // The drawing fills dc.Space with the settings it read from the space's panel. The answer is
    // taken from that copy, so a drawing that read the wrong panel shows up, which a look at the
    // check boxes would not reveal.
    w->DrawSpaceAgain(dc, space, layers, false);
    return CheckDrawAspects(dc.Space);
}

void tst_window_panels::checkDrawAspects_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("draws");
    QTest::newRow("nothing") << QString() << false;
    for (int i = 0; i < 4; ++i)
        QTest::addRow("aspect %d", i) << QStringLiteral("cgAspects_%1").arg(i) << true;
    for (int i = 0; i < 3; ++i)
        QTest::addRow("harmonic %d", i) << QStringLiteral("cgHarmonics_%1").arg(i) << true;
    // These two refine the aspects already chosen. Alone they draw no lines, unlike the aspect and
    // harmonic boxes above.
    QTest::newRow("minors only") << QStringLiteral("cbShowAspectsToMinors") << false;
    QTest::newRow("multiple only") << QStringLiteral("cbShowMultipleAspects") << false;
    QTest::newRow("midpoint") << QStringLiteral("midpoint") << true;
    QTest::newRow("selected planet") << QStringLiteral("planet") << true;
    QTest::newRow("selection set") << QStringLiteral("set") << true;
}

void tst_window_panels::checkDrawAspects()
{
    QFETCH(QString, what);
    QFETCH(bool, draws);
    for (tOneTwoCo s : {one, two, co}) {
        ChartSpace &space = w->Space(s);
        // Every box is cleared, and the midpoint text and the selection with them, as each of
        // these can ask for lines. The check that nothing is drawn then makes the one setting
        // switched on below the sole cause of the result.
        for (QCheckBox *c : space.CF->findChildren<QCheckBox *>())
            c->setChecked(false);
        space.Midpoints.mpString.clear();
        space.SelPlanet = tBodySelection();
        QVERIFY(!DrawsAspects(w, s));
        if (what == QStringLiteral("midpoint"))
            space.Midpoints.mpString = QStringLiteral("QW");
        else if (what == QStringLiteral("planet"))
            space.SelPlanet = tBodySelection::Label({0, 3});
        else if (what == QStringLiteral("set"))
            space.SelPlanet = tBodySelection::Set();
        else if (!what.isEmpty())
            Find<QCheckBox>(space.CF, what)->setChecked(true);
        QCOMPARE(DrawsAspects(w, s), draws);
    }
}

// One setting is switched on in a single panel and all three spaces are drawn; it may show in its
// own space alone. Afterwards the setting moves from chart One to the composite, so that a mix-up
// in either direction is found.
void tst_window_panels::checkDrawAspectsReadsOwnPanel()
{
    for (ChartSpace *s : {&w->One, &w->Two, &w->Comp}) {
        for (QCheckBox *c : s->CF->findChildren<QCheckBox *>())
            c->setChecked(false);
        s->Midpoints.mpString.clear();
        s->SelPlanet = tBodySelection();
    }
    // The composite is drawn while the working references still point at chart One.
    w->PointAt(w->One);
    Find<QCheckBox>(w->CFOne, "cgAspects_2")->setChecked(true);
    QVERIFY(DrawsAspects(w, one));
    QVERIFY(!DrawsAspects(w, co));
    QVERIFY(!DrawsAspects(w, two));
    Find<QCheckBox>(w->CFComp, "cgHarmonics_1")->setChecked(true);
    Find<QCheckBox>(w->CFOne, "cgAspects_2")->setChecked(false);
    QVERIFY(DrawsAspects(w, co));
    QVERIFY(!DrawsAspects(w, one));
}

// ---------------------------------------------------------------------------------------------
// Small handlers

// What a glyph button shows, and how many of its pixels have (nearly) a colour.
QImage Shown(QAbstractButton *b)
{
    // The common format without transparency lets two images be compared directly and their pixels
    // be read in the same way.
    return b->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A pixel counts when red, green and blue each lie within the tolerance, limits included: for a
// red of 100 and a tolerance of 12, 88 to 112 counts and 113 does not. The tolerance takes in
// smoothed edges; the hover tests use 4, since they look for an even fill.
int CountColour(const QImage &image, QRgb colour, int tolerance = 12)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - qRed(colour)) <= tolerance && qAbs(qGreen(p) - qGreen(colour)) <= tolerance
                && qAbs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++n;
        }
    return n;
}

void tst_window_panels::compositeLockAndHover()
{
    Find<QTabWidget>(w, QStringLiteral("MainPanel"))->setCurrentWidget(Find(w, QStringLiteral("WheelComp")));
    // The lock shows whether the composite is held: a closed, filled padlock.
    auto *lock = Find<QToolButton>(w, "LockComp");
    QVERIFY(!w->CompositeLocked);
    const QImage free = Shown(lock);
    lock->click();
    QVERIFY(w->CompositeLocked);
    const QImage held = Shown(lock);
    QVERIFY(held != free);
    // Different images alone would not show which one is filled. The margin of 20 pixels keeps
    // small differences at the edges from deciding.
    QVERIFY2(CountColour(held, GlyphInk) > CountColour(free, GlyphInk) + 20, "the held lock is filled");
    lock->click();
    QVERIFY(!w->CompositeLocked);
    // Unlocking must give back the first image pixel for pixel, so no trace of the held state may
    // remain.
    QCOMPARE(Shown(lock), free);
    QCOMPARE(Calcs(), 0);

    // The composite's radix and list buttons light up under the mouse, one at a time.
    auto *radix = Find<QToolButton>(w, "BFComp_ButtonRadix");
    auto *list = Find<QToolButton>(w, "BFComp_ButtonList");
    QVERIFY(!radix->icon().isNull() && !list->icon().isNull());
    const QImage radixPlain = Shown(radix), listPlain = Shown(list);
    // The plain button has no pixel of the hover colour, so those counted after Enter come from
    // the lighting alone.
    QCOMPARE(CountColour(radixPlain, GlyphHoverFill, 4), 0);
    QVERIFY(radixPlain != listPlain);
    Enter(radix);
    QVERIFY2(CountColour(Shown(radix), GlyphHoverFill, 4) > 100, "lit under the mouse");
    Leave(radix);
    QCOMPARE(Shown(radix), radixPlain);
    Enter(list);
    QVERIFY(CountColour(Shown(list), GlyphHoverFill, 4) > 100);
    // Taken while the other button is lit: the light must belong to one button and not to the
    // whole bar.
    QCOMPARE(Shown(radix), radixPlain);
    Leave(list);
    QCOMPARE(Shown(list), listPlain);
}

void tst_window_panels::glyphButtonsLightUp_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tab");
    QTest::newRow("load list row, chart One") << "LFOne" << "ButtonLoadInto" << "WheelOne";
    QTest::newRow("load list row, composite") << "LFComp" << "ButtonLoadInto" << "WheelComp";
    QTest::newRow("load event, chart One") << "SFOne" << "ButtonLoadEvent" << "WheelOne";
    QTest::newRow("load event, chart Two") << "SFTwo" << "ButtonLoadEvent" << "WheelTwo";
}

void tst_window_panels::glyphButtonsLightUp()
{
    QFETCH(QString, frame);
    QFETCH(QString, button);
    QFETCH(QString, tab);
    Find<QTabWidget>(w, QStringLiteral("MainPanel"))->setCurrentWidget(Find(w, tab));
    QWidget *panel = Find(w, frame);
    // A frame may be closed at the start, and a control is visible only if all its parents are.
    // The parent and the frame are both shown before the images are taken.
    panel->parentWidget()->show();
    panel->show();
    auto *b = Find<QAbstractButton>(panel, button);
    const QImage plain = Shown(b);
    QCOMPARE(CountColour(plain, GlyphHoverFill, 4), 0);
    Enter(b);
    const QImage lit = Shown(b);
    QVERIFY2(CountColour(lit, GlyphHoverFill, 4) > 50, "lit under the mouse");
    Leave(b);
    QCOMPARE(Shown(b), plain);
}

void tst_window_panels::buttonBarShowsItsModes_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("button");
    // The lit image of a mode follows its plain one in the list, so the plain ones here have even
    // numbers and the test can ask for image + 1 under the mouse.
    QTest::addColumn<int>("image"); // the plain image of the button bar's list; +1 lit
    for (const char *frame : {"BFOne", "BFTwo"}) {
        QTest::addRow("%s now", frame) << frame << "ButtonNow" << 0;
        QTest::addRow("%s load", frame) << frame << "ButtonLoad" << 2;
        QTest::addRow("%s save", frame) << frame << "ButtonSave" << 4;
        QTest::addRow("%s radix", frame) << frame << "ButtonRadix" << 6;
        QTest::addRow("%s progressions", frame) << frame << "ButtonProgr" << 8;
        QTest::addRow("%s transits and progressions", frame) << frame << "ButtonTrPr" << 10;
        QTest::addRow("%s directions", frame) << frame << "ButtonDir" << 12;
        QTest::addRow("%s list", frame) << frame << "ButtonList" << 14;
    }
    QTest::newRow("composite radix") << "ButtonBarComp" << "BFComp_ButtonRadix" << 6;
    QTest::newRow("composite list") << "ButtonBarComp" << "BFComp_ButtonList" << 14;
    for (const char *frame : {"SFOne", "SFTwo"}) {
        // The event and relocation buttons share their images: both save buttons use 4, as the
        // button bar's own does, and both delete buttons use 20.
        QTest::addRow("%s save event", frame) << frame << "ButtonSaveEvent" << 4;
        QTest::addRow("%s delete event", frame) << frame << "ButtonDelEvent" << 20;
        QTest::addRow("%s save relocation", frame) << frame << "ButtonSaveReloc" << 4;
        QTest::addRow("%s delete relocation", frame) << frame << "ButtonDelReloc" << 20;
    }
}

void tst_window_panels::buttonBarShowsItsModes()
{
    // The image a button shows is, pixel for pixel, the image of its own mode, plain and
    // under the mouse, and no other mode's.
    QFETCH(QString, frame);
    QFETCH(QString, button);
    QFETCH(int, image);
    auto *b = Find<QToolButton>(Find(w, frame), button);
    // Asks for the icon's size at a pixel ratio of 1, so that the result is 20 x 20 pixels on
    // every screen. Both sides are brought into the same format, because pixels stored differently
    // could not be compared one by one.
    const auto shown = [b] { return b->icon().pixmap(b->iconSize(), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); };
    const auto expected = [](int n) { return ButtonBarImage(n, 20).convertToFormat(QImage::Format_ARGB32_Premultiplied); };
    QCOMPARE(b->iconSize(), QSize(20, 20));
    QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(shown(), expected(image));
    // The plain images of all modes in the table above. A new mode with another image belongs in
    // this list too, or a mix-up with it goes unnoticed.
    for (int other : {0, 2, 4, 6, 8, 10, 12, 14, 20})
        if (other != image)
            QVERIFY2(shown() != expected(other), qPrintable(QString::number(other)));
    // The property names the plain image, from which the lit one is reached by adding 1.
    QCOMPARE(b->property("ImageIndex").toInt(), image);
    Enter(b);
    QCOMPARE(shown(), expected(image + 1));
    Leave(b);
    QCOMPARE(shown(), expected(image));
}

void tst_window_panels::buttonBarButtonsOfOneSize()
{
    // Every button of the bars takes the size of the others, the save button too (it is
    // shown only for a changed chart).
    QList<QToolButton *> buttons;
    for (TButtonsFrame *bf : {w->BFOne, w->BFTwo})
        buttons << bf->findChildren<QToolButton *>();
    buttons << Find<QToolButton>(w, "BFComp_ButtonRadix") << Find<QToolButton>(w, "BFComp_ButtonList");
    // Eight buttons in each of the two bars and two of the composite: 2 * 8 + 2 = 18. The count
    // keeps the loop below from passing with buttons missing.
    QCOMPARE(buttons.size(), 18);
    // The wanted size is compared first, since it can be asked of a hidden button too. The real
    // sizes follow once the save button is shown.
    const QSize size = buttons.first()->sizeHint();
    for (QToolButton *b : buttons)
        QVERIFY2(b->sizeHint() == size, qPrintable(QStringLiteral("%1 %2x%3").arg(b->objectName()).arg(b->sizeHint().width()).arg(b->sizeHint().height())));
    // Changing the name makes the chart a changed one, which brings up the save button; the events
    // are processed so that the layout gives it its place before the sizes are read.
    Find<QLineEdit>(w->IFOne, "person")->setText(QStringLiteral("Changed"));
    QApplication::processEvents();
    auto *save = Find<QToolButton>(w->BFOne, "ButtonSave");
    QVERIFY(save->isVisible());
    for (QToolButton *b : w->BFOne->findChildren<QToolButton *>())
        QVERIFY2(b->size() == save->size(), qPrintable(b->objectName()));
}

void tst_window_panels::selectorRowToggleShowsItsState()
{
    // A small screen: the row of selectors can be hidden and shown by the toggle, whose
    // image says which.
    fx->Destroy();
    // The window from init is gone after Destroy, so w must take the new one before anything else
    // uses it. The new window also has to be shown and waited for, as in init.
    w = fx->Create(767);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto *toggle = Find<QToolButton>(w, "Toggle600");
    QVERIFY(toggle->isVisible());
    QVERIFY(!toggle->icon().isNull());
    const QImage first = Shown(toggle);
    toggle->click();
    const QImage second = Shown(toggle);
    QVERIFY(second != first);
    toggle->click();
    // Back in the first state the image must be the first one again, so the image depends on the
    // state and not on the number of clicks.
    QCOMPARE(Shown(toggle), first);
}

void tst_window_panels::logoShowsAbout()
{
    QVERIFY(AboutForm);
    bool wasModal = false;
    // The click opens a modal dialog and does not return until that is closed, so the check has to
    // be planned beforehand. The timer fires in the dialog's own event loop, notes its state and
    // closes it; without the reject the test would wait for ever.
    QTimer::singleShot(0, this, [&] {
        wasModal = AboutForm->isVisible() && AboutForm->isModal();
        AboutForm->reject();
    });
    QTest::mouseClick(Find<QLabel>(w, "Logo"), Qt::LeftButton);
    QVERIFY(wasModal);
    QVERIFY(AboutForm->isHidden());
}

// Supplies main with the QApplication the widgets need. The moc file is included after it because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_window_panels)
#include "tst_window_panels.moc"
